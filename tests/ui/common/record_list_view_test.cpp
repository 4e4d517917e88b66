/*
 * Drives real, shown list views through mouse, keyboard, scrolling, reloads and the accessibility
 * interfaces. Small delegates with known card heights record which rows they paint or measure, so
 * the tests can work out positions in pixels and see how much work the view did. Layout and
 * painting happen in the event loop, so a test changes something, waits for the result, then
 * checks it. Most view tests share a fixture of 2,000 rows; those on estimated heights and on
 * fitting the contents build their own views.
 */
#include "tests/ui/common/record_list_fixture.h"

namespace zuvo {
namespace {

using namespace record_list_test;
using zuvo::test::waitUntil;
using namespace Qt::StringLiterals;

// Cards of a fixed height that count what they paint.
class CountingDelegate : public RecordDelegate {
public:
    explicit CountingDelegate(RecordListView* view) : RecordDelegate(view, Column{}) {}

    // Mutable because painting is const. A row painted twice is listed twice, and tests clear the
    // list before the step whose painting they want to see.
    mutable QList<int> painted;

protected:
    // Changed rows (their text starts with "جديد") are taller.
    int cardHeight(const QModelIndex& index, int) const override {
        // The height follows the text, so a reload that changes a record also changes its row's
        // height, from 60 to 90.
        return index.data().toString().startsWith(u"جديد"_s) ? 90 : 60;
    }
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem&) const override {
        painted.append(index.row());
        painter->setPen(Qt::black);
        drawLine(painter, card.adjusted(8, 8, -8, -8), index.data().toString(),
                 view()->layoutDirection());
    }
};

// A shown right-to-left view, 500 by 400, over 2,000 records with ids 1 to 2000. Row numbers start
// at 0, so row n holds id n + 1. The constructor returns after the first painting, so tests start
// with a list that is already laid out.
class RecordListViewTest : public ::testing::Test {
protected:
    RecordListViewTest() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        model = makeModel();
        QList<qint64> ids;
        for (qint64 id = 1; id <= 2000; ++id)
            ids.append(id);
        model->setRecords(rows(ids));
        view = std::make_unique<RecordListView>();
        delegate = new CountingDelegate(view.get());
        view->setItemDelegate(delegate);
        view->setModel(model.get());
        view->resize(500, 400);
        view->show();
        // An expectation, since GoogleTest's fatal assertions return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(waitUntil([&] { return !delegate->painted.isEmpty(); }));
    }
    ~RecordListViewTest() override {
        // The view goes before the model it shows.
        view.reset();
        model.reset();
    }

    // The row's rectangle takes in the space around the card, and the delegate narrows it to the
    // card itself. The result is in viewport coordinates, so it changes with scrolling and has to
    // be asked for again after a scroll or a resize.
    QRect cardOf(int row) const {
        const QModelIndex index = model->index(row, 0);
        return delegate->cardRect(view->visualRect(index), index);
    }

    std::unique_ptr<Model> model;
    std::unique_ptr<RecordListView> view;
    CountingDelegate* delegate = nullptr;
};

TEST_F(RecordListViewTest, PaintsOnlyTheRowsInView) {
    // 400 px hold five or six cards of 60 and their gaps; of 2,000 rows only those are painted.
    EXPECT_LE(*std::max_element(delegate->painted.begin(), delegate->painted.end()), 7);
    // Emptied so that the wait below ends on painting done after the scroll, not on what the
    // constructor already saw.
    delegate->painted.clear();
    // A row takes 72 px, a card of 60 and a gap of 12, so this brings a row near 1000 to the top.
    // The range of ten either way leaves room for the top margin and the rows below.
    view->verticalScrollBar()->setValue(72 * 1000);
    ASSERT_TRUE(waitUntil([&] { return !delegate->painted.isEmpty(); }));
    for (const int row : delegate->painted)
        EXPECT_TRUE(row >= 990 && row <= 1010) << row;
}

TEST_F(RecordListViewTest, CardsSitInTheCentredColumnSpacedApart) {
    const QRect first = cardOf(0);
    const QRect second = cardOf(1);
    EXPECT_EQ(first.top(), 16);
    EXPECT_EQ(first.height(), 60);
    // QRect's bottom() is top + height - 1, hence the extra 1. The first card covers 16 to 75 and
    // the second starts at 88: 88 - 75 - 1 = 12.
    EXPECT_EQ(second.top() - first.bottom() - 1, 12);
    EXPECT_EQ(first.left(), 16);
    EXPECT_EQ(view->viewport()->width() - 1 - first.right(), 16);
    view->resize(1200, 400);
    // The column stops growing at 700 px, and a margin of 16 on both sides leaves 668 for the
    // card. The wait is for the layout that follows the resize.
    ASSERT_TRUE(waitUntil([&] { return cardOf(0).width() == 700 - 32; }));
    EXPECT_EQ(cardOf(0).center().x(), view->viewport()->rect().center().x());
}

