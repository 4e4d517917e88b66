/*
 * Drives the treasuries and expenses tab with clicks and typed text against a scripted server, and
 * checks the texts shown, the state of the buttons and the requests the server recorded. A test
 * opens the tab, opens a dialog from a button, fills it and confirms it, then waits on a message
 * or on the request log before it reads a result. An answer has to be scripted before the action
 * that asks for it. Where a check is that something was not sent, the test first waits for a sign
 * that the action has ended, since a count read at once would prove nothing.
 */
#include "core/src/fmt/fmt.h"
#include "tests/ui/accounting/accounting_fixture.h"
#include "ui/src/accounting/treasuries_tab.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/office_rows.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <functional>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

class TreasuriesTabTest : public AccountingFixture {
protected:
    // Waits for the treasury cards only, so a test that reads the closings or the vouchers waits
    // for those itself. A failing ASSERT here returns from this helper alone and the calling test
    // goes on, to fail at its own next check.
    void openTab(std::optional<Membership> member = std::nullopt) {
        openBooks(std::move(member));
        ASSERT_NE(showTab(u"الخزنات والمصروفات"_s), nullptr);
        ASSERT_TRUE(shows(u"treasuryCards"_s));
    }
    // Looks the button up by name at each poll and waits for it to be enabled before clicking.
    // Null covers three outcomes: the button stayed disabled, the click failed, or no dialog came
    // up.
    QDialog* press(const QString& button) {
        if (!waitUntil([&] { return named<BusyButton>(button)->isEnabled(); }))
            return nullptr;
        if (!click(named<BusyButton>(button)))
            return nullptr;
        return openDialog(view.get());
    }
    // True says only that the press was made, not that the form was accepted: a refused amount
    // gives true as well, so callers check the dialog or the request log afterwards.
    static bool save(QDialog* dialog, const QString& name) {
        return click(findByName<QPushButton>(dialog, name));
    }
    // Looked up at each call rather than kept, so a wait that spans a reload reads the list on
    // screen at that moment. The result can be null, which pressDelete and the waits across a
    // reload check first.
    OfficeRowList* vouchers() const { return named<OfficeRowList>(u"expenseList"_s); }
    // A fresh harness for the next case of a table.
    void restart() {
        // The old harness is taken down before a new app replaces it. GoogleTest runs TearDown
        // once more when the test ends, so the harness left by the last restart is cleaned up
        // there.
        TearDown();
        app.emplace();
    }
    // Clicks the painted delete button of the voucher of this id, as the mouse does.
    bool pressDelete(qint64 id) const {
        // The button is painted in its row and is no widget to find by name, so its place is asked
        // for by voucher id and action. An empty rectangle stands for no list or no such button
        // and gives false rather than a click at a meaningless point.
        const QRect rect = vouchers() ? vouchers()->buttonRect(id, u"delete"_s) : QRect();
        if (rect.isEmpty())
            return false;
        // The rectangle is used in viewport coordinates, so the click goes to the viewport and not
        // to the list. True is returned even when the row is busy and ignores the press, which the
        // tests of a second press rely on.
        QTest::mouseClick(vouchers()->viewport(), Qt::LeftButton, {}, rect.center());
        return true;
    }
};

