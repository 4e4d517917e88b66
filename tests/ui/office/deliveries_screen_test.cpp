/*
 * Checks the deliveries screen from the outside: a test scripts the server's answer, opens the
 * screen, then reads the painted rows, the dialog, the message bar and the requests the server
 * recorded. The answer has to be scripted before openScreen(), which comes back once the list or
 * the error panel exists and not once rows are in it. Tests therefore wait again for a row or a
 * painted button before they act. Marking an order delivered runs from the row's button through
 * the cash dialog to a POST and then a fresh GET, and the row counts as busy along that whole way.
 */
#include "ui/src/office/deliveries_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/platform/url_opener.h"
#include "tests/support/core/order_json.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/office/office_fixture.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtWidgets/QPushButton>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// The 12 has to be the id behind kFacility, which the screen is opened with; otherwise the
// scripted answers would not match the requests.
const QString kDeliveries = u"/provider/12/my-deliveries"_s;
const QString get = u"GET"_s;
const QString post = u"POST"_s;

// The order's id fills the last gap: id 1 gives /provider/12/orders/1/delivered.
QString deliveredPath(qint64 id) {
    return u"/provider/12/orders/%1/delivered"_s.arg(id);
}

// A dispatched home delivery of a clinic, with a total of 200 of which 50 are paid.
Json delivery(qint64 id, const char* status = "dispatched", const char* type = "clinic") {
    // The defaults are a pair that shows the delivered button, so a test that names no status or
    // type can go straight to the dialog. 200 less 50 leaves the 150 that the dialog proposes.
    Json order = orderJson(id, status);
    order["type"] = type;
    order["fulfilment"] = "delivery";
    order["total"] = 200;
    order["paid_amount"] = 50;
    order["contact_phone"] = "01001234567";
    // Carries no time zone; the first test expects it to read as 10:30 local time on that day.
    order["scheduled_for"] = "2026-12-16T10:30:00";
    order["address"] = Json{{"street", "شارع النيل"}, {"building", "12"}, {"city", "الجيزة"}};
    return order;
}

// The cash is a Json and not a double so that a test can send it as a string, or as text that is
// no number.
Json answer(const Json& orders, Json cash = 120.5) {
    return Json{{"cash_today", std::move(cash)}, {"data", orders}};
}

class DeliveriesScreenTest : public OfficeRowsFixture {
protected:
    // The fake opener is put in when the app is built, so that a press on the phone is recorded
    // instead of reaching the platform. The member's initialiser has already run when this body
    // starts, so the pointer is set.
    DeliveriesScreenTest() {
        app.emplace(std::vector<kit::Override>{
            urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener))});
    }
    // Called again, it replaces the answer for later loads; what is already on screen changes only
    // after a refresh, a retry or a new opening.
    void serve(const Json& body) { server().on(get, kDeliveries, Answer::json(body)); }
    // The error panel counts as opened too, so a failed load ends the wait at once. A failed
    // ASSERT leaves this helper and not the test that called it.
    void openScreen() {
        open([this](const kit::PageContext& page) {
            return new DeliveriesScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] {
            return named<QWidget>(u"deliveriesList"_s) || named<QWidget>(u"errorRetry"_s);
        }));
    }
    // Null while there is no list, as after a failed load. The row helpers accept null, but
    // titles() needs a list.
    OfficeRowList* list() const { return named<OfficeRowList>(u"deliveriesList"_s); }
    // The rows' texts, in the list's order.
    QStringList titles() const {
        QStringList shown;
        for (const OfficeRow& row : list()->rows()->records())
            shown.append(row.title);
        return shown;
    }
    // Also false when there is no list, so waiting for !busy() does not show by itself that the
    // list is there.
    bool busy(qint64 id = 1) const {
        return list() && list()->isBusy(id, deliveries_screen::kDeliveredButton);
    }
    // True means that the button was painted and got the click, not that a dialog followed: a busy
    // row still returns true here.
    bool pressDelivered(qint64 id = 1) {
        return pressRowButton(list(), id, deliveries_screen::kDeliveredButton);
    }
    // Presses "سلّمت الطلب" of the order and waits for its dialog.
    QDialog* openDelivery(qint64 id = 1) {
        // The list can exist before its rows, so the button is waited for first. The press runs
        // only after that wait succeeds, and a failure of either step gives null.
        if (!waitUntil(
                [&] { return hasRowButton(list(), id, deliveries_screen::kDeliveredButton); }) ||
            !pressDelivered(id))
            return nullptr;
        return openDialog(view.get());
    }
    // Back to the page below; the deliveries go with the screen, so the next one loads afresh.
    bool closeScreen() {
        // Popping alone is not enough. If the provider were still alive, the next round of a loop
        // could open on the previous round's orders.
        router->pop();
        return waitUntil(
            [&] { return !container().exists(deliveries_screen::deliveriesProvider(kFacility)); });
    }
    // Take the count before the action that causes the reload. The GET is awaited first because
    // the row may still be busy when it goes out; the second wait covers its release.
    bool loadedAgain(qsizetype before) {
        return waitUntil([&] { return count(get, kDeliveries) > before; }) &&
               waitUntil([&] { return !busy(); });
    }

    // Shared with the app's override, so the tests read the very object that the screen calls.
    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
};

