#include "tests/support/core/accounting_routes.h"
#include "tests/support/core/json_text.h"

namespace zuvo::test::accounting {

namespace {} // namespace

// The figures agree with other answers: 4200 revenue less 4520 expense is -320, and cash_total
// 15250.5 is the sum of the two treasuries, 250.5 and 15000. payables is text that is no number.
Json summaryAnswer() {
    return parsed(R"({"data":{"cash_total":15250.5,"month_profit":"-320","month_revenue":4200,
        "month_expense":"4520.00","receivables":1800,"payables":"x"}})");
}

// The totals hold together, 4200 - 4520.25 = -320.25, but the readable expense rows add up to only
// 4000. A screen that sums rows instead of reading total_expense shows another figure.
Json incomeStatementAnswer() {
    return parsed(R"({"data":{"from":"2026-12-01","to":"2026-12-17",
        "revenues":[{"code":"4100","name_ar":"إيراد التحاليل","balance":4200},
                    {"code":"4200","name_ar":"إيراد الزيارات","balance":0}],
        "total_revenue":4200,
        "expenses":[{"code":"5100","name_ar":"الرواتب","balance":"4000"},
                    {"code":"5200","name_ar":"الكهرباء","balance":"n/a"}],
        "total_expense":4520.25,"net_profit":-320.25}})");
}

// Account 1200 is zero on both sides, written as text with different decimals, and account 4100
// has no debit field at all.
Json trialBalanceAnswer() {
    return parsed(R"({"data":{"balanced":true,
        "accounts":[{"code":"1100","name_ar":"الخزينة","debit":15250.6,"credit":0},
                    {"code":"1200","name_ar":"البنك","debit":"0.00","credit":"0.0"},
                    {"code":"4100","name_ar":"إيراد التحاليل","credit":12}],
        "total_debit":15250.6,"total_credit":15250.6}})");
}

// Here balanced is the text "true", while the trial balance sends a boolean. The two sides meet
// through net_income: 700 + 14000 + 550 = 15250.
Json balanceSheetAnswer() {
    return parsed(R"({"data":{"as_of":"2026-12-17","balanced":"true",
        "assets":[{"code":"1100","name_ar":"الخزينة","balance":15250},
                  {"code":"1300","name_ar":"المخزون","balance":0},
                  {"code":"1400","name_ar":"العهد","balance":"x"}],
        "liabilities":[{"code":"2100","name_ar":"الموردون","balance":"700"}],
        "equity":[{"code":"3100","name_ar":"رأس المال","balance":14000}],
        "total_assets":15250,"net_income":550,"total_liabilities_and_equity":15250}})");
}

// Account 3 has no is_active. A new id here also gets a ledger route, because serveBooks loops
// over this list.
Json accountsAnswer() {
    return parsed(R"({"data":[
        {"id":1,"code":"1100","name_ar":"الخزينة","type":"asset","balance":15250,"is_active":true},
        {"id":2,"code":"5100","name_ar":"الرواتب","type":"expense","balance":"4000","is_active":true},
        {"id":3,"code":"5200","name_ar":"الكهرباء","type":"expense","balance":520},
        {"id":4,"code":"5300","name_ar":"الإيجار","type":"expense","balance":0,"is_active":true}]})");
}

// Entry 71 balances at 250 on each side; entry 70 is already reversed and has no lines.
Json journalsAnswer() {
    return parsed(R"({"data":[
        {"id":71,"entry_no":"JV-0071","description":"إيراد طلب","entry_date":"2026-12-16",
         "status":"posted","source_type":"order",
         "lines":[{"account_code":"1100","account_name":"الخزينة","debit":250,"credit":0},
                  {"account_code":"4100","account_name":"إيراد التحاليل","debit":0,"credit":250}]},
        {"id":70,"entry_no":"JV-0070","description":"تسوية","entry_date":"2026-12-15",
         "status":"reversed","source_type":"manual","lines":[]}]})");
}

Json treasuriesAnswer() {
    return parsed(R"({"data":[
        {"id":5,"name":"خزينة الاستقبال","kind":"cash","balance":250.5},
        {"id":6,"name":"البنك الأهلي","kind":"bank","balance":"15000"}]})");
}

