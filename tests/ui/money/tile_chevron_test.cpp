/*
 * Builds the owner's money tiles inside a pushed page and sorts the cards by whether they contain
 * a chevron label. The builder hands the tiles out through a captured pointer, so the page must
 * have been built before the cards are searched.
 */
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/common/tile_card.h"
#include "ui/src/money/money_tiles.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::test {
namespace {

class TileChevronTest : public MoneyFixture {};

// The tiles that open a page point forward; the location tile acts where it is and does not.
TEST_F(TileChevronTest, OnlyTheTilesThatOpenAPageHaveAChevron) {
    MoneyTiles* tiles = nullptr;
    start();
    push([this, &tiles](const kit::PageContext& page) -> QWidget* {
        auto* screen = new ScreenPage(u"الإعدادات"_s, page, ScreenPage::Leading::None);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        tiles = MoneyTiles::make(
            container(), kFacility, StaffRole::owner,
            [this](kit::PageBuilder build) { push(std::move(build)); }, body);
        column->addWidget(tiles);
        screen->setBody(body);
        return screen;
    });
    // Null here means the builder had not run by the time push returned.
    ASSERT_NE(tiles, nullptr);
    QStringList withChevron;
    QStringList without;
    for (TileCard* card : tiles->findChildren<TileCard*>())
        (card->findChild<QLabel*>(u"tileChevron"_s) ? withChevron : without)
            .append(card->objectName());
    EXPECT_EQ(withChevron.size(), 3) << withChevron.join(u", "_s).toStdString();
    // Comparing the whole list also fixes the total: three cards with a chevron and one without.
    EXPECT_EQ(without, QStringList{u"locationCard"_s});
}

} // namespace
} // namespace zuvo::test
