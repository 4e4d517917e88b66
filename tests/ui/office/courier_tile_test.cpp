/*
 * Opens an order screen on a test server and checks the tile that assigns a courier. The couriers
 * come from one address and the order from another, so a test serves both and waits until the tile
 * has settled. Picking an entry posts the assignment and then reloads the order; the selection
 * follows the reloaded order and not the click. Tests therefore change the served order between
 * opening and picking, or leave it unchanged to show that a failed choice falls back.
 */
#include "ui/src/office/courier_tile.h"

#include "core/src/providers_screens.h"
#include "tests/support/ui/shown_message.h"
#include "tests/ui/provider_orders/order_screen_fixture.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QComboBox>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kCouriers = u"/provider/12/couriers"_s;
// In the tile these two sit at entries 1 and 2, because entry 0 stands for no courier yet. User 8
// is thus expected at index 2.
const char* twoCouriers = R"({"data":[{"user_id":7,"name":"Ali"},{"user_id":8,"name":"منى"}]})";

// Without a courier the field is not touched and stays as orderJson left it. Tests that need
// another fulfilment or type overwrite it in the result.
Json deliveryOrder(const char* status = "accepted", std::optional<qint64> courier = std::nullopt) {
    Json order = orderJson(7, status);
    order["fulfilment"] = "home_visit";
    if (courier)
        order["courier_id"] = *courier;
    return order;
}

class CourierTileTest : public OrderScreenTest {
protected:
    void serveCouriers(const char* answer = twoCouriers) {
        server().on(u"GET"_s, kCouriers, Answer::json(Json::parse(answer)));
    }
    // Null while the box is missing or hidden, so tests can wait for it to appear and use it in
    // one condition.
    QComboBox* choice() const {
        auto* box = find<QComboBox>(u"courierChoice"_s);
        return box && box->isVisible() ? box : nullptr;
    }
    bool tileShown() const {
        auto* tile = find<AssignCourierTile>(u"assignCourierTile"_s);
        return tile && tile->isVisible();
    }
    static QStringList entries(QComboBox* box) {
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown.append(box->itemText(i));
        return shown;
    }
    // As a user picks an entry from the open list.
    static void pick(QComboBox* box, int index) {
        // Setting the index from code does not emit activated, which Qt keeps for choices made by
        // the user, so the signal is sent by hand. The index comes first, as it has already
        // changed when a real pick is signalled.
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // The tile's couriers have answered (or failed).
    bool couriersSettled() { return !container().read(getProvider(kCouriers)).isLoading(); }
    qsizetype courierLoads() { return server().requestsTo(u"GET"_s, kCouriers).size(); }
    QList<RecordedRequest> assigns() { return posts(7, u"assign"_s); }
};

// Fulfilment and status must both fit: a branch visit has no tile even when accepted, and a home
// visit has none while pending or once completed.
TEST_F(CourierTileTest, StandsOnlyForOrdersInHandThatGoToThePatient) {
    serveCouriers();
    struct Case {
        const char* fulfilment;
        const char* status;
        bool shown;
    };
    const Case cases[] = {
        {"delivery", "accepted", true},     {"home_visit", "preparing", true},
        {"home_visit", "dispatched", true}, {"branch_visit", "accepted", false},
        {"home_visit", "completed", false}, {"delivery", "quoted", false},
        {"home_visit", "pending", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fulfilment) + " " + c.status);
        Json order = orderJson(7, c.status);
        order["fulfilment"] = c.fulfilment;
        // Where no tile is due, the couriers must not be requested either, so the count is
        // compared with the one before opening.
        const qsizetype loads = courierLoads();
        open(order);
        if (c.shown) {
            ASSERT_TRUE(waitUntil([&] { return choice() != nullptr; }));
        } else {
            EXPECT_EQ(find(u"assignCourierTile"_s), nullptr);
            EXPECT_EQ(courierLoads(), loads);
        }
    }
}

