/*
 * Draws the summary figures and, below them, one of three reports. Each card is built from scratch
 * by a function that takes a loaded model, and the async views of OverviewReportsTab call these
 * functions with their data. The three report cards share StatementLines, which collects rows in
 * the order of the calls and hands them to one list at the end. Choosing another report deletes
 * the current view and puts a new one into the same slot.
 */
#include "ui/src/accounting/overview_tab.h"

#include "core/src/theme/colors.h"
#include "ui/src/accounting/accounting_providers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ledger_list.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/segmented_choice.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using namespace accounting_screen;

namespace {

// A figure card: the label small and muted, the money text large under it.
QWidget* stat(const QString& key, const QString& label, const Amount& value, QColor color,
              QWidget* parent) {
    QFrame* box = card(u"stat_"_s + key, parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(mutedText(label, u"statLabel"_s, box));
    column->addWidget(
        textLabel(moneyText(value), u"statValue"_s, box, {22, QFont::ExtraBold, color, false}));
    return box;
}

// Gives the card a QVBoxLayout, on which columnOf() relies.
QWidget* reportCard(const QString& name) {
    QFrame* box = card(name);
    // A dynamic property, which a style sheet can select on; it sets the report cards apart from
    // the figure cards.
    box->setProperty("report", true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    return box;
}

QVBoxLayout* columnOf(QWidget* box) {
    // The cast is unchecked, so the box must come from reportCard().
    return static_cast<QVBoxLayout*>(box->layout());
}

// The title and, at its end, the chip of whether the books balance.
QWidget* header(const QString& title, const QString& chipText, bool balanced, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(u"reportHeader"_s);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(textLabel(title, u"reportTitle"_s, row, {0, QFont::Bold}), 1);
    // The chip is a push button by type. Not checkable and without focus, it serves as a label: a
    // press does not toggle it and the Tab key passes it by.
    QPushButton* mark = chip(chipText, {}, ChipIcon::Always, u"balancedChip"_s, row);
    mark->setCheckable(false);
    mark->setFocusPolicy(Qt::NoFocus);
    setTextColor(mark, balanced ? Colors::success : Colors::error);
    line->addWidget(mark, 0);
    return row;
}

// A statement's lines, each a label and a value; a section's title is a row of one cell.
class StatementLines {
public:
    void heading(const QString& text, QColor color) {
        rows_.append({.id = id(), .cells = {text}, .bold = true, .color = color});
    }
    void line(const QString& label, const QString& value, bool bold = false) {
        rows_.append(lineRow(id(), label, value, bold));
    }
    // With dropZero, lines with a balance of 0 are left out: balances of 100, 0 and 50 give two
    // rows. The totals are not affected, as the cards take them from the model.
    void accounts(const QList<ReportLine>& lines, bool dropZero) {
        // The loop variable hides the member function line(), hence the explicit this below.
        for (const ReportLine& line : lines)
            if (!dropZero || numberOf(line.balance) != 0)
                this->line(codeAndName(line.code, line.nameAr), moneyText(line.balance));
    }
    // Painted under the card's title: a statement may list hundreds of accounts.
    QWidget* list(QWidget* box) {
        auto* list = new LedgerList({{.kind = LedgerColumn::Kind::Text},
                                     {.kind = LedgerColumn::Kind::Amount, .width = 220}},
                                    box);
        list->setObjectName(u"reportLines"_s);
        list->setFitsContents(true);
        // Moves the collected rows out, so list() has to be the last call on the object.
        list->setRows(std::move(rows_));
        return list;
    }

private:
    // The number of rows so far, read before the new row is appended: the ids run 0, 1, 2 in the
    // order of the calls, headings included.
    qint64 id() const { return qint64(rows_.size()); }
    QList<LedgerRow> rows_;
};

} // namespace

namespace accounting_screen {

QString codeAndName(const QString& code, const QString& nameAr) {
    return ltr(code) + u" · "_s + nameAr;
}

LedgerRow lineRow(qint64 id, const QString& label, const QString& value, bool bold) {
    return {.id = id, .cells = {label, value}, .bold = bold};
}

QWidget* summaryCards(const AccountingSummary& s) {
    auto* grid = new QWidget;
    grid->setObjectName(u"accountingSummary"_s);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Equal stretch gives both columns the same share of the spare width.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    // Zero counts as a profit: 0 gets the success colour, -1 the error colour.
    const QColor profit = numberOf(s.monthProfit) >= 0 ? Colors::success : Colors::error;
    layout->addWidget(
        stat(u"cash_total"_s, u"إجمالي النقدية والبنك"_s, s.cashTotal, Colors::seed, grid), 0, 0);
    layout->addWidget(stat(u"month_profit"_s, u"صافي ربح الشهر"_s, s.monthProfit, profit, grid), 0,
                      1);
    layout->addWidget(stat(u"month_revenue"_s, u"إيراد الشهر"_s, s.monthRevenue, {}, grid), 1, 0);
    layout->addWidget(stat(u"month_expense"_s, u"مصروف الشهر"_s, s.monthExpense, {}, grid), 1, 1);
    layout->addWidget(stat(u"receivables"_s, u"ذمم العملاء والتأمين"_s, s.receivables, {}, grid), 2,
                      0);
    layout->addWidget(stat(u"payables"_s, u"مستحقات الموردين"_s, s.payables, {}, grid), 2, 1);
    return grid;
}

QWidget* incomeStatementCard(const IncomeStatement& s) {
    QWidget* box = reportCard(u"incomeStatement"_s);
    QVBoxLayout* column = columnOf(box);
    column->addWidget(textLabel(u"قائمة الدخل ("_s + ltr(s.from) + u" ← "_s + ltr(s.to) + u")"_s,
                                u"reportTitle"_s, box, {0, QFont::Bold}));
    column->addWidget(divider(box));
    StatementLines lines;
    lines.heading(u"الإيرادات"_s, Colors::success);
    // Accounts with a zero balance stay in this statement, for revenues and expenses alike; the
    // balance sheet drops them.
    lines.accounts(s.revenues, false);
    // The totals and the net profit are figures of the model, not sums of the rows above.
    lines.line(u"إجمالي الإيرادات"_s, moneyText(s.totalRevenue), true);
    lines.heading(u"المصروفات"_s, Colors::error);
    lines.accounts(s.expenses, false);
    lines.line(u"إجمالي المصروفات"_s, moneyText(s.totalExpense), true);
    lines.line(u"صافي الربح / الخسارة"_s, moneyText(s.netProfit), true);
    column->addWidget(lines.list(box));
    return box;
}

QWidget* trialBalanceCard(const TrialBalance& t) {
    QWidget* box = reportCard(u"trialBalance"_s);
    QVBoxLayout* column = columnOf(box);
    column->addWidget(
        header(u"ميزان المراجعة"_s, t.balanced ? u"متوازن"_s : u"غير متوازن"_s, t.balanced, box));
    column->addWidget(divider(box));
    StatementLines lines;
    for (const TrialLine& line : t.accounts) {
        // An account is skipped only when both sides are 0. One with a debit of 0 and a credit of
        // 75 stays.
        if (numberOf(line.debit) == 0 && numberOf(line.credit) == 0)
            continue;
        lines.line(codeAndName(line.code, line.nameAr),
                   u"م: "_s + wholeText(line.debit) + u" / د: "_s + wholeText(line.credit));
    }
    // The total is shown as money text while the lines above show whole numbers, so the shown
    // lines need not add up exactly to the shown total.
    lines.line(u"الإجمالي"_s,
               u"م: "_s + moneyText(t.totalDebit) + u" | د: "_s + moneyText(t.totalCredit), true);
    column->addWidget(lines.list(box));
    return box;
}

QWidget* balanceSheetCard(const BalanceSheet& b) {
    QWidget* box = reportCard(u"balanceSheet"_s);
    QVBoxLayout* column = columnOf(box);
    // The chip's text and colour both come from the model's balanced flag; nothing is compared
    // here.
    column->addWidget(header(u"الميزانية العمومية حتى "_s + ltr(b.asOf),
                             b.balanced ? u"متوازنة"_s : u"فرق"_s, b.balanced, box));
    column->addWidget(divider(box));
    StatementLines lines;
    // Zero balances are dropped in all three account groups of this statement.
    lines.accounts(b.assets, true);
    lines.line(u"إجمالي الأصول"_s, moneyText(b.totalAssets), true);
    lines.accounts(b.liabilities, true);
    lines.accounts(b.equity, true);
    // The period's net income is a row of its own between the equity accounts and the total. It is
    // shown even when it is 0, since line() has no zero test.
    lines.line(u"صافي أرباح الفترة"_s, moneyText(b.netIncome));
    lines.line(u"إجمالي الالتزامات وحقوق الملكية"_s, moneyText(b.totalLiabilitiesAndEquity), true);
    column->addWidget(lines.list(box));
    return box;
}

} // namespace accounting_screen

OverviewReportsTab::OverviewReportsTab(kit::ProviderContainer& container, qint64 facilityId,
                                       QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId) {
    setObjectName(u"overviewReportsTab"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new BodyColumn(820, BodyColumn::Scrolling::Yes, this);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // This view stays for as long as the tab does; only the report under it is exchanged.
    column->addWidget(AsyncView<AccountingSummary>::watching(
        container, accSummaryProvider(facilityId),
        [](const AccountingSummary& summary) { return summaryCards(summary); }, page));

    auto* choice = new SegmentedChoice(
        {{u"pnl"_s, u"قائمة الدخل"_s}, {u"tb"_s, u"ميزان المراجعة"_s}, {u"bs"_s, u"الميزانية"_s}},
        chosen_, u"reportChoice"_s, page);
    column->addWidget(choice);
    // A layout of its own holds the report's place, so that a new view lands between the choice
    // and the stretch.
    reportSlot_ = new QVBoxLayout;
    reportSlot_->setContentsMargins(0, 0, 0, 0);
    // Has to happen before showReport(): parentWidget() is null for a layout that belongs to
    // nothing yet, and the report's view would be made without a parent.
    column->addLayout(reportSlot_);
    column->addStretch(1);
    connect(choice, &SegmentedChoice::chosen, this,
            [this](const QString& key) { showReport(key); });
    showReport(chosen_);
}

void OverviewReportsTab::showReport(const QString& key) {
    chosen_ = key;
    // The report no longer shown is let go, so that it is requested afresh when chosen again.
    delete report_.data();
    QWidget* parent = reportSlot_->parentWidget();
    // A key other than tb and bs shows the income statement, as pnl does.
    if (key == u"tb")
        report_ = AsyncView<TrialBalance>::watching(
            container_, tbProvider(facilityId_),
            [](const TrialBalance& t) { return trialBalanceCard(t); }, parent);
    else if (key == u"bs")
        report_ = AsyncView<BalanceSheet>::watching(
            container_, bsProvider(facilityId_),
            [](const BalanceSheet& b) { return balanceSheetCard(b); }, parent);
    else
        report_ = AsyncView<IncomeStatement>::watching(
            container_, pnlProvider(facilityId_),
            [](const IncomeStatement& s) { return incomeStatementCard(s); }, parent);
    // One name serves all three kinds of view, which do not exist side by side because the old one
    // is deleted first.
    report_->setObjectName(u"reportView"_s);
    // Deleting a widget also takes it out of its layout, so the slot holds just this view.
    reportSlot_->addWidget(report_);
}

} // namespace zuvo
