/*
 * Lists a facility's contracts as painted rows and edits them in a form page. The floating button
 * opens the form empty, a tap on a row opens it filled. ContractForm gathers the raw texts in
 * input(), contractBody checks them and turns them into fields, and save sends these and closes
 * the page with true. ContractsScreen::edit waits for that value and then invalidates the provider
 * the list watches, so a save reloads the list and simply going back does not.
 */
#include "ui/src/money/contracts_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/providers_office.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/common/switch.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QTextCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace contracts_screen {

namespace {

constexpr int kMargin = 16;
// Counted in graphemes by limitTerms, not in QString units, so terms at the limit may have a
// larger size() than this.
constexpr int kTermsMaxLength = 3000;

// The contract's second line: discount, cover or grades, letter and balance, those that apply.
QString contractDetail(const Contract& c) {
    QStringList parts;
    // The number is tested and the text is shown, so the percentage is not formatted anew here.
    if (c.discountValue > 0)
        parts << u"خصم "_s + c.discount.value_or(QString()) + u"%"_s;
    // Grades take the place of the contract-wide cover. One of the two is added in either case, so
    // the line is never empty: with no discount, grades, letter or balance, a cover of 80 stands
    // alone.
    if (c.grades.isEmpty())
        parts << u"تحمّل "_s + c.cover.value_or(u"0"_s) + u"%"_s;
    else
        parts << QString::number(c.grades.size()) + u" درجات"_s;
    if (c.requiresLetter)
        parts << u"بجواب تحويل"_s;
    if (c.balance > 0)
        parts << u"مستحق "_s + Fmt::money(c.balance);
    return parts.join(u" · "_s);
}

// An inactive contract stays in the list and can still be opened. A suffix marks it, and its icon
// gets an invalid QColor instead of the success color.
OfficeRow contractRow(const Contract& contract) {
    QString title = rtl(contract.name);
    if (!contract.active)
        title += u" (موقوف)"_s;
    return {.icon = u"handshake"_s,
            .iconColor = contract.active ? Colors::success : QColor(),
            .title = title,
            .lines = {contractDetail(contract)},
            .tappable = true};
}

// Serves the discount, the cover and the cover of each grade. It only sets up the field;
// contractBody checks the value.
FieldOptions percentField(const QString& key, const QString& label) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.amount = true;
    return options;
}

} // namespace

// Returns either the fields or one refusal, stopping at the first problem in the order name,
// percentages, grades. The name is trimmed before it is measured, so " A " counts as one character
// and is refused. The length of the terms is not checked here; the form's limitTerms keeps it.
ContractBody contractBody(const ContractInput& input) {
    const QString name = input.name.trimmed();
    if (name.size() < 2)
        return {std::nullopt, u"اكتب اسم الجهة."_s};
    const QString badPercent = u"النسب أرقام من 0 إلى 100، ولكل درجة اسم."_s;
    const std::optional<double> discount = percentNumber(input.discount);
    const std::optional<double> cover = percentNumber(input.cover);
    if (!discount || !cover)
        return {std::nullopt, badPercent};
    ContractFields fields{name, *discount, *cover};
    // A grade row added and left without a name refuses the whole contract instead of being
    // skipped, so the user has to fill it in or remove it.
    for (const ContractGrade& grade : input.grades) {
        const std::optional<double> gradeCover = percentNumber(grade.cover);
        if (grade.name.trimmed().isEmpty() || !gradeCover)
            return {std::nullopt, badPercent};
        fields.grades.append({grade.name.trimmed(), *gradeCover});
    }
    if (const QString terms = input.terms.trimmed(); !terms.isEmpty())
        fields.terms = terms;
    fields.requiresLetter = input.requiresLetter;
    fields.active = input.active;
    return {std::move(fields), {}};
}

