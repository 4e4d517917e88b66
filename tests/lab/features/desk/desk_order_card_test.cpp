/*
 * Drives the desk card on an order's page through real clicks and checks both what it shows and
 * what it sends. A typical test signs in, sets the server's answers, opens an order, presses a
 * button, answers the dialog and then compares the request body. Counts of order and list loads
 * taken before a step tell whether that step caused a reload. Answers are often delayed so that
 * the busy state can be seen, and reloads are forced while a dialog is open to check that the
 * dialog and its request survive the rebuilt panel.
 */
#include "lab/features/desk/desk_order_card.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "lab/features/desk/desk_catalog.h"
#include "tests/lab/features/desk/desk_cards_fixture.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/ltr.h"
#include "ui/src/desk_extras/choice_chips.h"

#include <QtCore/QUrlQuery>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace zuvo::lab::test {
namespace {

// The request path of the catalogue; the answer itself is set by the tests that need it.
const QString kCatalog = u"/provider/12/lab-desk/catalog"_s;

class DeskOrderCardTest : public DeskCardsFixture {
protected:
    // Null means either that the button couldn't be clicked or that no dialog came up, so callers
    // assert on the result before using it.
    QDialog* press(const QString& button) {
        auto* b = find<QAbstractButton>(button);
        if (!click(b))
            return nullptr;
        return openDialog();
    }
    // Looks the button up again on every poll, because a reload replaces the panel and an old
    // pointer would no longer be the button on screen.
    bool idle(const QString& button) {
        return waitUntil([&] {
            auto* b = screen ? findByName<QAbstractButton>(screen, button) : nullptr;
            return b && b->isEnabled();
        });
    }
    // Empty when there is no error and also when there is no amount field.
    static QString fieldError(QDialog* dialog) {
        auto* field = findByName<FormField>(dialog, u"amount"_s);
        return field && field->error() ? *field->error() : QString();
    }
};

// Role and status must both fit. A doctor sees nothing on an accepted order, and an owner sees
// nothing on a pending, quoted or cancelled one.
TEST_F(DeskOrderCardTest, ShowsOnlyForTheDeskRolesAndOrdersInHandOrCompleted) {
    struct Case {
        const char* role;
        const char* status;
        bool shown;
    };
    const Case cases[] = {
        {"owner", "accepted", true},          {"manager", "preparing", true},
        {"receptionist", "dispatched", true}, {"cashier", "completed", true},
        {"technician", "accepted", true},     {"doctor", "accepted", false},
        {"delivery", "accepted", false},      {"owner", "pending", false},
        {"owner", "quoted", false},           {"owner", "cancelled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.status);
        signIn(c.role);
        open(deskOrder(7, c.status));
        EXPECT_EQ(panelShown(), c.shown);
        if (!c.shown) {
            // A hidden card is still in the widget tree, so the test asks for its visibility and
            // not for its absence.
            auto* panel = findByName<QWidget>(screen, u"deskOrderCard"_s);
            ASSERT_NE(panel, nullptr);
            EXPECT_FALSE(panel->isVisible());
        }
    }
}

// What is owed is the total less the company's share, the paid part and the pending part. With 200
// - 150 - 49.99 a remainder of 0.01 is still owed, while 0.004 counts as paid. For 100 - 80 - 40
// the result is -20, which is also shown as fully paid, and so is an order with no total.
TEST_F(DeskOrderCardTest, TheHeadingAndWhatIsStillOwed) {
    signIn();
    struct Case {
        const char* what;
        Json changes;
        QString heading;
        QString payment;
        QColor colour;
        bool payButton;
    };
    const Case cases[] = {
        {"a desk order, nothing paid", Json::object(), u"مسجّل من الشباك"_s,
         u"الباقي "_s + Fmt::money(300), Colors::warning, true},
        {"referred", Json{{"referred_by", "د. علي"}},
         u"مسجّل من الشباك · محوّل من "_s + rtl(u"د. علي"_s), u"الباقي "_s + Fmt::money(300),
         Colors::warning, true},
        {"the company and the paid part cover it",
         Json{{"total", 200}, {"company_share", 150}, {"paid_amount", 50}}, u"مسجّل من الشباك"_s,
         u"مدفوع بالكامل"_s, Colors::success, false},
        {"a piastre short", Json{{"total", 200}, {"company_share", 150}, {"paid_amount", 49.99}},
         u"مسجّل من الشباك"_s, u"الباقي "_s + Fmt::money(200 - 150 - 49.99), Colors::warning, true},
        {"exactly 0.004 left", Json{{"total", 0.004}}, u"مسجّل من الشباك"_s, u"مدفوع بالكامل"_s,
         Colors::success, false},
        {"pending counts, overpaid is paid",
         Json{{"total", 100}, {"paid_amount", 80}, {"pending_amount", 40}}, u"مسجّل من الشباك"_s,
         u"مدفوع بالكامل"_s, Colors::success, false},
        {"no total", Json{{"total", nullptr}}, u"مسجّل من الشباك"_s, u"مدفوع بالكامل"_s,
         Colors::success, false},
        {"from the app", Json{{"source", "app"}}, u"طلب من التطبيق"_s,
         u"الباقي "_s + Fmt::money(300), Colors::warning, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json order = deskOrder();
        // Lays the changes over the default order key by key. A null replaces the value and leaves
        // the key in place, which is how the case without a total is made.
        for (const auto& [key, value] : c.changes.items())
            order[key] = value;
        open(order);
        ASSERT_TRUE(panelShown());
        EXPECT_EQ(labelText(u"deskHeading"_s), c.heading);
        EXPECT_EQ(labelText(u"deskPayment"_s), c.payment);
        EXPECT_EQ(find<QLabel>(u"deskPayment"_s)->palette().color(QPalette::WindowText), c.colour);
        // The pay button isn't just disabled when nothing is owed; it isn't there.
        EXPECT_EQ(find(u"payButton"_s) != nullptr, c.payButton);
    }
    // Amounts that the default order lacks, each with a line of its own on the card.
    Json shares = deskOrder();
    shares["company_share"] = 100;
    shares["discount"] = 25.5;
    open(shares);
    EXPECT_EQ(labelText(u"deskCompanyShare"_s), u"على الشركة "_s + Fmt::money(100));
    EXPECT_EQ(labelText(u"deskDiscount"_s), u"خصم "_s + Fmt::money(25.5));
    // Back to the default order: both lines must be gone, not left over from the order before or
    // shown as zero.
    open(deskOrder());
    EXPECT_EQ(find(u"deskCompanyShare"_s), nullptr);
    EXPECT_EQ(find(u"deskDiscount"_s), nullptr);
}

// The source and the status decide the buttons. Adding tests ends once a desk order is completed,
// and an order from the app offers just payment and the receipt, without the visit card. Tests
// can't be removed when there is a single one left, or once the order is dispatched or completed.
TEST_F(DeskOrderCardTest, WhatEachOrderOffers) {
    signIn("cashier");
    struct Case {
        const char* what;
        const char* source;
        const char* status;
        int items;
        QStringList buttons;
        int removals;
        bool visit;
    };
    const Case cases[] = {
        {"desk, accepted",
         "desk",
         "accepted",
         2,
         {u"payButton"_s, u"receiptButton"_s, u"addTestsButton"_s, u"claimCodeButton"_s},
         2,
         true},
        {"desk, one test",
         "desk",
         "preparing",
         1,
         {u"payButton"_s, u"receiptButton"_s, u"addTestsButton"_s, u"claimCodeButton"_s},
         0,
         true},
        {"desk, dispatched",
         "desk",
         "dispatched",
         2,
         {u"payButton"_s, u"receiptButton"_s, u"addTestsButton"_s, u"claimCodeButton"_s},
         0,
         true},
        {"desk, completed",
         "desk",
         "completed",
         2,
         {u"payButton"_s, u"receiptButton"_s, u"claimCodeButton"_s},
         0,
         true},
        {"app", "app", "accepted", 2, {u"payButton"_s, u"receiptButton"_s}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json order = deskOrder(7, c.status);
        order["source"] = c.source;
        // Dropping index 1 leaves the first test alone on the order.
        if (c.items == 1)
            order["items"].erase(1);
        open(order);
        // Collected in child order and compared as a list, so the order of the buttons is checked
        // along with their presence. If the row is missing the list stays empty and the comparison
        // fails.
        QStringList names;
        if (QWidget* row = find(u"deskButtons"_s))
            for (auto* button : row->findChildren<QAbstractButton*>())
                names.append(button->objectName());
        EXPECT_EQ(names, c.buttons);
        const auto rows = screen->findChildren<QWidget*>(u"deskItem"_s);
        EXPECT_EQ(rows.size(), c.removals);
        if (c.removals) {
            EXPECT_EQ(labelTexts(u"deskItemName"_s),
                      (QStringList{rtl(u"CBC"_s), rtl(u"سكر صائم"_s)}));
        }
        EXPECT_EQ(find(u"deskVisitCard"_s) != nullptr, c.visit);
    }
    // Belongs to the order opened last, the one from the app.
    auto* pay = find<BusyButton>(u"payButton"_s);
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->label(), u"تحصيل"_s);
}

// The dialog proposes what is still owed, 300 - 99.5 = 200.50, refuses bad amounts without
// closing, and sends a good one a single time.
TEST_F(DeskOrderCardTest, PayingChecksTheAmountThenSendsItWithTheMethodOnceAndReloads) {
    signIn();
    Json order = deskOrder();
    order["paid_amount"] = 99.5;
    open(order);
    // The delay leaves time to look at the busy button before the answer arrives.
    server().on(u"POST"_s, orderPath(7, u"desk-pay"_s), Answer::json(Json::object()).after(300ms));
    QDialog* dialog = press(u"payButton"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"تحصيل"_s);
    QLineEdit* amount = findByName<FormField>(dialog, u"amount"_s)->input();
    // Proposed once the dialog shows.
    ASSERT_TRUE(waitUntil([&] { return amount->text() == u"200.50"_s; }));
    auto* methods = findByName<ChoiceChips>(dialog, u"methods"_s);
    ASSERT_NE(methods, nullptr);
    // Cash is chosen beforehand, so a payment can be confirmed without touching the chips.
    EXPECT_EQ(methods->selected(), u"cash"_s);
    QStringList labels;
    for (const QString& key : {u"cash"_s, u"card"_s, u"instapay"_s, u"wallet"_s, u"bank"_s})
        labels.append(methods->chip(key)->text());
    EXPECT_EQ(labels,
              (QStringList{u"نقدًا"_s, u"بطاقة"_s, u"إنستاباي"_s, u"محفظة"_s, u"تحويل بنكي"_s}));
    auto* confirm = findByText<QPushButton>(dialog, u"استلمت"_s);

    struct Refusal {
        QString typed;
        QString error;
    };
    // Blank text is told apart from a wrong amount. "1e3" is refused although many number parsers
    // would read it as 1000.
    const Refusal refusals[] = {{u""_s, u"اكتب المبلغ."_s},
                                {u"   "_s, u"اكتب المبلغ."_s},
                                {u"0"_s, u"اكتب مبلغ صحيح أكبر من صفر."_s},
                                {u"-5"_s, u"اكتب مبلغ صحيح أكبر من صفر."_s},
                                {u"خمسين"_s, u"اكتب مبلغ صحيح أكبر من صفر."_s},
                                {u"1e3"_s, u"اكتب مبلغ صحيح أكبر من صفر."_s}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.typed.toStdString());
        amount->setText(r.typed);
        ASSERT_TRUE(click(confirm));
        EXPECT_EQ(fieldError(dialog), r.error);
        // The dialog has to stay open, since the next case types into the same field.
        EXPECT_TRUE(dialog->isVisible());
    }
    // Typing clears the message.
    ASSERT_TRUE(typeText(amount, u"١٥٠"_s));
    EXPECT_EQ(fieldError(dialog), QString());
    ASSERT_TRUE(click(methods->chip(u"instapay"_s)));
    // Counted just before confirming, so that loads from opening the page aren't taken for the
    // reload.
    const qsizetype orders = orderLoads();
    const qsizetype lists = listLoads();
    ASSERT_TRUE(click(confirm));
    // Waiting for exactly one request also shows that the refused amounts sent nothing: an earlier
    // request would push the count past one.
    ASSERT_TRUE(waitUntil([&] { return sent(u"POST"_s, u"desk-pay"_s).size() == 1; }));
    // The Arabic digits typed above arrive as the plain number 150.0.
    EXPECT_EQ(sent(u"POST"_s, u"desk-pay"_s).front().body,
              QByteArray(R"({"amount":150.0,"method":"instapay"})"));
    // Busy until the answer: presses open nothing more.
    auto* pay = find<BusyButton>(u"payButton"_s);
    ASSERT_NE(pay, nullptr);
    EXPECT_TRUE(pay->isBusy());
    QTest::mouseClick(pay, Qt::LeftButton);
    // Waits 100 ms for a dialog that must not come, well within the 300 ms before the answer.
    EXPECT_EQ(test::openDialog(window.get(), 100ms), nullptr);
    ASSERT_TRUE(reloadedSince(orders, lists));
    EXPECT_EQ(sent(u"POST"_s, u"desk-pay"_s).size(), 1);
}

// Going back and being refused by the server end differently: the first leaves the order as
// loaded, the second shows the server's message and loads it again.
TEST_F(DeskOrderCardTest, ACancelledPaymentSendsNothingAndAFailedOneStillReloads) {
    signIn();
    open(deskOrder());
    const qsizetype orders = orderLoads();
    QDialog* dialog = press(u"payButton"_s);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رجوع"_s)));
    // The button is enabled again once the cancelled payment has run its course, so the checks
    // below don't look too early.
    ASSERT_TRUE(idle(u"payButton"_s));
    EXPECT_TRUE(sent(u"POST"_s, u"desk-pay"_s).isEmpty());
    EXPECT_EQ(orderLoads(), orders);

    server().on(u"POST"_s, orderPath(7, u"desk-pay"_s),
                Answer::json(Json{{"message", "الخزنة مقفولة"}}, 422));
    // The order count from the start still serves as the baseline, because the cancelled payment
    // is shown above to load nothing.
    const qsizetype lists = listLoads();
    dialog = press(u"payButton"_s);
    ASSERT_NE(dialog, nullptr);
    auto* amount = findByName<FormField>(dialog, u"amount"_s)->input();
    // The proposal is filled in after the dialog opens; confirming sooner could find an empty
    // field.
    ASSERT_TRUE(waitUntil([&] { return amount->text() == u"300.00"_s; }));
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"استلمت"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"الخزنة مقفولة"_s; }));
    EXPECT_EQ(sent(u"POST"_s, u"desk-pay"_s).front().body,
              QByteArray(R"({"amount":300.0,"method":"cash"})"));
    ASSERT_TRUE(reloadedSince(orders, lists));
}