TEST_F(RecordListViewTest, KeysMoveBetweenRowsAndEnterOrAClickActivates) {
    QSignalSpy activated(view.get(), &RecordListView::recordActivated);
    view->setFocus();
    view->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), 2);
    QTest::keyClick(view.get(), Qt::Key_Return);
    // Stops the test here if the signal did not come, because the next line reads its first entry.
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toModelIndex().row(), 2);

    // Mouse events of an item view arrive at its viewport, and cardOf() gives viewport
    // coordinates, so the point needs no mapping. Keys go to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cardOf(1).center());
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[1][0].toModelIndex().row(), 1);
    // The gap under a card and the margin beside the column belong to no card.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      {cardOf(1).center().x(), cardOf(1).bottom() + 6});
    // x = 4 lies inside the margin of 16, and the click before it fell 6 px into the gap of 12.
    // The count has to stay at 2 after both.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, {4, cardOf(1).center().y()});
    EXPECT_EQ(activated.size(), 2);
}

TEST_F(RecordListViewTest, AssistiveTechnologyReadsEachRowsText) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(list, nullptr);
    bool found = false;
    for (int i = 0; i < list->childCount() && !found; ++i) {
        QAccessibleInterface* child = list->child(i);
        // The row is looked for by its accessible name, whatever its place among the children. The
        // name is that of id 2, the text followed by the id once more.
        found = child && child->text(QAccessible::Name) == u"صف 2، صف 2"_s;
    }
    EXPECT_TRUE(found) << "the second row is read with its accessible text";
}

TEST_F(RecordListViewTest, AReloadKeepsTheScrollPositionAndTheSelection) {
    // Once every row is measured.
    ASSERT_TRUE(waitUntil([&] { return view->verticalScrollBar()->maximum() > 2000 * 72 - 400; }));
    // Row 300 holds id 301, which is also one of the records changed below.
    view->setCurrentIndex(model->index(300, 0));
    // Set after the current index, because making a row current can itself scroll the view to it.
    view->verticalScrollBar()->setValue(5000);
    QList<qint64> ids;
    for (qint64 id = 1; id <= 2000; ++id)
        if (id != 1500)
            ids.append(id);
    ids.append(2001);
    // The reload drops id 1500, adds 2001 at the end and changes 10 and 301. Record 10 lies above
    // the view, as 5000 px is about 69 rows down, and the record dropped is far below row 300, so
    // id 301 keeps its row.
    model->setRecords(rows(ids, {10, 301}));
    // Delivers the work the reload has posted, so the checks see the view after it and not before.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->verticalScrollBar()->value(), 5000);
    EXPECT_EQ(view->currentIndex().data(RecordListModelBase::IdRole).toLongLong(), 301);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(300, {}));
}

TEST_F(RecordListViewTest, AChangedRowTakesItsNewHeight) {
    model->setRecords(rows({1, 2, 3}));
    // Waits until the short list is laid out with the old height, so that the 90 seen later can
    // come only from the second reload.
    ASSERT_TRUE(waitUntil([&] { return cardOf(2).isValid() && cardOf(1).height() == 60; }));
    model->setRecords(rows({1, 2, 3}, {2}));
    EXPECT_TRUE(waitUntil([&] { return cardOf(1).height() == 90; }));
    EXPECT_EQ(cardOf(2).top() - cardOf(1).bottom() - 1, 12) << "the next row moved down";
}

TEST_F(RecordListViewTest, TickingRowsInViewAreRepaintedAloneEverySecond) {
    // Makes the odd rows tick; the even ones in view must then stay out of the list of painted
    // rows.
    view->setTicking([](const QModelIndex& index) { return index.row() % 2 == 1; });
    auto* timer = view->findChild<QTimer*>(u"tickTimer"_s);
    // The timer is found by its object name among the view's children, so the name is part of what
    // this test relies on.
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    QSignalSpy ticked(timer, &QTimer::timeout);
    delegate->painted.clear();
    // Three times the interval, which leaves room for a slow machine.
    ASSERT_TRUE(ticked.wait(3000));
    ASSERT_TRUE(waitUntil([&] { return !delegate->painted.isEmpty(); }));
    for (const int row : delegate->painted)
        EXPECT_EQ(row % 2, 1) << row;
    // Five or six rows fit in 400 px, so about three of them are odd. Painting the same rows over
    // and over would pass 4.
    EXPECT_LE(delegate->painted.size(), 4);

    view->hide();
    EXPECT_FALSE(timer->isActive()) << "no ticking while the list is not shown";
}

