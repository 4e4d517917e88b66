/*
 * Builds tiles and shortcut chips from one list of entries and checks who sees them and what they
 * open. The entries' actions and the two open callbacks write to the fixture's list of taps, so a
 * test clicks what was built and compares the recorded names in order. A role that may see none of
 * the entries gets a null group instead of an empty one.
 */
#include "ui/src/common/tile_group.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace zuvo {
namespace {

using namespace Qt::Literals::StringLiterals;

// Four entries, one of each kind, the page and the location for the managers only; taps are
// recorded as "page", the location itself, or "act:" and the tapped widget's name.
class TileGroupTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, so widgets built from these entries must not be clicked
    // after it is gone. The tests hold them in local pointers that end first.
    TileGroupTest() {
        const auto managers = byRole(access::ownerOrManager);
        entries = {
            {.name = u"pageTile"_s,
             .face = {u"sell"_s, {}, u"صفحة"_s, u"تفتح صفحة"_s},
             .shows = managers,
             .page = [](const kit::PageContext&) -> QWidget* { return nullptr; },
             .chip = {u"pageShortcut"_s, u"صفحة"_s, u"sell"_s}},
            {.name = u"routeTile"_s,
             .face = {u"map"_s, {}, u"مسار"_s, {}},
             .shows = managers,
             .location = u"/somewhere"_s},
            {.name = u"actTile"_s,
             .face = {u"lock"_s, {}, u"فعل"_s, {}},
             .act = [this](QWidget* context) { taps.append(u"act:"_s + context->objectName()); },
             .chip = {u"actShortcut"_s, u"فعل"_s, u"lock"_s}},
            {.name = u"liveTile"_s,
             .custom =
                 [](QWidget* parent) {
                     auto* live = new QLabel(u"حي"_s, parent);
                     live->setObjectName(u"live"_s);
                     return live;
                 }},
        };
        // The first callback ignores the builder it receives, so the page entry's null widget does
        // no harm here.
        open = {[this](const kit::PageBuilder&) { taps.append(u"page"_s); },
                [this](const QString& location) { taps.append(location); }};
    }
    static Membership as(StaffRole::Value role) {
        Membership member;
        member.role = role;
        return member;
    }
    // Looks for cards only, so the live entry, which builds a plain label, never appears in this
    // list.
    QStringList cardNames(QWidget* group) const {
        QStringList names;
        for (auto* card : group->findChildren<TileCard*>())
            names.append(card->objectName());
        return names;
    }

    QList<TileEntry> entries;
    TileOpen open;
    QStringList taps;
};

TEST_F(TileGroupTest, EachTileOpensWhatItsEntrySays) {
    std::unique_ptr<QWidget> group(tileGroup(entries, as(StaffRole::manager), open));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(cardNames(group.get()), (QStringList{u"pageTile"_s, u"routeTile"_s, u"actTile"_s}));
    ASSERT_NE(group->findChild<QLabel*>(u"live"_s), nullptr); // built by the entry itself
    for (TileCard* card : group->findChildren<TileCard*>())
        card->click();
    // The action receives the clicked card as its context, hence "act:actTile". The live label is
    // no card and adds no tap.
    EXPECT_EQ(taps, (QStringList{u"page"_s, u"/somewhere"_s, u"act:actTile"_s}));
}

TEST_F(TileGroupTest, WhatTheRuleHidesIsNeitherBuiltNorNamed) {
    const Membership cashier = as(StaffRole::cashier);
    // Entries without a rule are open to the cashier. The live entry is named here, though
    // cardNames leaves it out below.
    EXPECT_EQ(entryNames(entries, cashier), (QStringList{u"actTile"_s, u"liveTile"_s}));
    std::unique_ptr<QWidget> group(tileGroup(entries, cashier, open));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(cardNames(group.get()), QStringList{u"actTile"_s});
    // No entry shown: no group, so it takes no space.
    EXPECT_EQ(tileGroup(entries.mid(0, 2), cashier, open), nullptr);
    // An empty list gives null even for the owner, so callers must expect null whatever the role.
    EXPECT_EQ(tileGroup({}, as(StaffRole::owner), open), nullptr);
}

TEST_F(TileGroupTest, AChipOpensWhatTheTileOpensAndStaysUnselected) {
    // These are the two entries that define a chip.
    for (const QString& name : {u"pageTile"_s, u"actTile"_s}) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<TileEntry> entry = entryNamed(entries, name);
        ASSERT_TRUE(entry);
        std::unique_ptr<QPushButton> chip(entryChip(*entry, open));
        EXPECT_EQ(chip->objectName(), entry->chip.name);
        EXPECT_EQ(chip->text(), entry->chip.label);
        chip->click();
        // A checkable button would stay checked after one click, so the chip must come out of it
        // unselected.
        EXPECT_FALSE(chip->isChecked());
    }
    // Here the context is the chip, so the same action records "actShortcut" where the tile gave
    // "actTile".
    EXPECT_EQ(taps, (QStringList{u"page"_s, u"act:actShortcut"_s}));
    EXPECT_FALSE(entryNamed(entries, u"absentTile"_s));
}

} // namespace
} // namespace zuvo
