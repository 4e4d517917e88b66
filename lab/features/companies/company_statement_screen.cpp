/*
 * Loads one company's statement and shows it as a card of totals, a payment button and a ledger of
 * payments followed by orders. The screen watches statementProvider through an AsyncView, whose
 * builder calls statement() with the loaded data and lays the page out by the number of lines. The
 * button runs pay, which asks for the amount and sends it through askAndSend; the reload that
 * follows brings the new totals back along the same path.
 */
#include "lab/features/companies/company_statement_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_office.h"
#include "core/src/theme/colors.h"
#include "lab/data/orders_context.h"
#include "lab/features/companies/companies_data.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::StringLiterals;

namespace {

// Up to this many lines the page scrolls with its lines laid out whole.
constexpr qsizetype kFittedLines = 60;

QWidget* summaryCard(const CompanyStatement& statement, QWidget* parent) {
    QFrame* box = card(u"statementCard"_s, parent);
    auto* texts = new QVBoxLayout(box);
    texts->setSpacing(4);
    texts->addWidget(
        textLabel(rtl(statement.name), u"statementName"_s, box, {16, QFont::DemiBold}));
    texts->addWidget(mutedText(u"المستحق "_s + Fmt::money(statement.owed) + u" · دُفع "_s +
                                   Fmt::money(statement.paid) + u" · الباقي "_s +
                                   Fmt::money(statement.balance),
                               u"statementTotals"_s, box, 13));
    return box;
}

} // namespace

namespace companies_screen {

// The laboratory id and its office are both watched, so a statement depends on the selected
// laboratory as well as on companyId.
const kit::AsyncProviderFamily<CompanyStatement, qint64> statementProvider{
    [](kit::Ref& ref, const qint64& companyId) {
        return ref.watch(labOfficeProvider(ref.watch(labIdProvider)))->companyStatement(companyId);
    }};

QString orderDetail(const StatementOrder& order) {
    QString detail = order.date;
    if (!order.memberNo.isEmpty())
        detail += u" · عضوية "_s + ltr(order.memberNo);
    // An order without its list of tests shows its first line alone.
    if (order.tests) {
        // The names are joined after the loop, so one test gets no separator. A list that is
        // present but empty still adds the line break.
        QStringList names;
        for (const QString& test : *order.tests)
            names.append(rtl(test));
        detail += u'\n' + names.join(u"، "_s);
    }
    return detail;
}

// A key is the size of the list just before its row is appended: two payments get 0 and 1, and the
// first order then gets 2. Keys are therefore unique within one statement but may shift when a
// payment is added, so they must not be kept across a reload.
QList<LedgerRow> statementRows(const CompanyStatement& statement) {
    QList<LedgerRow> rows;
    rows.reserve(statement.payments.size() + statement.orders.size());
    // The entries carry no ids: a line is keyed by its place.
    for (const StatementPayment& payment : statement.payments)
        rows.append({qint64(rows.size()),
                     {u"دفعة "_s + payment.amount + u" ج"_s, QString()},
                     rtl(payment.note),
                     u"check_circle"_s,
                     Colors::success});
    for (const StatementOrder& order : statement.orders)
        rows.append({qint64(rows.size()),
                     {rtl(order.patient) + u" · "_s + ltr(order.code), order.share + u" ج"_s},
                     orderDetail(order)});
    return rows;
}

} // namespace companies_screen

CompanyStatementScreen::CompanyStatementScreen(kit::ProviderContainer& container, qint64 companyId,
                                               const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"كشف الشركة"_s, page, Leading::Back, parent), container_(container),
      companyId_(companyId) {
    setObjectName(u"companyStatementScreen"_s);
    // The builder needs the view as parent of what it builds, but is handed over before the view
    // exists. This shared slot is filled right after watching returns; until then it reads as
    // null.
    auto home = std::make_shared<QPointer<QWidget>>();
    auto* view = AsyncView<CompanyStatement>::watching(
        container, companies_screen::statementProvider(companyId),
        [this, home](const CompanyStatement& statement) {
            return this->statement(statement, *home);
        });
    *home = view;
    // The retry holds a guarded pointer and not the reference, because reloadAll checks whether
    // the container is still there.
    QPointer<kit::ProviderContainer> c(&container);
    view->setRetry([c] { companies_screen::reloadAll(c); });
    setBody(view);
}

QWidget* CompanyStatementScreen::statement(const CompanyStatement& statement, QWidget* parent) {
    const QList<LedgerRow> rows = companies_screen::statementRows(statement);
    // A long statement scrolls inside its card, under the totals and the button, so that only
    // the lines in view are measured; a short one is as tall as its lines, in a page that
    // scrolls.
    const bool long_ = rows.size() > kFittedLines;
    auto* page =
        new BodyColumn(700, long_ ? BodyColumn::Scrolling::No : BodyColumn::Scrolling::Yes, parent);
    page->setObjectName(u"statement"_s);
    QVBoxLayout* column = page->column();
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);
    column->addWidget(summaryCard(statement, page));

    // The button's action holds a guarded pointer instead of this, so that pay can tell when the
    // screen has gone.
    const QPointer<CompanyStatementScreen> self(this);
    auto* payButton = new BusyButton(
        u"سجّل دفعة من الشركة"_s, [self] { return pay(self); }, std::nullopt, page);
    payButton->setObjectName(u"payButton"_s);
    setIdleIcon(payButton, u"payments"_s);
    column->addWidget(payButton, 0, Qt::AlignLeading);

    if (!rows.isEmpty()) {
        QFrame* box = card(u"statementLinesCard"_s, page);
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(0, 0, 0, 0);
        auto* lines = new LedgerList(
            {{LedgerColumn::Kind::Text}, {LedgerColumn::Kind::Amount, {}, 120}}, box);
        lines->setObjectName(u"statementLines"_s);
        // Page and list must not both scroll. With 60 lines the list grows to its full height and
        // the page scrolls; with 61 the page stands still and the list scrolls within the height
        // it is given.
        lines->setFitsContents(!long_);
        lines->setRows(rows);
        inside->addWidget(lines);
        column->addWidget(box, long_ ? 1 : 0);
    }
    // A short page needs this stretch to keep its cards at the top. In a long one the card of
    // lines already has stretch 1 and takes the spare height.
    if (!long_)
        column->addStretch(1);
    return page;
}

// Static with a guarded pointer, so that the coroutine's frame holds no bare this. The screen is
// used only before the await; nothing after it touches self.
QCoro::Task<> CompanyStatementScreen::pay(QPointer<CompanyStatementScreen> self) {
    if (!self)
        co_return;
    AskFieldsOptions options;
    options.numbers = {u"amount"_s};
    // The keys must be the ones companyPayment looks up, and "amount" must also match the entry in
    // options.numbers.
    OrderedTexts fields{{u"amount"_s, u"المبلغ"_s}, {u"note"_s, u"رقم الشيك أو التحويل"_s}};
    const std::shared_ptr<LabOfficeRepository> office = companies_screen::office(self->container_);
    // Captures the office and the id by value, so the request can be sent without the screen. An
    // absent result makes askAndSend refuse the input.
    companies_screen::Send send = [office, id = self->companyId_](
                                      const OrderedTexts& values) -> std::optional<QCoro::Task<>> {
        const std::optional<CompanyPayment> payment = companies_screen::companyPayment(values);
        if (!payment)
            return std::nullopt;
        return office->payCompany(id, *payment);
    };
    co_await companies_screen::askAndSend(self.data(), &self->container_, u"دفعة"_s,
                                          std::move(fields), std::move(options), std::move(send));
}

} // namespace zuvo::lab