TEST_F(TreasuriesTabTest, TheCardsShowWhatTheServerSent) {
    openTab();
    // Three lists load apart: wait for the last two before reading every card.
    ASSERT_TRUE(shows(u"closingCards"_s));
    ASSERT_TRUE(shows(u"expenseList"_s));
    EXPECT_EQ(texts(u"cardTitle"_s), (QStringList{u"خزينة الاستقبال"_s, u"البنك الأهلي"_s}));
    EXPECT_EQ(texts(u"cardLine"_s), (QStringList{u"الرصيد الحالي: "_s + Fmt::money(250.5),
                                                 u"الرصيد الحالي: "_s + Fmt::money(15000)}));
    // The day closings are painted rows too.
    const OfficeRowModel& closings = *named<OfficeRowList>(u"closingCards"_s)->rows();
    ASSERT_EQ(closings.rowCount(), 1);
    // The expected texts are built with ltr and Fmt::money instead of being written out, so these
    // checks are about which parts a row shows and in what order, not about how an amount is
    // formatted.
    EXPECT_EQ(closings.record(0).title, u"خزينة الاستقبال · "_s + ltr(u"2026-12-16"_s));
    EXPECT_EQ(closings.record(0).lines,
              QStringList{u"المتوقع "_s + Fmt::money(300) + u" · الجرد "_s + Fmt::money(290)});
    // The vouchers are painted rows, in the order received.
    const OfficeRowModel& rows = *vouchers()->rows();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.record(0).title, u"الكهرباء · "_s + Fmt::money(520));
    EXPECT_EQ(rows.record(0).lines, (QStringList{ltr(u"EX-031"_s) + u" · "_s +
                                                     ltr(u"2026-12-14"_s) + u" · خزينة الاستقبال"_s,
                                                 u"فاتورة نوفمبر"_s}));
    EXPECT_EQ(rows.record(1).title, u"الرواتب · "_s + Fmt::money(4000));
    // This voucher has a plain number, 30, where the first has EX-031, and it has no note. Its
    // lines are therefore a list of one: a missing note must not leave an empty second line.
    EXPECT_EQ(rows.record(1).lines,
              QStringList{ltr(u"30"_s) + u" · "_s + ltr(u"2026-12-01"_s) + u" · البنك الأهلي"_s});
    // The difference is the count minus the expected amount: 290 - 300 = -10, so a shortage is
    // negative.
    EXPECT_EQ(closings.record(0).trailing, u"فرق: "_s + Fmt::money(-10));
}

