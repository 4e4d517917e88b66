/*
 * Tests the market and stock tiles: what the zones page offers each staff role, and how the
 * password dialog checks, sends and reports a change. A test scripts the server's answers first,
 * then pushes a page with both groups of tiles through tilesFor and clicks a tile by its object
 * name. A tile that opens a page hands its builder to a callback that merely stores it, so the
 * test has to push that builder itself. The password tile opens a dialog over the view instead.
 */
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/common/tile_card.h"
#include "ui/src/market/market_tiles.h"
#include "ui/src/stock/stock_tiles.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace zuvo::test {
namespace {

using market_tiles::PasswordChange;
using market_tiles::passwordRefusal;

class MarketEntriesTest : public PushedPageFixture {
protected:
    // The tiles of both groups, by name, in their order.
    QStringList tilesFor(StaffRole role) {
        start();
        // A test may call this once per role. Without the clearing, the second round would find
        // two builders where it expects one.
        opened.clear();
        push([this, role](const kit::PageContext&) {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            // Captures this and no local, so a tile can still call it after the page builder has
            // returned.
            const auto open = [this](kit::PageBuilder build) {
                opened.push_back(std::move(build));
            };
            Membership member;
            member.role = role;
            for (const QList<TileEntry>& entries :
                 {marketEntries(container(), kFacility, member, {}),
                  stockEntries(container(), kFacility, member)})
                column->addWidget(tileGroup(entries, member, {open, {}}, page));
            return page;
        });
        QStringList names;
        for (TileCard* tile : page()->findChildren<TileCard*>())
            names.append(tile->objectName());
        return names;
    }
    // Builders handed over by clicked tiles, the latest at the back; emptied by each tilesFor.
    std::vector<kit::PageBuilder> opened;
};

// Both roles can open the zones; the role decides whether the page has the add button.
TEST_F(MarketEntriesTest, TheDrawerAndTheZonesGetTheManagersRight) {
    for (const auto& [role, managing] : std::vector<std::pair<StaffRole, bool>>{
             {StaffRole::cashier, false}, {StaffRole::manager, true}}) {
        SCOPED_TRACE(role.text().toStdString());
        server().on(get, u"/provider/12/zones"_s,
                    Answer::json(json(R"({"data":[{"id":1,"city":"x","fee":1}]})")));
        tilesFor(role);
        ASSERT_TRUE(click(named(u"zonesTile"_s)));
        // Has to be an ASSERT: back() on an empty vector is undefined.
        ASSERT_EQ(opened.size(), 1u);
        push(opened.back());
        // The list may exist before its rows, and a row before its title. Waiting for all three
        // matters most for the cashier, where a missing add button says nothing until the page has
        // loaded.
        ASSERT_TRUE(waitUntil([&] {
            auto* zones = named<OfficeRowList>(u"zonesList"_s);
            return zones && zones->rows()->rowCount() > 0 &&
                   !zones->rows()->record(0).title.isEmpty();
        }));
        EXPECT_EQ(named(u"addZoneButton"_s) != nullptr, managing);
    }
}

// The first failing check wins: empty fields, then length, then repetition. A seven-character
// password with no current one is reported as a missing field, not as too short. Three spaces
// count as a filled current password, so that case gets as far as the length.
TEST_F(MarketEntriesTest, ThePasswordChecksInOrder) {
    const QString eight = u"12345678"_s;
    const std::vector<std::pair<PasswordChange, std::optional<QString>>> cases = {
        {{u""_s, u"1234567"_s, u"1234567"_s}, u"املأ الخانات التلاتة."_s},
        {{u"old"_s, eight, u""_s}, u"املأ الخانات التلاتة."_s},
        {{u"   "_s, u"1234567"_s, u"1234567"_s}, u"الجديدة ٨ حروف على الأقل."_s},
        {{u"old"_s, eight, u"12345679"_s}, u"الجديدة ليست مثل تكرارها."_s},
        {{u"old"_s, eight, eight}, std::nullopt},
        // Eight code units: the emoji counts twice.
        {{u"old"_s, u"123456😀"_s, u"123456😀"_s}, std::nullopt},
    };
    for (const auto& [change, refusal] : cases)
        EXPECT_EQ(passwordRefusal(change), refusal) << change.password.toStdString();
}

// Passwords are not trimmed: the spaces around " old " and " new pass " have to reach the server.
TEST_F(MarketEntriesTest, ThePasswordGoesAsTypedAndTheResultShows) {
    server().on(post, u"/me/password"_s, Answer::json(json("{}")));
    tilesFor(StaffRole::none);
    ASSERT_TRUE(click(named(u"passwordTile"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogTitle(dialog), u"تغيير كلمة السر"_s);
    EXPECT_EQ(input(dialog, u"current"_s)->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(typeText(input(dialog, u"current"_s), u" old "_s));
    // Five characters, the same in both fields, so the length is what gets refused and not the
    // repetition.
    ASSERT_TRUE(typeText(input(dialog, u"password"_s), u"short"_s));
    ASSERT_TRUE(typeText(input(dialog, u"repeated"_s), u"short"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"saveButton"_s)));
    auto* line = findByName<QLabel>(dialog, u"message"_s);
    ASSERT_TRUE(waitUntil([&] { return line->isVisible(); }));
    EXPECT_EQ(line->text(), u"الجديدة ٨ حروف على الأقل."_s);
    // Typing clears it.
    ASSERT_TRUE(typeText(input(dialog, u"password"_s), u" new pass "_s));
    EXPECT_FALSE(line->isVisible());
    ASSERT_TRUE(typeText(input(dialog, u"repeated"_s), u" new pass "_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    // The server answered with an empty object, so this text is the application's own.
    EXPECT_EQ(message(), u"تغيّرت كلمة المرور."_s);
    EXPECT_EQ(
        lastBody(post, u"/me/password"_s),
        QByteArray(
            R"({"current_password":" old ","password":" new pass ","password_confirmation":" new pass "})"));
}

// A refused change shows the server's message.
TEST_F(MarketEntriesTest, ARefusedPasswordShowsTheServersMessage) {
    // The text in the 422 answer has to appear word for word.
    server().on(post, u"/me/password"_s,
                Answer::json(json(R"({"message":"كلمة السر الحالية غير صحيحة"})"), 422));
    tilesFor(StaffRole::none);
    ASSERT_TRUE(click(named(u"passwordTile"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // Eight equal characters in all three fields pass the local checks, so the request goes out
    // and the refusal comes from the server. A new password equal to the current one is not
    // stopped locally.
    for (const QString& key : {u"current"_s, u"password"_s, u"repeated"_s})
        ASSERT_TRUE(typeText(input(dialog, key), u"12345678"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"saveButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), u"كلمة السر الحالية غير صحيحة"_s);
    EXPECT_EQ(count(post, u"/me/password"_s), 1);
}

TEST_F(MarketEntriesTest, ThePasswordsHideBehindDots) {
    tilesFor(StaffRole::none);
    ASSERT_TRUE(click(named(u"passwordTile"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    for (const QString& key : {u"current"_s, u"password"_s, u"repeated"_s}) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(typeText(input(dialog, key), u"abc"_s));
        // displayText() is what the field paints, while text() would still give "abc". Qt takes
        // the mask character from the style, so the exact bullet is checked as well as the count.
        EXPECT_EQ(input(dialog, key)->displayText(), u"\u2022\u2022\u2022"_s);
    }
}

} // namespace
} // namespace zuvo::test