// Builds the same form for a new contract and an existing one. id_ carries the difference on to
// saveCompany: it is empty for a new contract.
ContractForm::ContractForm(kit::ProviderContainer& container, qint64 facilityId,
                           std::optional<Contract> contract, const kit::PageContext& page,
                           QWidget* parent)
    : ScreenPage(contract ? u"تعديل التعاقد"_s : u"تعاقد جديد"_s, page, Leading::Back, parent),
      container_(container), facilityId_(facilityId), id_(contract ? contract->id : std::nullopt),
      router_(page.router) {
    setObjectName(u"contractForm"_s);
    // A blank contract, active from the start, stands in for a new one, so the fields below are
    // filled the same way in both cases.
    const Contract stored = contract.value_or(Contract{.active = true});
    auto* body = new BodyColumn(600, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(12);

    FieldOptions nameOptions;
    nameOptions.key = u"name"_s;
    nameOptions.label = u"الجهة (شركة، نقابة، شركة تأمين)"_s;
    name_ = new FormField(std::move(nameOptions), body);
    name_->setObjectName(u"name"_s);
    name_->setText(stored.name);
    column->addWidget(name_);

    auto* percents = new QHBoxLayout;
    percents->setSpacing(12);
    discount_ = new FormField(percentField(u"discount_percent"_s, u"خصم على الأسعار %"_s), body);
    discount_->setObjectName(u"discount_percent"_s);
    discount_->setText(stored.discount.value_or(u"0"_s));
    cover_ = new FormField(percentField(u"cover_percent"_s, u"نسبة تحمّل الجهة %"_s), body);
    cover_->setObjectName(u"cover_percent"_s);
    cover_->setText(stored.cover.value_or(u"0"_s));
    percents->addWidget(discount_, 1);
    percents->addWidget(cover_, 1);
    column->addLayout(percents);

    column->addWidget(mutedText(u"الدرجات (اختياري): لكل درجة نسبة تحمّل خاصة بها"_s,
                                u"gradesCaption"_s, body, 0));
    gradesColumn_ = new QVBoxLayout;
    gradesColumn_->setSpacing(8);
    column->addLayout(gradesColumn_);
    // gradesColumn_ has to exist by now, because addGrade appends its rows to it.
    for (const ContractGrade& grade : stored.grades)
        addGrade(grade);
    QPushButton* addGradeButton = textButton(u"أضف درجة"_s, u"addGradeButton"_s, body, u"add"_s);
    connect(addGradeButton, &QPushButton::clicked, this, [this] { addGrade({}); });
    column->addWidget(addGradeButton, 0, Qt::AlignLeading);

    letter_ = new Switch(u"تشترط جواب تحويل من جهة العمل"_s, u"letterSwitch"_s, body);
    letter_->setChecked(stored.requiresLetter);
    // Takes over the state the user asked for, which input() later reads with isChecked. Nothing
    // is sent before the form is saved.
    connect(letter_, &Switch::switchedTo, letter_, &Switch::setChecked);
    column->addWidget(letter_);

    column->addWidget(textLabel(u"شروط التعاقد (تظهر للمريض وللاستقبال)"_s, u"termsLabel"_s, body));
    terms_ = new QPlainTextEdit(body);
    terms_->setObjectName(u"terms"_s);
    terms_->setPlainText(stored.terms.value_or(QString()));
    fitToLines(terms_, 4);
    column->addWidget(terms_);
    termsCounter_ = mutedText({}, u"termsCounter"_s, body);
    termsCounter_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    column->addWidget(termsCounter_);
    // setPlainText ran before this connection, so limitTerms is called once by hand to fill the
    // counter. The connection must still come before that call: if the stored terms are too long,
    // the call cuts them and relies on textChanged to come back and write the count.
    connect(terms_, &QPlainTextEdit::textChanged, this, &ContractForm::limitTerms);
    limitTerms();

    // Starts from what the list shows: a contract in force only when the server says so.
    active_ = new Switch(u"التعاقد ساري"_s, u"activeSwitch"_s, body);
    active_->setChecked(stored.active);
    connect(active_, &Switch::switchedTo, active_, &Switch::setChecked);
    column->addWidget(active_);

    // The button's action holds the form through a QPointer, since the request may outlast the
    // page.
    const QPointer<ContractForm> self(this);
    save_ = new BusyButton(
        u"حفظ"_s, [self] { return save(self); }, {}, body);
    save_->setObjectName(u"saveButton"_s);
    column->addWidget(save_);
    column->addStretch(1);
    setBody(body);
}

// Adds a row for a stored grade or, from the button, an empty one. The row joins the layout and
// grades_ together, so input() reads the grades in the order shown.
void ContractForm::addGrade(const ContractGrade& grade) {
    // The constructor adds stored grades before it calls setBody, so the form itself may serve as
    // the first parent. The layout then moves the row under the widget it lays out.
    auto* row = new QWidget(body() ? body() : this);
    row->setObjectName(u"gradeRow"_s);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    FieldOptions nameOptions;
    nameOptions.key = u"gradeName"_s;
    nameOptions.label = u"الدرجة"_s;
    auto* name = new FormField(std::move(nameOptions), row);
    name->setObjectName(u"gradeName"_s);
    name->setText(grade.name);
    auto* cover = new FormField(percentField(u"gradeCover"_s, u"التحمّل %"_s), row);
    cover->setObjectName(u"gradeCover"_s);
    cover->setText(grade.cover);
    QToolButton* remove = iconButton(u"remove_circle_outline"_s, u"احذف"_s, u"removeGradeButton"_s,
                                     row, 22, Colors::error);
    // The row is known by its pointer and not its index, because removing an earlier row shifts
    // the indexes.
    connect(remove, &QToolButton::clicked, this, [this, row] { removeGrade(row); });
    line->addWidget(name, 2);
    line->addWidget(cover, 1);
    line->addWidget(remove, 0, Qt::AlignBottom);
    gradesColumn_->addWidget(row);
    // A child added to a parent already on screen stays hidden until it is shown.
    row->show();
    grades_.append({row, name, cover});
}

// Drops the row from grades_ first, so input() no longer reads its fields, then hides it at once.
// Deletion has to wait for the event loop: the call comes from a click on a button inside the row,
// which must not be destroyed while it is still emitting.
void ContractForm::removeGrade(QWidget* row) {
    for (qsizetype i = 0; i < grades_.size(); ++i) {
        if (grades_[i].row == row) {
            grades_.removeAt(i);
            row->hide();
            row->deleteLater();
            return;
        }
    }
}

// Counts all graphemes, notes where the last allowed one ends and cuts what follows. With 3002
// graphemes, keep is the end of the 3000th and the last two go. The cut is at the end wherever the
// user typed, so inserting into a full text drops its tail. An empty text shows 0/3000.
void ContractForm::limitTerms() {
    const QString text = terms_->toPlainText();
    // Characters as the reader sees them: a letter with its marks, or an emoji, counts once.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype keep = text.size();
    // toNextBoundary answers -1 once the text is used up. keep is set at most once, when count
    // reaches the limit; a shorter text leaves it at the end.
    while (characters.toNextBoundary() != -1)
        if (++count == kTermsMaxLength)
            keep = characters.position();
    if (count > kTermsMaxLength) {
        QTextCursor cursor(terms_->document());
        // The finder's position indexes the plain text, which has one unit per document position,
        // so it serves as a cursor position unchanged.
        cursor.setPosition(int(keep));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return; // the removal comes back here through textChanged
    }
    termsCounter_->setText(u"%1/%2"_s.arg(count).arg(kTermsMaxLength));
}

// Hands over the texts untrimmed and unchecked, which leaves contractBody as the one place that
// judges them.
ContractInput ContractForm::input() const {
    ContractInput input;
    input.name = name_->text();
    input.discount = discount_->text();
    input.cover = cover_->text();
    input.terms = terms_->toPlainText();
    input.requiresLetter = letter_->isChecked();
    input.active = active_->isChecked();
    for (const GradeRow& row : grades_)
        input.grades.append({row.name->text(), row.cover->text()});
    return input;
}

// A refusal or a failed request ends early and leaves the page open with what was typed. The form
// must be alive when this starts; after the request self is tested, since the user may have left
// meanwhile.
QCoro::Task<> ContractForm::save(QPointer<ContractForm> self) {
    ContractBody checked = contractBody(self->input());
    if (!checked.fields) {
        showInfo(self, checked.refusal);
        co_return;
    }
    const auto office = self->container_.read(labOfficeProvider(self->facilityId_));
    try {
        // Named before it is awaited, for the compiler reason given in ContractsScreen::edit.
        // checked is a local of the coroutine, so the fields last as long as the request.
        QCoro::Task<> sending = office->saveCompany(*checked.fields, self->id_);
        co_await std::move(sending);
    } catch (...) {
        if (self)
            showError(self, std::current_exception());
        co_return;
    }
    // The value must be exactly a bool, because edit casts the result to that type and reloads the
    // list on true.
    if (self && self->router_)
        self->router_->pop(true);
}

// The builder holds its own copy of the contract but only a pointer to the container, which must
// outlive it.
kit::PageBuilder formPage(kit::ProviderContainer* container, qint64 facilityId,
                          std::optional<Contract> contract) {
    return [container, facilityId, contract](const kit::PageContext& page) -> QWidget* {
        return new ContractForm(*container, facilityId, contract, page);
    };
}

} // namespace contracts_screen