// Of six catalogue entries three are offered. CBC is on the order already, and one test and one
// panel have no price. Panels come before tests.
TEST_F(DeskOrderCardTest, AddingOffersPricedCatalogueRowsNotOnTheOrderAndSendsTheTickedIds) {
    signIn();
    server().on(u"GET"_s, kCatalog, Answer::json(Json::parse(R"({
        "tests":[{"id":1,"name":"CBC","price":80},{"id":2,"name":"TSH","price":"150"},
                 {"id":3,"name":"بدون سعر"},{"id":4,"name":"Ferritin","price":220.5}],
        "panels":[{"id":9,"name":"باقة الغدة","price":400},{"id":10,"name":"باقة فارغة"}],
        "companies":[]})")));
    // Delayed so that the button can be seen disabled while the request is under way.
    server().on(u"POST"_s, orderPath(7, u"tests"_s), Answer::json(Json::object()).after(200ms));
    open(deskOrder());
    QDialog* dialog = press(u"addTestsButton"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"أضف تحاليل"_s);
    EXPECT_EQ(dialog->width(), 420);
    QStringList rows;
    for (auto* box : dialog->findChildren<QCheckBox*>())
        rows.append(box->text());
    EXPECT_EQ(rows, (QStringList{rtl(u"باقة الغدة"_s), rtl(u"TSH"_s), rtl(u"Ferritin"_s)}));
    QStringList prices;
    for (auto* label : dialog->findChildren<QLabel*>(u"candidatePrice"_s))
        prices.append(label->text());
    // Prices are shown without padding: the string "150" and the number 400 look alike, and 220.5
    // keeps its single decimal.
    EXPECT_EQ(prices, (QStringList{ltr(u"400"_s), ltr(u"150"_s), ltr(u"220.5"_s)}));

    // Index 0 is the panel, 1 is TSH and 2 is Ferritin, in the order of the rows checked above.
    const auto boxes = dialog->findChildren<QCheckBox*>();
    // Ticked in this order; Ferritin ticked and unticked again.
    for (int index : {2, 1, 0, 2, 2})
        ASSERT_TRUE(click(boxes[index]));
    const qsizetype orders = orderLoads();
    const qsizetype lists = listLoads();
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"أضف"_s)));
    ASSERT_TRUE(waitUntil([&] { return sent(u"POST"_s, u"tests"_s).size() == 1; }));
    // Ferritin is clicked three times, on, off and on, so it ends up ticked. The first tick was
    // Ferritin's, yet its id 4 follows 2, so the ids don't keep the order of first ticks. Panel
    // ids travel in a list of their own.
    EXPECT_EQ(sent(u"POST"_s, u"tests"_s).front().body,
              QByteArray(R"({"test_ids":[2,4],"panel_ids":[9]})"));
    EXPECT_FALSE(find<QAbstractButton>(u"addTestsButton"_s)->isEnabled());
    ASSERT_TRUE(reloadedSince(orders, lists));

    // Nothing ticked: nothing sent, nothing reloaded.
    ASSERT_TRUE(idle(u"addTestsButton"_s));
    // Counted after the button is idle again, so that the reload from the first round isn't mixed
    // in.
    const qsizetype before = orderLoads();
    dialog = press(u"addTestsButton"_s);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"أضف"_s)));
    // Confirming without a tick ends like a cancel, and waiting for the button shows that the
    // action is over before the counts are compared.
    ASSERT_TRUE(idle(u"addTestsButton"_s));
    EXPECT_EQ(sent(u"POST"_s, u"tests"_s).size(), 1);
    EXPECT_EQ(orderLoads(), before);
}

