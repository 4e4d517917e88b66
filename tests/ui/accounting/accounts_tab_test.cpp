/*
 * Drives the chart and journal lists, their dialogs and the reversal of entries through real
 * clicks, then compares the rows shown with the requests sent. Most tests start with openList,
 * replace an answer on the server, press something and wait for a request or a text. Delayed or
 * held answers keep a request running long enough to look at the state in between. Request counts
 * are taken just before a press, so that a later rise, or its absence, tells whether that press
 * caused a reload. Reloads can replace the list widget, which is why journals() is looked up again
 * after them.
 */
#include "core/src/fmt/fmt.h"
#include "tests/ui/accounting/accounting_fixture.h"
#include "ui/src/accounting/accounting_providers.h"
#include "ui/src/accounting/accounts_tab.h"
#include "ui/src/accounting/treasuries_tab.h"
#include "ui/src/common/ledger_list.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/segmented_choice.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

class AccountsTabTest : public AccountingFixture {
protected:
    // The chart tab of a member who may manage, showing list ("accounts" or "journals").
    void openList(const char* list, std::optional<Membership> member = std::nullopt) {
        // The books are served and the screen is pushed before the tab can be shown; a test that
        // wants another answer from the start queues it before calling openList.
        openBooks(std::move(member));
        ASSERT_NE(showTab(u"الشجرة والقيود"_s), nullptr);
        // The tab opens on the chart, so the choice is pressed just for the journals.
        if (QString::fromUtf8(list) == u"journals") {
            ASSERT_TRUE(click(named<SegmentedChoice>(u"listChoice"_s)->segment(u"journals"_s)));
        }
        ASSERT_TRUE(
            shows(QString::fromUtf8(list) == u"journals" ? u"journalList"_s : u"chartList"_s));
    }
    LedgerList* journals() { return named<LedgerList>(u"journalList"_s); }
    RecordListView* rowsOf(LedgerList* list) { return list->view(); }
    void clickRow(LedgerList* list, int row) {
        RecordListView* view = rowsOf(list);
        // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
        // coordinates, so the centre of the row can be passed on as it is.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    }
    BusyButton* add() { return named<BusyButton>(u"addButton"_s); }
    // A fresh harness for the next case of a table.
    void restart() {
        // Widgets and answers of the old harness are gone after this; openList has to run again
        // before anything is looked up.
        TearDown();
        app.emplace();
    }
};

// A plain TEST without the fixture: the dialogs are built straight from their data, with no screen
// and no server.
TEST(AccountingDialogsTest, EachDialogCancelsWithIlghaAndSavesWithItsOwnLabel) {
    const QList<Account> accounts = {{.id = 1, .code = u"1100"_s, .nameAr = u"الخزينة"_s},
                                     {.id = 2, .code = u"5100"_s, .nameAr = u"الرواتب"_s}};
    const QList<Treasury> treasuries = {{.id = 5, .name = u"خزينة الاستقبال"_s},
                                        {.id = 6, .name = u"البنك الأهلي"_s}};
    struct Case {
        const char* name;
        std::function<FormDialog*()> make;
        QString save;
    };
    const std::vector<Case> cases = {
        {"manual entry", [&] { return new accounting_screen::ManualJournalDialog(accounts); },
         u"ترحيل"_s},
        {"transfer", [&] { return new accounting_screen::TransferDialog(treasuries); }, u"تحويل"_s},
        {"expense", [&] { return new accounting_screen::ExpenseDialog(accounts, treasuries); },
         u"تسجيل"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs are made without a parent, so the pointer owns each one and deletes it at
        // the end of the turn.
        const std::unique_ptr<FormDialog> dialog(c.make());
        EXPECT_EQ(dialog->backButton()->text(), u"إلغاء"_s);
        EXPECT_EQ(dialog->saveButton()->text(), c.save);
    }
}

TEST_F(AccountsTabTest, AManualEntryPassesItsChecksInOrder) {
    struct Case {
        const char* description;
        const char* amount;
        bool passes;
    };
    // The description is measured after trimming: "  أب  " leaves two letters and fails, " قيد "
    // leaves three and passes. The amount must be a plain positive number in ASCII digits with a
    // point, so Arabic-Indic digits, a comma, an exponent, zero, a minus sign and an empty text
    // are refused.
    const std::vector<Case> cases = {
        {"قيد تسوية", "100", true},  {" قيد ", "2.5", true},      {"  أب  ", "100", false},
        {"قيد تسوية", "١٠٠", false}, {"قيد تسوية", "1,5", false}, {"قيد تسوية", "0", false},
        {"قيد تسوية", "-5", false},  {"قيد تسوية", "", false},    {"قيد تسوية", "1e2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " / " + c.amount);
        // Account 4 stands on both sides in every case, so this check does not refuse an entry
        // between an account and itself.
        const auto entry = accounting_screen::manualEntryOf(QString::fromUtf8(c.description),
                                                            QString::fromUtf8(c.amount), 4, 4);
        EXPECT_EQ(entry.has_value(), c.passes);
    }
    const auto entry = accounting_screen::manualEntryOf(u" قيد "_s, u"2.5"_s, 4, 4);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->description, u"قيد"_s);
    ASSERT_EQ(entry->lines.size(), 2U);
    // A line carries just the key of its own side; the other side is left out instead of being
    // sent as zero.
    EXPECT_EQ(bodyOf(entry->lines[0]).dump(), R"({"account_id":4,"debit":2.5})");
    EXPECT_EQ(bodyOf(entry->lines[1]).dump(), R"({"account_id":4,"credit":2.5})");
}

TEST_F(AccountsTabTest, AManualEntryIsPostedOnceDebitFirstAndReloadsTheScreen) {
    openList("journals");
    // The button stays disabled until the chart has loaded, because the dialog fills its account
    // choices from it.
    ASSERT_TRUE(waitUntil([&] { return add() && add()->isEnabled(); }));
    EXPECT_EQ(add()->label(), u"قيد"_s);
    // The delay of 300 ms keeps the post running while the busy button is pressed again below.
    server().on(post, path("/journals"), Answer::json(json(R"({"data":{"id":72}})")).after(300ms));
    ASSERT_TRUE(click(add()));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // Only the accounts marked active, the first debited and the second credited.
    auto* debit = findByName<QComboBox>(dialog, u"debitAccount"_s);
    auto* credit = findByName<QComboBox>(dialog, u"creditAccount"_s);
    // Three of the four accounts in the sample chart are offered. A position in the box is not an
    // account id: position 0 is account 1 and position 2 is account 4, as the body sent below
    // shows.
    ASSERT_EQ(debit->count(), 3);
    EXPECT_EQ(debit->currentIndex(), 0);
    EXPECT_EQ(credit->currentIndex(), 1);
    ASSERT_TRUE(typeText(input(dialog, u"description"_s), u"  قيد تسوية "_s));
    ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"١٠٠"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"postJournalButton"_s)));
    EXPECT_TRUE(dialog->isVisible()) << "Arabic-Indic digits do not parse here";
    // A refused amount leaves the dialog open without a message, so the same dialog can be
    // corrected and sent again.
    EXPECT_TRUE(texts(dialog, u"message"_s).isEmpty());
    ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"100"_s));
    credit->setCurrentIndex(2);
    // Counted right before the press that posts, so the loads made while opening the screen do not
    // pass for the reload.
    const qsizetype summaries = count(get, path("/summary"));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"postJournalButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, path("/journals")) == 1; }));
    EXPECT_TRUE(add()->isBusy());
    // A press on the busy button must do nothing. The following lookup waits just 100 ms, as no
    // dialog is expected.
    QTest::mouseClick(add(), Qt::LeftButton);
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    // The description arrives trimmed, the debit line comes first and the amount goes out as a
    // floating-point number, hence 100.0.
    EXPECT_EQ(lastBody(post, path("/journals")),
              QByteArray(R"({"description":"قيد تسوية","lines":[{"account_id":1,"debit":100.0},)"
                         R"({"account_id":4,"credit":100.0}]})"));
    // The summary belongs to another tab, so its new request shows that the post reloads more than
    // the journal list. The post count is read again after this, when a second one would have been
    // sent.
    ASSERT_TRUE(waitUntil([&] { return count(get, path("/summary")) > summaries; }));
    EXPECT_EQ(count(post, path("/journals")), 1);
}

