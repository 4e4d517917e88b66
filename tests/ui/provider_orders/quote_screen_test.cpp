/*
 * Drives the screen on which a provider prices a patient's order, through its widgets and a test
 * server, from typed text to the JSON that is posted. A test builds an order as JSON, opens it,
 * works on the line cards, the fee, the contract choice and the note, then reads sums from the
 * editor or requests from the server. Tables of rows share one fixture, so their loops call
 * reset() before open(). A row's action is a lambda because the widgets it looks up exist only
 * once its order is open.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "tests/support/core/json_text.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/provider_orders/quote_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <functional>

namespace zuvo::test {
namespace {

// UTF-8 text that goes into the order JSON and the expected bodies as it is; q() makes a QString
// of it for comparing with a widget's text.
const char* const kBlood = "صورة دم كاملة";
const char* const kSugar = "سكر صائم";

// A pending laboratory order of two unpriced tests, the second one twice.
Json labOrder(const char* fulfilment = "home_visit") {
    // The second item has quantity 2, so a price of 120 on the first line and 40 on the second
    // gives 120 + 2 * 40 = 200.
    Json o = orderJson(kOrder);
    // This value decides whether a fee counts: a "branch_visit" hides the fee field, leaves the
    // fee out of the total and out of the posted body.
    o["fulfilment"] = fulfilment;
    o["items"] = Json::array({itemJson(1, kBlood), itemJson(2, kSugar, std::nullopt, 2)});
    return o;
}

// Both arguments are taken by value, so a shared order such as "contracted" can be extended again
// without changing the first copy.
Json withContract(Json order, Json contract) {
    order["contract"] = std::move(contract);
    return order;
}

// Used only in failure messages, where a request without a JSON body must still print something.
std::string dump(const std::optional<Json>& json) {
    return json ? json->dump() : std::string("(no JSON)");
}

class QuoteScreenTest : public QuoteFixture {
protected:
    // Works as a switch: a second call on the same line would make it available again. An
    // unavailable line counts 0 and needs no price.
    bool toggleAvailable(std::size_t line) { return click(button(card(line), u"availableChip"_s)); }
    // A fatal assertion inside this helper ends only the helper, so the calling test carries on
    // after a failed click.
    void send() { ASSERT_TRUE(click(sendButton())); }
};

// The fee stays outside the contract sums. For 10/50: the lines give 200, the discount is 10% of
// 200 = 20, the cover is 50% of the remaining 180 = 90, and the fee of 30 is added to the total
// only, giving 230. The patient is left with 230 - 20 - 90 = 120.
TEST_F(QuoteScreenTest, TheTotalsFollowTheLinesTheFeeAndTheContractDecision) {
    struct Row {
        const char* name;
        Json order;
        std::vector<QString> prices; // typed into the lines, in order
        // Indexes of the line cards to switch off after the prices are typed.
        std::vector<std::size_t> unavailable;
        std::optional<QString> fee; // typed into the fee field
        const char* decision;       // nullptr: none
        // The total includes the fee; the patient's part is not listed because the loop derives it
        // from these three.
        double total, discount, cover;
    };
    const Json d10c50 = contractJson(10, 50);
    const std::vector<QString> worth200 = {u"120"_s, u"40"_s};
    // Text that does not read as a number counts as 0 in the sums: the fee "abc" leaves 200, and a
    // first price with the Arabic decimal separator leaves 2 * 40 + 30 = 110. An unavailable
    // second line leaves 120 + 30 = 150. Discount and cover stay 0 unless a pending contract has
    // been accepted.
    const Row rows[] = {
        {"accept 10/50",
         withContract(labOrder(), d10c50),
         worth200,
         {},
         u"30"_s,
         "accept",
         230,
         20,
         90},
        {"reject", withContract(labOrder(), d10c50), worth200, {}, u"30"_s, "reject", 230, 0, 0},
        {"no decision",
         withContract(labOrder(), d10c50),
         worth200,
         {},
         u"30"_s,
         nullptr,
         230,
         0,
         0},
        {"accept 10/0",
         withContract(labOrder(), contractJson(10, 0)),
         worth200,
         {},
         u"30"_s,
         "accept",
         230,
         20,
         0},
        {"percentages as text",
         withContract(labOrder(), contractJson("10", "50")),
         worth200,
         {},
         u"30"_s,
         "accept",
         230,
         20,
         90},
        {"missing percentages",
         withContract(labOrder(), contractJson(Json(), Json())),
         worth200,
         {},
         u"30"_s,
         "accept",
         230,
         0,
         0},
        {"contract not pending",
         withContract(labOrder(), contractJson(10, 50, "accepted")),
         worth200,
         {},
         u"30"_s,
         nullptr,
         230,
         0,
         0},
        {"branch visit ignores the fee",
         [] {
             Json o = labOrder("branch_visit");
             // The record carries a fee although the visit is at the branch; the expected total of
             // 200 shows that it is not added.
             o["delivery_fee"] = 30;
             return o;
         }(),
         worth200,
         {},
         std::nullopt,
         nullptr,
         200,
         0,
         0},
        {"fee prefilled from the order",
         [] {
             Json o = labOrder();
             // No fee is typed in this row, so the 225 can only come from the field being filled
             // with the record's 25.
             o["delivery_fee"] = 25;
             return o;
         }(),
         worth200,
         {},
         std::nullopt,
         nullptr,
         225,
         0,
         0},
        {"fee that does not read", labOrder(), worth200, {}, u"abc"_s, nullptr, 200, 0, 0},
        {"unavailable line", labOrder(), worth200, {1}, u"30"_s, nullptr, 150, 0, 0},
        {"Arabic-Indic digits", labOrder(), {u"١٢٠"_s, u"٤٠"_s}, {}, u"٣٠"_s, nullptr, 230, 0, 0},
        {"Arabic decimal separator",
         labOrder(),
         {u"١٢٫٥"_s, u"40"_s},
         {},
         u"30"_s,
         nullptr,
         110,
         0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without a fresh start, the prices and the decision of the row before could leak into
        // this one.
        reset();
        open(row.order);
        ASSERT_NE(editor(), nullptr);
        // Prices are typed before any line is switched off, because switching a line off disables
        // its price field.
        for (std::size_t i = 0; i < row.prices.size(); ++i) {
            ASSERT_TRUE(price(i, row.prices[i]));
        }
        for (std::size_t i : row.unavailable) {
            ASSERT_TRUE(toggleAvailable(i));
        }
        // An absent fee leaves the field as the order filled it, which differs from typing an
        // empty text.
        if (row.fee) {
            ASSERT_TRUE(typeText(fee(), *row.fee));
        }
        if (row.decision) {
            ASSERT_TRUE(choose(row.decision));
        }

        EXPECT_DOUBLE_EQ(editor()->total(), row.total);
        EXPECT_DOUBLE_EQ(editor()->discount(), row.discount);
        EXPECT_DOUBLE_EQ(editor()->cover(), row.cover);
        // The same subtraction the screen has to show, so an error in how the three figures are
        // combined appears even when each figure is right.
        const double patient = row.total - row.discount - row.cover;
        EXPECT_EQ(shownText(u"patientAmount"_s), Fmt::money(patient));
        // Either amount is enough to show the row. Accepting 10/0 gives a cover of 0 and a
        // discount of 20, so the row is there and reads as zero money rather than being empty.
        const bool coverRow = row.cover > 0 || row.discount > 0;
        EXPECT_EQ(shownText(u"coverAmount"_s), coverRow ? Fmt::money(row.cover) : QString());
    }
}

TEST_F(QuoteScreenTest, TheContractCardShowsWhileTheContractIsPending) {
    Json contract = contractJson(10, 50);
    open(withContract(labOrder(), contract));
    // This local hides the fixture's card() function for the rest of the test, so line cards
    // cannot be looked up by index here.
    auto* card = findByName<QWidget>(editor(), u"contractCard"_s);
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_EQ(shownText(u"contractName"_s), u"على تعاقد: "_s + rtl(u"شركة النيل"_s));
    // The invisible characters are Unicode isolates: U+2066 keeps the membership number left to
    // right, U+2067 keeps the grade right to left, and U+2069 ends each. Without them "A-17" could
    // be reordered inside the Arabic sentence.
    EXPECT_EQ(shownText(u"contractDetail"_s),
              u"رقم العضوية \u2066A-17\u2069 · \u2067ممتاز\u2069 · خصم 10% · تحمّل 50%"_s);
    EXPECT_EQ(fee()->text(), u"0"_s) << "an order without a fee starts from 0";

    // A newer record without the grade; the reason field shows only under "reject".
    contract.erase("grade");
    // A fraction has to be printed as 12.5%, while the whole 10 above is printed without decimals.
    contract["discount_percent"] = 12.5;
    // The new record must be in place before the refresh, or the reload would fetch the old one
    // again.
    serve(withContract(labOrder(), contract));
    refreshProviderOrders(container());
    // editor() is asked again on each poll, since the reload is asynchronous; the labels are read
    // only after the editor holds the new contract.
    ASSERT_TRUE(waitUntil([&] { return editor() && editor()->order().contract == contract; }));
    EXPECT_EQ(shownText(u"contractDetail"_s),
              u"رقم العضوية \u2066A-17\u2069 · خصم 12.5% · تحمّل 50%"_s);
    EXPECT_FALSE(reason()->isVisible());
    ASSERT_TRUE(choose("reject"));
    EXPECT_TRUE(reason()->isVisible());
    EXPECT_EQ(reason()->maxLength(), 200);
}

// A check's message must not cover the send button the user is about to press again.
TEST_F(QuoteScreenTest, ACheckMessageShowsAboveTheSendButton) {
    // An order without items opens with one blank line, so sending fails at the name check at once
    // and brings up a message.
    open(orderJson(kOrder));
    send();
    MessageBar* bar = MessageBar::of(view.get());
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->text(), u"يجب أن يكون لكل صنف اسم."_s);
    const QWidget* window = view->window();
    // The panel's position is relative to its parent widget, so it is mapped into the window
    // before it is compared with the bar. QRect::bottom() is the last row inside the bar, so a bar
    // that ends right at the panel gives panelTop - 1.
    const int panelTop = findByName(editor(), u"quotePanel"_s)->mapTo(window, QPoint(0, 0)).y();
    EXPECT_LE(bar->geometry().bottom(), panelTop);
}

TEST_F(QuoteScreenTest, TheNoteKeepsAtMost500Characters) {
    open(labOrder());
    // The text has 499 + 1 + 3 = 503 characters. The line break counts as one, so it is the 500th
    // and the three letters after it are cut.
    note()->setPlainText(QString(499, u'a') + u"\nbcd"_s);
    EXPECT_EQ(note()->toPlainText(), QString(499, u'a') + u"\n"_s);
    // Exactly 500 is still allowed and must not lose its last character.
    note()->setPlainText(QString(500, u'z'));
    EXPECT_EQ(note()->toPlainText().size(), 500);
}

// Several rows break more than one rule at once, and the message shows which check comes first: a
// missing name before a missing price, a price before the contract decision, and the decision and
// the rejection reason before the fee. A check that is moved in the screen's code shows up here as
// a different message.
TEST_F(QuoteScreenTest, SendingStopsAtTheFirstFailingCheckAndSendsNothing) {
    struct Row {
        const char* name;
        Json order;
        std::function<void()> act;
        QString message;
    };
    const Json contracted = withContract(labOrder(), contractJson(10, 50));
    // Gives both lines a valid price, so that the rows using it get past the price check and fail
    // at a later one.
    const auto priced = [this] {
        ASSERT_TRUE(price(0, u"120"_s));
        ASSERT_TRUE(price(1, u"40"_s));
    };
    const Row rows[] = {
        {"order without items",
         [] {
             Json o = orderJson(kOrder);
             o["fulfilment"] = "home_visit";
             return o;
         }(),
         [this] {
             // The editor puts in a blank line of its own when the record has no items, and shows
             // a hint with it.
             ASSERT_EQ(cards().size(), 1u);
             EXPECT_FALSE(shownText(u"quoteHint"_s).isEmpty());
         },
         u"يجب أن يكون لكل صنف اسم."_s},
        {"a blank line among priced ones", contracted,
         [&] {
             // The added line lacks both a name and a price; the message about the name has to
             // win.
             priced();
             ASSERT_TRUE(click(button(editor(), u"addLineButton"_s)));
         },
         u"يجب أن يكون لكل صنف اسم."_s},
        {"no available line", contracted,
         [this] {
             ASSERT_TRUE(toggleAvailable(0));
             ASSERT_TRUE(toggleAvailable(1));
         },
         u"يجب أن يكون هناك صنف متاح على الأقل، أو ارفض الطلب."_s},
        {"the first unpriced line, before the contract", contracted,
         [this] { ASSERT_TRUE(price(0, u"120"_s)); }, u"اكتب سعر سكر صائم."_s},
        {"a negative price", contracted,
         [this] {
             // Only the first line is wrong, so the message must name that line and not the
             // second.
             ASSERT_TRUE(price(0, u"-5"_s));
             ASSERT_TRUE(price(1, u"40"_s));
         },
         u"اكتب سعر صورة دم كاملة."_s},
        {"the Arabic decimal separator", contracted,
         [this] {
             // Arabic-Indic digits alone are accepted, but with the separator U+066B the text is
             // no price: the line counts 0 in the total and stops the sending here.
             ASSERT_TRUE(price(0, u"١٢٫٥"_s));
             ASSERT_TRUE(price(1, u"40"_s));
         },
         u"اكتب سعر صورة دم كاملة."_s},
        {"undecided contract, before the fee", contracted,
         [&] {
             priced();
             // The line already has a price, so what this adds is the check below that switching
             // it off locks the price field.
             ASSERT_TRUE(toggleAvailable(1));
             EXPECT_FALSE(input(card(1), u"linePrice"_s)->isEnabled());
             // This fee would be refused by itself; the undecided contract has to be reported
             // before it.
             ASSERT_TRUE(typeText(fee(), u"-5"_s));
         },
         u"راجع الكارنيه واختر قبول التعاقد أو رفضه."_s},
        {"the chosen segment pressed again", contracted,
         [&] {
             priced();
             ASSERT_TRUE(choose("accept"));
             // A second press on the chosen segment takes the choice back, so the decision is
             // empty again, the button is unchecked and the cover row disappears.
             ASSERT_TRUE(choose("accept"));
             EXPECT_EQ(editor()->decision(), std::nullopt);
             EXPECT_FALSE(button(editor(), u"acceptContractButton"_s)->isChecked());
             EXPECT_TRUE(shownText(u"coverAmount"_s).isEmpty());
         },
         u"راجع الكارنيه واختر قبول التعاقد أو رفضه."_s},
        {"a rejection reason of two letters, before the fee", contracted,
         [&] {
             priced();
             ASSERT_TRUE(choose("reject"));
             // The spaces do not count: two letters are left after trimming, one fewer than the
             // three that are accepted in the posting test.
             ASSERT_TRUE(typeText(reason(), u"  ab  "_s));
             ASSERT_TRUE(typeText(fee(), u"-5"_s));
         },
         u"اكتب سبب رفض التعاقد ليعرفه المريض."_s},
        {"a negative fee", contracted,
         [&] {
             priced();
             ASSERT_TRUE(choose("accept"));
             // Every earlier check passes in this row, which leaves the fee as the only reason to
             // stop.
             ASSERT_TRUE(typeText(fee(), u"-5"_s));
         },
         u"يجب أن تكون الرسوم رقمًا صحيحًا."_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        open(row.order);
        ASSERT_NE(editor(), nullptr);
        row.act();
        send();
        EXPECT_EQ(barText(), row.message);
        // The button turns busy while a quote is being sent, so an idle button means that the
        // sending did not begin.
        EXPECT_FALSE(static_cast<BusyButton*>(sendButton())->isBusy());
        // A request started by mistake could still be waiting in the event loop; one pass gives it
        // the chance to be recorded before the list is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(quotes().isEmpty());
    }
}

// Whole bodies are compared, so a surplus key fails as surely as a missing one. The contract, its
// note, the fee and the order's note are left out when they do not apply, not sent as null or as
// an empty text.
TEST_F(QuoteScreenTest, TheQuoteIsPostedWithItsKeysInOrder) {
    struct Row {
        const char* name;
        Json order;
        std::function<void()> act;
        Json body;
    };
    // Builds one expected entry of "items". Two such objects in braces become a JSON array,
    // because neither is a pair that starts with a string.
    const auto line = [](const char* name, int quantity, double price, bool available) {
        return Json{{"name", name},
                    {"quantity", quantity},
                    {"unit_price", price},
                    {"available", available},
                    {"is_substitute", false}};
    };
    const Json contracted = withContract(labOrder(), contractJson(10, 50));
    const Row rows[] = {
        {"accept after a reason typed under reject", contracted,
         [this] {
             ASSERT_TRUE(price(0, u"120"_s));
             // The second line is switched off without ever getting a price. It is still posted,
             // with price 0 and "available" false, and does not fail the price check.
             ASSERT_TRUE(toggleAvailable(1));
             ASSERT_TRUE(choose("reject"));
             ASSERT_TRUE(typeText(reason(), u" عضوية منتهية "_s));
             // Changing to "accept" does not drop the reason typed under "reject"; it is posted,
             // trimmed, as the contract's note.
             ASSERT_TRUE(choose("accept"));
             ASSERT_TRUE(typeText(fee(), u"30"_s));
             note()->setPlainText(u"  تصل النتيجة مساءً  "_s);
         },
         Json{{"contract", {{"decision", "accept"}, {"note", "عضوية منتهية"}}},
              {"items", {line(kBlood, 1, 120, true), line(kSugar, 2, 0, false)}},
              {"delivery_fee", 30.0},
              {"note", "تصل النتيجة مساءً"}}},
        {"reject with three letters and the record's fee",
         [&] {
             Json o = contracted;
             // The fee is not typed in this row, so the posted 25.0 comes from the record by way
             // of the fee field.
             o["delivery_fee"] = 25;
             return o;
         }(),
         [this] {
             ASSERT_TRUE(price(0, u"120"_s));
             ASSERT_TRUE(price(1, u"40.5"_s));
             ASSERT_TRUE(choose("reject"));
             // Three letters after trimming are just enough, and the posted note is the trimmed
             // text.
             ASSERT_TRUE(typeText(reason(), u" abc "_s));
             // A note of spaces is empty after trimming, so the body has no "note" key at all.
             note()->setPlainText(u"   "_s);
         },
         Json{{"contract", {{"decision", "reject"}, {"note", "abc"}}},
              {"items", {line(kBlood, 1, 120, true), line(kSugar, 2, 40.5, true)}},
              {"delivery_fee", 25.0}}},
        {"accept without a reason", contracted,
         [this] {
             // Zero is a valid price when it is typed, unlike a field left empty.
             ASSERT_TRUE(price(0, u"0"_s));
             ASSERT_TRUE(price(1, u"40"_s));
             // No reason was typed, so "contract" holds the decision alone. The fee field started
             // from 0 and is still posted, as 0.0.
             ASSERT_TRUE(choose("accept"));
         },
         Json{{"contract", {{"decision", "accept"}}},
              {"items", {line(kBlood, 1, 0, true), line(kSugar, 2, 40, true)}},
              {"delivery_fee", 0.0}}},
        {"branch visit: no fee, no contract", labOrder("branch_visit"),
         [this] {
             EXPECT_FALSE(fee()->isVisible());
             // Arabic-Indic digits must arrive as the number 120, not as text.
             ASSERT_TRUE(price(0, u"١٢٠"_s));
             ASSERT_TRUE(toggleAvailable(1));
         },
         Json{{"items", {line(kBlood, 1, 120, true), line(kSugar, 2, 0, false)}}}},
        {"an emptied fee sends 0",
         [] {
             Json o = labOrder();
             o["delivery_fee"] = 25;
             return o;
         }(),
         [this] {
             ASSERT_TRUE(price(0, u"120"_s));
             ASSERT_TRUE(price(1, u"40"_s));
             // Clearing the field means no charge: 0 is posted and the record's 25 does not come
             // back.
             ASSERT_TRUE(typeText(fee(), u""_s));
         },
         Json{{"items", {line(kBlood, 1, 120, true), line(kSugar, 2, 40, true)}},
              {"delivery_fee", 0.0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        open(row.order);
        ASSERT_NE(editor(), nullptr);
        row.act();
        send();
        // Sending is asynchronous, so the request has to arrive before it can be counted.
        ASSERT_TRUE(waitUntil([&] { return !quotes().isEmpty(); }));
        ASSERT_EQ(quotes().size(), 1);
        const std::optional<Json> sent = quotes().front().json;
        // An empty optional is unequal to every body, so a request without JSON fails here too.
        // Both texts are printed to make the differing key easy to find.
        EXPECT_EQ(sent, row.body) << dump(sent) << "\n" << row.body.dump();
    }
}

TEST_F(QuoteScreenTest, ASentQuoteRefreshesTellsAndLeavesThePage) {
    // The quote page can be opened on top of the orders list or alone. Popping works only in the
    // first case, yet both must end on the list.
    for (const bool pushed : {true, false}) {
        SCOPED_TRACE(pushed ? "pushed above the orders" : "opened alone");
        reset();
        // A branch visit without a contract needs nothing but prices to pass the checks.
        open(labOrder("branch_visit"), FacilityType::lab, pushed);
        ASSERT_TRUE(price(0, u"120"_s));
        ASSERT_TRUE(price(1, u"40"_s));
        // Counted after the opening and before the sending, so that only a reload caused by the
        // sending can raise it.
        const qsizetype before = loads();
        send();
        ASSERT_TRUE(waitUntil([&] { return router->location() == u"/orders"_s; }));
        EXPECT_EQ(barText(), u"تم إرسال العرض للمريض."_s);
        // With nothing left to pop, the quote page is gone and cannot be reached by going back.
        EXPECT_FALSE(router->canPop());
        EXPECT_EQ(view->currentPage()->objectName(), u"ordersList"_s);
        if (pushed) {
            // Comparing the widgets tells the original list page from a newly built one that only
            // has the same name.
            EXPECT_EQ(view->currentPage(), ordersPage.data()) << "the page under it came back";
        }
        EXPECT_TRUE(waitUntil([&] { return loads() > before; })) << "the order data reload";
    }
}

TEST_F(QuoteScreenTest, AFailedSendShowsTheErrorRefreshesAndKeepsWhatWasTyped) {
    open(withContract(labOrder(), contractJson(10, 50)));
    server().on(u"POST"_s, quotePath(),
                Answer::json(Json{{"message", "السعر أقل من المسموح"}}, 422));
    Json newer = withContract(labOrder(), contractJson(10, 50));
    // The reloaded record has a fee of 50 while 30 is typed below, so the checks can tell which of
    // the two the field holds.
    newer["delivery_fee"] = 50;
    serve(newer);
    // The guarded pointer turns null if the editor is destroyed, so the comparison after the
    // reload proves that the same editor survived.
    QPointer<QuoteEditor> first = editor();
    ASSERT_TRUE(price(0, u"120"_s));
    ASSERT_TRUE(price(1, u"40"_s));
    ASSERT_TRUE(typeText(fee(), u"30"_s));
    ASSERT_TRUE(choose("accept"));
    note()->setPlainText(u"ملاحظة"_s);

    send();
    ASSERT_TRUE(waitUntil([&] { return barText() == u"السعر أقل من المسموح"_s; }));
    EXPECT_EQ(MessageBar::of(view.get())->background(), Colors::error);
    // The checks below mean something only once the newer record has reached the editor; before
    // that, the typed values would be there in any case.
    ASSERT_TRUE(waitUntil([&] { return editor() && editor()->order().deliveryFee == 50; }))
        << "the order reloaded";
    EXPECT_EQ(editor(), first.data());
    EXPECT_EQ(input(card(0), u"linePrice"_s)->text(), u"120"_s);
    EXPECT_EQ(input(card(1), u"linePrice"_s)->text(), u"40"_s);
    EXPECT_EQ(fee()->text(), u"30"_s) << "the fee text is not taken again from the record";
    EXPECT_EQ(editor()->decision(), ContractDecision::accept);
    EXPECT_EQ(note()->toPlainText(), u"ملاحظة"_s);
    // The sum still uses the typed fee: 230 - 20 - 90 = 120. With the record's 50 it would be 140.
    EXPECT_EQ(shownText(u"patientAmount"_s), Fmt::money(120));
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_EQ(router->location(), u"/orders/7/quote"_s);
}

TEST_F(QuoteScreenTest, AnOrderThatIsNoLongerPendingCannotBePriced) {
    const QString changed = u"تغيّرت حالة الطلب، لا يمكن تسعيره الآن."_s;
    // The status can be wrong from the start or change while the editor is open; both ways must
    // end in the same empty state.
    for (const bool atOpening : {true, false}) {
        SCOPED_TRACE(atOpening ? "quoted when opened" : "quoted at a reload");
        reset();
        open(atOpening ? orderJson(kOrder, "quoted") : labOrder());
        if (!atOpening) {
            ASSERT_NE(editor(), nullptr);
            // The editor is open on a pending order at this point; the refresh then brings the new
            // status and has to take the editor away.
            serve(orderJson(kOrder, "quoted"));
            refreshProviderOrders(container());
        }
        ASSERT_TRUE(waitUntil([&] { return emptyState() != nullptr; }));
        EXPECT_NE(findByText<QLabel>(emptyState(), changed), nullptr);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(findByName(screen(), u"sendButton"_s), nullptr);
        EXPECT_EQ(screen()->title(), u"تسعير الطلب"_s);
    }
}

TEST_F(QuoteScreenTest, OnlyOneOfSeveralLinesCanBeDeleted) {
    Json o = orderJson(kOrder);
    o["items"] = Json::array({itemJson(1, kBlood, 150)});
    open(o);
    // A missing button and a hidden one both count as not deletable, so the result does not depend
    // on how the card withholds it.
    const auto deletable = [this](std::size_t line) {
        auto* remove = button<QToolButton>(card(line), u"deleteLineButton"_s);
        return remove && remove->isVisible();
    };
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_FALSE(deletable(0));
    EXPECT_EQ(input(card(0), u"linePrice"_s)->text(), u"150"_s);
    EXPECT_EQ(input(card(0), u"lineName"_s)->text(), q(kBlood));
    EXPECT_EQ(button(editor(), u"addSubstituteButton"_s), nullptr) << "a pharmacy's button";
    EXPECT_EQ(button<QToolButton>(card(0), u"increaseQuantity"_s), nullptr);

    // With a second line present, the first can be deleted too, even though the patient asked for
    // it.
    ASSERT_TRUE(click(button(editor(), u"addLineButton"_s)));
    ASSERT_EQ(cards().size(), 2u);
    EXPECT_TRUE(deletable(0));
    EXPECT_TRUE(deletable(1));
    auto* requested = findByName<QLabel>(card(0), u"requestedName"_s);
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(requested->text(), u"المريض طلب: "_s + rtl(q(kBlood)));
    EXPECT_EQ(findByName(card(1), u"requestedName"_s), nullptr) << "an added line asked nothing";
    EXPECT_EQ(button<QToolButton>(card(0), u"deleteLineButton"_s)->toolTip(), u"حذف الصنف"_s);

    // Deletes the line the patient asked for and keeps the added one, which shows that requested
    // lines have no special protection.
    ASSERT_TRUE(click(button<QToolButton>(card(0), u"deleteLineButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_FALSE(deletable(0));
    ASSERT_EQ(editor()->lines().size(), 1);
    // A default QuoteLine has none of the deleted line's data, so equality proves that the blank
    // line is the one that stayed.
    EXPECT_EQ(editor()->lines().front(), QuoteLine{});
    EXPECT_DOUBLE_EQ(editor()->total(), 0);
}

TEST_F(QuoteScreenTest, APharmacyStepsQuantitiesAndSuggestsSubstitutes) {
    Json o = orderJson(kOrder);
    o["type"] = "pharmacy";
    o["fulfilment"] = "delivery";
    o["delivery_fee"] = 15;
    // The quantities sit at the two ends of the stepper: 1 cannot be lowered and 100 cannot be
    // raised.
    o["items"] = Json::array({itemJson(1, "بنادول"), itemJson(2, "فيتامين د", 5, 100)});
    open(o, FacilityType::pharmacy);
    // Gives an empty text when the field or its label is missing, so the comparison fails with a
    // message and does not crash.
    const auto label = [](QWidget* root, const QString& key) {
        auto* field = findByName<FormField>(root, key);
        auto* text = field ? findByName<QLabel>(field, u"label"_s) : nullptr;
        return text ? text->text() : QString();
    };
    const auto step = [this](std::size_t line, const char* name) {
        return button<QToolButton>(card(line), QString::fromLatin1(name));
    };
    EXPECT_EQ(label(card(0), u"linePrice"_s), u"سعر الوحدة"_s);
    EXPECT_EQ(label(card(0), u"lineName"_s), u"اسم الدواء"_s);
    EXPECT_EQ(label(editor(), u"deliveryFee"_s), u"رسوم التوصيل (ج.م)"_s);
    EXPECT_EQ(button(card(0), u"availableChip"_s)->text(), u"متوفر"_s);
    EXPECT_FALSE(step(0, "decreaseQuantity")->isEnabled());
    EXPECT_TRUE(step(1, "decreaseQuantity")->isEnabled());
    EXPECT_FALSE(step(1, "increaseQuantity")->isEnabled()) << "100 can only be lowered";

    ASSERT_TRUE(price(0, u"10"_s));
    EXPECT_EQ(shownText(u"lineTotal"_s), u"الإجمالي "_s + Fmt::money(10));
    ASSERT_TRUE(click(step(0, "increaseQuantity")));
    EXPECT_EQ(findByName<QLabel>(card(0), u"lineQuantity"_s)->text(), Fmt::n(2));
    EXPECT_EQ(findByName<QLabel>(card(0), u"lineTotal"_s)->text(), u"الإجمالي "_s + Fmt::money(20));
    ASSERT_TRUE(click(step(1, "decreaseQuantity")));
    // The first line is 2 * 10 = 20, the second was lowered from 100 to 99 at 5 each = 495, and
    // the record's fee adds 15: 530 together.
    EXPECT_DOUBLE_EQ(editor()->total(), 20 + 5 * 99 + 15);

    // The new card goes to the end, at index 2 after the two requested ones, and its mark is what
    // becomes "is_substitute" in the body.
    ASSERT_TRUE(click(button(editor(), u"addSubstituteButton"_s)));
    ASSERT_EQ(cards().size(), 3u);
    EXPECT_NE(findByName(card(2), u"substituteMark"_s), nullptr);
    EXPECT_EQ(label(card(2), u"lineName"_s), u"اسم البديل المقترح"_s);
    // The space at the end is typed on purpose; the expected name below has none.
    ASSERT_TRUE(typeText(input(card(2), u"lineName"_s), u"بنادول إكسترا "_s));
    ASSERT_TRUE(price(2, u"12"_s));
    send();
    ASSERT_TRUE(waitUntil([&] { return !quotes().isEmpty(); }));
    // The stepped quantities 2 and 99 are posted, not those of the record, and the substitute
    // starts from 1. The fee of 15 was never typed.
    const Json expected{{"items",
                         {Json{{"name", "بنادول"},
                               {"quantity", 2},
                               {"unit_price", 10.0},
                               {"available", true},
                               {"is_substitute", false}},
                          Json{{"name", "فيتامين د"},
                               {"quantity", 99},
                               {"unit_price", 5.0},
                               {"available", true},
                               {"is_substitute", false}},
                          Json{{"name", "بنادول إكسترا"},
                               {"quantity", 1},
                               {"unit_price", 12.0},
                               {"available", true},
                               {"is_substitute", true}}}},
                        {"delivery_fee", 15.0}};
    EXPECT_EQ(quotes().front().json, expected) << dump(quotes().front().json);
}

} // namespace
} // namespace zuvo::test