// Two different answers tell the sources apart: TSH comes from the catalogue already held, while
// Ferritin would show up if the card asked the server again.
TEST_F(DeskOrderCardTest, AddingOffersTheCatalogueTheDeskHoldsWithoutAskingAgain) {
    signIn();
    server().on(u"GET"_s, kCatalog,
                Answer::json(Json::parse(R"({"tests":[{"id":4,"name":"TSH","price":150}]})")));
    // Stands in for an open desk. The subscription is a local and so keeps listening until the
    // test ends.
    const kit::Subscription desk =
        container().listen(desk_screen::catalogProvider, nullptr, [](const auto&) {});
    // Must finish before the answer is replaced below, or the held catalogue could be the second
    // one.
    ASSERT_EQ(runTask(container().future(desk_screen::catalogProvider)).tests.size(), 1);
    server().on(u"GET"_s, kCatalog,
                Answer::json(Json::parse(R"({"tests":[{"id":5,"name":"Ferritin","price":220}]})")));
    open(deskOrder());
    QDialog* dialog = press(u"addTestsButton"_s);
    ASSERT_NE(dialog, nullptr);
    QStringList rows;
    for (auto* box : dialog->findChildren<QCheckBox*>())
        rows.append(box->text());
    EXPECT_EQ(rows, QStringList{rtl(u"TSH"_s)});
    EXPECT_EQ(server().requestsTo(u"GET"_s, kCatalog).size(), 1);
}

