/*
 * Lays out three items of 100 by 100 with a gap of 8 at several widths and in both directions. The
 * height is asked for first, then the geometry is set by hand, so the places can be compared
 * without showing a window.
 */
#include "ui/src/common/flow_layout.h"

#include <gtest/gtest.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

namespace zuvo {
namespace {

TEST(FlowLayout, WrapsIntoRowsThatStartAtTheStartOfTheLine) {
    struct Row {
        Qt::LayoutDirection direction;
        int width;
        QList<QRect> places;
        int height;
    };
    // Two items and their gap take 208, so a width of 230 holds two and the third starts at y 108;
    // three take 316, which just fits. From right to left the places count from the right edge:
    // 230 - 100 = 130, then 130 - 108 = 22.
    const Row rows[] = {
        {Qt::RightToLeft, 230, {{130, 0, 100, 100}, {22, 0, 100, 100}, {130, 108, 100, 100}}, 208},
        {Qt::LeftToRight, 230, {{0, 0, 100, 100}, {108, 0, 100, 100}, {0, 108, 100, 100}}, 208},
        {Qt::LeftToRight, 316, {{0, 0, 100, 100}, {108, 0, 100, 100}, {216, 0, 100, 100}}, 100},
        // Narrower than one item: one item a row, none left out.
        {Qt::LeftToRight, 60, {{0, 0, 100, 100}, {0, 108, 100, 100}, {0, 216, 100, 100}}, 316},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        QWidget holder;
        holder.setLayoutDirection(row.direction);
        auto* layout = new FlowLayout(&holder, 8);
        QList<QWidget*> items;
        for (int i = 0; i < 3; ++i) {
            auto* item = new QWidget(&holder);
            item->setFixedSize(100, 100);
            layout->addWidget(item);
            items.append(item);
        }
        EXPECT_EQ(layout->heightForWidth(row.width), row.height);
        layout->setGeometry(QRect(0, 0, row.width, row.height));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->geometry(), row.places[i]) << "item " << i;
    }
}

} // namespace
} // namespace zuvo