TEST_F(AccountsTabTest, AReversalIsSentOnceForADoubleClickAndOnlyForPostedEntries) {
    openList("journals");
    server().on(post, path("/journals/71/reverse"),
                Answer::json(json(R"({"data":{}})")).after(300ms));
    LedgerList* list = journals();
    clickRow(list, 0);
    // The second cell of an opened row is its reversal action. Row 0 is posted and has it; row 1
    // is already reversed and keeps a single cell.
    ASSERT_TRUE(waitUntil([&] { return list->model().record(0).cells.size() == 2; }));
    EXPECT_EQ(list->model().record(0).cells.at(1), u"↶ عكس القيد"_s);
    EXPECT_TRUE(list->model().record(0).detail.contains(u"م: ٢٥٠ | د: ٠"_s));
    clickRow(list, 1);
    ASSERT_TRUE(waitUntil([&] { return list->model().record(1).cells.size() == 1; }));
    EXPECT_TRUE(list->model().record(1).detail.contains(u"معكوس"_s));

    RecordListView* rows = rowsOf(list);
    // The click above moved to row 1, so row 0 is made current again before the place of its
    // button is read.
    rows->setCurrentIndex(rows->model()->index(0, 0));
    auto* reverse = rows->findChild<QAbstractButton*>(u"reverseButton"_s);
    ASSERT_TRUE(reverse && reverse->isVisible());
    // The point is kept from before the first press, so later presses land on the same spot even
    // if the button has changed or gone.
    const QPoint at = reverse->geometry().center();
    const qsizetype journalsLoaded = count(get, path("/journals"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return count(post, path("/journals/71/reverse")) == 1; }));
    // The action's text tells that the request is running; the double click after it must not
    // start another.
    EXPECT_EQ(list->model().record(0).cells.at(1), u"جارٍ العكس…"_s);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    // The list is asked for again once the reversal is answered, so the count of posts after this
    // covers the whole run.
    ASSERT_TRUE(waitUntil([&] { return count(get, path("/journals")) > journalsLoaded; }));
    EXPECT_EQ(count(post, path("/journals/71/reverse")), 1);
    // The path alone names the entry; the request has no body.
    EXPECT_TRUE(server().requestsTo(post, path("/journals/71/reverse")).front().body.isEmpty());
}

