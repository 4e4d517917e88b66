/*
 * Shows the companies and the referrers on two tabs, each an AsyncView over a path that the office
 * builds. A company's row leads on to its statement or to the edit dialog, and the floating button
 * opens the same dialog empty. Saving goes through askAndSend, whose reload reaches the company
 * list by the updater: showCompanies replaces the rows in place and keeps companies_ in step with
 * them, because the row buttons find their company there by key. When the updater returns false,
 * the tab is built again by companiesList.
 */
#include "lab/features/companies/lab_companies_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/providers_screens.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "lab/features/companies/companies_data.h"
#include "lab/features/companies/company_statement_screen.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zuvo::lab {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 16;
const QString kEditButton = u"edit"_s;

// A company's row: its id, or a place of its own below 0 for one without.
qint64 keyOf(const LabCompany& company, qsizetype place) {
    // Place 0 gives -1 and place 2 gives -3. The extra -1 keeps the first place from becoming key
    // 0, so these keys stay apart from ids of 0 and above.
    return company.id ? *company.id : -1 - qint64(place);
}

// A scrolling column that leaves room under its last card for the floating button.
BodyColumn* tabColumn(const QString& objectName, QWidget* parent) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes, parent);
    list->setObjectName(objectName);
    QVBoxLayout* column = list->column();
    column->setContentsMargins(kMargin, kMargin, kMargin, ScreenPage::kFloatingRoom);
    column->setSpacing(8);
    return list;
}

QWidget* referrerCard(const LabReferrer& referrer, QWidget* parent) {
    QFrame* box = card(u"referrerCard"_s, parent);
    auto* row = new QHBoxLayout(box);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(rtl(referrer.name), u"referrerName"_s, box, {0, QFont::DemiBold}));
    texts->addWidget(mutedText(referrer.patients + u" مريض · "_s + referrer.orders + u" طلب"_s,
                               u"referrerCounts"_s, box, 13));
    // Stretch 1 gives the texts the spare width, which pushes the total to the far end of the
    // card.
    row->addLayout(texts, 1);
    row->addWidget(textLabel(Fmt::money(referrer.total), u"referrerTotal"_s, box,
                             {0, QFont::DemiBold, {}, false}),
                   0, Qt::AlignVCenter);
    return box;
}

// Without referrers the page shows the note alone.
QWidget* referrersList(const std::vector<LabReferrer>& referrers, QWidget* parent) {
    BodyColumn* list = tabColumn(u"referrersList"_s, parent);
    QVBoxLayout* column = list->column();
    column->addWidget(
        mutedText(u"منذ أول الشهر. أعداد فقط، دون حساب عمولات."_s, u"referrersNote"_s, list, 13));
    for (const LabReferrer& referrer : referrers)
        column->addWidget(referrerCard(referrer, list));
    column->addStretch(1);
    return list;
}

} // namespace

LabCompaniesScreen::LabCompaniesScreen(kit::ProviderContainer& container,
                                       const kit::PageContext& page, QWidget* parent)
    : TabbedScreen(u"الشركات والتحويلات"_s, page, Leading::Back, u"companiesTabs"_s, parent),
      container_(container), router_(page.router) {
    setObjectName(u"labCompaniesScreen"_s);
    setTabs({{u"الشركات"_s, {}, [this] { return companiesTab(); }},
             {u"المحوّلين"_s, {}, [this] { return referrersTab(); }}});

    // The floating button's action may start a coroutine, so it holds a guarded pointer that edit
    // checks first.
    const QPointer<LabCompaniesScreen> self(this);
    setFloatingButton(u"شركة"_s, u"add"_s, u"addCompanyButton"_s,
                      [self] { return edit(self, std::nullopt); });
}

// Works from its arguments alone, so the list can call it later for a row that comes into view.
// Absent texts become empty ones and do not fail.
OfficeRow LabCompaniesScreen::companyRow(const LabCompany& company, qint64 key) {
    OfficeRow row;
    row.key = key;
    row.title = rtl(company.name.value_or(QString()));
    row.lines = {u"خصم "_s + company.discountPercent.value_or(QString()) + u"% · تدفع "_s +
                 company.coverPercent.value_or(QString()) + u"% · عليها "_s +
                 Fmt::money(company.balance)};
    // Without an id the key is only a place below 0, which neither the statement nor the edit
    // could use, so such a row gets no button and is not tappable.
    if (company.id) {
        row.buttons = {{.id = kEditButton, .icon = u"edit"_s, .name = u"تعديل"_s}};
        row.tappable = true;
    }
    return row;
}