// The catalogue is fetched before any dialog is shown, so a failure leaves just the server's
// message and a button that can be pressed again.
TEST_F(DeskOrderCardTest, AFailedCatalogueIsShownAndNoDialogOpens) {
    signIn();
    server().on(u"GET"_s, kCatalog, Answer::json(Json{{"message", "الكتالوج مش متاح"}}, 500));
    open(deskOrder());
    ASSERT_TRUE(click(find<QAbstractButton>(u"addTestsButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"الكتالوج مش متاح"_s; }));
    EXPECT_TRUE(noDialogOpen());
    ASSERT_TRUE(idle(u"addTestsButton"_s));
}

// The code is made on the server as soon as the button is pressed. The reload waits until the
// dialog is closed, and sharing the code neither closes the dialog nor triggers the reload.
TEST_F(DeskOrderCardTest, TheClaimCodeShowsUntilClosedAndOnlyThenTheOrderReloads) {
    signIn();
    server().on(u"POST"_s, orderPath(7, u"claim-code"_s),
                Answer::json(Json::parse(R"({"data":{"code":"K7Q2M9"}})")));
    open(deskOrder());
    const qsizetype orders = orderLoads();
    QDialog* dialog = press(u"claimCodeButton"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"كود المريض"_s);
    // This request carries no body at all, not even an empty object.
    EXPECT_EQ(sent(u"POST"_s, u"claim-code"_s).front().body, QByteArray());
    auto* code = findByName<QLabel>(dialog, u"claimCode"_s);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), u"K7Q2M9"_s);
    EXPECT_EQ(code->font().pixelSize(), 26);
    EXPECT_TRUE(code->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Still disabled while the code is on show, so a second code can't be asked for from behind
    // the dialog.
    EXPECT_FALSE(find<QAbstractButton>(u"claimCodeButton"_s)->isEnabled());

    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"واتساب"_s)));
    ASSERT_EQ(opener->opened.size(), 1);
    const QUrl link = opener->opened.front();
    // The link is compared in two parts, first without its query and then the message alone. Full
    // decoding lets the message be written here as plain Arabic text.
    EXPECT_EQ(link.toString(QUrl::RemoveQuery), u"https://wa.me/201001234567"_s);
    EXPECT_EQ(QUrlQuery(link).queryItemValue(u"text"_s, QUrl::FullyDecoded),
              u"نتايجك من المعمل على تطبيق زوفو. الكود: K7Q2M9"_s);
    EXPECT_TRUE(dialog->isVisible());
    // Gives a reload that was wrongly queued the chance to start before the loads are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(orderLoads(), orders);

    const qsizetype lists = listLoads();
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تمام"_s)));
    ASSERT_TRUE(reloadedSince(orders, lists));

    // Without a phone there is no WhatsApp.
    Json noPhone = deskOrder();
    // Removes the key entirely, so the card meets a missing phone and not an empty one.
    noPhone.erase("contact_phone");
    open(noPhone);
    dialog = press(u"claimCodeButton"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(findByText<QPushButton>(dialog, u"واتساب"_s), nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تمام"_s)));
}

// A refused code still loads the order again, although nothing was made and no dialog is ever
// shown.
TEST_F(DeskOrderCardTest, AFailedClaimCodeIsShownAndReloads) {
    signIn();
    server().on(u"POST"_s, orderPath(7, u"claim-code"_s),
                Answer::json(Json{{"message", "المريض مربوط بالفعل"}}, 409));
    open(deskOrder());
    const qsizetype orders = orderLoads();
    const qsizetype lists = listLoads();
    ASSERT_TRUE(click(find<QAbstractButton>(u"claimCodeButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownMessage() == u"المريض مربوط بالفعل"_s; }));
    ASSERT_TRUE(reloadedSince(orders, lists));
    EXPECT_TRUE(noDialogOpen());
}

// The question names the test and warns that the total will drop. Going back sends nothing;
// confirming deletes item 72, the second test on the order.
TEST_F(DeskOrderCardTest, RemovingATestAsksFirstThenDeletesItAndReloads) {
    signIn();
    server().on(u"DELETE"_s, orderPath(7, u"tests/72"_s), Answer::json(Json::object()));
    open(deskOrder());
    const auto removes = screen->findChildren<QToolButton*>(u"removeTestButton"_s);
    ASSERT_EQ(removes.size(), 2);
    EXPECT_EQ(removes[1]->toolTip(), u"احذف التحليل"_s);

    // "رجوع": nothing.
    const qsizetype orders = orderLoads();
    ASSERT_TRUE(click(removes[1]));
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"حذف "_s + rtl(u"سكر صائم"_s) + u"؟"_s);
    EXPECT_EQ(findByName<QLabel>(dialog, u"message"_s)->text(), u"سيُخصَم من الإجمالي."_s);
    // Asked once however often it is pressed.
    EXPECT_FALSE(removes[1]->isEnabled());
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رجوع"_s)));
    // The same pointer can still be used because going back reloads nothing, so the panel hasn't
    // been rebuilt.
    ASSERT_TRUE(waitUntil([&] { return removes[1]->isEnabled(); }));
    EXPECT_TRUE(sent(u"DELETE"_s, u"tests/72"_s).isEmpty());
    EXPECT_EQ(orderLoads(), orders);

    // The order count taken before the first question is still right, as the cancelled removal
    // left it unchanged.
    const qsizetype lists = listLoads();
    ASSERT_TRUE(click(removes[1]));
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"احذف"_s)));
    ASSERT_TRUE(waitUntil([&] { return sent(u"DELETE"_s, u"tests/72"_s).size() == 1; }));
    ASSERT_TRUE(reloadedSince(orders, lists));
}