TEST_F(AccountsTabTest, AReversedEntryOffersNoSecondReversalBeforeTheListReloads) {
    openList("journals");
    // The reversal is answered at once; the list that follows it comes 300 ms later.
    server().on(get, path("/journals"),
                Answer::json(json(R"({"data":[
        {"id":71,"entry_no":"JV-0071","description":"إيراد طلب","entry_date":"2026-12-16",
         "status":"reversed","source_type":"order","lines":[]}]})"))
                    .after(300ms));
    LedgerList* list = journals();
    clickRow(list, 0);
    RecordListView* rows = rowsOf(list);
    rows->setCurrentIndex(rows->model()->index(0, 0));
    auto* reverse = rows->findChild<QAbstractButton*>(u"reverseButton"_s);
    ASSERT_TRUE(waitUntil([&] { return reverse && reverse->isVisible(); }));
    const QPoint at = reverse->geometry().center();
    // Taken before the press, since opening the screen has already loaded the journals.
    const qsizetype loaded = count(get, path("/journals"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    // The request for the list has been seen but its answer is 300 ms away, which is the gap the
    // checks below look into.
    ASSERT_TRUE(waitUntil([&] { return count(get, path("/journals")) > loaded; }));

    // Answered, the list not yet in: the entry reads reversed and offers nothing.
    ASSERT_EQ(list, journals());
    EXPECT_EQ(list->model().record(0).cells.size(), 1);
    EXPECT_TRUE(list->model().record(0).detail.contains(u"معكوس"_s));
    // Either hidden or disabled will do; the press at the old spot then proves that nothing is
    // sent.
    EXPECT_FALSE(reverse->isVisible() && reverse->isEnabled());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    // The sample list has more than one row, so a count of one marks the new answer. journals() is
    // called afresh because the reload may have replaced the widget.
    ASSERT_TRUE(waitUntil([&] { return journals() && journals()->model().rowCount() == 1; }));
    EXPECT_TRUE(journals()->model().record(0).detail.contains(u"معكوس"_s));
    EXPECT_EQ(count(post, path("/journals/71/reverse")), 1);
}

TEST_F(AccountsTabTest, AnEntrysLinesEachShowTheirAccountWithTheAmountsUnder) {
    openList("journals");
    LedgerList* list = journals();
    clickRow(list, 0);
    ASSERT_TRUE(waitUntil([&] { return list->model().record(0).cells.size() == 2; }));
    // The detail is one text: date and source on the first line, then two lines per posting, the
    // account above and its debit and credit below. Here 250 goes from the debit of 1100 to the
    // credit of 4100.
    EXPECT_EQ(list->model().record(0).detail,
              ltr(u"2026-12-16"_s) + u" · order\n"_s + ltr(u"1100"_s) +
                  u" · الخزينة\nم: ٢٥٠ | د: ٠\n"_s + ltr(u"4100"_s) +
                  u" · إيراد التحاليل\nم: ٠ | د: ٢٥٠"_s);
    // The chart's code and balance stand out in bold around the plain name.
    ASSERT_TRUE(click(named<SegmentedChoice>(u"listChoice"_s)->segment(u"accounts"_s)));
    ASSERT_TRUE(shows(u"chartList"_s));
    // In column order: code, name, balance.
    QList<bool> bold;
    for (const LedgerColumn& column : named<LedgerList>(u"chartList"_s)->columns())
        bold.append(column.bold);
    EXPECT_EQ(bold, (QList<bool>{true, false, true}));
}

TEST_F(AccountsTabTest, AFailedReversalIsShownAndReloadsNothing) {
    openList("journals");
    server().on(post, path("/journals/71/reverse"),
                Answer::json(json(R"({"message":"القيد مقفل"})"), 422));
    LedgerList* list = journals();
    clickRow(list, 0);
    RecordListView* rows = rowsOf(list);
    rows->setCurrentIndex(rows->model()->index(0, 0));
    auto* reverse = rows->findChild<QAbstractButton*>(u"reverseButton"_s);
    ASSERT_TRUE(waitUntil([&] { return reverse && reverse->isVisible(); }));
    // Read after the list is open and before the press, so an equal count at the end means that
    // the failure started no reload.
    const qsizetype journalsLoaded = count(get, path("/journals"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, reverse->geometry().center());
    ASSERT_TRUE(waitUntil([&] { return message() == u"القيد مقفل"_s; }));
    EXPECT_EQ(count(get, path("/journals")), journalsLoaded);
    // The running text has to give way to the action again, so the user can retry after the
    // failure.
    EXPECT_EQ(list->model().record(0).cells.at(1), u"↶ عكس القيد"_s);
}

TEST_F(AccountsTabTest, WithoutTheManageRightTheLedgersStillOpen) {
    openList("accounts", memberOf("receptionist", {u"accounting.view"_s}));
    // Without the right the button is not there at all, as opposed to disabled.
    EXPECT_EQ(add(), nullptr);
    LedgerList* chart = named<LedgerList>(u"chartList"_s);
    ASSERT_EQ(chart->model().rowCount(), 4);
    EXPECT_EQ(chart->model().record(0).cells,
              (QStringList{ltr(u"1100"_s), u"الخزينة"_s, Fmt::money(15250)}));
    // Row 1 holds the account with id 2 and code 5100; the request goes by the id and the title by
    // the code.
    clickRow(chart, 1);
    QDialog* ledger = openDialog(view.get());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(count(get, path("/accounts/2/ledger")), 1);
    EXPECT_EQ(texts(ledger, u"ledgerTitle"_s),
              QStringList{u"كشف حساب: "_s + ltr(u"5100"_s) + u" الرواتب"_s});
    auto* lines = findByName<LedgerList>(ledger, u"ledgerList"_s);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->model().record(1).cells,
              (QStringList{u"مصروف"_s, u"م: ٠ | د: ١٠٠"_s, u"رصيد: "_s + Fmt::money(15150.4)}));
    // The first ledger is closed before the next is opened, or the lookup below could find the old
    // dialog.
    ASSERT_TRUE(click(findByName<QPushButton>(ledger, u"closeLedgerButton"_s)));

    // An empty list is a valid answer: the dialog still opens and says that the account has no
    // movements.
    server().on(get, path("/accounts/1/ledger"), Answer::json(json(R"({"data":[]})")));
    clickRow(chart, 0);
    ledger = openDialog(view.get());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(texts(ledger, u"ledgerEmpty"_s), QStringList{u"لا توجد حركات على هذا الحساب."_s});
}

TEST_F(AccountsTabTest, ALongLedgerOpensWithItsFirstLinesWhileTheRestIsHeldBack) {
    constexpr int kLines = 1000; // past 64 KiB: a long answer
    struct Case {
        const char* name;
        bool badLineDeepDown; // the whole list then fails to read
    };
    const std::vector<Case> cases = {{"the whole ledger", false}, {"a bad line deep down", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the first case as well, so both cases begin from the same state.
        restart();
        openList("accounts");
        Json lines = Json::array();
        for (int i = 0; i < kLines; ++i)
            lines.push_back(Json{{"description", "بند " + std::to_string(i)},
                                 {"entry_no", "JV-" + std::to_string(i)},
                                 {"date", "2026-12-16"},
                                 {"debit", i},
                                 {"credit", 0},
                                 {"balance", 10 * i}});
        // A number where an object belongs, at index 990. That is well past the half sent first,
        // so the opening rows can still be read.
        if (c.badLineDeepDown)
            lines[kLines - 10] = 7;
        const QByteArray body = dumpJson(Json{{"data", lines}});
        // Shared between the test and the answer: the test releases it while the server is still
        // holding the second half.
        const auto hold = std::make_shared<AnswerHold>();
        // Half of the body goes out at once and the rest waits for release().
        server().on(get, path("/accounts/1/ledger"),
                    Answer::raw(200, body, "application/json").heldAfter(body.size() / 2, hold));
        clickRow(named<LedgerList>(u"chartList"_s), 0);
        QDialog* ledger = openDialog(view.get());
        ASSERT_NE(ledger, nullptr);
        auto* list = findByName<LedgerList>(ledger, u"ledgerList"_s);
        ASSERT_NE(list, nullptr);
        // These rows come from the first half alone; the hold is still closed, as checked below.
        EXPECT_EQ(list->model().rowCount(), qsizetype(kFirstRows));
        EXPECT_EQ(list->model().record(0).cells.at(0), u"بند 0"_s);
        EXPECT_FALSE(hold->released());

        // Becomes null if the dialog is deleted, so the waits below can ask about it without
        // touching a dead object.
        const QPointer<QDialog> open(ledger);
        hold->release();
        if (c.badLineDeepDown) {
            // The first lines go with the dialog; the failure is shown as a ledger's is.
            ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
            ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
            EXPECT_EQ(named<LedgerList>(u"ledgerList"_s), nullptr);
        } else {
            // The rest is added to the list already on screen: the same widget grows to 1000 rows
            // and the dialog stays open.
            ASSERT_TRUE(waitUntil([&] { return list->model().rowCount() == kLines; }));
            EXPECT_TRUE(open && open->isVisible());
            EXPECT_EQ(findByName<LedgerList>(ledger, u"ledgerList"_s), list);
            EXPECT_EQ(list->model().record(kLines - 1).cells.at(0),
                      u"بند "_s + QString::number(kLines - 1));
            EXPECT_TRUE(message().isEmpty());
        }
    }
}

TEST_F(AccountsTabTest, ANewAccountNeedsACodeAndAName) {
    openList("accounts");
    struct Case {
        const char* code;
        const char* name;
        const char* type;
        QByteArray body; // empty: nothing is sent
    };
    // A null type leaves the field at its preset "expense", while an empty one clears it and is
    // sent as an empty text. Code and name are trimmed and must not be blank, so "  " or " " stops
    // the request.
    const std::vector<Case> cases = {
        {" 5450 ", " صيانة ", nullptr, R"({"code":"5450","name_ar":"صيانة","type":"expense"})"},
        {"5460", "أجهزة", "", R"({"code":"5460","name_ar":"أجهزة","type":""})"},
        {"  ", "صيانة", nullptr, {}},
        {"5470", " ", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Drops the requests of opening the screen and of earlier cases, so the counts below can
        // be compared with 0 and 1.
        server().clearRequests();
        ASSERT_TRUE(click(add()));
        QDialog* dialog = openDialog(view.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(input(dialog, u"type"_s)->text(), u"expense"_s);
        ASSERT_TRUE(typeText(input(dialog, u"code"_s), QString::fromUtf8(c.code)));
        ASSERT_TRUE(typeText(input(dialog, u"name_ar"_s), QString::fromUtf8(c.name)));
        if (c.type)
            input(dialog, u"type"_s)->clear();
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
        if (c.body.isEmpty()) {
            // The button stops being busy when the refused dialog is done with; a post would have
            // been counted by then.
            ASSERT_TRUE(waitUntil([&] { return !add()->isBusy(); }));
            EXPECT_EQ(count(post, path("/accounts")), 0);
            continue;
        }
        // The chart is read again after the post has succeeded, so by now the body of the post is
        // there to compare.
        ASSERT_TRUE(waitUntil([&] { return count(get, path("/accounts")) == 1; }));
        EXPECT_EQ(lastBody(post, path("/accounts")), c.body);
    }
}

TEST_F(AccountsTabTest, AFailedNewAccountOrEntryShowsTheServersWordsAndReloadsNothing) {
    struct Case {
        const char* list;
        const char* tail;
        std::function<void(QDialog*)> fill;
        const char* save;
    };
    // Both lists run through the same steps and differ in the path posted to, the fields filled
    // and the name of the save button.
    const std::vector<Case> cases = {
        {"accounts", "/accounts",
         [](QDialog* dialog) {
             ASSERT_TRUE(typeText(input(dialog, u"code"_s), u"5450"_s));
             ASSERT_TRUE(typeText(input(dialog, u"name_ar"_s), u"صيانة"_s));
         },
         "confirmButton"},
        {"journals", "/journals",
         [](QDialog* dialog) {
             ASSERT_TRUE(typeText(input(dialog, u"description"_s), u"قيد تسوية"_s));
             ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"100"_s));
         },
         "postJournalButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        openList(c.list);
        server().on(post, path(c.tail), Answer::json(json(R"({"message":"الكود مستخدم"})"), 422));
        ASSERT_TRUE(waitUntil([&] { return add()->isEnabled(); }));
        // Both counts are taken after the button is enabled, when the chart has loaded, so its
        // first load cannot be mistaken for a reload.
        const qsizetype accounts = count(get, path("/accounts"));
        const qsizetype journals = count(get, path("/journals"));
        ASSERT_TRUE(click(add()));
        QDialog* dialog = openDialog(view.get());
        ASSERT_NE(dialog, nullptr);
        c.fill(dialog);
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, QString::fromLatin1(c.save))));
        ASSERT_TRUE(waitUntil([&] { return message() == u"الكود مستخدم"_s; }));
        // Waits for the whole action to end, so that a reload started by it would be in the counts
        // below.
        ASSERT_TRUE(waitUntil([&] { return !add()->isBusy() && add()->isEnabled(); }));
        EXPECT_EQ(count(post, path(c.tail)), 1);
        EXPECT_EQ(count(get, path("/accounts")), accounts);
        EXPECT_EQ(count(get, path("/journals")), journals);
        // Done at the end because openList needs a fresh harness for the next case.
        restart();
    }
}