TEST_F(DeliveriesScreenTest, ShowsTheCashAndOneCardPerOrderInTheServersOrder) {
    // An order with neither the delivery fields nor a patient shows what the row does when values
    // are missing.
    Json bare = orderJson(3, "accepted");
    bare.erase("patient");
    // Ids 1, 3, 2 would be moved by any sorting on id. The cash goes as the string "120.5" and
    // must still read as an amount.
    serve(answer(Json::array({delivery(1), bare, delivery(2, "completed")}), "120.5"));
    openScreen();
    auto* screen = qobject_cast<ScreenPage*>(page());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), u"توصيلاتي"_s);
    EXPECT_EQ(texts(page(), u"cashToday"_s),
              QStringList{u"النقدية معك اليوم: "_s + Fmt::money(120.5)});
    // The row texts are read from the model below, so all three records have to be in it first.
    ASSERT_TRUE(waitUntil([&] { return list()->rows()->rowCount() == 3; }));
    // Without a patient the title keeps its separator and ends there.
    EXPECT_EQ(titles(), (QStringList{ltr(u"LB-1001"_s) + u" · "_s + rtl(u"منى أحمد"_s),
                                     ltr(u"LB-1003"_s) + u" · "_s,
                                     ltr(u"LB-1002"_s) + u" · "_s + rtl(u"منى أحمد"_s)}));
    const OfficeRow& first = list()->rows()->record(0);
    const OfficeRow& preparing = list()->rows()->record(1);
    const OfficeRow& done = list()->rows()->record(2);
    // The address, the time it is due and the money; the bare order has neither phone nor
    // schedule.
    ASSERT_EQ(first.lines.size(), 3);
    // Street, building and city are joined in that order with the Arabic comma.
    EXPECT_EQ(first.lines[0], u"شارع النيل، 12، الجيزة"_s);
    EXPECT_EQ(first.lines[1],
              u"الميعاد: "_s + Fmt::dateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 30))));
    EXPECT_EQ(first.lines[2], Fmt::money(200) + u" · "_s + paymentLine(50, 0, 200));
    // With no schedule that line is left out, so the money moves up from index 2 to index 1 and
    // shows zeros.
    ASSERT_EQ(preparing.lines.size(), 2);
    EXPECT_EQ(preparing.lines[1], Fmt::money(0) + u" · "_s + paymentLine(0, 0, 0));
    EXPECT_TRUE(hasRowButton(list(), 1, deliveries_screen::kPhoneButton));
    EXPECT_FALSE(hasRowButton(list(), 3, deliveries_screen::kPhoneButton));
    // A completed order loses its delivered button but keeps the phone.
    EXPECT_TRUE(hasRowButton(list(), 2, deliveries_screen::kPhoneButton));
    // The phone comes first and the delivered button last, which is why first() and last() pick
    // them.
    EXPECT_EQ(first.buttons.first().text, ltr(u"01001234567"_s));
    // Where each stands: the button on the way, muted while preparing, green once delivered.
    EXPECT_TRUE(hasRowButton(list(), 1, deliveries_screen::kDeliveredButton));
    EXPECT_EQ(first.buttons.last().text, u"سلّمت الطلب"_s);
    EXPECT_TRUE(first.trailing.isEmpty());
    EXPECT_EQ(preparing.trailing, u"ما زال قيد التجهيز"_s);
    EXPECT_EQ(preparing.trailingColor, mutedColor(list()));
    EXPECT_EQ(done.trailing, u"سُلِّم"_s);
    EXPECT_EQ(done.trailingColor, Colors::success);
    EXPECT_FALSE(hasRowButton(list(), 2, deliveries_screen::kDeliveredButton));
    EXPECT_FALSE(hasRowButton(list(), 3, deliveries_screen::kDeliveredButton));
    // The notice exists even when there are rows, so its visibility is checked and not its
    // presence.
    EXPECT_FALSE(named<QWidget>(u"noDeliveries"_s)->isVisible());
}