TEST_F(TreasuriesTabTest, ANewTreasuryTakesItsKindFromItsName) {
    openTab();
    struct Case {
        const char* name;
        const char* opening;
        QByteArray body; // empty: nothing is sent
    };
    // The first name gives cash; the bank and the payment service give bank. The opening balance
    // accepts Arabic digits, so ٥٠٠ is sent as 500.0, while an empty text and one that is no
    // number both go out as 0.0. Names are trimmed, which leaves nothing of the last one, so it is
    // not sent at all.
    const std::vector<Case> cases = {
        {"خزينة الاستقبال", "٥٠٠",
         R"({"name":"خزينة الاستقبال","kind":"cash","opening_balance":500.0})"},
        {" البنك الأهلي ", "", R"({"name":"البنك الأهلي","kind":"bank","opening_balance":0.0})"},
        {"إنستاباي", "كثير", R"({"name":"إنستاباي","kind":"bank","opening_balance":0.0})"},
        {"   ", "10", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the counts and the last body could come from the case before.
        server().clearRequests();
        QDialog* dialog = press(u"addTreasuryButton"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(input(dialog, u"opening"_s)->text(), u"0"_s);
        ASSERT_TRUE(typeText(input(dialog, u"name"_s), QString::fromUtf8(c.name)));
        // The field starts at 0 and a case with an empty opening types nothing, so without the
        // clear that case would send the preset 0 and never try an empty field.
        input(dialog, u"opening"_s)->clear();
        if (*c.opening) {
            ASSERT_TRUE(typeText(input(dialog, u"opening"_s), QString::fromUtf8(c.opening)));
        }
        ASSERT_TRUE(save(dialog, u"confirmButton"_s));
        if (c.body.isEmpty()) {
            // The button is busy until the action ends, so the zero below is read after the last
            // moment at which a request could have been sent.
            ASSERT_TRUE(
                waitUntil([&] { return !named<BusyButton>(u"addTreasuryButton"_s)->isBusy(); }));
            EXPECT_EQ(count(post, path("/treasuries")), 0);
            continue;
        }
        // This GET is the reload that follows a successful creation, so once it is counted the
        // POST is in the log too.
        ASSERT_TRUE(waitUntil([&] { return count(get, path("/treasuries")) == 1; }));
        // The body is compared byte by byte, so the order of the keys and the form of the number,
        // 500.0 and not 500, are part of what is checked.
        EXPECT_EQ(lastBody(post, path("/treasuries")), c.body);
    }
}

TEST_F(TreasuriesTabTest, ATransferStaysOpenUntilItsInputPasses) {
    openTab();
    // The delay keeps the transfer running long enough for the busy state to be read and for a
    // second press to fall inside it.
    server().on(post, path("/transfers"), Answer::json(json(R"({"treasuries":[]})")).after(300ms));
    QDialog* dialog = press(u"transferButton"_s);
    ASSERT_NE(dialog, nullptr);
    auto* from = findByName<QComboBox>(dialog, u"fromTreasury"_s);
    auto* to = findByName<QComboBox>(dialog, u"toTreasury"_s);
    // The source choices carry their balance in brackets, the target choices only the name.
    EXPECT_EQ(from->itemText(0), u"خزينة الاستقبال ("_s + Fmt::money(250.5) + u")"_s);
    EXPECT_EQ(to->itemText(1), u"البنك الأهلي"_s);
    // The target starts on the second treasury, so the dialog does not open with the same one on
    // both sides.
    EXPECT_EQ(to->currentIndex(), 1);
    // Zero, a negative amount, an empty field, Arabic digits and a decimal comma are all refused.
    // The opening balance of a new treasury does take Arabic digits, so the two fields do not
    // share one rule.
    for (const char* amount : {"0", "-5", "", "١٠٠", "1,5"}) {
        SCOPED_TRACE(amount);
        input(dialog, u"amount"_s)->clear();
        if (*amount) {
            ASSERT_TRUE(typeText(input(dialog, u"amount"_s), QString::fromUtf8(amount)));
        }
        ASSERT_TRUE(save(dialog, u"sendTransferButton"_s));
        EXPECT_TRUE(dialog->isVisible());
    }
    ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"100"_s));
    to->setCurrentIndex(0); // the same treasury on both sides
    ASSERT_TRUE(save(dialog, u"sendTransferButton"_s));
    EXPECT_TRUE(dialog->isVisible());
    to->setCurrentIndex(1);
    ASSERT_TRUE(save(dialog, u"sendTransferButton"_s));
    ASSERT_TRUE(waitUntil([&] { return count(post, path("/transfers")) == 1; }));
    EXPECT_TRUE(named<BusyButton>(u"transferButton"_s)->isBusy());
    // Pressed while the first transfer runs. The count at the end has to be 1, which covers this
    // press and also every refused attempt above, as the log is not cleared in between.
    QTest::mouseClick(named<BusyButton>(u"transferButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return message() == u"تم التحويل وتقييده محاسبيًا."_s; }));
    // The choices are sent as treasury ids: the first in the list is 5, the second 6.
    EXPECT_EQ(lastBody(post, path("/transfers")),
              QByteArray(R"({"from_treasury_id":5,"to_treasury_id":6,"amount":100.0})"));
    EXPECT_EQ(count(post, path("/transfers")), 1);
}

TEST_F(TreasuriesTabTest, OneTreasuryIsNotEnoughForATransfer) {
    server().on(get, path("/treasuries"),
                Answer::json(json(R"({"data":[{"id":5,"name":"خزينة","kind":"cash"}]})")));
    accounting::serveBooks(server(), kBooks);
    // Set after serveBooks, so an answer that call registers for the same path cannot take the
    // place of this one.
    server().on(get, path("/treasuries"),
                Answer::json(json(R"({"data":[{"id":5,"name":"خزينة","kind":"cash"}]})")));
    start(homeOnly(), QSize(900, 1000));
    // The screen is pushed here and not through openTab, with the answer already in place, so its
    // first load finds a single treasury.
    push([this](const kit::PageContext& page) {
        return new AccountingScreen(container(), kBooks, std::nullopt, page);
    });
    ASSERT_NE(showTab(u"الخزنات والمصروفات"_s), nullptr);
    ASSERT_TRUE(waitUntil([&] { return named<BusyButton>(u"transferButton"_s)->isEnabled(); }));
    ASSERT_TRUE(click(named<BusyButton>(u"transferButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"يلزم وجود خزينتين على الأقل للتحويل."_s; }));
    // That a dialog is absent can only be seen by waiting a while. The message is already shown
    // here, so a short wait is enough.
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
}

TEST_F(TreasuriesTabTest, ClosingADayStartsFromTheBalanceAsSent) {
    openTab();
    auto* close = named<QPushButton>(u"closeDayButton"_s);
    ASSERT_TRUE(click(close));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // The field takes the balance as a bare number, 250.5, and not in the money format of the
    // card, so it can be sent back unchanged.
    EXPECT_EQ(input(dialog, u"counted"_s)->text(), u"250.5"_s);
    EXPECT_FALSE(close->isEnabled()) << "one closing of this treasury at a time";
    ASSERT_TRUE(typeText(input(dialog, u"counted"_s), u"١٢٠"_s));
    ASSERT_TRUE(save(dialog, u"confirmButton"_s));
    // The difference comes from the answer and is not worked out on screen: the count less the
    // balance would be 120 - 250.5 = -130.5, not -12.5.
    ASSERT_TRUE(
        waitUntil([&] { return message() == u"تم الإقفال · الفرق: "_s + Fmt::money(-12.5); }));
    EXPECT_EQ(lastBody(post, path("/day-closings")),
              QByteArray(R"({"treasury_id":5,"counted_balance":120.0})"));

    // An answer without its difference shows none.
    server().on(post, path("/day-closings"), Answer::json(json(R"({"data":{"id":4}})")));
    // The closing button stays disabled until the closing before has ended. It is looked up again
    // because a reload can build the cards anew, and the pointer kept above may then be dead.
    ASSERT_TRUE(waitUntil([&] { return named<QPushButton>(u"closeDayButton"_s)->isEnabled(); }));
    ASSERT_TRUE(click(named<QPushButton>(u"closeDayButton"_s)));
    dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // Nothing is typed this time, so the balance the field was filled with is what gets sent.
    ASSERT_TRUE(save(dialog, u"confirmButton"_s));
    ASSERT_TRUE(waitUntil([&] { return message() == u"تم الإقفال · الفرق: —"_s; }));

    // A counted text that is no number sends nothing.
    server().clearRequests();
    ASSERT_TRUE(waitUntil([&] { return named<QPushButton>(u"closeDayButton"_s)->isEnabled(); }));
    ASSERT_TRUE(click(named<QPushButton>(u"closeDayButton"_s)));
    dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(typeText(input(dialog, u"counted"_s), u"كثير"_s));
    ASSERT_TRUE(save(dialog, u"confirmButton"_s));
    // The button was disabled when the dialog opened, so its return marks the end of the attempt
    // and the zero below is final.
    ASSERT_TRUE(waitUntil([&] { return named<QPushButton>(u"closeDayButton"_s)->isEnabled(); }));
    EXPECT_EQ(count(post, path("/day-closings")), 0);
}

TEST_F(TreasuriesTabTest, AnExpenseVoucherIsCheckedAndSentWithTheOtherCategory) {
    openTab();
    QDialog* dialog = press(u"addExpenseButton"_s);
    ASSERT_NE(dialog, nullptr);
    auto* account = findByName<QComboBox>(dialog, u"expenseAccount"_s);
    ASSERT_EQ(account->count(), 2); // the active expense accounts only
    EXPECT_EQ(account->itemText(0), ltr(u"5100"_s) + u" · الرواتب"_s);
    EXPECT_EQ(findByName<QComboBox>(dialog, u"expenseTreasury"_s)->currentIndex(), 0);
    // As with a transfer, Arabic digits are refused here. The wait for exactly one POST further
    // down shows that none of these attempts was sent.
    for (const char* amount : {"0", "-20", "", "١٥٠"}) {
        SCOPED_TRACE(amount);
        input(dialog, u"amount"_s)->clear();
        if (*amount) {
            ASSERT_TRUE(typeText(input(dialog, u"amount"_s), QString::fromUtf8(amount)));
        }
        ASSERT_TRUE(save(dialog, u"sendExpenseButton"_s));
        EXPECT_TRUE(dialog->isVisible());
    }
    ASSERT_TRUE(typeText(input(dialog, u"amount"_s), u"150"_s));
    // A payee of spaces counts as none: the body below has no key for it, rather than an empty
    // text.
    ASSERT_TRUE(typeText(input(dialog, u"payee"_s), u"  "_s));
    ASSERT_TRUE(save(dialog, u"sendExpenseButton"_s));
    ASSERT_TRUE(waitUntil([&] { return count(post, path("/expenses")) == 1; }));
    // No category is picked in this test and "other" is sent all the same. Account 2 is the first
    // choice, 5100, and treasury 5 the preselected one.
    EXPECT_EQ(lastBody(post, path("/expenses")),
              QByteArray(R"({"account_id":2,"treasury_id":5,"amount":150.0,"category":"other"})"));
}

TEST_F(TreasuriesTabTest, AFailedChangeShowsTheServersWordsReloadsNothingAndFreesItsButton) {
    openTab();
    ASSERT_TRUE(shows(u"expenseList"_s));
    struct Case {
        const char* name;
        QString method;
        const char* tail;
        std::function<void()> send; // opens the action and sends it
        std::function<bool()> free; // its button can be pressed again
    };
    // Gives back a check that finds the button anew at each poll. The name is captured as a
    // pointer, which holds because the callers pass string literals.
    const auto busyButtonFree = [this](const char* name) {
        return [this, name] {
            auto* button = named<BusyButton>(QString::fromLatin1(name));
            return !button->isBusy() && button->isEnabled();
        };
    };
    // Builds the send step for the dialogs that need one field filled. The last parameter hides
    // the fixture's method of the same name, hence this->save inside. An ASSERT that fails in the
    // lambda ends the lambda, not the test.
    const auto fill = [this](const char* button, const char* field, const char* text,
                             const char* save) {
        return [=, this] {
            QDialog* dialog = press(QString::fromLatin1(button));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(
                typeText(input(dialog, QString::fromLatin1(field)), QString::fromUtf8(text)));
            ASSERT_TRUE(this->save(dialog, QString::fromLatin1(save)));
        };
    };
    const std::vector<Case> cases = {
        {"new treasury", post, "/treasuries",
         fill("addTreasuryButton", "name", "خزينة الفرع", "confirmButton"),
         busyButtonFree("addTreasuryButton")},
        {"transfer", post, "/transfers",
         fill("transferButton", "amount", "100", "sendTransferButton"),
         busyButtonFree("transferButton")},
        {"expense", post, "/expenses",
         fill("addExpenseButton", "amount", "150", "sendExpenseButton"),
         busyButtonFree("addExpenseButton")},
        {"closing", post, "/day-closings",
         [this] {
             // A closing needs no typed text, as the count is filled in from the balance, and its
             // button is looked up as a plain QPushButton with no isBusy to ask, so this case has
             // its own two steps.
             ASSERT_TRUE(click(named<QPushButton>(u"closeDayButton"_s)));
             QDialog* dialog = openDialog(view.get());
             ASSERT_NE(dialog, nullptr);
             ASSERT_TRUE(save(dialog, u"confirmButton"_s));
         },
         [this] { return named<QPushButton>(u"closeDayButton"_s)->isEnabled(); }},
        {"delete", del, "/expenses/31",
         [this] {
             // The state of a painted button is held by the list under the voucher's id, so this
             // case asks the list whether it is free again.
             ASSERT_TRUE(pressDelete(31));
             QDialog* question = openDialog(view.get());
             ASSERT_NE(question, nullptr);
             ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
         },
         [this] { return !vouchers()->isBusy(31, u"delete"_s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is part of the refusal, as in "رفض: transfer", so a message still on
        // screen from the case before cannot end the wait below.
        const QString refusal = u"رفض: "_s + QString::fromUtf8(c.name);
        server().on(
            c.method, path(c.tail),
            Answer::json(json(("{\"message\":\"" + refusal.toStdString() + "\"}").c_str()), 422));
        // Taken before the action is sent. In the first case they hold the loads of opening the
        // tab; later ones start from a cleared log.
        const qsizetype treasuries = count(get, path("/treasuries"));
        const qsizetype expenses = count(get, path("/expenses"));
        c.send();
        ASSERT_TRUE(waitUntil([&] { return message() == refusal; }));
        EXPECT_EQ(count(c.method, path(c.tail)), 1);
        // The counts are compared after the action has let go of its button, so the comparison
        // spans the whole failed attempt.
        ASSERT_TRUE(waitUntil(c.free));
        EXPECT_EQ(count(get, path("/treasuries")), treasuries);
        EXPECT_EQ(count(get, path("/expenses")), expenses);
        server().clearRequests();
    }
}

TEST_F(TreasuriesTabTest, TransferWaitsForTheTreasuriesAndAnExpenseNeedsWhatItSpendsFrom) {
    // While the treasuries load, "تحويل" is disabled.
    server().queue(get, path("/treasuries"),
                   Answer::json(accounting::treasuriesAnswer()).after(400ms));
    openBooks();
    ASSERT_NE(showTab(u"الخزنات والمصروفات"_s), nullptr);
    // Read with no wait, while the answer is held back for 400 ms: a wait would let a button pass
    // that is enabled at first.
    EXPECT_FALSE(named<BusyButton>(u"transferButton"_s)->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return named<BusyButton>(u"transferButton"_s)->isEnabled(); }));
    // The table starts on a harness of its own, with none of the answers or requests of the part
    // above.
    restart();

    struct Case {
        const char* name;
        const char* tail;
        const char* answer;
    };
    // In the first case one account is active but an asset and the other is an expense account but
    // inactive, so a filter on only one of the two properties would let an account through.
    const std::vector<Case> cases = {
        {"every expense account inactive", "/accounts", R"({"data":[
            {"id":1,"code":"1100","name_ar":"الخزينة","type":"asset","is_active":true},
            {"id":3,"code":"5200","name_ar":"الكهرباء","type":"expense","is_active":false}]})"},
        {"no treasury", "/treasuries", R"({"data":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the tab is opened, because opening it is what loads the lists.
        server().queue(get, path(c.tail), Answer::json(json(c.answer)));
        openTab();
        QDialog* dialog = press(u"addExpenseButton"_s);
        EXPECT_EQ(dialog, nullptr);
        // A null dialog alone could also mean a button that never became enabled, so the end of
        // the action and the empty log are checked as well.
        ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(u"addExpenseButton"_s)->isBusy(); }));
        EXPECT_EQ(count(post, path("/expenses")), 0);
        restart();
    }
}

TEST_F(TreasuriesTabTest, DeletingAVoucherAsksFirstAndSendsOnce) {
    openTab();
    ASSERT_TRUE(shows(u"expenseList"_s));
    // The delay leaves the delete running while the second press is made.
    server().on(del, path("/expenses/31"), Answer::json(json(R"({"ok":true})")).after(300ms));
    ASSERT_TRUE(pressDelete(31));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"حذف سند المصروف؟"_s);
    // The row is busy from the moment the question opens, not only from the moment the delete is
    // sent.
    EXPECT_TRUE(vouchers()->isBusy(31, u"delete"_s));
    // Going back has to free the row and send nothing, otherwise the second round below could not
    // start.
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"backButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return !vouchers()->isBusy(31, u"delete"_s); }));
    EXPECT_EQ(count(del, path("/expenses/31")), 0);

    // The baseline for the reload: one GET more than this means the delete was answered and the
    // list asked for again.
    const qsizetype loaded = count(get, path("/expenses"));
    ASSERT_TRUE(pressDelete(31));
    question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, path("/expenses/31")) == 1; }));
    // A second press while the delete runs asks nothing and sends nothing.
    ASSERT_TRUE(pressDelete(31));
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    // By the time of the reload the first delete has been answered, so a second one from the extra
    // press would show in the count below.
    ASSERT_TRUE(waitUntil([&] { return count(get, path("/expenses")) > loaded; }));
    EXPECT_EQ(count(del, path("/expenses/31")), 1);
}