// The panel that opened a dialog is replaced while the dialog is still open. The dialog must stay,
// its answer must go out a single time, and the new panel's button must stay disabled until the
// whole action is over. The server refuses each action, so the message shown proves that the
// outcome is still reported after the rebuild.
TEST_F(DeskOrderCardTest, AReloadDuringADialogKeepsItAndWhatIsConfirmedIsSentOnce) {
    signIn();
    server().on(u"GET"_s, kCatalog,
                Answer::json(Json::parse(R"({"tests":[{"id":4,"name":"TSH","price":150}]})")));
    struct Case {
        const char* what;
        QString button; // the first of that name
        QString verb;
        QString action;
        // Answers the dialog, shown all along; false when something was missing.
        std::function<bool(QDialog*)> confirm;
        // The exact bytes expected: a removal sends an empty body, while a handover sends an empty
        // object.
        QByteArray body;
    };
    const Case cases[] = {
        {"payment", u"payButton"_s, u"POST"_s, u"desk-pay"_s,
         [](QDialog* d) {
             return typeText(findByName<FormField>(d, u"amount"_s)->input(), u"50"_s) &&
                    click(findByText<QPushButton>(d, u"استلمت"_s));
         },
         R"({"amount":50.0,"method":"cash"})"},
        {"added tests", u"addTestsButton"_s, u"POST"_s, u"tests"_s,
         [](QDialog* d) {
             return click(d->findChild<QCheckBox*>(u"testTick"_s)) &&
                    click(findByText<QPushButton>(d, u"أضف"_s));
         },
         R"({"test_ids":[4],"panel_ids":[]})"},
        {"removal",
         u"removeTestButton"_s,
         u"DELETE"_s,
         u"tests/71"_s,
         [](QDialog* d) { return click(findByText<QPushButton>(d, u"احذف"_s)); },
         {}},
        {"handover", u"handoverButton"_s, u"POST"_s, u"handover"_s,
         [](QDialog* d) { return click(findByText<QPushButton>(d, u"تم التسليم"_s)); }, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text differs per case, so a message left on screen by the case before can't satisfy
        // the wait below.
        const QString refusal = u"رفض: "_s + QString::fromUtf8(c.what);
        server().on(c.verb, orderPath(7, c.action),
                    Answer::json(Json{{"message", refusal.toStdString()}}, 422).after(200ms));
        open(deskOrder());
        QDialog* dialog = press(c.button);
        ASSERT_NE(dialog, nullptr);
        // Turns null if a reload deletes the dialog, which a plain pointer wouldn't reveal.
        const QPointer<QDialog> guard(dialog);
        reloadChanged(deskOrder());
        // The dialog stays open, and the rebuilt panel's button waits for it.
        ASSERT_TRUE(guard && dialog->isVisible());
        // Searched by name on each poll, since the button that was pressed belongs to the old
        // panel.
        EXPECT_TRUE(waitUntil([&] {
            auto* b = screen ? findByName<QAbstractButton>(screen, c.button) : nullptr;
            return b && !b->isEnabled();
        }));
        // The second reload replaces a panel that never opened the dialog itself, so it tests more
        // than the first one does.
        reloadChanged(deskOrder());
        ASSERT_TRUE(guard && dialog->isVisible());

        // Counted after the forced reloads, so that they aren't taken for the one that follows the
        // answer.
        const qsizetype orders = orderLoads();
        const qsizetype lists = listLoads();
        ASSERT_TRUE(c.confirm(dialog));
        ASSERT_TRUE(waitUntil([&] { return shownMessage() == refusal; }));
        const auto requests = sent(c.verb, c.action);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.front().body, c.body);
        if (c.button != u"handoverButton"_s) { // a failed handover changes nothing to reload
            ASSERT_TRUE(reloadedSince(orders, lists));
        }
        // The new panel's button is released only when the action started on the old one has
        // ended.
        ASSERT_TRUE(idle(c.button));
        // Counted again at the end to catch a request repeated by the rebuilt panel.
        EXPECT_EQ(sent(c.verb, c.action).size(), 1);
    }
}

