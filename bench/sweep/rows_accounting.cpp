// The sweep's rows of the accounting screen: the overview with its reports, the chart, the journal
// entries, the day closings and an account's ledger, long and short, so that their first frames
// can be compared.

#include "bench/sweep/sweep_rows.h"
#include "core/src/models/accounting.h"
#include "core/src/providers_accounting.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/accounting/accounting_screen.h"
#include "ui/src/accounting/accounts_tab.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/common/segmented_choice.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

// Puts tail straight behind the fixed prefix of provider 12, so tail has to bring its own leading
// slash: "/summary" gives "/provider/12/accounting/summary". The tail is read as UTF-8 to make the
// QString that Server::get is called with.
QString books(const char* tail) {
    return u"/provider/12/accounting"_s + QString::fromUtf8(tail);
}

// Makes one line of a report from its index alone, so that each run gets the same data. The code
// is text and the balance a number that comes round again after nine lines: index 0 gives 0, index
// 8 gives 804 and index 9 gives 0 again.
Json line(int i, const char* name) {
    return Json{{"code", std::to_string(1000 + i)},
                {"name_ar", numbered(name, i)},
                {"balance", 100.5 * (i % 9)}};
}

// Starting from an array rather than a plain Json keeps the result an empty list, not null, when n
// is 0. That can happen, as the callers divide their own count: half of 1 is 0.
Json lines(int n, const char* name) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(line(i, name));
    return list;
}

// Some amounts are numbers and others are text, so whatever reads this answer meets both forms.
// The three figures of the month agree with each other: 42000 of revenue less 42320 of expense is
// the profit of -320. Change them together.
Answer summary() {
    return Answer::json(Json{{"data",
                              {{"cash_total", 152500.5},
                               {"month_profit", "-320"},
                               {"month_revenue", 42000},
                               {"month_expense", "42320"},
                               {"receivables", 1800},
                               {"payables", 700}}}});
}

// Shares n lines between the two sides. The expenses take what the halving leaves over, so an odd
// n loses no line: 5 gives 2 revenues and 3 expenses. The totals are fixed figures that match the
// summary and do not follow the lines.
Answer incomeStatement(int n) {
    return Answer::json(Json{{"data",
                              {{"from", "2026-12-01"},
                               {"to", "2026-12-31"},
                               {"revenues", lines(n / 2, "إيراد")},
                               {"total_revenue", 42000},
                               {"expenses", lines(n - n / 2, "مصروف")},
                               {"total_expense", 42320},
                               {"net_profit", -320}}}});
}

// Ids run from 1 while codes run from 1000, so the account with id 1 has the code 1000. Even
// indexes are assets and odd ones expenses, which puts both types all through the list. The
// balance repeats after thirteen accounts and goes no higher than 3003.
Answer accounts(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"id", i + 1},
                            {"code", std::to_string(1000 + i)},
                            {"name_ar", numbered("حساب", i)},
                            {"type", i % 2 ? "expense" : "asset"},
                            {"balance", 250.25 * (i % 13)},
                            {"is_active", true}});
    return Answer::json(Json{{"data", list}});
}

// The debit comes round after nine rows and the credit after five, so a pair of amounts returns
// only after 45 rows. Index 9, for example, has a debit of 0 and a credit of 160. The two totals
// are fixed and equal, in step with the balanced flag, whatever n is.
Answer trialBalance(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"code", std::to_string(1000 + i)},
                            {"name_ar", numbered("حساب", i)},
                            {"debit", 100.5 * (i % 9)},
                            {"credit", 40 * (i % 5)}});
    return Answer::json(Json{{"data",
                              {{"balanced", true},
                               {"accounts", list},
                               {"total_debit", 152500.5},
                               {"total_credit", 152500.5}}}});
}

// Half of the lines are assets, a quarter liabilities, and equity takes the remainder, so the
// three lists together hold exactly n lines: 2000 gives 1000, 500 and 500, and 7 gives 3, 1 and 3.
// Both totals are the same figure, as the balanced flag says.
Answer balanceSheet(int n) {
    return Answer::json(Json{{"data",
                              {{"as_of", "2026-12-31"},
                               {"balanced", true},
                               {"assets", lines(n / 2, "أصل")},
                               {"total_assets", 152500.5},
                               {"liabilities", lines(n / 4, "التزام")},
                               {"equity", lines(n - n / 2 - n / 4, "حق ملكية")},
                               {"net_income", -320},
                               {"total_liabilities_and_equity", 152500.5}}}});
}

// The day runs from 10 to 29, so it has two digits without padding and is a real day of December
// for any n. The difference is fixed at -10 because the counted balance stays 10 below the
// expected one: index 5 has 305 expected and 295 counted.
Answer dayClosings(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"treasury_name", numbered("خزينة", i % 7)},
                            {"close_date", "2026-12-" + std::to_string(10 + i % 20)},
                            {"expected_balance", 300 + i},
                            {"counted_balance", 290 + i},
                            {"difference", -10}});
    return Answer::json(Json{{"data", list}});
}

