/*
 * Builds the culture report page and turns what is entered on it into a CultureReport. askCulture
 * pushes the page and waits for the router's result; save checks the fields, builds the report
 * with cultureReport and pops it as that result. The sensitivities are held in one CultureResults:
 * a chip press is written there by choose, and showResults then repaints the rows and the title
 * from it, so the chips only mirror that state. Switching growth off merely hides its part of the
 * form, and cultureReport is what leaves those fields out.
 */
#include "lab/features/results/culture_form.h"

#include "ui/src/common/actions.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/desk_extras/choice_chips.h"

#include "kit/async/detach.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <any>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zuvo::lab {

namespace {

// Blank text counts as absent: "  " gives nullopt, while " E. coli " gives "E. coli".
std::optional<QString> given(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString sensitivityTitle(qsizetype chosen) {
    return u"الحساسية للمضادات ("_s + QString::number(chosen) + u")"_s;
}

// No test names are passed on this path, so the culture's name starts empty and has to be typed.
QWidget* buildForm(const kit::PageContext& page) {
    return new CultureForm({}, page);
}

} // namespace

QCoro::Task<std::optional<CultureReport>> askCulture(QPointer<kit::Router> router) {
    if (!router)
        co_return std::nullopt;
    kit::PageBuilder build = buildForm;
    QCoro::Task<std::any> shown = router->pushPage(std::move(build));
    const std::any result = co_await std::move(shown);
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing, so leaving without a report ends in nullopt.
    if (const auto* report = std::any_cast<CultureReport>(&result))
        co_return *report;
    co_return std::nullopt;
}

const QStringList& fixedAntibiotics() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QStringList names{
        u"Amoxicillin/clavulanate"_s,
        u"Ceftriaxone"_s,
        u"Cefotaxime"_s,
        u"Ceftazidime"_s,
        u"Cefepime"_s,
        u"Meropenem"_s,
        u"Imipenem"_s,
        u"Amikacin"_s,
        u"Gentamicin"_s,
        u"Ciprofloxacin"_s,
        u"Levofloxacin"_s,
        u"Trimethoprim/sulfamethoxazole"_s,
        u"Nitrofurantoin"_s,
        u"Fosfomycin"_s,
        u"Vancomycin"_s,
        u"Linezolid"_s,
        u"Clindamycin"_s,
        u"Azithromycin"_s,
        u"Doxycycline"_s,
        u"Piperacillin/tazobactam"_s,
    };
    return names;
}

void CultureResults::set(const QString& name, std::optional<QString> result) {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first != name)
            continue;
        if (result)
            entries_[i].second = std::move(*result);
        else
            entries_.removeAt(i);
        return;
    }
    if (result)
        entries_.append({name, std::move(*result)});
}

std::optional<QString> CultureResults::of(const QString& name) const {
    for (const auto& [entryName, result] : entries_)
        if (entryName == name)
            return result;
    return std::nullopt;
}

CultureReport cultureReport(const CultureTexts& texts, const CultureResults& results) {
    CultureReport report;
    // Unlike the other texts, the name is not made absent when blank; save refuses such a form
    // before it gets here.
    report.test = texts.test.trimmed();
    report.growth = texts.growth;
    report.specimen = given(texts.specimen);
    report.notes = given(texts.notes);
    if (texts.growth) {
        report.organism = given(texts.organism);
        report.count = given(texts.count);
        // The antibiotics follow the order in which they were chosen, not the order of the rows on
        // the page.
        for (const auto& [name, result] : results.entries())
            report.antibiotics.append({name, result});
    }
    return report;
}