// Here the rebuild happens earlier than in the test above, while the request is still running and
// no dialog exists yet. The code must not be lost, because the server has made it by then.
TEST_F(DeskOrderCardTest, AClaimCodeMadeDuringAReloadIsShownAndItsDialogOutlivesTheNext) {
    signIn();
    server().on(u"POST"_s, orderPath(7, u"claim-code"_s),
                Answer::json(Json::parse(R"({"data":{"code":"K7Q2M9"}})")).after(300ms));
    open(deskOrder());
    ASSERT_TRUE(click(find<QAbstractButton>(u"claimCodeButton"_s)));
    // Makes sure the request has left before the panel is replaced; otherwise the reload could
    // come first and test something else.
    ASSERT_TRUE(waitUntil([&] { return sent(u"POST"_s, u"claim-code"_s).size() == 1; }));
    // Rebuilt while the server makes the code.
    reloadChanged(deskOrder());
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const QPointer<QDialog> guard(dialog);
    EXPECT_EQ(findByName<QLabel>(dialog, u"claimCode"_s)->text(), u"K7Q2M9"_s);
    // This time the reload meets an open dialog, which must stay with its code.
    reloadChanged(deskOrder());
    ASSERT_TRUE(guard && dialog->isVisible());
    const qsizetype orders = orderLoads();
    const qsizetype lists = listLoads();
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تمام"_s)));
    ASSERT_TRUE(reloadedSince(orders, lists));
    // Neither rebuild asked for another code.
    EXPECT_EQ(sent(u"POST"_s, u"claim-code"_s).size(), 1);
}

// The address to open comes from the server's answer. The button is disabled until that answer is
// handled, and the order stays as loaded.
TEST_F(DeskOrderCardTest, TheReceiptOpensItsLinkAndReloadsNothing) {
    signIn();
    server().on(u"POST"_s, orderPath(7, u"receipt-link"_s),
                Answer::json(Json{{"url", "https://print.example/r/7"}}).after(200ms));
    open(deskOrder());
    const qsizetype orders = orderLoads();
    auto* receipt = find<QAbstractButton>(u"receiptButton"_s);
    ASSERT_TRUE(click(receipt));
    EXPECT_FALSE(receipt->isEnabled());
    // The link is opened before the button is enabled again, so after this wait the opener can be
    // checked directly.
    ASSERT_TRUE(idle(u"receiptButton"_s));
    EXPECT_EQ(sent(u"POST"_s, u"receipt-link"_s).size(), 1);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.front().toString(), u"https://print.example/r/7"_s);
    EXPECT_EQ(orderLoads(), orders);
}

} // namespace
} // namespace zuvo::lab::test