// Answers the addresses of the accounting screen in one call, so that a row states only the sizes
// it cares about. The counts are all plain ints, so two of them swapped still compile. A row that
// sets closingCount must also pass the counts before it, as the day closings row does with 0 and
// 40.
void fillBooks(Server& s, int accountCount, int journalCount, int expenseCount = 40,
               int statementLines = 40, int closingCount = 1) {
    s.get(books("/summary"), summary());
    // One count sizes all three reports, which is why the income statement, trial balance and
    // balance sheet rows can share the same fill and differ only in the report they open.
    s.get(books("/reports/income-statement"), incomeStatement(statementLines));
    s.get(books("/reports/trial-balance"), trialBalance(statementLines));
    s.get(books("/reports/balance-sheet"), balanceSheet(statementLines));
    s.get(books("/accounts"), accounts(accountCount));
    s.get(books("/journals"), Answer::json(journalEntries(journalCount)));
    // Two treasuries, one of each kind, with the balance once as a number and once as text, as in
    // the summary.
    s.get(books("/treasuries"),
          Answer::json(Json{{"data", Json::array({Json{{"id", 5},
                                                       {"name", "خزينة الاستقبال"},
                                                       {"kind", "cash"},
                                                       {"balance", 250.5}},
                                                  Json{{"id", 6},
                                                       {"name", "البنك الأهلي"},
                                                       {"kind", "bank"},
                                                       {"balance", "15000"}}})}}));
    // It has to begin as an array: the day closings row asks for no expenses, and must then send
    // an empty list rather than null.
    Json expenses = Json::array();
    // Every third expense, from index 0 on, carries a note and the others send null, so both cases
    // occur in the list. Amounts grow by one with each row, from 120.5.
    for (int i = 0; i < expenseCount; ++i)
        expenses.push_back(Json{{"id", i + 1},
                                {"account_name", numbered("مصروف", i)},
                                {"amount", 120.5 + i},
                                {"expense_no", "EX-" + std::to_string(1000 + i)},
                                {"expense_date", "2026-12-14"},
                                {"treasury_name", "خزينة الاستقبال"},
                                {"notes", i % 3 ? Json() : Json("فاتورة")}});
    s.get(books("/expenses"), Answer::json(Json{{"data", expenses}}));
    s.get(books("/day-closings"), dayClosings(closingCount));
}

// Chooses the tab before the page is handed back, so that its first frame already shows it. The
// expenses and day closings rows use this page too, as their lists are looked for on the same tab.
QWidget* treasuriesTab(kit::ProviderContainer& c, const kit::PageContext& page) {
    auto* screen = new zuvo::AccountingScreen(c, kLab, std::nullopt, page);
    screen->showTab(1);
    return screen;
}

// The overview on the report key ("pnl", "tb" or "bs").
PageMaker overviewOn(QString key) {
    // The key is captured by value because the maker is called later, when the argument of
    // overviewOn no longer exists.
    return [key](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
        auto* screen = new zuvo::AccountingScreen(c, kLab, std::nullopt, page);
        screen->showTab(0);
        // The choice is found by its object name, so renaming it in the screen makes this step do
        // nothing: the page is then returned on the report it opened with. Clicking the segment
        // takes the same path as a user's press, with no call into the screen's own state.
        if (auto* choice = screen->findChild<zuvo::SegmentedChoice*>(u"reportChoice"_s))
            if (QPushButton* segment = choice->segment(key))
                segment->click();
        return screen;
    };
}

// The accounting screen on its chart tab, showing list ("accounts" or "journals").
QWidget* chartTab(kit::ProviderContainer& c, const kit::PageContext& page, const QString& list) {
    auto* screen = new zuvo::AccountingScreen(c, kLab, std::nullopt, page);
    screen->showTab(2);
    // Picks the list as overviewOn picks its report, by object name and a click. If the choice or
    // the segment is not found, the tab keeps the list it started with.
    if (auto* choice = screen->findChild<zuvo::SegmentedChoice*>(u"listChoice"_s))
        if (QPushButton* segment = choice->segment(list))
            segment->click();
    return screen;
}

// An account's ledger as its dialog shows it, loaded through the repository.
class LedgerPage : public zuvo::ScreenPage {
public:
    // The constructor only starts the loading and hands it off, so the page can exist before its
    // lines do. The body is set later by load, which holds the page through a QPointer because the
    // page may be destroyed first.
    LedgerPage(kit::ProviderContainer& c, const kit::PageContext& page)
        : ScreenPage(u"كشف حساب"_s, page, Leading::Back) {
        kit::detach(
            load(QPointer<LedgerPage>(this), c.read(zuvo::accountingRepositoryProvider(kLab))));
    }

private:
    // It is static so that the coroutine holds no bare this across its suspension. Its parameters
    // live in the coroutine's frame: the QPointer turns null when the page is destroyed, and the
    // shared pointer keeps the repository alive until the reading is done.
    static QCoro::Task<> load(QPointer<LedgerPage> self,
                              std::shared_ptr<zuvo::AccountingRepository> repository) {
        // The first lines are shown while the rest arrives, as the journals are.
        std::function<void(QList<zuvo::LedgerLine>)> first = [self](QList<zuvo::LedgerLine> lines) {
            // This callback can run while the reading is under way, so it makes its own test of
            // the page instead of relying on the one after the wait.
            if (self)
                self->setBody(zuvo::accounting_screen::ledgerContent(lines, self.data()));
        };
        // The account id 1 belongs with the "/accounts/1/ledger" address that the ledger rows
        // fill, so change both together.
        QCoro::Task<QList<zuvo::LedgerLine>> reading = repository->ledgerLines(1, std::move(first));
        const QList<zuvo::LedgerLine> lines = co_await std::move(reading);
        // The page may have gone during the wait, so it is tested again. The body is built anew
        // from the returned lines; nothing is added to the one the callback made.
        if (self)
            self->setBody(zuvo::accounting_screen::ledgerContent(lines, self.data()));
    }
};

