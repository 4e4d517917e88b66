/*
 * Checks the figures and the three reports of the overview tab as the texts a user reads. The
 * tests set an answer after openBooks, which serves the sample books itself, then either
 * invalidate the provider or choose the report to have it read. The helpers turn a painted report
 * into plain "label | value" lines, so a whole card can be compared in order with one list. Values
 * that cannot be read as numbers show as a dash, and totals are shown as sent instead of being
 * summed from the lines.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "tests/ui/accounting/accounting_fixture.h"
#include "ui/src/accounting/accounting_providers.h"
#include "ui/src/accounting/overview_tab.h"
#include "ui/src/common/ledger_list.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/segmented_choice.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <vector>

namespace zuvo::test {
namespace {

QString line(const QString& label, const QString& value) {
    return label + u" | "_s + value;
}

QString coded(const char* code, const char* name) {
    return ltr(QString::fromUtf8(code)) + u" · "_s + QString::fromUtf8(name);
}

class OverviewTabTest : public AccountingFixture {
protected:
    // The lines of the report card shown, each as its label, " | " and its value.
    QStringList reportLines(const QString& card) {
        // Stays empty when the card or its list is not there, so a comparison fails with a
        // readable difference instead of a crash.
        QStringList lines;
        QWidget* box = named<QWidget>(card);
        auto* painted = box ? findByName<LedgerList>(box, u"reportLines"_s) : nullptr;
        if (!painted)
            return lines;
        // A section's title is a row of one cell.
        for (const LedgerRow& row : painted->model().records())
            if (row.cells.size() == 2)
                lines.append(line(row.cells[0], row.cells[1]));
        return lines;
    }
    QString chipText() { return named<QPushButton>(u"balancedChip"_s)->text(); }
    void choose(const char* key) {
        ASSERT_TRUE(
            click(named<SegmentedChoice>(u"reportChoice"_s)->segment(QString::fromUtf8(key))));
    }
    // Null until the figure's card exists, so waits test the pointer before they read its text.
    QLabel* stat(const char* key) {
        QWidget* card = named<QWidget>(u"stat_"_s + QString::fromUtf8(key));
        return card ? findByName<QLabel>(card, u"statValue"_s) : nullptr;
    }
};

TEST_F(OverviewTabTest, TheFiguresShowMoneyTextsAndTheProfitsColour) {
    struct Case {
        const char* summary;
        QString profit;
        QColor colour;
    };
    // Numbers arrive as texts and may have blanks around them: " 0 " reads as zero. A loss alone
    // takes the error colour; zero, an unreadable text and a missing value take the success
    // colour.
    const std::vector<Case> cases = {
        {R"({"data":{"month_profit":"-320"}})", Fmt::money(-320), Colors::error},
        {R"({"data":{"month_profit":" 0 "}})", Fmt::money(0), Colors::success},
        {R"({"data":{"month_profit":"خسارة"}})", u"—"_s, Colors::success},
        {R"({"data":{}})", u"—"_s, Colors::success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        openBooks();
        // Set after openBooks, which would otherwise put the sample summary back. The provider may
        // have loaded already, so it is invalidated to read the new answer.
        server().on(get, path("/summary"), Answer::json(json(c.summary)));
        container().invalidate(accounting_screen::accSummaryProvider(kBooks));
        ASSERT_TRUE(waitUntil(
            [&] { return stat("month_profit") && stat("month_profit")->text() == c.profit; }));
        // Checked after the text has changed, as the colour would otherwise belong to the earlier
        // figure.
        EXPECT_EQ(stat("month_profit")->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(stat("cash_total")->text(), u"—"_s);
    }
    // Opening the books again serves the sample summary in place of the last case's answer.
    openBooks();
    container().invalidate(accounting_screen::accSummaryProvider(kBooks));
    ASSERT_TRUE(waitUntil(
        [&] { return stat("cash_total") && stat("cash_total")->text() == Fmt::money(15250.5); }));
    EXPECT_EQ(stat("cash_total")->palette().color(QPalette::WindowText), Colors::seed);
    EXPECT_EQ(stat("month_expense")->text(), Fmt::money(4520));
    EXPECT_EQ(stat("payables")->text(), u"—"_s);
}

TEST_F(OverviewTabTest, TheReportsShowTheLinesTheServerSent) {
    openBooks();
    ASSERT_TRUE(shows(u"incomeStatement"_s));
    EXPECT_EQ(texts(named<QWidget>(u"incomeStatement"_s), u"reportTitle"_s),
              QStringList{u"قائمة الدخل ("_s + ltr(u"2026-12-01"_s) + u" ← "_s +
                          ltr(u"2026-12-17"_s) + u")"_s});
    // The net is 4200 - 4520.25 = -320.25. The expense lines show 4000 and a dash, yet their total
    // reads 4520.25, so it is the server's figure and not a sum of the lines.
    EXPECT_EQ(reportLines(u"incomeStatement"_s),
              (QStringList{line(coded("4100", "إيراد التحاليل"), Fmt::money(4200)),
                           line(coded("4200", "إيراد الزيارات"), Fmt::money(0)), // kept at zero
                           line(u"إجمالي الإيرادات"_s, Fmt::money(4200)),
                           line(coded("5100", "الرواتب"), Fmt::money(4000)),
                           line(coded("5200", "الكهرباء"), u"—"_s),
                           line(u"إجمالي المصروفات"_s, Fmt::money(4520.25)),
                           line(u"صافي الربح / الخسارة"_s, Fmt::money(-320.25))}));

    choose("tb");
    ASSERT_TRUE(shows(u"trialBalance"_s));
    EXPECT_EQ(chipText(), u"متوازن"_s);
    // The credit lines show 0 and 12 while the total credit is 15250.6: here too the total is
    // printed as sent.
    EXPECT_EQ(
        reportLines(u"trialBalance"_s),
        (QStringList{
            line(coded("1100", "الخزينة"), u"م: "_s + Fmt::n(15250.6) + u" / د: "_s + Fmt::n(0)),
            // 1200 is left out: both sides are zero texts
            line(coded("4100", "إيراد التحاليل"), u"م: "_s + Fmt::n(0) + u" / د: "_s + Fmt::n(12)),
            line(u"الإجمالي"_s,
                 u"م: "_s + Fmt::money(15250.6) + u" | د: "_s + Fmt::money(15250.6))}));

    choose("bs");
    ASSERT_TRUE(shows(u"balanceSheet"_s));
    EXPECT_EQ(chipText(), u"فرق"_s); // "true" as a text is not balanced
    // Both sides come to 15250, the second as 700 + 14000 + 550, yet the chip above says
    // otherwise: it follows the server's flag and not the sums.
    EXPECT_EQ(reportLines(u"balanceSheet"_s),
              (QStringList{line(coded("1100", "الخزينة"), Fmt::money(15250)),
                           // 1300 at zero and 1400 with no number are left out
                           line(u"إجمالي الأصول"_s, Fmt::money(15250)),
                           line(coded("2100", "الموردون"), Fmt::money(700)),
                           line(coded("3100", "رأس المال"), Fmt::money(14000)),
                           line(u"صافي أرباح الفترة"_s, Fmt::money(550)),
                           line(u"إجمالي الالتزامات وحقوق الملكية"_s, Fmt::money(15250))}));
}

TEST_F(OverviewTabTest, EmptyReportsKeepTheirTotalsAndAReportChosenAgainIsAskedAgain) {
    openBooks();
    // No lines, a debit total that is no number and no credit total: the card must still show its
    // total row, with a dash on both sides.
    server().on(get, path("/reports/trial-balance"),
                Answer::json(json(R"({"data":{"balanced":false,"total_debit":"x"}})")));
    ASSERT_TRUE(shows(u"incomeStatement"_s));
    choose("tb");
    ASSERT_TRUE(shows(u"trialBalance"_s));
    EXPECT_EQ(chipText(), u"غير متوازن"_s);
    EXPECT_EQ(reportLines(u"trialBalance"_s), QStringList{line(u"الإجمالي"_s, u"م: — | د: —"_s)});
    choose("pnl");
    ASSERT_TRUE(shows(u"incomeStatement"_s));
    choose("tb");
    ASSERT_TRUE(shows(u"trialBalance"_s));
    // Each report was chosen twice, counting the income statement that opens with the tab. A
    // second request each shows that a report left behind is not kept for the next visit.
    EXPECT_EQ(count(get, path("/reports/trial-balance")), 2);
    EXPECT_EQ(count(get, path("/reports/income-statement")), 2);

    // A report that is no map fails alone; the figures above stay.
    server().on(get, path("/reports/balance-sheet"), Answer::json(json(R"({"data":[]})")));
    choose("bs");
    ASSERT_TRUE(shows(u"errorRetry"_s));
    // The summary card is looked for after the retry has appeared, so the failure has already been
    // drawn.
    EXPECT_NE(named<QWidget>(u"accountingSummary"_s), nullptr);
}

} // namespace
} // namespace zuvo::test
