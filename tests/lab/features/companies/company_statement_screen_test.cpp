/*
 * Drives the page with one company's statement through a test server and checks what it paints,
 * what it sends and what it loads again afterwards. Each test first registers answers by method
 * and path, then pushes pages, clicks as a user would, and waits on conditions because requests
 * finish asynchronously. Request counts carry much of the proof: opening a page accounts for the
 * first GET, so a count of two means that a reload took place. Tests that loop over cases rebuild
 * the whole app between them, so that counts, pages and dialogs start afresh.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "tests/lab/features/companies/companies_fixture.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/ledger_list.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/tap_card.h"

#include <QtTest/QTest>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// Mixes the kinds of value on purpose: owed and one amount are numbers in strings, balance is text
// that is no number, the second payment has no note, and the second order has no patient and a
// null member number. The tests that use it expect these to be read without an error.
const char* statement7 = R"({"data":{"name":"مصر للتأمين","owed":"1200","paid":700.5,"balance":"نص",
    "payments":[{"amount":500,"note":"شيك 1234"},{"amount":"200.5"}],
    "orders":[
      {"patient":"منى علي","code":"LB-9","date":"2026-12-01","member_no":"M-77",
       "tests":["CBC","سكر صائم"],"share":"120"},
      {"code":"LB-10","date":"2026-12-02","member_no":null,"tests":["TSH"],"share":80.0}]}})";

// The id has to stay 7, since pressing this card leads to the statement that the tests answer at
// statementPath(7). The name and the discount come back in the body of a saved edit.
const char* oneCompany =
    R"({"data":[{"id":7,"name":"مصر للتأمين","discount_percent":10,"cover_percent":80,"balance":500}]})";

class CompanyStatementScreenTest : public CompaniesFixture {
protected:
    // For company 7 this gives /provider/12/lab-companies/7/pay.
    static QString payPath(int id) { return statementPath(id) + u"/pay"_s; }
    // Null while the top page is of another type, so waiting for it to be non-null also waits for
    // the navigation to the statement.
    lab::CompanyStatementScreen* statement() const {
        return qobject_cast<lab::CompanyStatementScreen*>(page());
    }
    BusyButton* payButton() const { return named<BusyButton>(u"payButton"_s); }
    // The painted lines of the statement; none when it shows no lines.
    QList<LedgerRow> lines() const {
        const auto* list = named<LedgerList>(u"statementLines"_s);
        return list ? list->model().records() : QList<LedgerRow>{};
    }
    // Null when the button can't be clicked, as well as when no dialog is found, so callers assert
    // on the result before they use it.
    QDialog* startPayment() {
        if (!click(payButton()))
            return nullptr;
        return openDialog(view.get());
    }
    // A button that is absent counts as not idle, so this also waits through a moment when the
    // page shows no payment button.
    bool idle() {
        return waitUntil([&] { return payButton() && !payButton()->isBusy(); });
    }
    // Ends one case and starts the next inside a single test. The new app needs the same facility
    // override as the constructor gives, or the paths built on 12 would no longer match. Answers
    // have to be registered again after it, and a live app is left for the fixture's own teardown.
    void reset() {
        TearDown();
        app.emplace(std::vector<kit::Override>{lab::labIdProvider.overrideWithValue(qint64(12))});
    }
};

TEST_F(CompanyStatementScreenTest, ShowsTheTotalsThePaymentsAndTheOrders) {
    answer(statementPath(7), statement7);
    openStatement(7);
    ASSERT_NE(statement(), nullptr);
    EXPECT_EQ(statement()->title(), u"كشف الشركة"_s);
    EXPECT_EQ(texts(u"statementName"_s), QStringList{rtl(u"مصر للتأمين"_s)});
    // The balance is shown as 0 because the server's text can't be read as a number. It isn't
    // worked out from the other two figures, which would give 1200 - 700.5 = 499.5.
    EXPECT_EQ(texts(u"statementTotals"_s),
              QStringList{u"المستحق "_s + Fmt::money(1200) + u" · دُفع "_s + Fmt::money(700.5) +
                          u" · الباقي "_s + Fmt::money(0)});
    ASSERT_NE(payButton(), nullptr);
    EXPECT_EQ(payButton()->label(), u"سجّل دفعة من الشركة"_s);
    // Amounts of payments and shares as the server sends them: the payments with their check
    // mark, then the orders with the company's share at their end.
    const QList<LedgerRow> expected = {
        {0, {u"دفعة 500 ج"_s, QString()}, rtl(u"شيك 1234"_s), u"check_circle"_s, Colors::success},
        {1, {u"دفعة 200.5 ج"_s, QString()}, rtl(QString()), u"check_circle"_s, Colors::success},
        {2,
         {rtl(u"منى علي"_s) + u" · "_s + ltr(u"LB-9"_s), u"120 ج"_s},
         u"2026-12-01 · عضوية "_s + ltr(u"M-77"_s) + u"\n"_s + rtl(u"CBC"_s) + u"، "_s +
             rtl(u"سكر صائم"_s)},
        {3,
         {rtl(QString()) + u" · "_s + ltr(u"LB-10"_s), u"80.0 ج"_s},
         u"2026-12-02\n"_s + rtl(u"TSH"_s)},
    };
    // The numbering runs on from the payments to the orders: two payments take 0 and 1, so the
    // orders start at 2. The share keeps the form it was sent in, so 80.0 stays "80.0" while the
    // string "120" gets no decimals.
    EXPECT_EQ(lines(), expected);
    // The text at the start, the share in a column at the end.
    const auto* list = named<LedgerList>(u"statementLines"_s);
    // Asserted rather than expected, since the next two lines index into the columns.
    ASSERT_EQ(list->columns().size(), 2);
    EXPECT_EQ(list->columns()[0].kind, LedgerColumn::Kind::Text);
    EXPECT_EQ(list->columns()[1].kind, LedgerColumn::Kind::Amount);
}

TEST_F(CompanyStatementScreenTest, AnOrdersSecondLineHoldsTheMemberNumberOnlyWhenThereIsOne) {
    struct Case {
        const char* order;
        QString detail;
    };
    // The member number may come as a string or as a number, so 1234 reads as "1234". An absent,
    // null or empty one drops the whole membership part, together with its separator.
    const std::vector<Case> cases = {
        {R"({"date":"2026-12-01","member_no":"M-1","tests":["CBC"]})",
         u"2026-12-01 · عضوية "_s + ltr(u"M-1"_s) + u"\n"_s + rtl(u"CBC"_s)},
        {R"({"date":"2026-12-01","member_no":1234,"tests":["CBC","TSH"]})",
         u"2026-12-01 · عضوية "_s + ltr(u"1234"_s) + u"\n"_s + rtl(u"CBC"_s) + u"، "_s +
             rtl(u"TSH"_s)},
        {R"({"date":"2026-12-01","tests":["CBC"]})", u"2026-12-01\n"_s + rtl(u"CBC"_s)},
        {R"({"date":"2026-12-01","member_no":null,"tests":["CBC"]})",
         u"2026-12-01\n"_s + rtl(u"CBC"_s)},
        {R"({"date":"2026-12-01","member_no":"","tests":["CBC"]})",
         u"2026-12-01\n"_s + rtl(u"CBC"_s)},
        // The tests line stays, empty, for an empty list; without a list it is left out.
        {R"({"date":"2026-12-01","tests":[]})", u"2026-12-01\n"_s},
        {R"({"date":"2026-12-01","member_no":"M-1"})", u"2026-12-01 · عضوية "_s + ltr(u"M-1"_s)},
        {R"({})", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Calls the formatting function directly on a parsed order, so these cases need neither a
        // page nor a server.
        EXPECT_EQ(lab::companies_screen::orderDetail(StatementOrder::fromJson(json(c.order))),
                  c.detail);
    }
}

TEST_F(CompanyStatementScreenTest, AnAnswerWithoutItsDataShowsAnEmptyStatement) {
    answer(statementPath(7), R"({"message":"ok"})");
    openStatement(7);
    EXPECT_EQ(texts(u"statementTotals"_s),
              QStringList{u"المستحق "_s + Fmt::money(0) + u" · دُفع "_s + Fmt::money(0) +
                          u" · الباقي "_s + Fmt::money(0)});
    // With no payments and no orders the list widget isn't there at all, rather than being there
    // with no rows.
    EXPECT_EQ(named<LedgerList>(u"statementLines"_s), nullptr);
    EXPECT_NE(payButton(), nullptr);
}

// What the server sends never leaves the page on its spinner: a value of the wrong kind reads as
// empty or 0 and entries that are no maps are left out; the payment can still be made.
TEST_F(CompanyStatementScreenTest, AMalformedAnswerShowsWhatReadsAndThePaymentButton) {
    struct Case {
        const char* name;
        const char* answer;
        QString totals;
        QStringList texts;
    };
    const QString zero = u"المستحق "_s + Fmt::money(0) + u" · دُفع "_s + Fmt::money(0) +
                         u" · الباقي "_s + Fmt::money(0);
    // In the second case one of four payments and one of three orders are maps, so two lines
    // remain. That order is kept even though its tests and share are of the wrong kind.
    const std::vector<Case> cases = {
        {"figures and lists of the wrong kind",
         R"({"data":{"name":["x"],"owed":[1],"paid":{},"balance":true,"payments":"none",
             "orders":{"code":"LB-1"}}})",
         zero,
         {}},
        {"entries that are no maps",
         R"({"data":{"payments":[1,"x",null,{"amount":5}],
             "orders":[[],{"code":"LB-1","tests":"CBC","share":null},7]}})",
         zero,
         {u"دفعة 5 ج"_s, rtl(QString()) + u" · "_s + ltr(u"LB-1"_s)}},
        {"data that is a list", R"({"data":[{"owed":5}]})", zero, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(statementPath(7), c.answer);
        openStatement(7);
        // openStatement() is also satisfied by the error view, so this check is what tells a
        // statement that was read from one that failed.
        EXPECT_EQ(named<QWidget>(u"errorRetry"_s), nullptr);
        EXPECT_EQ(texts(u"statementTotals"_s), QStringList{c.totals});
        QStringList shown;
        // Compares the first cell only, which is enough to tell which entries were kept and in
        // what order.
        for (const LedgerRow& row : lines())
            shown.append(row.cells.value(0));
        EXPECT_EQ(shown, c.texts);
        ASSERT_NE(payButton(), nullptr);
        EXPECT_TRUE(payButton()->isEnabled());
        // Without a fresh app the statement of this case would still be open, and the next wait
        // for a loaded statement could end on it.
        reset();
    }
}

// A payment goes as a real number, with its note only when there is one; the statement and the
// companies' balances reload after it.
TEST_F(CompanyStatementScreenTest, APaymentSendsItsAmountAndItsNoteWhenThereIsOne) {
    struct Case {
        QString amount;
        QString note;
        const char* body;
    };
    // The bodies show how the input is read: Arabic digits ١٥٠٠ become 1500.0, spaces around 250.5
    // are ignored, a note of spaces counts as none, and an empty amount is sent as 0.0 instead of
    // being refused.
    const std::vector<Case> cases = {
        {u"١٥٠٠"_s, u"شيك 1234"_s, R"({"amount":1500.0,"note":"شيك 1234"})"},
        {u" 250.5 "_s, u""_s, R"({"amount":250.5})"},
        {u"300"_s, u"   "_s, R"({"amount":300.0})"},
        {u""_s, u"تحويل"_s, R"({"amount":0.0,"note":"تحويل"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answer(companiesPath, oneCompany);
        answer(statementPath(7), statement7);
        server().on(post, payPath(7), Answer::json(json("{}")));
        // The statement is reached through the companies page so that the list has been loaded
        // once below it; its second GET can then be put down to the payment.
        openCompanies();
        // openCompanies() returns on the error view too, so the rows are waited for before one is
        // pressed.
        ASSERT_TRUE(waitUntil([&] { return !companies().isEmpty(); }));
        ASSERT_TRUE(pressCompany(0));
        ASSERT_TRUE(waitUntil([&] { return statement() && loaded(u"statement"_s); }));
        QDialog* dialog = startPayment();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialogTitle(dialog), u"دفعة"_s);
        EXPECT_EQ(confirm(dialog)->text(), u"حفظ"_s);
        for (const QString& label : {u"المبلغ"_s, u"رقم الشيك أو التحويل"_s})
            EXPECT_NE(findByText<QLabel>(dialog, label), nullptr) << label.toStdString();
        EXPECT_TRUE(input(dialog, u"amount"_s)->text().isEmpty());
        EXPECT_TRUE(input(dialog, u"note"_s)->text().isEmpty());
        if (!c.amount.isEmpty()) {
            ASSERT_TRUE(typeText(input(dialog, u"amount"_s), c.amount));
        }
        if (!c.note.isEmpty()) {
            ASSERT_TRUE(typeText(input(dialog, u"note"_s), c.note));
        }
        ASSERT_TRUE(click(confirm(dialog)));
        // The first GET came from opening the page, the second follows the payment.
        ASSERT_TRUE(waitUntil([&] { return count(get, statementPath(7)) == 2; }));
        ASSERT_TRUE(waitUntil([&] { return count(get, companiesPath) == 2; }));
        ASSERT_TRUE(idle());
        EXPECT_EQ(count(post, payPath(7)), 1);
        // Compared byte for byte, so the order of the keys and the ".0" of whole amounts matter,
        // and an absent note must leave no key behind.
        EXPECT_EQ(lastBody(post, payPath(7)), QByteArray(c.body));
        EXPECT_TRUE(message().isEmpty());
        reset();
    }
}

TEST_F(CompanyStatementScreenTest, AnAmountThatIsNoNumberIsRefusedAndNothingIsSent) {
    answer(statementPath(7), statement7);
    openStatement(7);
    // A word, a thousands comma, digits followed by a letter, and a lone minus sign. The comma
    // case matters most: 1,500 is refused, not read as 1.5 or 1500.
    for (const QString& amount : {u"مية"_s, u"1,500"_s, u"١٥٠٠ج"_s, u"-"_s}) {
        SCOPED_TRACE(amount.toStdString());
        QDialog* dialog = startPayment();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(typeText(input(dialog, u"amount"_s), amount));
        ASSERT_TRUE(typeText(input(dialog, u"note"_s), u"شيك"_s));
        ASSERT_TRUE(click(confirm(dialog)));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s);
        // The button has to be free again before the next round can open its dialog.
        ASSERT_TRUE(idle());
    }
    // Going back sends nothing either.
    QDialog* dialog = startPayment();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
    ASSERT_TRUE(idle());
    EXPECT_EQ(count(post, payPath(7)), 0);
    // The single GET is from opening the page: an amount refused before sending causes no reload,
    // unlike a payment that the server refuses.
    EXPECT_EQ(count(get, statementPath(7)), 1);
}

TEST_F(CompanyStatementScreenTest, ThePaymentButtonAndTheSaveAreBusyUntilTheAnswer) {
    answer(statementPath(7), statement7);
    // The delay keeps the request open long enough for the busy state to be observed before the
    // answer arrives.
    server().on(post, payPath(7), Answer::json(json("{}")).after(400ms));
    openStatement(7);
    QDialog* dialog = startPayment();
    ASSERT_NE(dialog, nullptr);
    // A guarded pointer, because the dialog may be destroyed while the test waits; it then reads
    // as null instead of dangling.
    QPointer<QPushButton> save = confirm(dialog);
    ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"100"_s));
    ASSERT_TRUE(click(save));
    // The request has reached the server but its answer is still held back, which is the state
    // that the next checks need.
    ASSERT_TRUE(waitUntil([&] { return count(post, payPath(7)) == 1; }));
    ASSERT_FALSE(save.isNull());
    EXPECT_FALSE(save->isEnabled());
    QTest::mouseDClick(save, Qt::LeftButton);
    EXPECT_TRUE(payButton()->isBusy());
    EXPECT_FALSE(payButton()->isEnabled());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(waitUntil([&] { return count(get, statementPath(7)) == 2; }));
    // Counted only after the reload, so a second payment started by the double click would have
    // had time to show up.
    EXPECT_EQ(count(post, payPath(7)), 1);
}

TEST_F(CompanyStatementScreenTest, AFailedPaymentIsShownAndTheStatementReloadsAllTheSame) {
    answer(statementPath(7), statement7);
    server().on(post, payPath(7),
                Answer::json(json(R"({"message":"المبلغ أكبر من الباقي"})"), 422));
    openStatement(7);
    QDialog* dialog = startPayment();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"100000"_s));
    ASSERT_TRUE(click(confirm(dialog)));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), u"المبلغ أكبر من الباقي"_s);
    // Looks without waiting: the dialog must already be gone by the time the message is seen.
    EXPECT_EQ(openDialog(view.get(), 0ms), nullptr);
    ASSERT_TRUE(waitUntil([&] { return count(get, statementPath(7)) == 2; }));
    ASSERT_TRUE(idle());
}

// The companies page opened again above a statement (the desk's shortcut does so): a save there,
// answered or failed, reloads the statement below and the list under it.
TEST_F(CompanyStatementScreenTest, SavingACompanyReloadsAStatementOpenBelow) {
    struct Case {
        const char* name;
        Answer answer;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"saved", Answer::json(json(R"({"data":{"id":7}})")), QString()},
        {"refused by the server", Answer::json(json(R"({"message":"الاسم مستخدم"})"), 422),
         u"الاسم مستخدم"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(companiesPath, oneCompany);
        answer(statementPath(7), statement7);
        answer(referralsPath, R"({"data":[]})");
        // Saving a company uses the same path as its statement and differs only in the method, so
        // both answers can be registered side by side.
        server().on(patch, statementPath(7), c.answer);
        openCompanies();
        ASSERT_TRUE(waitUntil([&] { return !companies().isEmpty(); }));
        ASSERT_TRUE(pressCompany(0));
        ASSERT_TRUE(waitUntil([&] { return statement() && loaded(u"statement"_s); }));
        // Remembers the statement page so that the check after the second openCompanies() can
        // prove that another page now lies on top of it.
        QPointer<QWidget> below = page();
        openCompanies();
        ASSERT_NE(page(), below.data());
        // Visiting the second tab loads the referrals once, which the later count of two depends
        // on. The test then returns to the first tab, where the card to edit is.
        qobject_cast<lab::LabCompaniesScreen*>(page())->tabBar()->setCurrentIndex(1);
        ASSERT_TRUE(waitUntil([&] { return loaded(u"referrersList"_s); }));
        qobject_cast<lab::LabCompaniesScreen*>(page())->tabBar()->setCurrentIndex(0);
        // Both companies pages show the same list, loaded once.
        EXPECT_EQ(count(get, companiesPath), 1);

        ASSERT_EQ(companies().size(), 1);
        ASSERT_TRUE(pressEdit(0));
        QDialog* dialog = openDialog(view.get());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(typeText(input(dialog, u"cover_percent"_s), u"90"_s));
        ASSERT_TRUE(click(confirm(dialog)));
        ASSERT_TRUE(waitUntil([&] { return count(get, statementPath(7)) == 2; }));
        ASSERT_TRUE(waitUntil([&] { return count(get, companiesPath) == 2; }));
        ASSERT_TRUE(waitUntil([&] { return count(get, referralsPath) == 2; }));
        // Only the cover was typed, yet the name and the discount go along unchanged, with 10
        // written as 10.0. The balance isn't sent.
        EXPECT_EQ(
            lastBody(patch, statementPath(7)),
            QByteArray(R"({"name":"مصر للتأمين","discount_percent":10.0,"cover_percent":90.0})"));
        if (!c.shown.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return message() == c.shown; }));
        }
        // Waits for the edit to finish before the app is torn down for the next case.
        ASSERT_TRUE(waitUntil([&] { return !editBusy(0); }));
        reset();
    }
}

TEST_F(CompanyStatementScreenTest, TheRetryOfAFailedStatementReloadsTheListBelowToo) {
    answer(companiesPath, oneCompany);
    answer(statementPath(7), R"({"message":"تعذّر"})", 500);
    openCompanies();
    ASSERT_TRUE(waitUntil([&] { return !companies().isEmpty(); }));
    ASSERT_TRUE(pressCompany(0));
    ASSERT_TRUE(waitUntil([&] { return statement() && named<QWidget>(u"errorRetry"_s); }));
    // Replaces the failing answer before the retry is pressed, so that the second GET succeeds.
    answer(statementPath(7), statement7);
    ASSERT_TRUE(click(named<QPushButton>(u"retryButton"_s)));
    // loaded() is also true for the error view that is still showing, so the payment button is
    // required as well.
    ASSERT_TRUE(waitUntil([&] { return loaded(u"statement"_s) && payButton(); }));
    ASSERT_TRUE(waitUntil([&] { return count(get, companiesPath) == 2; }));
    // One GET that failed and one from the retry; the retry doesn't load the statement twice.
    EXPECT_EQ(count(get, statementPath(7)), 2);
}

} // namespace
} // namespace zuvo::test
