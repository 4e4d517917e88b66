/*
 * Registers an order at the desk: the patient, the tests and panels, who pays and how much. The
 * session decides through applyAccess whether the screen holds the form or an empty body. form_
 * keeps what is chosen by clicks, while typed text stays in its fields until readForm joins the
 * two for the total, the checks and the save. Picks, ticks and the company change form_ first, and
 * the refresh methods then redraw from it. The form is built when a catalogue first arrives, so
 * methods that can run earlier test formWidget_ or catalog_ before they touch a field.
 */
#include "lab/features/desk/desk_screen.h"
#include "lab/features/desk/worklist_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_office.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "lab/features/desk/desk_catalog_list.h"
#include "lab/features/desk/desk_form_holder.h"
#include "lab/features/desk/desk_patient_lookup.h"
#include "lab/features/desk/desk_saved_dialog.h"
#include "lab/router/pages/settings_tiles.h"
#include "lab/session/session_provider.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/barcode.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/desk_extras/choice_chips.h"
#include "ui/src/desk_extras/desk_extras_controller.h"
#include "ui/src/desk_extras/desk_extras_fields.h"
#include "ui/src/market/market_tiles.h"

#include <QtCore/QRandomGenerator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <chrono>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kShortcutsHeight = 56;

FieldOptions fieldOptions(const QString& key, const QString& label) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    return options;
}

} // namespace

DeskScreen::DeskScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                       QWidget* parent)
    : ScreenPage(u"الشباك"_s, page, Leading::None, parent), container_(container), page_(page),
      extras_(new DeskExtrasController(this)) {
    setObjectName(u"deskScreen"_s);
    // One reference per form. clear makes the next one, while a save that fails leaves it alone,
    // so trying again carries the same reference.
    form_.clientRef = desk_screen::newClientRef(*container.read(clockProvider),
                                                QRandomGenerator::global()->generate());
    addAction(u"restart_alt"_s, u"امسح الخانات"_s, u"clearButton"_s, [this] { clear(); });
    session_ = container.listen(lab::sessionProvider, this, [this] { applyAccess(); });
    applyAccess();
}

DeskScreen::~DeskScreen() {
    // The form may sit in the view's content, which would otherwise hand it back to this
    // screen while the screen is being destroyed.
    delete formWidget_;
}

// Without a membership this is a default Access, which applyAccess judges like any other.
DeskScreen::Access DeskScreen::currentAccess() const {
    const auto& membership = container_.read(lab::sessionProvider).membership;
    if (!membership)
        return {};
    return {membership->role, membership->providerId, access::ownerOrManager(*membership)};
}

// Brings the body in line with the session. A new role at the same facility keeps the form and
// what was typed, and rebuilds just the shortcuts; a role without desk access drops the form;
// another facility empties it.
void DeskScreen::applyAccess() {
    const Access access = currentAccess();
    // Comparing the access is not enough: on the first call it may equal the default one while
    // there is no body yet, and then the rest must still run.
    if (access == access_ && (view_ || !open_) && body())
        return;
    // Another facility: the tests ticked and the company chosen were the other one's.
    const bool otherFacility = view_ && access.facilityId != access_.facilityId;
    access_ = access;
    open_ = access::deskRole(access.role);
    if (auto* clearButton = findChild<QToolButton*>(u"clearButton"_s))
        clearButton->setVisible(open_);
    if (!open_) {
        // The lookup waiting to go, or on its way, goes with the form.
        delete formWidget_;
        // A null view_ is what makes the next opening build the body anew; both pointers belong to
        // the body that setBody replaces.
        view_ = nullptr;
        shortcuts_ = nullptr;
        auto* empty = new QWidget;
        empty->setObjectName(u"deskClosed"_s);
        setBody(empty);
        return;
    }
    if (!view_) {
        auto* content = new QWidget;
        content->setObjectName(u"deskBody"_s);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        shortcuts_ = new QScrollArea(content);
        column->addWidget(shortcuts_);
        view_ = AsyncView<DeskCatalog>::watching(
            container_, desk_screen::catalogProvider,
            [this](const DeskCatalog& catalog) {
                // The form must exist before setCatalog, which fills the list, the company box and
                // the labels that buildForm creates.
                QWidget* holder = holdForm();
                setCatalog(catalog);
                return holder;
            },
            content);
        // A newer catalogue goes into the form already on show, so the typed text and the ticks
        // stay.
        view_->setUpdater([this](QWidget*, const DeskCatalog& catalog) {
            setCatalog(catalog);
            return true;
        });
        column->addWidget(view_, 1);
        setBody(content);
    }
    // The scroll area deletes the row it held before, so the shortcuts can be built again at each
    // change of access.
    shortcuts_->setWidget(buildShortcuts());
    if (otherFacility)
        clear();
}