CultureForm::CultureForm(const QStringList& testNames, const kit::PageContext& page,
                         QWidget* parent)
    : QWidget(parent), router_(page.router) {
    setObjectName(u"cultureForm"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ScreenPage(u"نتيجة مزرعة"_s, page, ScreenPage::Leading::Back, this);
    layout->addWidget(screen);

    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    test_ = new FormField({.key = u"test"_s, .label = u"اسم المزرعة (Urine culture)"_s}, body);
    if (!testNames.isEmpty())
        test_->setText(testNames.first());
    column->addWidget(test_);
    specimen_ = new FormField({.key = u"specimen"_s, .label = u"نوع العينة"_s}, body);
    column->addWidget(specimen_);

    growth_ = new QCheckBox(body);
    growth_->setObjectName(u"growth"_s);
    // Set before the signal is connected, so showGrowth does not run while growthPart_ still has
    // no widget.
    growth_->setChecked(true);
    connect(growth_, &QCheckBox::toggled, this, &CultureForm::showGrowth);
    column->addWidget(growth_, 0, Qt::AlignLeading);

    // Hidden, not emptied, while there is no growth: switching it on again shows what was typed.
    growthPart_ = new QWidget(body);
    growthPart_->setObjectName(u"growthPart"_s);
    auto* growthColumn = new QVBoxLayout(growthPart_);
    growthColumn->setContentsMargins(0, 0, 0, 0);
    growthColumn->setSpacing(14);
    organism_ = new FormField(
        {.key = u"organism"_s, .label = u"الميكروب (E. coli)"_s, .leftToRight = true}, growthPart_);
    growthColumn->addWidget(organism_);
    // Isolated, or the right-to-left label turns ">" round and moves the number after the unit.
    count_ = new FormField({.key = u"count"_s,
                            .label = u"العدد ("_s + ltr(u">100,000 CFU/mL"_s) + u")"_s,
                            .leftToRight = true},
                           growthPart_);
    growthColumn->addWidget(count_);
    sensitivityTitle_ = new SectionTitle(sensitivityTitle(0), 0, growthPart_);
    growthColumn->addWidget(sensitivityTitle_);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(4);
    growthColumn->addLayout(rows_);
    // addRow uses growthPart_ and rows_, so both must exist by now.
    for (const QString& name : fixedAntibiotics())
        addRow(name);
    QPushButton* another =
        textButton(u"مضاد آخر"_s, u"addAntibioticButton"_s, growthPart_, u"add"_s);
    // The page may be deleted while the name is being asked for, so the detached task gets a
    // QPointer and not a bare this.
    connect(another, &QPushButton::clicked, this,
            [this] { kit::detach(askName(QPointer<CultureForm>(this))); });
    growthColumn->addWidget(another, 0, Qt::AlignLeading);
    column->addWidget(growthPart_);

    QLabel* notesLabel = textLabel(u"ملاحظات"_s, u"notesLabel"_s, body);
    notes_ = new QPlainTextEdit(body);
    notes_->setObjectName(u"notes"_s);
    notes_->setTabChangesFocus(true);
    notesLabel->setBuddy(notes_);
    fitToLines(notes_, 2);
    auto* notesBlock = new QVBoxLayout;
    notesBlock->setSpacing(4);
    notesBlock->addWidget(notesLabel);
    notesBlock->addWidget(notes_);
    column->addLayout(notesBlock);

    QPushButton* save = primaryButton(u"حفظ كمسودة"_s, u"saveButton"_s, body);
    connect(save, &QPushButton::clicked, this, &CultureForm::save);
    column->addWidget(save);
    column->addStretch();
    screen->setBody(body);
    // The box was ticked before its signal was connected, so its label has to be set here once by
    // hand.
    showGrowth(true);
}

// Rows are only ever added, so numbering them by the current count keeps their object names
// unique: the 20 fixed ones are antibiotic-0 to antibiotic-19, and the first one added by hand is
// antibiotic-20.
void CultureForm::addRow(const QString& name) {
    const QString rowName = u"antibiotic-"_s + QString::number(rowChoices_.size());
    auto* row = new QWidget(growthPart_);
    row->setObjectName(rowName);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(textLabel(ltr(name), u"antibioticName"_s, row), 1);
    auto* choices =
        new ChoiceChips({{u"S"_s, u"S"_s}, {u"I"_s, u"I"_s}, {u"R"_s, u"R"_s}}, rowName + u"-"_s,
                        {.canBeEmptied = true, .checkMark = false, .wrap = false}, row);
    choices->setObjectName(u"sensitivity"_s);
    // A name that already has a row starts with the result chosen there.
    choices->setSelected(results_.of(name));
    // The name is captured by value because the connection outlives the reference passed in.
    connect(choices, &ChoiceChips::chosen, this,
            [this, name](std::optional<QString> result) { choose(name, std::move(result)); });
    line->addWidget(choices, 0);
    rows_->addWidget(row);
    rowChoices_.append({name, choices});
}

void CultureForm::choose(const QString& name, std::optional<QString> result) {
    results_.set(name, std::move(result));
    showResults();
}

void CultureForm::showResults() {
    // Rows of the same name share one result.
    for (const auto& [name, choices] : std::as_const(rowChoices_))
        choices->setSelected(results_.of(name));
    // Counts names, not rows: two rows of one name marked S add one to the title.
    sensitivityTitle_->setText(sensitivityTitle(results_.size()));
}

void CultureForm::showGrowth(bool on) {
    growth_->setText(on ? u"يوجد نمو"_s : u"لا يوجد نمو (No growth)"_s);
    growthPart_->setVisible(on);
}

QCoro::Task<> CultureForm::askName(QPointer<CultureForm> self) {
    const OrderedTexts fields{{u"name"_s, u"الاسم"_s}};
    const QString title = u"مضاد حيوي"_s;
    QCoro::Task<std::optional<OrderedTexts>> asked = askFields(self, fields, title);
    const std::optional<OrderedTexts> answer = co_await std::move(asked);
    // Checked after the wait: the page may be gone, or the question may have been left without an
    // answer.
    if (!self || !answer)
        co_return;
    const QString name = answer->value(u"name"_s).trimmed();
    if (name.isEmpty())
        co_return;
    // A name already listed is not refused; it gets a second row that shows the same result.
    self->addRow(name);
    self->showResults();
}

// Checks run from the top of the form down, and the first one that fails shows its message and
// leaves the page open with everything typed.
void CultureForm::save() {
    // The page lives on until the router deletes it: a second press must not pop the page under.
    if (closed_)
        return;
    const CultureTexts texts{.test = test_->text(),
                             .growth = growth_->isChecked(),
                             .specimen = specimen_->text(),
                             .organism = organism_->text(),
                             .count = count_->text(),
                             .notes = notes_->toPlainText()};
    // Counted after trimming: " U " is refused, "UC" passes.
    if (texts.test.trimmed().size() < 2) {
        showInfo(this, u"اكتب اسم المزرعة."_s);
        return;
    }
    // The organism is required only with growth, since the report drops it otherwise.
    if (texts.growth && texts.organism.trimmed().isEmpty()) {
        showInfo(this, u"اكتب الميكروب."_s);
        return;
    }
    if (!router_)
        return;
    // Set only after the checks, so a refused press can be corrected and repeated, and before the
    // pop, so a further press finds it set.
    closed_ = true;
    // The any must hold exactly a CultureReport, the type askCulture looks for; anything else
    // would read there as going back.
    router_->pop(std::any(cultureReport(texts, results_)));
}

} // namespace zuvo::lab