TEST_F(TreasuriesTabTest, ADeletedVoucherCannotBeDeletedAgainBeforeTheListReloads) {
    openTab();
    ASSERT_TRUE(shows(u"expenseList"_s));
    // The delete is answered at once; the list without the voucher comes 300 ms later.
    server().on(get, path("/expenses"),
                Answer::json(json(R"({"data":[
        {"id":30,"account_name":"الرواتب","amount":4000,"expense_no":30,
         "expense_date":"2026-12-01","treasury_name":"البنك الأهلي"}]})"))
                    .after(300ms));
    const qsizetype loaded = count(get, path("/expenses"));
    ASSERT_TRUE(pressDelete(31));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    // The log holds a request as soon as it arrives, while its answer is still 300 ms away, so
    // this wait ends inside the gap the test is about.
    ASSERT_TRUE(waitUntil([&] { return count(get, path("/expenses")) > loaded; }));

    // Answered, the list not yet in: the voucher's button stays busy and a press asks nothing.
    EXPECT_TRUE(vouchers()->isBusy(31, u"delete"_s));
    ASSERT_TRUE(pressDelete(31));
    // Should a question open after all, it is confirmed, so that the mistake shows up as a second
    // DELETE in the count below.
    if (QDialog* again = openDialog(view.get(), 100ms))
        click(findByName<QPushButton>(again, u"confirmButton"_s));
    ASSERT_TRUE(waitUntil([&] { return vouchers() && vouchers()->rows()->rowCount() == 1; }));
    EXPECT_EQ(count(del, path("/expenses/31")), 1);
    // Voucher 30 moves up into the row that 31 held. The busy mark belongs to the id and must not
    // pass to whichever voucher now has that place.
    EXPECT_FALSE(vouchers()->isBusy(30, u"delete"_s));
}