// A painted action at the start of every odd row's card: its button stands over the current
// row's action wherever the list scrolls, and a click on it presses the action, not the row.
TEST_F(RecordListViewTest, ARowActionStandsOverThePaintedActionOfTheCurrentRow) {
    QList<int> triggered;
    // An empty rectangle means that the row has no such action. The rectangle is in viewport
    // coordinates, as cardOf() gives it, and is worked out from the card's present place, so it
    // follows scrolling.
    view->addRowAction({.objectName = u"rowOpen"_s,
                        .rect =
                            [this](const QModelIndex& index) {
                                if (index.row() % 2 == 0)
                                    return QRect();
                                const QRect card = cardOf(index.row());
                                return QRect(card.right() - 40, card.top() + 10, 30, 30);
                            },
                        .name = [](const QModelIndex& index) { return index.data().toString(); },
                        .trigger = [&](const QModelIndex& index) { triggered.append(index.row()); },
                        .key = Qt::Key_Space});
    auto* button = view->findChild<QAbstractButton*>(u"rowOpen"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible()) << "no current row";

    view->setFocus();
    view->setCurrentIndex(model->index(0, 0));
    EXPECT_FALSE(button->isVisible()) << "this row has no such action";
    // Moves from row 0, which has no action, to row 1, which has one.
    QTest::keyClick(view.get(), Qt::Key_Down);
    ASSERT_TRUE(button->isVisible());
    const QRect card = cardOf(1);
    EXPECT_EQ(button->geometry(), QRect(card.right() - 40, card.top() + 10, 30, 30));
    EXPECT_EQ(button->accessibleName(), u"صف 2"_s);
    // Space is the key given with the action and acts on the current row, though the focus is on
    // the list and not on the button.
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(triggered, QList<int>{1});

    // Scrolled by 30, card 1 moves from 88 to 58 and the button has to stand at 68.
    view->verticalScrollBar()->setValue(30);
    EXPECT_EQ(button->geometry().top(), cardOf(1).top() + 10) << "it scrolls with its row";

    // A click on the painted action presses it, not the row; beside it the row opens.
    QSignalSpy activated(view.get(), &RecordListView::recordActivated);
    // QTest hands the event straight to the viewport, not to the button lying over it, so the view
    // itself has to see that the point belongs to the action. The row's own activation must then
    // stay silent.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(activated.size(), 0);
    EXPECT_EQ(triggered, (QList<int>{1, 1}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cardOf(1).center());
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(triggered, (QList<int>{1, 1}));
}

// Depth first, the first interface under root with this role and name.
QAccessibleInterface* findAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                     const QString& name) {
    // Lets the recursion pass on a child that came back as null.
    if (!root)
        return nullptr;
    // The root itself can be the match, before its children are looked at.
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = findAccessible(root->child(i), role, name))
            return found;
    return nullptr;
}