// Sets up the scroll area and returns a new row of chips. Entries are gathered first and then
// narrowed by shownEntries to what this member may see, so a role change needs a new row.
QWidget* DeskScreen::buildShortcuts() {
    shortcuts_->setObjectName(u"deskShortcuts"_s);
    shortcuts_->setFrameShape(QFrame::NoFrame);
    // The row is 56 pixels high; a scroll bar, when the chips overflow, comes under it.
    shortcuts_->setFixedHeight(kShortcutsHeight +
                               shortcuts_->horizontalScrollBar()->sizeHint().height());
    shortcuts_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shortcuts_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shortcuts_->setWidgetResizable(true);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    const QPointer<DeskScreen> self(this);
    const Membership member =
        container_.read(lab::sessionProvider).membership.value_or(Membership());
    // The scanner and the worklist are the desk's own; the rest open what their settings tiles
    // open.
    QList<TileEntry> entries{
        {.name = u"scan"_s,
         .shows = byRole(access::deskRole),
         .act = [self](QWidget*) { kit::detach(scanSample(self)); },
         .chip = {u"scanShortcut"_s, u"سكانر عينة"_s, u"qr_code_scanner"_s}},
        {.name = u"worklist"_s,
         .shows = byRole(access::resultsRole),
         .page = [c = &container_](const kit::PageContext& page) -> QWidget* {
             return new WorklistScreen(*c, page);
         },
         .chip = {u"worklistShortcut"_s, u"قائمة الشغل"_s, u"checklist"_s}},
    };
    const QList<TileEntry> shared =
        labEntries(container_) + marketEntries(container_, access_.facilityId, member, {});
    // Fixes which shared tiles appear here and in what order. A name that neither list has is
    // skipped without a gap.
    for (const QString& name :
         {u"labTestsTile"_s, u"labQcTile"_s, u"companiesTile"_s, u"panelsTile"_s, u"shiftTile"_s})
        if (const std::optional<TileEntry> entry = entryNamed(shared, name))
            entries.append(*entry);
    // The chips open pages through a guarded pointer, so a call that comes after the screen has
    // gone does nothing.
    const TileOpen open{[self](kit::PageBuilder build) {
                            if (self)
                                self->openPage(std::move(build));
                        },
                        [self](const QString& location) {
                            if (self)
                                self->openRoute(location);
                        }};
    for (const TileEntry& entry : shownEntries(entries, member))
        layout->addWidget(entryChip(entry, open, row));
    layout->addStretch();
    return row;
}

// Builds the form once and wraps that same widget in a new holder at each call, so rebuilt content
// of the view shows the same fields with their text.
QWidget* DeskScreen::holdForm() {
    if (!formWidget_)
        formWidget_ = buildForm();
    return new FormHolder(formWidget_, this);
}

// Creates the fields and connects them. formWidget_ is set after this returns, so a refresh or
// readForm called during the build would still see no form and leave the half-made fields alone.
QWidget* DeskScreen::buildForm() {
    auto* body = new BodyColumn(700);
    body->setObjectName(u"deskForm"_s);
    QVBoxLayout* column = body->column();
    auto* patientTitle = new SectionTitle(u"المريض"_s, 0, body);
    column->addWidget(patientTitle);
    column->addWidget(patientSection(body));

    referredBy_ = new FormField(fieldOptions(u"referredBy"_s, u"محوَّل من طبيب (اختياري)"_s), body);
    column->addWidget(referredBy_);

    testsTitle_ = new SectionTitle(u"التحاليل (0)"_s, 0, body);
    testsTitle_->setObjectName(u"testsTitle"_s);
    column->addWidget(testsTitle_);
    FieldOptions search = fieldOptions(u"search"_s, u"ابحث"_s);
    search.icon = u"search"_s;
    search_ = new FormField(search, body);
    column->addWidget(search_);
    catalogEmpty_ =
        textLabel(u"الكتالوج فارغ. أضف التحاليل من الإعدادات."_s, u"catalogEmpty"_s, body);
    column->addWidget(catalogEmpty_);
    // The list asks this function whether a row is ticked, so form_ stays the one record of the
    // choice. Whoever changes the ids must go through refreshChosen, which has the ticks read
    // again.
    list_ = new CatalogList(
        [this](const CatalogRow& row) {
            return (row.kind == CatalogRow::Kind::panel ? form_.panelIds : form_.testIds)
                .contains(row.id);
        },
        body);
    column->addWidget(list_);
    chosen_ = new QWidget(body);
    chosen_->setObjectName(u"chosenRows"_s);
    new FlowLayout(chosen_);
    column->addWidget(chosen_);
    // textEdited fires for typing, not for setText. That is why clear has to reset the query
    // itself.
    connect(search_->input(), &QLineEdit::textEdited, list_, &CatalogList::setQuery);
    connect(list_, &CatalogList::toggled, this, &DeskScreen::toggle);

    auto* accountTitle = new SectionTitle(u"الحساب"_s, 0, body);
    column->addWidget(accountTitle);
    column->addWidget(accountSection(body));
    column->addStretch();
    return body;
}