TEST_F(AccountsTabTest, AnEntryNeedsALoadedChartWithTwoActiveAccounts) {
    // Before the chart first loads "قيد" is disabled.
    server().queue(get, path("/accounts"), Answer::json(accounting::accountsAnswer()).after(400ms));
    openList("journals");
    // The journals are already showing while the chart is still 400 ms away, so the button depends
    // on the chart and not on the list in view.
    EXPECT_FALSE(add()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return add()->isEnabled(); }));
    restart();

    // One active account: the press opens nothing.
    server().queue(get, path("/accounts"), Answer::json(json(R"({"data":[
        {"id":1,"code":"1100","name_ar":"الخزينة","type":"asset","is_active":true},
        {"id":3,"code":"5200","name_ar":"الكهرباء","type":"expense"}]})")));
    openList("journals");
    // Account 3 has no is_active field and does not count as active, which leaves one. The button
    // is enabled all the same, as the number of accounts matters only when it is pressed.
    ASSERT_TRUE(waitUntil([&] { return add()->isEnabled(); }));
    ASSERT_TRUE(click(add()));
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !add()->isBusy(); }));
    EXPECT_EQ(count(post, path("/journals")), 0);
}

TEST_F(AccountsTabTest, WithoutTheManageRightAnEntryOffersNoReversal) {
    openList("journals", memberOf("receptionist", {u"accounting.view"_s}));
    LedgerList* list = journals();
    clickRow(list, 0);
    // Waits for the opened row, since a closed one could have a single cell for another reason
    // than the missing right.
    ASSERT_TRUE(waitUntil([&] { return list->model().record(0).detail.contains(u"م: "_s); }));
    EXPECT_EQ(list->model().record(0).cells.size(), 1);
    EXPECT_EQ(rowsOf(list)->findChild<QAbstractButton*>(u"reverseButton"_s), nullptr);
}