ContractsScreen::ContractsScreen(kit::ProviderContainer& container, qint64 facilityId,
                                 const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"التعاقدات"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId), router_(page.router) {
    setObjectName(u"contractsScreen"_s);
    // edit invalidates this same provider for the same facility, which is how a saved form reaches
    // the list.
    setBody(AsyncView<QList<Contract>>::watching(
        container, contractsProvider(facilityId),
        [this](const QList<Contract>& contracts) { return buildList(contracts); }, this));
    const QPointer<ContractsScreen> self(this);
    setFloatingButton(u"تعاقد"_s, u"add"_s, u"addContractButton"_s,
                      [self] { return edit(self, std::nullopt); });
}

// An empty list gives a hint, centred by a stretch above and below it, under the same object name
// as the painted rows.
QWidget* ContractsScreen::buildList(const QList<Contract>& contracts) {
    if (contracts.isEmpty()) {
        auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
        list->setObjectName(u"contractsList"_s);
        QVBoxLayout* column = list->column();
        column->setContentsMargins(contracts_screen::kMargin, contracts_screen::kMargin,
                                   contracts_screen::kMargin, kFloatingRoom);
        QLabel* empty =
            textLabel(u"لا توجد تعاقدات. أضف الشركات والنقابات وشركات التأمين التي تتعامل معها."_s,
                      u"contractsEmpty"_s, list, {0, QFont::Normal, mutedColor(list)});
        empty->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(empty);
        column->addStretch(1);
        return list;
    }
    return contractRows(contracts);
}

