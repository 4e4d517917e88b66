/*
 * Checks which money tiles a staff role gets and how the location tile shows, stores and reloads
 * the facility's position. openTiles() pushes a page whose builder turns moneyEntries() into a
 * tile group and keeps that group in `tiles`; shownTiles(), location() and subtitle() all read
 * from there. The server's answers are set before openTiles(), because the location tile asks for
 * the profile without being tapped. A tap then takes the position from the fixture's double and
 * sends a PATCH, and a success leads to a second GET, from which the tile learns its new state.
 */
#include "core/src/theme/colors.h"
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/tile_card.h"
#include "ui/src/money/money_tiles.h"
#include "ui/src/money/payments_inbox_screen.h"

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;
using money_tiles::LocationTile;

class MoneyTilesTest : public MoneyFixture {
protected:
    // The tiles of role on a page above "/", as the settings tab shows them.
    QWidget* openTiles(StaffRole role) {
        start();
        // Cleared ahead of the push, so a role without tiles cannot be judged by the group of the
        // page opened before it.
        tiles = nullptr;
        push([this, role](const kit::PageContext& page) -> QWidget* {
            auto* screen = new ScreenPage(u"الإعدادات"_s, page, ScreenPage::Leading::None);
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            Membership member;
            member.role = role;
            tiles =
                tileGroup(moneyEntries(container(), kFacility, member), member,
                          {[this](kit::PageBuilder build) { push(std::move(build)); }, {}}, body);
            if (tiles)
                column->addWidget(tiles);
            column->addStretch(1);
            screen->setBody(body);
            return screen;
        });
        return tiles;
    }
    // Names come in the order findChildren() walks the group, so comparing them with an expected
    // list checks the order of the tiles too. Without a group the list is empty.
    QStringList shownTiles() const {
        QStringList names;
        if (tiles)
            for (TileCard* card : tiles->findChildren<TileCard*>())
                names << card->objectName();
        return names;
    }
    LocationTile* location() const { return tiles ? tiles->findChild<LocationTile*>() : nullptr; }
    QStringList subtitle() const { return texts(location(), u"tileSubtitle"_s); }

    // Belongs to the page: the layout makes it a child of the page's body, so the pointer is good
    // only as long as that page lives.
    QWidget* tiles = nullptr;
};

TEST_F(MoneyTilesTest, EachRoleSeesItsTiles) {
    server().on(get, facilityPath, Answer::json(json(R"({"data":{}})")));
    struct Case {
        StaffRole::Value role;
        QStringList tiles;
    };
    const QStringList all{u"paymentsTile"_s, u"accountsTile"_s, u"priceListTile"_s,
                          u"locationCard"_s};
    const std::vector<Case> cases = {
        {StaffRole::owner, all},
        {StaffRole::manager, all},
        {StaffRole::receptionist, {u"paymentsTile"_s}},
        {StaffRole::cashier, {u"paymentsTile"_s}},
        {StaffRole::pharmacist, {u"paymentsTile"_s}},
        {StaffRole::technician, {u"paymentsTile"_s}},
        {StaffRole::doctor, {}},
        {StaffRole::delivery, {}},
        {StaffRole::none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StaffRole(c.role).text().toStdString());
        openTiles(c.role);
        EXPECT_EQ(tiles == nullptr, c.tiles.isEmpty());
        EXPECT_EQ(shownTiles(), c.tiles);
        // The tiles that open a page point forward; the location tile acts in place.
        for (const QString& tile : c.tiles)
            EXPECT_EQ(findByName<QLabel>(findByName<TileCard>(tiles, tile), u"tileChevron"_s) !=
                          nullptr,
                      tile != u"locationCard"_s)
                << tile.toStdString();
    }
    EXPECT_EQ(openTiles(StaffRole::parse(u"Owner"_s)), nullptr); // compared exactly
}

// The inbox is reached through its tile, so the refund right under test is the one moneyEntries()
// derives from the role. The payment is confirmed because a pending one offers no refund to either
// role, which would hide the difference.
TEST_F(MoneyTilesTest, TheInboxOffersTheRefundToTheManagersOnly) {
    server().on(get, facilityPath, Answer::json(json(R"({"data":{}})")));
    server().on(get, paymentsPath,
                Answer::json(json(R"({"data":[{"id":8,"status":"confirmed","amount":1}]})")));
    for (const auto& [role, refund] :
         {std::pair{StaffRole::manager, true}, std::pair{StaffRole::receptionist, false}}) {
        openTiles(role);
        ASSERT_TRUE(click(findByName<TileCard>(tiles, u"paymentsTile"_s)));
        ASSERT_TRUE(waitUntil([&] {
            auto* inbox = qobject_cast<PaymentsInboxScreen*>(page());
            return inbox && inbox->list() && inbox->list()->model()->rowCount() == 1;
        }));
        auto* list = qobject_cast<PaymentsInboxScreen*>(page())->list();
        EXPECT_EQ(list->partsOf(list->model()->index(0, 0)).refund.isEmpty(), !refund);
    }
}