QWidget* LabCompaniesScreen::companiesTab() {
    // Filled once the view exists, since the builder below needs the view as parent for the list.
    auto home = std::make_shared<QPointer<QWidget>>();
    QPointer<kit::ProviderContainer> c(&container_);
    auto* view = AsyncView<Json>::watching(
        container_, getProvider(companies_screen::office(container_)->companiesPath()),
        // A list that does not read shows its error with the retry, as a failed load does.
        [this, home](const Json& answer) {
            return companiesList(LabCompany::listFrom(answer), *home);
        });
    *home = view;
    // A reload changes the rows of the list on screen: its scroll and busy buttons stay.
    view->setUpdater([this](QWidget* shown, const Json& answer) {
        // The exception is turned into false here because the updater answers with a bool; the
        // builder then reads the same answer again.
        try {
            return showCompanies(shown, LabCompany::listFrom(answer));
        } catch (...) {
            return false; // built afresh, which shows the error
        }
    });
    view->setObjectName(u"companiesView"_s);
    view->setRetry([c] { companies_screen::reloadAll(c); });
    return view;
}

// No updater is set here, unlike on the companies tab, and the builder needs nothing of this
// screen except the slot for the parent.
QWidget* LabCompaniesScreen::referrersTab() {
    auto home = std::make_shared<QPointer<QWidget>>();
    QPointer<kit::ProviderContainer> c(&container_);
    auto* view = AsyncView<Json>::watching(
        container_, getProvider(companies_screen::office(container_)->referralsPath()),
        [home](const Json& answer) { return referrersList(LabReferrer::listFrom(answer), *home); });
    *home = view;
    view->setObjectName(u"referrersView"_s);
    view->setRetry([c] { companies_screen::reloadAll(c); });
    return view;
}

QWidget* LabCompaniesScreen::companiesList(const std::vector<LabCompany>& companies,
                                           QWidget* parent) {
    BodyColumn* list = tabColumn(u"companiesList"_s, parent);
    QVBoxLayout* column = list->column();
    // This page holds no list named "companyRows". When the first company arrives, showCompanies
    // therefore finds nothing to fill and returns false, and the tab is built again with a list.
    if (companies.empty()) {
        QLabel* hint = textLabel(u"أضف الشركات التي ترسل لك مرضى بسعر خاص."_s, u"companiesHint"_s,
                                 list, {0, QFont::Normal, mutedColor(list)});
        hint->setAlignment(Qt::AlignCenter);
        // Equal stretches above and below keep the hint in the middle of the height.
        column->addStretch(1);
        column->addWidget(hint);
        column->addStretch(1);
        return list;
    }
    auto* rows = new OfficeRowList(u"companyRows"_s, 700, list);
    // Inside the tab's column, which has its margins and scrolls.
    if (auto* cards = qobject_cast<RecordDelegate*>(rows->itemDelegate()))
        cards->setColumn({.maxWidth = 700, .margin = 0, .spacing = 8});
    // The surrounding column scrolls, so the list takes the full height of its rows.
    rows->setFitsContents(true);
    // The key passed on serves as the company's id, which holds because keyOf returns the id
    // whenever there is one.
    connect(rows, &OfficeRowList::rowPressed, this, &LabCompaniesScreen::openStatement);
    // The edit runs under the company's key on the page, so that the list a reload builds
    // shows its button busy until the dialog and its request end.
    const QPointer<LabCompaniesScreen> self(this);
    // For company 7 the action's key is "company-edit-7". The company is looked up in companies_
    // and copied into the action, so a reload that replaces companies_ during the edit does not
    // change what edit works on. A key that matches no company gives an empty action.
    rows->bindButton(
        kEditButton, kit::scopeOf(kit::ActionScope::of<LabCompaniesScreen>(this)),
        [](qint64 key) { return u"company-edit-"_s + QString::number(key); },
        [self](qint64 key) -> kit::ActionScope::Action {
            const std::optional<LabCompany> company = self ? self->companyOf(key) : std::nullopt;
            if (!company)
                return {};
            return [self, company] { return edit(self, company); };
        });
    column->addWidget(rows);
    column->addStretch(1);
    // The first fill takes the same way as a reload. It finds the rows by object name beneath
    // list, so they must already be its child.
    showCompanies(list, companies);
    return list;
}