TEST_F(TreasuriesTabTest, AReloadDuringTheDeleteQuestionKeepsItsVoucher) {
    openTab();
    ASSERT_TRUE(shows(u"expenseList"_s));
    ASSERT_TRUE(pressDelete(31));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    // The reload answers with the vouchers in another order.
    server().on(get, path("/expenses"), Answer::json(json(R"({"data":[
        {"id":30,"account_name":"الرواتب","amount":4000,"expense_no":30,
         "expense_date":"2026-12-01","treasury_name":"البنك الأهلي"},
        {"id":31,"account_name":"الكهرباء","amount":"520","expense_no":"EX-031",
         "expense_date":"2026-12-14","treasury_name":"خزينة الاستقبال"}]})")));
    const qsizetype loaded = count(get, path("/expenses"));
    screen()->refresh();
    // The request is logged before its answer is drawn, so the wait also asks for key 30 in the
    // first row, which only the new order gives.
    ASSERT_TRUE(waitUntil([&] {
        return count(get, path("/expenses")) > loaded && vouchers() &&
               vouchers()->rows()->record(0).key == 30;
    }));
    EXPECT_TRUE(question->isVisible());
    // Voucher 31 was in the first row when the question opened and is now in the second. Both the
    // mark and the pending delete have to follow the id: going by row would delete 30.
    EXPECT_TRUE(vouchers()->isBusy(31, u"delete"_s));
    EXPECT_FALSE(vouchers()->isBusy(30, u"delete"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, path("/expenses/31")) == 1; }));
    EXPECT_EQ(count(del, path("/expenses/30")), 0);
    // The scripted list still holds 31 after the delete, so the mark has to end with the action
    // and not only when the voucher leaves the list.
    ASSERT_TRUE(waitUntil([&] { return !vouchers()->isBusy(31, u"delete"_s); }));
}