// A screen reader finds the painted actions on every row in view, not only on the current one,
// and presses them as buttons; a disabled one says so and presses nothing.
TEST_F(RecordListViewTest, PaintedActionsAreButtonsOfEveryShownRowForAssistiveTechnology) {
    QList<int> triggered;
    view->addRowAction(
        {.objectName = u"rowBin"_s,
         .rect =
             [this](const QModelIndex& index) {
                 if (index.row() % 2 == 0)
                     return QRect();
                 const QRect card = cardOf(index.row());
                 return QRect(card.right() - 40, card.top() + 10, 30, 30);
             },
         .name = [](const QModelIndex& index) { return u"حذف "_s + index.data().toString(); },
         .trigger = [&](const QModelIndex& index) { triggered.append(index.row()); },
         .enabled = [](const QModelIndex& index) { return index.row() != 3; }});
    // Makes row 1 current, so rows 5 and 3, whose buttons are pressed below, are reached without
    // being current.
    view->setCurrentIndex(model->index(1, 0));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(view->window());
    ASSERT_NE(window, nullptr);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view.get());
    // All the rows are children, in view or not; the loop below looks at those in view.
    ASSERT_EQ(list->childCount(), 2000);
    const QList<QModelIndex> shown = view->shownRows();
    ASSERT_GE(shown.size(), 5);
    for (int i = 0; i < shown.size(); ++i) {
        // The rows in view start at 0 and have no holes, so i serves both as place in the list and
        // as row number.
        ASSERT_EQ(shown[i].row(), i);
        QAccessibleInterface* row = list->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->parent(), list);
        EXPECT_EQ(list->indexOfChild(row), i);
        // Odd rows have one button and even ones none, which is i % 2.
        EXPECT_EQ(row->childCount(), i % 2) << "row " << i;
        EXPECT_FALSE(row->state().offscreen);
        if (row->childCount() == 1) {
            // Parent and child have to agree in both directions, as a screen reader walks the tree
            // either way.
            EXPECT_EQ(row->child(0)->parent(), row);
            EXPECT_EQ(row->indexOfChild(row->child(0)), 0);
        }
    }

    // The name is made from the displayed text, so id 6 stands for row 5. The search starts at the
    // window and has to come down through list and row.
    QAccessibleInterface* bin = findAccessible(window, QAccessible::Button, u"حذف صف 6"_s);
    ASSERT_NE(bin, nullptr) << "a row that is not the current one";
    const QRect card = cardOf(5);
    // Accessible rectangles are in screen coordinates, while the action's own is in the
    // viewport's, so the corner is mapped first.
    EXPECT_EQ(bin->rect(),
              QRect(view->viewport()->mapToGlobal(QPoint(card.right() - 40, card.top() + 10)),
                    QSize(30, 30)));
    QAccessibleActionInterface* press = bin->actionInterface();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(triggered, QList<int>{5});

    // Id 4 is row 3, the one for which enabled answers false. It is still found in the tree, and
    // pressing it must leave the list of triggered rows as it was.
    QAccessibleInterface* off = findAccessible(window, QAccessible::Button, u"حذف صف 4"_s);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->state().disabled);
    off->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(triggered, QList<int>{5});

    // Scrolled on, the rows in view are others: those left behind say they are off screen.
    view->verticalScrollBar()->setValue(72 * 1000);
    ASSERT_TRUE(waitUntil([&] { return list->child(5)->state().offscreen; }));
    // The interface was fetched before the scroll and is asked again here, so it has to stay
    // usable after its row has left the view.
    EXPECT_TRUE(bin->state().offscreen);
    // With fewer than two rows shown, value() gives an invalid index, which the next line catches.
    const QModelIndex now = view->shownRows().value(1);
    ASSERT_TRUE(now.isValid());
    EXPECT_FALSE(list->child(now.row())->state().offscreen);
    EXPECT_FALSE(bin->rect().intersects(
        QRect(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size())));
}

// Cards of a list read from the bottom up whose estimate is wrong on purpose: odd rows are 90
// high, even ones 60, every row is estimated at 30; the rows measured are counted.
class EstimatingDelegate : public RecordDelegate {
public:
    explicit EstimatingDelegate(RecordListView* view) : RecordDelegate(view, Column{}) {}

    // A set, so a row measured several times counts once and the size is the number of different
    // rows measured.
    mutable QSet<int> measured;

    // Static, so the test can compare the view's rows with the true heights without adding to the
    // measured rows.
    static int heightOf(int row) { return row % 2 ? 90 : 60; }

protected:
    int cardHeight(const QModelIndex& index, int) const override {
        measured.insert(index.row());
        return heightOf(index.row());
    }
    // Smaller than both true heights, so measuring a row always makes it taller and moves what
    // lies below it, unless the view makes up for it.
    std::optional<int> estimatedCardHeight(const QModelIndex&, int) const override { return 30; }
    void paintCard(QPainter*, const QRect&, const QModelIndex&,
                   const QStyleOptionViewItem&) const override {}
};