TEST_F(AccountsTabTest, AReloadWhileAReversalRunsKeepsItOnItsEntry) {
    openList("journals");
    server().on(post, path("/journals/71/reverse"),
                Answer::json(json(R"({"data":{}})")).after(400ms));
    LedgerList* list = journals();
    clickRow(list, 0);
    RecordListView* rows = rowsOf(list);
    rows->setCurrentIndex(rows->model()->index(0, 0));
    auto* reverse = rows->findChild<QAbstractButton*>(u"reverseButton"_s);
    ASSERT_TRUE(waitUntil([&] { return reverse && reverse->isVisible(); }));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, reverse->geometry().center());
    ASSERT_TRUE(waitUntil([&] { return count(post, path("/journals/71/reverse")) == 1; }));

    // The screen reloads while the request runs, with a new posted entry on top.
    server().on(get, path("/journals"), Answer::json(json(R"({"data":[
        {"id":72,"entry_no":"JV-72","description":"قيد جديد","entry_date":"2026-12-17",
         "status":"posted","source_type":"manual","lines":[]},
        {"id":71,"entry_no":"JV-71","description":"تحصيل","entry_date":"2026-12-16",
         "status":"posted","source_type":"order","lines":[]}]})")));
    // Read before the refresh, so the wait below cannot be met by the first load.
    const qsizetype loaded = count(get, path("/journals"));
    screen()->refresh();
    // The top id must be 72 as well: the request is counted before its answer arrives, and until
    // then the old list is still in view.
    ASSERT_TRUE(waitUntil([&] {
        return count(get, path("/journals")) > loaded && journals() &&
               journals()->model().rowCount() == 2 && journals()->model().record(0).id == 72;
    }));
    list = journals();
    // Entry 71 has moved from row 0 to row 1 and the running text went with it, so the state
    // follows the entry and not the row. value(1) gives an empty text where the cell is missing,
    // so the check fails without an invalid access.
    EXPECT_EQ(list->model().record(1).cells.value(1), u"جارٍ العكس…"_s);

    // The reversal ends on its own entry, which offers it again once the list reloads.
    ASSERT_TRUE(
        waitUntil([&] { return list->model().record(1).cells.value(1) == u"↶ عكس القيد"_s; }));
    // The answer set above still calls 71 posted, so it may offer the action again; neither the
    // reload nor the move to another row sent a second request.
    EXPECT_EQ(count(post, path("/journals/71/reverse")), 1);
    EXPECT_EQ(count(post, path("/journals/72/reverse")), 0);
}

} // namespace
} // namespace zuvo::test