// Holds two faces of the same section, the fields for a new patient and the card of a picked one.
// refreshPatient shows one and hides the other.
QWidget* DeskScreen::patientSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    newPatient_ = new QWidget(section);
    auto* fields = new QVBoxLayout(newPatient_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    FieldOptions phone = fieldOptions(u"phone"_s, u"الموبايل"_s);
    phone.leftToRight = true;
    phone.numeric = true;
    phone_ = new FormField(phone, newPatient_);
    name_ = new FormField(fieldOptions(u"name"_s, u"الاسم"_s), newPatient_);
    fields->addWidget(phone_);
    fields->addWidget(name_);
    // A child of the new patient's fields, so the results disappear with them once a patient is
    // picked.
    lookup_ = new DeskPatientLookup(container_, newPatient_);
    // Phone and name share one lookup, so the last of the two edited decides what is searched.
    // Text set by code, as in clear, starts no search.
    connect(phone_->input(), &QLineEdit::textEdited, lookup_, &DeskPatientLookup::lookup);
    connect(name_->input(), &QLineEdit::textEdited, lookup_, &DeskPatientLookup::lookup);
    connect(lookup_, &DeskPatientLookup::picked, this, &DeskScreen::pick);
    fields->addWidget(lookup_);

    auto* ageRow = new QHBoxLayout;
    ageRow->setSpacing(12);
    FieldOptions age = fieldOptions(u"age"_s, u"السن"_s);
    age.numeric = true;
    age_ = new FormField(age, newPatient_);
    ageRow->addWidget(age_, 1);
    ageRow->addWidget(new AgeUnitPicker(extras_, newPatient_), 0, Qt::AlignBottom);
    gender_ =
        new ChoiceChips({{u"male"_s, u"ذكر"_s}, {u"female"_s, u"أنثى"_s}}, u"gender-"_s,
                        {.canBeEmptied = true, .checkMark = true, .wrap = false}, newPatient_);
    gender_->setObjectName(u"gender"_s);
    ageRow->addWidget(gender_, 0, Qt::AlignBottom);
    // Chips that can be emptied send no key when the choice is taken back, and that clears the
    // gender.
    connect(gender_, &ChoiceChips::chosen, this,
            [this](std::optional<QString> key) { form_.gender = std::move(key); });
    fields->addLayout(ageRow);
    column->addWidget(newPatient_);

    picked_ = new DeskPickedPatient(section);
    connect(picked_, &DeskPickedPatient::unpicked, this, &DeskScreen::unpick);
    column->addWidget(picked_);
    return section;
}