// expense_no is text in one row and a number in the other, and the second row has no notes.
Json expensesAnswer() {
    return parsed(R"({"data":[
        {"id":31,"account_name":"الكهرباء","amount":"520","expense_no":"EX-031",
         "expense_date":"2026-12-14","treasury_name":"خزينة الاستقبال","notes":"فاتورة نوفمبر"},
        {"id":30,"account_name":"الرواتب","amount":4000,"expense_no":30,
         "expense_date":"2026-12-01","treasury_name":"البنك الأهلي"}]})");
}

// The difference is counted less expected, 290 - 300 = -10, so a shortage is negative.
Json closingsAnswer() {
    return parsed(R"({"data":[{"treasury_name":"خزينة الاستقبال","close_date":"2026-12-16",
        "expected_balance":300,"counted_balance":290,"difference":-10}]})");
}

// The balance runs from row to row: 15250 less a credit of 99.6 leaves 15150.4, with the second
// row's amounts given as text.
Json ledgerAnswer() {
    return parsed(R"({"data":[
        {"description":"إيراد طلب","entry_no":"JV-0071","date":"2026-12-16","debit":250,
         "credit":0,"balance":15250},
        {"description":"مصروف","entry_no":"JV-0072","date":"2026-12-17","debit":"0",
         "credit":"99.6","balance":"15150.4"}]})");
}

// No separator is added, so tail has to bring its own slash: 12 and "/summary" give
// "/provider/12/accounting/summary".
QString pathOf(qint64 facilityId, const QString& tail) {
    return QStringLiteral("/provider/") + QString::number(facilityId) +
           QStringLiteral("/accounting") + tail;
}

void serveBooks(StandInServer& server, qint64 facilityId) {
    const auto get = [&](const char* tail, const Json& answer) {
        server.on(QStringLiteral("GET"), pathOf(facilityId, QString::fromLatin1(tail)),
                  Answer::json(answer));
    };
    get("/summary", summaryAnswer());
    get("/reports/income-statement", incomeStatementAnswer());
    get("/reports/trial-balance", trialBalanceAnswer());
    get("/reports/balance-sheet", balanceSheetAnswer());
    get("/accounts", accountsAnswer());
    get("/journals", journalsAnswer());
    get("/treasuries", treasuriesAnswer());
    get("/expenses", expensesAnswer());
    get("/day-closings", closingsAnswer());
    // Kept in a named variable because the loop runs over a reference into it; a temporary could
    // be gone before the first pass.
    const Json accounts = accountsAnswer();
    // The joined string lives until the end of the call, long enough for get to convert it.
    // Accounts 1 to 4 all share one ledger.
    for (const Json& account : accounts["data"])
        get(("/accounts/" + std::to_string(account["id"].get<int>()) + "/ledger").c_str(),
            ledgerAnswer());
    // The answers are fixed: a change is accepted, but later reads return the same books as
    // before.
    const auto post = [&](const char* tail, const char* answer) {
        server.on(QStringLiteral("POST"), pathOf(facilityId, QString::fromLatin1(tail)),
                  Answer::json(parsed(answer)));
    };
    post("/accounts", R"({"data":{"id":9}})");
    post("/journals", R"({"data":{"id":72}})");
    // The shapes differ by route: this one has an empty list under data, while transfers answers
    // with treasuries and no data at all.
    post("/treasuries", R"({"data":[]})");
    post("/transfers", R"({"treasuries":[]})");
    post("/expenses", R"({"data":{"id":32}})");
    post("/day-closings", R"({"data":{"difference":-12.5}})");
    const Json journals = journalsAnswer();
    // Registers both 71 and 70, so reversing the already reversed entry is answered with success
    // too.
    for (const Json& entry : journals["data"])
        post(("/journals/" + std::to_string(entry["id"].get<int>()) + "/reverse").c_str(),
             R"({"data":{}})");
    const Json expenses = expensesAnswer();
    for (const Json& expense : expenses["data"])
        server.on(QStringLiteral("DELETE"),
                  pathOf(facilityId,
                         QStringLiteral("/expenses/") + QString::number(expense["id"].get<int>())),
                  Answer::json(parsed(R"({"ok":true})")));
}

} // namespace zuvo::test::accounting
