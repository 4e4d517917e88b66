#pragma once

#include "tests/support/core/wait_until.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>

namespace zuvo::test {

// Clicks the middle of a painted row of an item view, as the mouse does, once the row is
// scrolled into view; false when the view or the row is missing.
inline bool clickRow(QAbstractItemView* view, int row) {
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
        return false;
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    if (!waitUntil([&] { return !view->visualRect(index).isEmpty(); }))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

} // namespace zuvo::test