// Checks that a list of 5,000 rows opens at its end, measures few of them, and holds still while
// estimates give way to true heights. The limits on measured rows are generous: about five fit in
// the view.
TEST(RecordListViewEstimates, OnlyRowsNearTheViewAreMeasuredAndTheRestAsTheyComeNear) {
    auto model = makeModel();
    QList<qint64> ids;
    for (qint64 id = 1; id <= 5000; ++id)
        ids.append(id);
    model->setRecords(rows(ids));
    RecordListView view;
    view.setKeepsEnd(true);
    auto* delegate = new EstimatingDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(model.get());
    view.resize(500, 400);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    // A bar not yet laid out has value and maximum both at 0, so the first condition keeps the
    // wait from ending too early. The test has not scrolled here; the view has to reach its end by
    // itself.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_LT(delegate->measured.size(), 500) << "not every one of 5,000 rows";
    EXPECT_TRUE(delegate->measured.contains(4999)) << "the newest, in view";

    // The rows in view have their own heights, wherever the reader goes.
    const auto inViewExact = [&] {
        const int x = view.viewport()->width() / 2;
        const QModelIndex top = view.indexAt({x, 0});
        const QModelIndex bottom = view.indexAt({x, view.viewport()->height() - 1});
        // No row under one of the edges counts as not ready, so a wait tries again.
        if (!top.isValid() || !bottom.isValid())
            return false;
        for (int row = top.row(); row <= bottom.row(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // A row still at its estimate would show a card of 30 instead of 60 or 90.
            if (delegate->cardRect(view.visualRect(index), index).height() !=
                EstimatingDelegate::heightOf(row))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(inViewExact());
    // First the middle, then the oldest rows: both places are far from what was measured at the
    // end.
    for (const int value : {bar->maximum() / 2, 0}) {
        bar->setValue(value);
        ASSERT_TRUE(waitUntil(inViewExact)) << value;
        // Corrected above and below, the row at the top of the view stays in place.
        const QModelIndex top = view.indexAt({view.viewport()->width() / 2, 0});
        // Remembers the row itself, so the check still means the same record after the layout has
        // changed.
        const QPersistentModelIndex kept(top);
        const int y = view.visualRect(top).top();
        // Lets the remaining measuring run. Corrections to rows above the view would push this row
        // down if the scroll position were not adjusted with them.
        ASSERT_TRUE(zuvo::test::eventsSettled());
        EXPECT_EQ(view.visualRect(kept).top(), y);
    }
    // Counts the rows measured at all three places together: the end, the middle and the top.
    EXPECT_LT(delegate->measured.size(), 1500);
    EXPECT_TRUE(delegate->measured.contains(0)) << "the oldest, in view at the top";
}

// Cards as tall as their width allows (narrow ones wrap), noting the widths measured at and
// counting the cards painted.
class WidthDelegate : public RecordDelegate {
public:
    explicit WidthDelegate(RecordListView* view) : RecordDelegate(view, Column{}) {}

    // The widths used in the test fall on either side of 400: 700 gives 60 and 350 gives 90.
    static int heightAt(int width) { return width >= 400 ? 60 : 90; }
    // Collects the different widths asked for, so a single measuring at a passing width would
    // leave a trace.
    mutable QSet<int> widths;
    mutable int painted = 0;

protected:
    int cardHeight(const QModelIndex&, int width) const override {
        widths.insert(width);
        return heightAt(width);
    }
    void paintCard(QPainter*, const QRect&, const QModelIndex&,
                   const QStyleOptionViewItem&) const override {
        ++painted;
    }
};

// Checks that a list as tall as its rows is measured at the width it really gets, and measured
// again when that width changes.
TEST(RecordListViewFitted, RowsAreMeasuredAtTheWidthShownAndAgainForANewWidthAlone) {
    auto model = makeModel();
    QList<qint64> ids;
    for (qint64 id = 1; id <= 50; ++id)
        ids.append(id);
    model->setRecords(rows(ids));
    // As a page sets up a list before it is laid out: rows first, then the column.
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    // Without margins the list is as wide as the page, so the page's width can be compared with
    // the measured one.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new RecordListView(&page);
    auto* delegate = new WidthDelegate(view);
    view->setItemDelegate(delegate);
    view->setModel(model.get());
    view->setFitsContents(true);
    // With no margin and a limit above 700, a card is as wide as the list.
    delegate->setColumn({.maxWidth = 900, .margin = 0, .spacing = 12});
    layout->addWidget(view);
    // Takes up the height left over, so the list is not stretched beyond its rows.
    layout->addStretch(1);
    page.resize(700, 5000);
    page.show();
    // Fifty cards and the 49 gaps between them: 3000 + 588 = 3588 at a width of 700, and 4500 +
    // 588 = 5088 at 350.
    const auto fitted = [&](int width) {
        return view->height() == 50 * WidthDelegate::heightAt(width) + 49 * 12;
    };
    // Painting comes after the first layout, so by then the widths used on the way to it have been
    // noted.
    ASSERT_TRUE(waitUntil([&] { return delegate->painted > 0; }));
    EXPECT_TRUE(fitted(700)) << view->height();
    EXPECT_EQ(delegate->widths, QSet<int>{700}) << "never at a width the list does not have";

    // Only the width changes (the height is the rows'): the rows wrap, and the list grows.
    page.resize(350, 5000);
    EXPECT_TRUE(waitUntil([&] { return fitted(350); })) << view->height();
    // The last row is checked as well, as the total height alone does not tell how it is shared
    // among the rows.
    const QModelIndex last = model->index(49, 0);
    EXPECT_EQ(delegate->cardRect(view->visualRect(last), last).height(), 90);
}

} // namespace
} // namespace zuvo