QWidget* ContractsScreen::contractRows(const QList<Contract>& contracts) {
    // Painted: a facility may hold hundreds of contracts. A tap opens the contract's form.
    auto* rows = new OfficeRowList(u"contractsList"_s, 700);
    rows->setBottomRoom(kFloatingRoom);
    QList<Keyed<Contract>> records;
    records.reserve(contracts.size());
    // Contracts without an id get the keys -1, -2 and so on, so that a tap can tell them apart.
    qint64 standIn = 0;
    for (const Contract& contract : contracts)
        records.append({contract.id ? *contract.id : --standIn, contract});
    const QPointer<ContractsScreen> self(this);
    // The handler takes its own copy of the records and must do so here, before setRecords below
    // moves them away. The form thus opens with the contract as listed, without another request.
    connect(rows, &OfficeRowList::rowPressed, this, [self, records](qint64 key) {
        for (const Keyed<Contract>& record : records)
            if (record.key == key)
                kit::detach(edit(self, record.record));
    });
    rows->setRecords(std::move(records),
                     builtBy(&contracts_screen::contractRow, &oneLineOutline<Contract>), true);
    return rows;
}

// Serves both uses: without a contract the form opens empty. Without a router there is no page to
// open, so nothing happens.
QCoro::Task<> ContractsScreen::edit(QPointer<ContractsScreen> self,
                                    std::optional<Contract> contract) {
    if (!self || !self->router_)
        co_return;
    kit::ProviderContainer* container = &self->container_;
    const qint64 facilityId = self->facilityId_;
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    kit::PageBuilder build = contracts_screen::formPage(container, facilityId, contract);
    QCoro::Task<std::any> shown = self->router_->pushPage(std::move(build));
    const std::any result = co_await std::move(shown);
    // Going back unsaved leaves no bool in the result, so this pointer is null and the list is not
    // reloaded. self is tested too, because the screen may have gone while the form was open.
    const bool* saved = std::any_cast<bool>(&result);
    if (self && saved && *saved)
        self->container_.invalidate(contractsProvider(facilityId));
}

} // namespace zuvo