PageMaker ledgerPage() {
    return [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
        return new LedgerPage(c, page);
    };
}

// A row names either a location or a page maker, then the answers to fill in and the widget it
// shows. Designated initialisers must keep the order in which Row declares its fields. The tab
// rows fill the whole set of books, while the ledger rows fill one address, as LedgerPage makes
// only that one reading.
const Rows accountingRows{{
    {.name = "accounting",
     .location = u"/accounting"_s,
     .fill = [](Server& s) { fillBooks(s, 5000, 2000); },
     .shows = u"incomeStatement"_s},
    {.name = "accounting treasuries",
     .page = treasuriesTab,
     .fill = [](Server& s) { fillBooks(s, 5000, 2000); },
     .shows = u"treasuryCards"_s},
    {.name = "accounting income statement 2000",
     .page = overviewOn(u"pnl"_s),
     .fill = [](Server& s) { fillBooks(s, 50, 8, 8, 2000); },
     .shows = u"incomeStatement"_s},
    {.name = "accounting trial balance 2000",
     .page = overviewOn(u"tb"_s),
     .fill = [](Server& s) { fillBooks(s, 50, 8, 8, 2000); },
     .shows = u"trialBalance"_s},
    {.name = "accounting balance sheet 2000",
     .page = overviewOn(u"bs"_s),
     .fill = [](Server& s) { fillBooks(s, 50, 8, 8, 2000); },
     .shows = u"balanceSheet"_s},
    {.name = "accounting day closings 2000",
     .page = treasuriesTab,
     // No vouchers, so that the closings stand in the first screen.
     .fill = [](Server& s) { fillBooks(s, 50, 8, 0, 40, 2000); },
     .shows = u"closingCards"_s},
    {.name = "accounting expenses 2000",
     .page = treasuriesTab,
     .fill = [](Server& s) { fillBooks(s, 50, 8, 2000); },
     .shows = u"expenseList"_s},
    {.name = "accounting expenses 8",
     .page = treasuriesTab,
     .fill = [](Server& s) { fillBooks(s, 50, 8, 8); },
     .shows = u"expenseList"_s},
    {.name = "accounting chart 5000",
     .page = [](kit::ProviderContainer& c,
                const kit::PageContext& page) { return chartTab(c, page, u"accounts"_s); },
     .fill = [](Server& s) { fillBooks(s, 5000, 2000); },
     .shows = u"chartList"_s},
    {.name = "accounting chart 8",
     .page = [](kit::ProviderContainer& c,
                const kit::PageContext& page) { return chartTab(c, page, u"accounts"_s); },
     .fill = [](Server& s) { fillBooks(s, 8, 8); },
     .shows = u"chartList"_s},
    {.name = "accounting journals 2000",
     .page = [](kit::ProviderContainer& c,
                const kit::PageContext& page) { return chartTab(c, page, u"journals"_s); },
     .fill = [](Server& s) { fillBooks(s, 5000, 2000); },
     .shows = u"journalList"_s},
    {.name = "accounting journals 40",
     .page = [](kit::ProviderContainer& c,
                const kit::PageContext& page) { return chartTab(c, page, u"journals"_s); },
     .fill = [](Server& s) { fillBooks(s, 40, 40); },
     .shows = u"journalList"_s},
    {.name = "accounting journals 8",
     .page = [](kit::ProviderContainer& c,
                const kit::PageContext& page) { return chartTab(c, page, u"journals"_s); },
     .fill = [](Server& s) { fillBooks(s, 8, 8); },
     .shows = u"journalList"_s},
    {.name = "accounting ledger 5000",
     .page = ledgerPage(),
     .fill = [](Server& s) { s.get(books("/accounts/1/ledger"), Answer::json(ledgerLines(5000))); },
     .shows = u"ledgerList"_s},
    {.name = "accounting ledger 40",
     .page = ledgerPage(),
     .fill = [](Server& s) { s.get(books("/accounts/1/ledger"), Answer::json(ledgerLines(40))); },
     .shows = u"ledgerList"_s},
    {.name = "accounting ledger 8",
     .page = ledgerPage(),
     .fill = [](Server& s) { s.get(books("/accounts/1/ledger"), Answer::json(ledgerLines(8))); },
     .shows = u"ledgerList"_s},
}};

} // namespace