TEST_F(TreasuriesTabTest, AReloadDuringTheClosingDialogKeepsItsTreasury) {
    openTab();
    ASSERT_TRUE(click(named<QPushButton>(u"closeDayButton"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // The reload brings new balances, so the cards are built anew.
    server().on(get, path("/treasuries"), Answer::json(json(R"({"data":[
        {"id":5,"name":"خزينة الاستقبال","kind":"cash","balance":260},
        {"id":6,"name":"البنك الأهلي","kind":"bank","balance":15000}]})")));
    // A QPointer turns null when its widget is destroyed, which tells that the old card is gone. A
    // plain pointer would dangle and could not show this.
    QPointer<QPushButton> first = named<QPushButton>(u"closeDayButton"_s);
    screen()->refresh();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() && shows(u"treasuryCards"_s); }));
    EXPECT_TRUE(dialog->isVisible());
    // The rebuilt card's button waits for the closing that runs.
    auto* rebuilt = named<QPushButton>(u"closeDayButton"_s);
    EXPECT_FALSE(rebuilt->isEnabled());
    // Leaving through the dialog has to free the button that exists now, not the destroyed one the
    // closing was started from.
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return rebuilt->isEnabled(); }))
        << "a closing left after a reload frees the rebuilt card's button";
    EXPECT_EQ(count(post, path("/day-closings")), 0);
}

} // namespace
} // namespace zuvo::test