QWidget* DeskScreen::accountSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    companyBox_ = new QWidget(section);
    auto* companyColumn = new QVBoxLayout(companyBox_);
    companyColumn->setContentsMargins(0, 0, 0, 0);
    companyColumn->setSpacing(4);
    company_ = new QComboBox(companyBox_);
    company_->setObjectName(u"companyChoice"_s);
    companyColumn->addWidget(textLabel(u"على حساب شركة"_s, u"companyChoiceLabel"_s, companyBox_));
    companyColumn->addWidget(company_);
    // activated comes from the user's choice alone, so setCatalog and clear, which move the index
    // in code, must tell the extras fields about the company themselves.
    connect(company_, &QComboBox::activated, this, &DeskScreen::chooseCompany);
    column->addWidget(companyBox_);
    memberNo_ = new FormField(fieldOptions(u"memberNo"_s, u"رقم العضوية"_s), section);
    memberNo_->hide();
    column->addWidget(memberNo_);

    extrasFields_ = new DeskExtrasFields(container_, extras_, std::nullopt, section);
    column->addWidget(extrasFields_);

    auto* money = new QHBoxLayout;
    money->setSpacing(12);
    discount_ = new FormField(fieldOptions(u"discount"_s, u"خصم"_s), section);
    paid_ = new FormField(fieldOptions(u"paid"_s, u"المدفوع"_s), section);
    money->addWidget(discount_, 1);
    money->addWidget(paid_, 1);
    // The discount is the one typed amount here that redraws the total; the paid amount does not
    // change what is owed for the order.
    connect(discount_->input(), &QLineEdit::textEdited, this, [this] { refreshTotal(); });
    QAction* all = paid_->input()->addAction(
        icon(u"done_all"_s, palette().color(QPalette::Highlight)), QLineEdit::TrailingPosition);
    all->setObjectName(u"payAllButton"_s);
    all->setToolTip(u"الكل"_s);
    // Fills in the total as it stands now, with two decimals and a point whatever the locale:
    // 120.5 becomes "120.50". Before a catalogue is there it does nothing.
    connect(all, &QAction::triggered, this, [this] {
        if (catalog_)
            paid_->setText(QString::number(desk_screen::total(*catalog_, readForm()), 'f', 2));
    });
    column->addLayout(money);

    QList<ChoiceChips::Option> methods;
    for (const PaymentMethod& method : paymentMethods())
        methods.append({method.key, method.label});
    method_ = new ChoiceChips(methods, u"method-"_s,
                              {.canBeEmptied = false, .checkMark = false, .wrap = true}, section);
    method_->setObjectName(u"paymentMethod"_s);
    method_->setSelected(form_.method);
    // One method stays chosen, so a missing key is ignored. clear leaves the method as it is, and
    // the next patient starts with the one used last.
    connect(method_, &ChoiceChips::chosen, this, [this](std::optional<QString> key) {
        if (key)
            form_.method = *key;
    });
    column->addWidget(method_);

    total_ = textLabel({}, u"totalLine"_s, section, {.pixelSize = 22});
    column->addWidget(total_);

    QPointer<DeskScreen> self(this);
    saveButton_ = new BusyButton(
        u"سجّل الطلب"_s, [self] { return save(self); }, Colors::accent, section);
    saveButton_->setObjectName(u"saveButton"_s);
    column->addWidget(saveButton_);
    return section;
}