// Four answers leave nobody to choose: an empty list, null data, a refusal and a row without a
// user id. The tile stays away in each case, and even the refusal shows no message.
TEST_F(CourierTileTest, ShowsNothingWhileLoadingOnFailureOrWithoutCouriers) {
    struct Case {
        const char* what;
        Answer answer;
    };
    const Case cases[] = {
        {"no courier", Answer::json(Json::parse(R"({"data":[]})"))},
        {"data null", Answer::json(Json::parse(R"({"data":null})"))},
        {"failure", Answer::json(Json{{"message", "ممنوع"}}, 403)},
        {"no usable row", Answer::json(Json::parse(R"({"data":[{"name":"x"}]})"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().on(u"GET"_s, kCouriers, c.answer);
        const qsizetype loads = courierLoads();
        open(deliveryOrder());
        // A settled state alone could be left from the previous case, so a new request must have
        // been made as well.
        ASSERT_TRUE(waitUntil([&] { return courierLoads() > loads && couriersSettled(); }));
        EXPECT_FALSE(tileShown());
        EXPECT_EQ(shownMessage(), QString());
    }

    // Still loading: nothing either, then the tile once the couriers are there.
    server().on(u"GET"_s, kCouriers, Answer::json(Json::parse(twoCouriers)).after(400ms));
    open(deliveryOrder());
    EXPECT_FALSE(tileShown());
    ASSERT_TRUE(waitUntil([&] { return tileShown(); }));
}

// The list is the same in each case, and the selection comes from the order's courier id: 8 gives
// entry 2, 7 gives entry 1, and none or the unlisted 99 gives entry 0. The title depends on the
// facility type.
TEST_F(CourierTileTest, ListsNoCourierThenTheCouriersAndSelectsTheOrdersOne) {
    serveCouriers();
    struct Case {
        const char* what;
        const char* type;
        std::optional<qint64> courier;
        QString title;
        int selected;
    };
    const Case cases[] = {
        {"laboratory, courier listed", "lab", 8, u"مندوب السحب"_s, 2},
        {"radiology, no courier", "radiology", std::nullopt, u"مندوب السحب"_s, 0},
        {"courier missing from the list", "lab", 99, u"مندوب السحب"_s, 0},
        {"another facility type", "pharmacy", 7, u"المندوب"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json order = deliveryOrder("preparing", c.courier);
        order["type"] = c.type;
        open(order);
        ASSERT_TRUE(waitUntil([&] { return choice() != nullptr; }));
        EXPECT_EQ(labelText(u"courierTitle"_s), c.title);
        EXPECT_EQ(entries(choice()), (QStringList{u"ليس بعد"_s, rtl(u"Ali"_s), rtl(u"منى"_s)}));
        EXPECT_EQ(choice()->currentIndex(), c.selected);
    }
}

// The pick must not show as accepted before the server has confirmed it: the box goes back to
// entry 0 and is disabled, then shows entry 2 when the reloaded order names courier 8.
TEST_F(CourierTileTest, AChoiceIsSentAtOnceAndShowsOnlyWhenTheReloadedOrderCarriesIt) {
    serveCouriers();
    server().on(u"POST"_s, orderPath(7, u"assign"_s),
                Answer::json(Json{{"message", "ok"}}).after(300ms));
    open(deliveryOrder("accepted"));
    ASSERT_TRUE(waitUntil([&] { return choice() != nullptr; }));
    // Counted before the pick, so that reloadedSince sees only the loads that the assignment
    // causes.
    const qsizetype orders = orderLoads();
    const qsizetype lists = listLoads();
    // Served after the screen has loaded the order without a courier; only the reload gets this
    // one.
    serve(deliveryOrder("accepted", 8));

    pick(choice(), 2);
    // Before the answer: the order's own courier, and no second choice meanwhile.
    auto* box = find<QComboBox>(u"courierChoice"_s);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(box->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return assigns().size() == 1; }));
    EXPECT_EQ(assigns().front().body, QByteArray(R"({"user_id":8})"));

    ASSERT_TRUE(reloadedSince(orders, lists));
    ASSERT_TRUE(waitUntil([&] { return choice() && choice()->currentIndex() == 2; }));
    EXPECT_TRUE(choice()->isEnabled());
    EXPECT_EQ(assigns().size(), 1);
    // The courier list is not asked for again.
    EXPECT_EQ(courierLoads(), 1);
}

// Taking a courier away sends user_id as an explicit null and does not leave the field out.
TEST_F(CourierTileTest, NotYetSendsNullForAnAssignedOrder) {
    serveCouriers();
    server().on(u"POST"_s, orderPath(7, u"assign"_s), Answer::json(Json::object()));
    open(deliveryOrder("dispatched", 7));
    ASSERT_TRUE(waitUntil([&] { return choice() && choice()->currentIndex() == 1; }));
    serve(deliveryOrder("dispatched"));
    pick(choice(), 0);
    ASSERT_TRUE(waitUntil([&] { return assigns().size() == 1; }));
    EXPECT_EQ(assigns().front().body, QByteArray(R"({"user_id":null})"));
    ASSERT_TRUE(waitUntil(
        [&] { return choice() && choice()->currentIndex() == 0 && choice()->isEnabled(); }));
}

// The order is reloaded even when the assignment fails, here by a refusal with its own message and
// by a dropped connection with a general one. As the served order still names user 7, the box
// returns from the picked entry 2 to entry 1.
TEST_F(CourierTileTest, AFailedChoiceIsShownInRedAndTheOrderStillReloads) {
    serveCouriers();
    struct Case {
        const char* what;
        Answer answer;
        QString message;
    };
    const Case cases[] = {
        {"refused", Answer::json(Json{{"message", "المندوب مشغول"}}, 422), u"المندوب مشغول"_s},
        {"offline", Answer::dropped(), u"تعذّر الاتصال بالخادم. تأكد من الإنترنت وحاول مجددًا."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().on(u"POST"_s, orderPath(7, u"assign"_s), c.answer);
        open(deliveryOrder("accepted", 7));
        ASSERT_TRUE(waitUntil([&] { return choice() && choice()->currentIndex() == 1; }));
        const qsizetype orders = orderLoads();
        const qsizetype lists = listLoads();
        // Requests from the first case are still recorded in the second, so each expects one more
        // than at its start.
        const qsizetype sent = assigns().size();
        pick(choice(), 2);
        ASSERT_TRUE(waitUntil([&] { return assigns().size() == sent + 1; }));
        ASSERT_TRUE(reloadedSince(orders, lists));
        ASSERT_TRUE(waitUntil([&] { return !shownMessage().isEmpty(); }));
        EXPECT_EQ(shownMessage(), c.message);
        // The order still names its courier: the choice did not stick.
        ASSERT_TRUE(waitUntil([&] { return choice() && choice()->isEnabled(); }));
        EXPECT_EQ(choice()->currentIndex(), 1);
    }
}

} // namespace
} // namespace zuvo