// The latitude decides: 0 is a real value and counts as stored, while null or a missing key does
// not, even beside a longitude of 31.
TEST_F(MoneyTilesTest, TheLocationTileShowsWhetherAPositionIsStored) {
    struct Case {
        const char* profile;
        bool stored;
    };
    const std::vector<Case> cases = {{R"({"data":{"lat":0,"lng":0}})", true},
                                     {R"({"data":{"lat":null,"lng":31}})", false},
                                     {R"({"data":{"lng":31}})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        server().on(get, facilityPath, Answer::json(json(c.profile)));
        openTiles(StaffRole::owner);
        ASSERT_TRUE(waitUntil([&] { return count(get, facilityPath) == 1 && location(); }));
        ASSERT_TRUE(waitUntil([&] { return location()->stored() == c.stored; }));
        EXPECT_EQ(subtitle(),
                  QStringList{c.stored ? u"مسجَّل. اضغط وأنت في المكان إن أردت تحديثه"_s
                                       : u"اضغط وأنت في المكان لتظهر في «الأقرب إليّ»"_s});
        // The wait above expects exactly one GET, which holds in the next round only with a fresh
        // harness.
        restart();
    }
    // While loading, and after a failed load: missing, with no spinner and no error.
    server().on(get, facilityPath, Answer::json(json(R"({"message":"x"})"), 500));
    openTiles(StaffRole::manager);
    ASSERT_TRUE(waitUntil([&] { return count(get, facilityPath) >= 1; }));
    EXPECT_FALSE(location()->stored());
    EXPECT_EQ(texts(location(), u"tileTitle"_s), QStringList{u"موقع المكان على الخريطة"_s});
}

TEST_F(MoneyTilesTest, ATapStoresThePositionOnceAndReloadsTheRecord) {
    // The queued answer serves the first load and the standing one the load after the PATCH, so
    // the tile starts as missing and finds a latitude when it reads the record again.
    server().queue(get, facilityPath, Answer::json(json(R"({"data":{}})")));
    server().on(get, facilityPath, Answer::json(json(R"({"data":{"lat":30.0444}})")));
    // The delay keeps the request open long enough to see the tile busy and to press it again.
    server().on(patch, facilityPath, Answer::json(json("{}")).after(300ms));
    position->position = kit::GeoPoint{30.0444, 31.2357};
    openTiles(StaffRole::owner);
    ASSERT_TRUE(waitUntil([&] { return location() && count(get, facilityPath) == 1; }));
    ASSERT_TRUE(click(location()->card()));
    ASSERT_TRUE(waitUntil([&] { return count(patch, facilityPath) == 1; }));
    EXPECT_FALSE(location()->card()->isEnabled()); // busy while the request runs
    // Qt gives no mouse presses to a disabled widget; the count of one PATCH below shows that this
    // click was lost.
    QTest::mouseClick(location()->card(), Qt::LeftButton);
    EXPECT_EQ(lastBody(patch, facilityPath), QByteArray(R"({"lat":30.0444,"lng":31.2357})"));
    ASSERT_TRUE(waitUntil([&] { return message() == u"سُجِّل الموقع."_s; }));
    ASSERT_TRUE(waitUntil([&] { return location()->stored(); }));
    EXPECT_EQ(count(patch, facilityPath), 1);
    EXPECT_TRUE(location()->card()->isEnabled());
}

TEST_F(MoneyTilesTest, AFailedStoreLeavesTheTileAsItWas) {
    server().on(get, facilityPath, Answer::json(json(R"({"data":{}})")));
    server().on(patch, facilityPath, Answer::json(json(R"({"message":"مرفوض"})"), 422));
    openTiles(StaffRole::manager);
    ASSERT_TRUE(waitUntil([&] { return location() && count(get, facilityPath) == 1; }));
    ASSERT_TRUE(click(location()->card()));
    ASSERT_TRUE(waitUntil([&] { return message() == u"مرفوض"_s; }));
    EXPECT_EQ(count(get, facilityPath), 1); // not reloaded
    EXPECT_FALSE(location()->stored());

    // No position: only askMyPosition's message, and nothing is sent.
    position->position.reset();
    // The tile has to be free again first, since a tap on a busy card is lost.
    ASSERT_TRUE(waitUntil([&] { return location()->card()->isEnabled(); }));
    ASSERT_TRUE(click(location()->card()));
    // The refusal from the first tap may still be on screen, so the wait asks for a different text
    // that is not empty.
    ASSERT_TRUE(waitUntil([&] { return message() != u"مرفوض"_s && !message().isEmpty(); }));
    EXPECT_EQ(count(patch, facilityPath), 1);
}

} // namespace
} // namespace zuvo::test