// Takes in a new catalogue while keeping the form's choices. Runs on the first load, after
// holdForm, and on each update.
void DeskScreen::setCatalog(const DeskCatalog& catalog) {
    catalog_ = std::make_shared<const DeskCatalog>(catalog);
    list_->setCatalog(catalog_);
    catalogEmpty_->setVisible(catalog_->tests.isEmpty());

    // The chosen company, read afresh from the new catalogue; gone when it is no longer there.
    const std::optional<qint64> chosen =
        form_.company ? desk_company::id(*form_.company) : std::nullopt;
    const std::optional<Json> before = form_.company;
    // The old copy is kept in before to tell whether the company's data changed, not merely
    // whether the same id is still there.
    form_.company = chosen ? catalog_->company(*chosen) : std::nullopt;
    QSignalBlocker blocker(company_);
    company_->clear();
    // This row carries no id, which chooseCompany reads as no company. Being first into an empty
    // box it also becomes the current one, so a company that has left the catalogue falls back to
    // it.
    company_->addItem(u"لأ، المريض"_s);
    for (const Json& row : catalog_->companies) {
        const std::optional<qint64> id = desk_company::id(row);
        // A company without an id could not be told from the patient's own row, so it is left out.
        if (!id)
            continue;
        company_->addItem(rtl(desk_company::name(row)), *id);
        // GCC 12 loses the optional's flag through the copy of `chosen` above and warns of its
        // value unset in a release build; it is read only where set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        if (chosen && *chosen == *id)
            company_->setCurrentIndex(company_->count() - 1);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    companyBox_->setVisible(!catalog_->companies.empty());
    // The extras fields hear of the company when it differs, so a reload with the same data does
    // not disturb them.
    if (form_.company != before)
        extrasFields_->setCompany(form_.company);
    refresh();
}

// Index 0 has no data and gives no company. For the others the id is looked up in the current
// catalogue, so form_ holds the company's full record.
void DeskScreen::chooseCompany(int index) {
    const QVariant id = company_->itemData(index);
    form_.company = id.isValid() && catalog_ ? catalog_->company(id.toLongLong()) : std::nullopt;
    extrasFields_->setCompany(form_.company);
    refresh();
}

void DeskScreen::pick(const DeskPatient& patient) {
    form_.picked = patient;
    refreshPatient();
}

// The typed name and phone were just hidden and come back as they were. The lookup must be told as
// well, or it would go on dropping its answers.
void DeskScreen::unpick() {
    form_.picked.reset();
    lookup_->unpick();
    refreshPatient();
}

// Panels and tests keep separate id lists, so panel 7 and test 7 can be ticked independently. A
// second click on the same row takes it off.
void DeskScreen::toggle(CatalogRow::Kind kind, qint64 id) {
    QList<qint64>& ids = kind == CatalogRow::Kind::panel ? form_.panelIds : form_.testIds;
    if (ids.contains(id))
        ids.removeAll(id);
    else
        ids.append(id);
    refresh();
}

// Redraws what depends on form_. Does nothing until the form is built, since the widgets below
// don't exist before that.
void DeskScreen::refresh() {
    if (!formWidget_)
        return;
    refreshPatient();
    refreshChosen();
    // A company order asks for the member number and a patient's own order for the discount, so
    // one of the two fields is on show at a time.
    memberNo_->setVisible(form_.company.has_value());
    discount_->setVisible(!form_.company);
    refreshTotal();
}

void DeskScreen::refreshPatient() {
    if (!newPatient_)
        return;
    newPatient_->setVisible(!form_.picked);
    picked_->showPatient(form_.picked);
}

// Rebuilds the chips of the chosen rows and the count in the title. The count is of rows found, so
// a panel adds one, whatever it contains.
void DeskScreen::refreshChosen() {
    if (!catalog_)
        return;
    const QList<const CatalogRow*> rows = desk_screen::chosenRows(*catalog_, form_);
    testsTitle_->setText(u"التحاليل ("_s + QString::number(rows.size()) + u')');
    QLayout* layout = chosen_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CatalogRow* row : rows) {
        auto* chip =
            zuvo::chip(rtl(row->name), u"close"_s, ChipIcon::Always, u"chosenChip"_s, chosen_);
        chip->setCheckable(false);
        // Kind and id are copied, because row points into a catalogue that setCatalog may replace
        // while the chip is still there.
        const CatalogRow::Kind kind = row->kind;
        const qint64 id = row->id;
        connect(chip, &QPushButton::clicked, this, [this, kind, id] {
            (kind == CatalogRow::Kind::panel ? form_.panelIds : form_.testIds).removeAll(id);
            // Queued because refresh deletes the chips, this one included, and a button must not
            // be deleted while its own click is being handled.
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        layout->addWidget(chip);
        chip->show();
    }
    chosen_->setVisible(!rows.isEmpty());
    list_->refreshTicks();
}

void DeskScreen::refreshTotal() {
    if (!catalog_)
        return;
    const double amount = desk_screen::total(*catalog_, readForm());
    // With a company the label speaks of the patient's part, otherwise of the whole total.
    total_->setText((form_.company ? u"على المريض"_s : u"الإجمالي"_s) + u' ' + Fmt::money(amount));
}

// Returns a copy of form_ with the fields' current text; form_ itself is not changed. Hidden
// fields are read too, so a name typed before a patient was picked is still in the copy, next to
// the pick.
DeskForm DeskScreen::readForm() const {
    DeskForm form = form_;
    if (!formWidget_)
        return form;
    form.name = name_->text();
    form.phone = phone_->text();
    form.age = age_->text();
    form.referredBy = referredBy_->text();
    form.discount = discount_->text();
    form.paid = paid_->text();
    form.memberNo = memberNo_->text();
    return form;
}

// Read afresh at each call, so that a request goes to the lab the session is in now.
std::shared_ptr<LabOfficeRepository> DeskScreen::office() const {
    return container_.read(labOfficeProvider(container_.read(labIdProvider)));
}

// Readies the screen for the next patient. It can run before the form exists, when the facility
// changes while the catalogue is loading, so the fields are guarded while the choices and the
// extras are reset regardless.
void DeskScreen::clear() {
    form_.testIds.clear();
    form_.panelIds.clear();
    form_.gender.reset();
    form_.picked.reset();
    form_.company.reset();
    form_.clientRef = desk_screen::newClientRef(*container_.read(clockProvider),
                                                QRandomGenerator::global()->generate());
    if (formWidget_) {
        for (FormField* field :
             {name_, phone_, age_, referredBy_, discount_, paid_, search_, memberNo_})
            field->setText({});
        gender_->setSelected(std::nullopt);
        company_->setCurrentIndex(0);
        extrasFields_->setCompany(std::nullopt);
        list_->setQuery({});
        // Also drops a search that waits or is on its way, so the last patient's results can't
        // appear in the emptied form.
        lookup_->clear();
    }
    extras_->clear();
    refresh();
}

// Checks the form, asks about a missing age or gender if needed, sends the order and then clears
// the screen. Static with a guarded pointer: the screen may close during each wait, so self is
// tested after it.
QCoro::Task<> DeskScreen::save(QPointer<DeskScreen> self) {
    if (!self || !self->catalog_)
        co_return;
    // Read once, before the question is asked, so the fields that were checked are the ones sent,
    // even if their text changes meanwhile.
    const DeskForm form = self->readForm();
    if (const auto problem = desk_screen::formProblem(form, self->extras_->problem())) {
        showInfo(self, *problem);
        co_return;
    }
    if (desk_screen::asksForAgeAndGender(form)) {
        const bool go = co_await confirmDialog(
            self, u"التحاليل التي تُحدَّد بالسن أو النوع ستظهر «تحتاج مراجعة»."_s,
            u"متابعة على أي حال"_s, u"بدون سن أو نوع؟"_s, false);
        if (!go || !self)
            co_return;
    }
    const DeskOrderInput input = desk_screen::orderInput(form, self->extras_->extras(form.company));
    // Taken while the screen is surely there. The order lists must reload after the save even if
    // the screen has closed, and self can't give the container then.
    kit::ProviderContainer* container = &self->container_;
    DeskSavedOrder order;
    try {
        order = co_await self->office()->createDeskOrder(input);
    } catch (...) {
        // The form is left as typed, with its reference, so the desk can correct it and save
        // again.
        if (self)
            showError(self, std::current_exception());
        co_return;
    }
    // Cleared before the saved dialog opens, so the stored order no longer sits in the form behind
    // it and can't be sent a second time from there.
    if (self)
        self->clear();
    refreshProviderOrders(*container);
    if (!self)
        co_return;
    co_await showSaved(self, std::move(order));
}

// The caller has made sure that self is there, and it is used before the first wait. The id and
// the receipt path are taken first because the order is then moved into the dialog.
QCoro::Task<> DeskScreen::showSaved(QPointer<DeskScreen> self, DeskSavedOrder order) {
    const QString id = QString::number(order.id);
    const QString receipt = self->office()->receiptLinkPath(order.id);
    const SavedChoice choice =
        co_await showSavedOrder(&self->container_, self.data(), std::move(order), receipt);
    // The dialog may outlast the screen, and then the choice to open the order is dropped.
    if (choice == SavedChoice::openOrder && self)
        self->openRoute(u"/orders/"_s + id);
}

// Reads a sample's barcode and opens the results of the order it belongs to. No code means nothing
// to look up, so it ends without a message.
QCoro::Task<> DeskScreen::scanSample(QPointer<DeskScreen> self) {
    const std::optional<QString> code = co_await scanBarcode(self);
    if (!code || !self)
        co_return;
    try {
        // A missing order id fails here, not as a page for no order.
        const qint64 orderId = co_await self->office()->findSampleOrder(code->trimmed());
        if (self)
            self->openRoute(u"/lab-results/"_s + QString::number(orderId));
    } catch (...) {
        if (self)
            showError(self, std::current_exception());
    }
}

// Without a router the builder is dropped and nothing opens. The push is detached, so the caller
// does not wait for the page to close.
void DeskScreen::openPage(kit::PageBuilder build) {
    if (page_.router)
        kit::detach(page_.router->pushPage(std::move(build)));
}

void DeskScreen::openRoute(const QString& location) {
    if (page_.router)
        kit::detach(page_.router->push(location));
}

// Made without a parent, so whoever asked for the page has to take it over.
QWidget* deskPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return new DeskScreen(container, page);
}

} // namespace zuvo::lab