TEST_F(DeliveriesScreenTest, OnlyADispatchedOrderOfAnotherFacilityTypeCanBeMarkedDelivered) {
    struct Case {
        const char* status;
        const char* type;
        bool button;
    };
    // Status and type both decide. A dispatched order of a laboratory or radiology centre has no
    // button, and neither has a clinic's order that is still being prepared or already completed.
    const Case cases[] = {{"dispatched", "clinic", true}, {"dispatched", "pharmacy", true},
                          {"dispatched", "lab", false},   {"dispatched", "radiology", false},
                          {"preparing", "clinic", false}, {"completed", "clinic", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.type);
        serve(answer(Json::array({delivery(1, c.status, c.type)})));
        openScreen();
        // Without this wait the cases that expect no button would pass on a list that has no row
        // yet.
        ASSERT_TRUE(waitUntil([&] { return list()->rows()->rowCount() == 1; }));
        EXPECT_EQ(hasRowButton(list(), 1, deliveries_screen::kDeliveredButton), c.button);
        ASSERT_TRUE(closeScreen());
    }
}

TEST_F(DeliveriesScreenTest, CashThatIsNoNumberShowsAsZeroAndNoOrderSaysSo) {
    // The word is no number, so the cash line falls back to zero instead of showing the text.
    serve(answer(Json::array(), "كتير"));
    openScreen();
    EXPECT_EQ(texts(page(), u"cashToday"_s), QStringList{u"النقدية معك اليوم: "_s + Fmt::money(0)});
    EXPECT_EQ(texts(page(), u"noDeliveries"_s), QStringList{u"لا توجد توصيلات."_s});
    EXPECT_TRUE(named<QWidget>(u"noDeliveries"_s)->isVisible());
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(DeliveriesScreenTest, ThePhoneOpensTheDialler) {
    serve(answer(Json::array({delivery(1)})));
    openScreen();
    ASSERT_TRUE(
        waitUntil([&] { return hasRowButton(list(), 1, deliveries_screen::kPhoneButton); }));
    ASSERT_TRUE(pressRowButton(list(), 1, deliveries_screen::kPhoneButton));
    ASSERT_EQ(opener->opened.size(), 1);
    // The link holds the bare digits, without the ltr() wrapping that the button's text has.
    EXPECT_EQ(opener->opened.front().toString(), u"tel:01001234567"_s);
}

TEST_F(DeliveriesScreenTest, AFailedLoadOffersARetryAndTheRefreshLoadsAgain) {
    server().on(get, kDeliveries, Answer::json(Json{{"message", "مش متاح"}}, 500));
    openScreen();
    ASSERT_NE(named<QWidget>(u"errorRetry"_s), nullptr);
    // The good answer must be in place before the retry is clicked, or the retry would fail again.
    serve(answer(Json::array({delivery(1)})));
    ASSERT_TRUE(click(named(u"retryButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"deliveriesList"_s) != nullptr; }));
    // One failed load and one retry; the refresh below makes it three.
    EXPECT_EQ(count(get, kDeliveries), 2);
    ASSERT_TRUE(click(named(u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(get, kDeliveries) == 3; }));
}

TEST_F(DeliveriesScreenTest, TheDialogProposesWhatIsLeftOfTheTotal) {
    struct Case {
        double paid;
        QString proposed;
    };
    // The proposal is the total of 200 less what is paid, with two decimals: 50 gives 150.00 and
    // 0.5 gives 199.50. An overpaid order is not cut off at zero: 220 gives -20.00.
    const Case cases[] = {{50, u"150.00"_s}, {220, u"-20.00"_s}, {0.5, u"199.50"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        Json order = delivery(1);
        order["paid_amount"] = c.paid;
        serve(answer(Json::array({order})));
        openScreen();
        QDialog* dialog = openDelivery();
        ASSERT_NE(dialog, nullptr);
        auto* title = findByName<QLabel>(dialog, u"dialogTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), u"تسليم "_s + ltr(u"LB-1001"_s));
        EXPECT_EQ(input(dialog, u"cash"_s)->text(), c.proposed);
        // The row is busy from the moment the dialog opens, before anything is sent; going back
        // frees it.
        EXPECT_TRUE(busy());
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return !busy(); }));
        ASSERT_TRUE(closeScreen());
    }
    // "رجوع" sends nothing and reloads nothing.
    EXPECT_EQ(count(post, deliveredPath(1)), 0);
}

TEST_F(DeliveriesScreenTest, TheConfirmedCashIsSentOnceAsANumberAndTheListReloads) {
    struct Case {
        QString typed;
        QByteArray body;
    };
    // Arabic digits are read as numbers, spaces around the amount are dropped and a minus sign is
    // kept. An empty or blank field counts as zero, and a whole amount still goes out with a
    // decimal, as 150.0.
    const Case cases[] = {{u"١٥٠"_s, R"({"cash_collected":150.0})"},
                          {u" -20.00 "_s, R"({"cash_collected":-20.0})"},
                          {u"99.5"_s, R"({"cash_collected":99.5})"},
                          {u"12.5"_s, R"({"cash_collected":12.5})"},
                          // No cash taken.
                          {u""_s, R"({"cash_collected":0.0})"},
                          {u"   "_s, R"({"cash_collected":0.0})"}};
    serve(answer(Json::array({delivery(1)})));
    // The delay keeps the row busy long enough to try a second press; it has to stay longer than
    // the 100ms for which the test looks for a second dialog.
    server().on(post, deliveredPath(1), Answer::json(Json::object()).after(300ms));
    // The shell's order lists are not this screen's to reload.
    const QString orders = u"/provider/12/orders"_s;
    server().on(get, orders, Answer::json(orderPageJson(Json::array())));
    const auto repo =
        std::make_shared<ProviderOrderRepository>(container().read(apiClientProvider), kFacility);
    // The subscription keeps the order list in use, so that a reload of it would show as a second
    // GET. It must live until the last check.
    const kit::Subscription inbox = container().listen(
        providerOrdersProvider(OrdersKey{OrderGroup::fresh, repo}), nullptr, [] {});
    ASSERT_TRUE(waitUntil([&] { return count(get, orders) == 1; }));
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The screen stays open for all cases and the counts keep growing, so each round compares
        // with its own starting point.
        const qsizetype loads = count(get, kDeliveries);
        const qsizetype sent = count(post, deliveredPath(1));
        QDialog* dialog = openDelivery();
        ASSERT_NE(dialog, nullptr);
        QLineEdit* cash = input(dialog, u"cash"_s);
        // The field opens with the proposed amount, so the empty case has to clear it; typing
        // nothing would not.
        if (c.typed.isEmpty()) {
            cash->clear();
        } else {
            ASSERT_TRUE(typeText(cash, c.typed));
        }
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
        ASSERT_TRUE(waitUntil([&] { return count(post, deliveredPath(1)) == sent + 1; }));
        // Busy until the answer: presses open nothing more.
        EXPECT_TRUE(busy());
        ASSERT_TRUE(pressDelivered());
        EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        ASSERT_TRUE(loadedAgain(loads));
        EXPECT_EQ(server().requestsTo(post, deliveredPath(1)).back().body, c.body);
        // Checked after the reload, when a request caused by the extra press would have been
        // counted as well.
        EXPECT_EQ(count(post, deliveredPath(1)), sent + 1);
    }
    EXPECT_EQ(count(get, orders), 1);
}

TEST_F(DeliveriesScreenTest, CashThatDoesNotReadAsANumberIsRefusedAndNothingIsSent) {
    serve(answer(Json::array({delivery(1)})));
    openScreen();
    // A currency letter, the Arabic decimal sign, a word and a comma are each refused. Arabic
    // digits alone are accepted, as the test above shows with ١٥٠.
    for (const QString& typed : {u"150 ج"_s, u"١٥٠٫٥"_s, u"مية"_s, u"1,50"_s}) {
        SCOPED_TRACE(typed.toStdString());
        const qsizetype loads = count(get, kDeliveries);
        QDialog* dialog = openDelivery();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(typeText(input(dialog, u"cash"_s), typed));
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
        ASSERT_TRUE(waitUntil([&] { return message() == u"اكتب المبلغ المحصّل بالأرقام."_s; }));
        // The refusal ends the action, and the next round can open its dialog only once the row is
        // free.
        ASSERT_TRUE(waitUntil([&] { return !busy(); }));
        EXPECT_EQ(count(post, deliveredPath(1)), 0);
        EXPECT_EQ(count(get, kDeliveries), loads);
        // Otherwise the next round's wait would be met by this round's message.
        MessageBar::of(view.get())->dismiss();
    }
}

TEST_F(DeliveriesScreenTest, AFailedDeliveryIsShownInRedAndTheListStillReloads) {
    serve(answer(Json::array({delivery(1)})));
    server().on(post, deliveredPath(1),
                Answer::json(Json{{"message", "الطلب اتسلّم قبل كده"}}, 422));
    openScreen();
    const qsizetype loads = count(get, kDeliveries);
    QDialog* dialog = openDelivery();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"الطلب اتسلّم قبل كده"_s; }));
    // The proposed 200 - 50 was confirmed untouched and still goes out as a number.
    EXPECT_EQ(server().requestsTo(post, deliveredPath(1)).front().body,
              QByteArray(R"({"cash_collected":150.0})"));
    // The list is asked for again after a refusal too, as it is after a success.
    ASSERT_TRUE(loadedAgain(loads));
}