bool LabCompaniesScreen::showCompanies(QWidget* shown, const std::vector<LabCompany>& companies) {
    auto* rows = shown ? shown->findChild<OfficeRowList*>(u"companyRows"_s) : nullptr;
    // An empty answer is not taken either: returning false lets the page with the hint replace the
    // list.
    if (!rows || companies.empty())
        return false;
    // Replaced together with the rows, so that companyOf answers from the companies on screen.
    companies_ = companies;
    QList<Keyed<LabCompany>> records;
    records.reserve(qsizetype(companies.size()));
    // The size before the append is the company's place. Ids 4, none and 9 give the keys 4, -2 and
    // 9.
    for (const LabCompany& company : companies)
        records.append({keyOf(company, records.size()), company});
    // A row's texts are made when it is first shown; every row has one line.
    rows->setRecords(std::move(records),
                     RowBuilding<LabCompany, OfficeRow>{.build = &LabCompaniesScreen::companyRow,
                                                        .outline =
                                                            [](const LabCompany&, qint64) {
                                                                OfficeRow outline;
                                                                outline.lines.resize(1);
                                                                return outline;
                                                            }},
                     true);
    return true;
}

// An absent id compares unequal to any key, so rows without an id are not found. The result is a
// copy, which stays valid when companies_ is replaced.
std::optional<LabCompany> LabCompaniesScreen::companyOf(qint64 key) const {
    const auto company = std::find_if(companies_.cbegin(), companies_.cend(),
                                      [key](const LabCompany& c) { return c.id == key; });
    if (company == companies_.cend())
        return std::nullopt;
    return *company;
}

void LabCompaniesScreen::openStatement(qint64 companyId) {
    // The router is held by a guarded pointer and may be gone; the press then does nothing.
    if (!router_)
        return;
    // The page's factory captures the container and not this, so it does not depend on this
    // screen. The container must outlive the new page, which keeps a reference to it.
    kit::ProviderContainer* container = &container_;
    kit::detach(router_->pushPage([container, companyId](const kit::PageContext& page) {
        return new CompanyStatementScreen(*container, companyId, page);
    }));
}

// Serves both adding and editing: an absent company leaves id empty, and saveCompany receives that
// id with the terms.
QCoro::Task<> LabCompaniesScreen::edit(QPointer<LabCompaniesScreen> self,
                                       std::optional<LabCompany> company) {
    if (!self)
        co_return;
    const std::optional<qint64> id = company ? company->id : std::nullopt;
    // Taking a pointer to member lets one helper read the name and both percentages. The fallback
    // is used for a new company and also for a field that an existing one lacks.
    const auto initial = [&company](std::optional<QString> LabCompany::*text,
                                    const QString& fallback) {
        return company ? ((*company).*text).value_or(fallback) : fallback;
    };
    AskFieldsOptions options;
    options.numbers = {u"discount_percent"_s, u"cover_percent"_s};
    // A new company starts with discount 0 and cover 100. These are only starting texts: a
    // percentage that the user clears is read by companyTerms as 0, so an emptied cover is sent as
    // 0 and not as 100.
    options.initial = {{u"name"_s, initial(&LabCompany::name, {})},
                       {u"discount_percent"_s, initial(&LabCompany::discountPercent, u"0"_s)},
                       {u"cover_percent"_s, initial(&LabCompany::coverPercent, u"100"_s)}};
    // The keys must match those in options and those companyTerms looks up.
    OrderedTexts fields{{u"name"_s, u"اسم الشركة"_s},
                        {u"discount_percent"_s, u"خصم على سعر القائمة %"_s},
                        {u"cover_percent"_s, u"كم % تدفع الشركة (والباقي على المريض)"_s}};
    QString title = company ? initial(&LabCompany::name, {}) : u"شركة جديدة"_s;
    const std::shared_ptr<LabOfficeRepository> office = companies_screen::office(self->container_);
    // Holds the office and the id by value, so that it needs neither the screen nor the
    // coroutine's locals when the dialog calls it.
    companies_screen::Send send = [office,
                                   id](const OrderedTexts& values) -> std::optional<QCoro::Task<>> {
        const std::optional<CompanyTerms> terms = companies_screen::companyTerms(values);
        if (!terms)
            return std::nullopt;
        return office->saveCompany(*terms, id);
    };
    co_await companies_screen::askAndSend(self.data(), &self->container_, std::move(title),
                                          std::move(fields), std::move(options), std::move(send));
}

} // namespace zuvo::lab