// The action belongs to the page: a reload while its dialog is open (here with another order
// come in) neither closes the dialog nor frees the button, and the confirmed cash goes once.
TEST_F(DeliveriesScreenTest, AReloadDuringTheDialogKeepsItAndItsRecord) {
    serve(answer(Json::array({delivery(1)})));
    server().on(post, deliveredPath(1), Answer::json(Json::object()).after(200ms));
    openScreen();
    QDialog* dialog = openDelivery();
    ASSERT_NE(dialog, nullptr);
    // Order 4 comes in first, so order 1 moves from row 0 to row 1. The busy mark must follow the
    // order's id and not its position.
    serve(answer(Json::array({delivery(4), delivery(1)})));
    // A QPointer turns null when the list is deleted, so a rebuilt list cannot pass for the old
    // one.
    const QPointer<OfficeRowList> shown = list();
    ASSERT_TRUE(click(named(u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return list()->rows()->rowCount() == 2; }));
    EXPECT_EQ(list(), shown.data()) << "the rows change in the list on screen";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(busy(1));
    EXPECT_FALSE(busy(4));
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(post, deliveredPath(1)) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !busy(1); }));
    EXPECT_EQ(server().requestsTo(post, deliveredPath(1)).front().body,
              QByteArray(R"({"cash_collected":150.0})"));
}

} // namespace
} // namespace zuvo::test
