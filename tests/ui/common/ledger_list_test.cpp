#include "ui/src/common/ledger_list.h"

#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/helpers_fixture.h"

#include <gtest/gtest.h>

#include <QtTest/QAbstractItemModelTester>
#include <QtWidgets/QApplication>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using Kind = LedgerColumn::Kind;

// A ledger's columns: the date, the entry, what went in and out and what is left.
const QList<LedgerColumn> ledgerColumns = {{Kind::Date, u"التاريخ"_s},
                                           {Kind::Text, u"البيان"_s},
                                           {Kind::Amount, u"مدين"_s},
                                           {Kind::Amount, u"دائن"_s},
                                           {Kind::Amount, u"رصيد"_s, 120}};

TEST(LedgerCells, LaysTheColumnsOutFromTheLogicalStart) {
    const QRect row(0, 10, 800, 40);
    // 12 from each edge and between columns; the text takes what the others leave.
    const int text = 800 - 2 * 12 - (88 + 96 + 96 + 120) - 4 * 12;
    const std::vector<QRect> logical = {{12, 10, 88, 40},
                                        {112, 10, text, 40},
                                        {124 + text, 10, 96, 40},
                                        {232 + text, 10, 96, 40},
                                        {340 + text, 10, 120, 40}};
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(dir == Qt::RightToLeft ? "right to left" : "left to right");
        const QList<QRect> cells = ledgerCells(ledgerColumns, row, dir);
        ASSERT_EQ(cells.size(), qsizetype(logical.size()));
        for (std::size_t i = 0; i < logical.size(); ++i)
            EXPECT_EQ(cells[qsizetype(i)], QStyle::visualRect(dir, row, logical[i])) << i;
    }
    // In a right-to-left layout the date is at the right and the balance at the left.
    const QList<QRect> rtl = ledgerCells(ledgerColumns, row, Qt::RightToLeft);
    EXPECT_EQ(rtl[0].right(), 800 - 12 - 1);
    EXPECT_EQ(rtl[4].left(), 12);
    // Too narrow a row gives the text no width, never a negative one.
    EXPECT_EQ(ledgerCells(ledgerColumns, QRect(0, 0, 200, 40), Qt::RightToLeft)[1].width(), 0);
}

class LedgerListTest : public ::testing::Test {
protected:
    LedgerListTest() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    void show(QList<LedgerColumn> columns, QList<LedgerRow> rows) {
        list = std::make_unique<LedgerList>(std::move(columns));
        tester = std::make_unique<QAbstractItemModelTester>(
            const_cast<LedgerModel*>(&list->model()),
            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->setRows(std::move(rows));
        list->setFitsContents(true);
        list->resize(700, list->sizeHint().height());
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    QWidget* strip(const QString& name) const { return findByName<QWidget>(list.get(), name); }

    std::unique_ptr<LedgerList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// A header shows only for titled columns; totals only once given.
TEST_F(LedgerListTest, TheHeaderAndTheTotalsShowOnlyWhenThereAreSome) {
    show(ledgerColumns, {{1, {u"2026-03-05"_s, u"قيد افتتاحي"_s, u"١٠٠"_s, {}, u"١٠٠"_s}}});
    EXPECT_TRUE(strip(u"ledgerHeader"_s)->isVisible());
    EXPECT_FALSE(strip(u"ledgerTotals"_s)->isVisible());
    list->setTotals(QStringList{{}, u"الإجمالي"_s, u"١٠٠"_s, u"٠"_s, u"١٠٠"_s});
    EXPECT_TRUE(strip(u"ledgerTotals"_s)->isVisible());
    list->setTotals(std::nullopt);
    EXPECT_FALSE(strip(u"ledgerTotals"_s)->isVisible());

    show({{Kind::Text}, {Kind::Amount}}, {{1, {u"دفعة"_s, u"٥٠"_s}}});
    EXPECT_FALSE(strip(u"ledgerHeader"_s)->isVisible());
}

// Assistive technology reads each value with its column's title, as the header shows it.
TEST_F(LedgerListTest, ARowReadsEachValueWithItsColumnsTitle) {
    show(ledgerColumns,
         {{1, {u"2026-03-05"_s, u"قيد افتتاحي"_s, u"١٠٠"_s, {}, u"١٠٠"_s}, u"رقم ٧"_s},
          {2, {u"2026-03-06"_s, u"سداد"_s}}});
    const QModelIndex first = list->model().index(0);
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(),
              u"التاريخ: 2026-03-05، البيان: قيد افتتاحي، رقم ٧، مدين: ١٠٠، رصيد: ١٠٠"_s);
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), u"2026-03-05 · قيد افتتاحي · ١٠٠ · ١٠٠"_s);
    // Missing cells are blank.
    EXPECT_EQ(list->model().index(1).data(Qt::AccessibleTextRole).toString(),
              u"التاريخ: 2026-03-06، البيان: سداد"_s);
}

// A row is as tall as its text with its detail lines; a list inside a page is as tall as its
// rows, its header and its totals.
TEST_F(LedgerListTest, RowsAreAsTallAsTheirDetailAndTheListAsItsRows) {
    show({{Kind::Text}, {Kind::Amount}},
         {{1, {u"دفعة"_s, u"٥٠"_s}},
          {2, {u"طلب"_s, u"٨٠"_s}, u"2026-12-01\nCBC، TSH"_s},
          {3, {u"دفعة"_s, u"٥"_s}, {}, u"check_circle"_s, Qt::green}});
    RecordListView* view = list->view();
    const auto height = [&](int row) {
        return view->visualRect(list->model().index(row)).height();
    };
    EXPECT_GT(height(1), height(0)) << "two detail lines";
    EXPECT_GE(height(2), 24 + 20) << "room for the icon";
    list->setTotals(QStringList{u"الإجمالي"_s, u"١٣٥"_s});
    ASSERT_TRUE(waitUntil([&] { return list->sizeHint().height() > view->sizeHint().height(); }));
    EXPECT_EQ(list->sizeHint().height(),
              view->sizeHint().height() + strip(u"ledgerTotals"_s)->height());
}

// A row's height is measured once and kept, and measured again when what decides it changes:
// its record, the list's font, its width or its direction.
TEST_F(LedgerListTest, ARowIsMeasuredAgainWhenItsRecordTheFontTheWidthOrTheDirectionChanges) {
    const QList<LedgerColumn> columns = {{Kind::Text}, {Kind::Amount}};
    const QString detail = u"قيد رقم ٧ بتاريخ اليوم"_s;
    show(columns, {{1, {u"دفعة"_s, u"٥٠"_s}, detail}, {2, {u"طلب"_s, u"٨٠"_s}, detail}});
    RecordListView* view = list->view();
    const auto height = [&](int row) {
        return view->visualRect(list->model().index(row)).height();
    };
    const int oneLine = height(1);

    // The record: three detail lines.
    list->setRows({{1, {u"دفعة"_s, u"٥٠"_s}, detail},
                   {2, {u"طلب"_s, u"٨٠"_s}, detail + u"\nسطر ثان\nسطر ثالث"_s}});
    ASSERT_TRUE(waitUntil([&] { return height(1) > oneLine; })) << "a changed record";
    list->setRows({{1, {u"دفعة"_s, u"٥٠"_s}, detail}, {2, {u"طلب"_s, u"٨٠"_s}, detail}});
    ASSERT_TRUE(waitUntil([&] { return height(1) == oneLine; }));

    // The font: letters so far apart that the detail takes more than one line.
    const QFont original = list->font();
    QFont wide = original;
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 40);
    list->setFont(wide);
    ASSERT_TRUE(waitUntil([&] { return height(0) > oneLine; })) << "a wider font";
    list->setFont(original);
    ASSERT_TRUE(waitUntil([&] { return height(0) == oneLine; }));

    // The width: too narrow for the detail on one line.
    list->resize(200, list->height());
    ASSERT_TRUE(waitUntil([&] { return height(0) > oneLine; })) << "a narrower list";
    list->resize(700, list->height());
    ASSERT_TRUE(waitUntil([&] { return height(0) == oneLine; }));

    // The direction: the rows measure as a list made in it does.
    list->setLayoutDirection(Qt::LeftToRight);
    LedgerList fresh(columns);
    fresh.setLayoutDirection(Qt::LeftToRight);
    fresh.setRows({{1, {u"دفعة"_s, u"٥٠"_s}, detail}});
    fresh.setFitsContents(true);
    fresh.resize(700, 300);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_TRUE(waitUntil(
        [&] { return height(0) == fresh.view()->visualRect(fresh.model().index(0)).height(); }));
}

// Amounts end at their column's logical end (the left in a right-to-left layout), so that their
// digits line up; the text starts at its column's logical start.
TEST_F(LedgerListTest, AmountsLineUpAtTheirColumnsEnd) {
    const QList<LedgerColumn> columns = {{Kind::Text}, {Kind::Amount, {}, 200}};
    show(columns, {{1, {u"بيان"_s, u"١"_s}}, {2, {u"بيان أطول من الأول"_s, u"١٢٣٤٥٦٧"_s}}});
    RecordListView* view = list->view();
    view->clearFocus();
    view->setCurrentIndex({});
    const QImage image = view->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QColor base = image.pixelColor(0, 0);
    // The leftmost and rightmost inked columns of pixels inside box.
    const auto ink = [&](const QRect& box) {
        int left = INT_MAX;
        int right = -1;
        for (int y = int(box.top() * ratio); y <= int(box.bottom() * ratio); ++y)
            for (int x = int(box.left() * ratio); x <= int(box.right() * ratio); ++x)
                if (image.pixelColor(x, y) != base) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        return std::pair{int(left / ratio), int(right / ratio)};
    };
    std::vector<std::pair<int, int>> amounts;
    std::vector<std::pair<int, int>> texts;
    for (int row = 0; row < 2; ++row) {
        const QRect rect = view->visualRect(list->model().index(row)).adjusted(0, 1, 0, -2);
        const QList<QRect> cells = ledgerCells(columns, rect, Qt::RightToLeft);
        amounts.push_back(ink(cells[1]));
        texts.push_back(ink(cells[0]));
        EXPECT_LE(amounts.back().first - cells[1].left(), 2) << "the amount ends at the left";
        EXPECT_LE(cells[0].right() - texts.back().second, 2) << "the text starts at the right";
    }
    EXPECT_NEAR(amounts[0].first, amounts[1].first, 1);
    EXPECT_GT(amounts[1].second, amounts[0].second) << "the longer amount reaches further";
}

// A bold amount carries more ink than the same amount plain.
TEST_F(LedgerListTest, ABoldColumnPaintsItsCellsInBold) {
    const QList<LedgerColumn> columns = {
        {Kind::Text}, {Kind::Amount, {}, 160, true}, {Kind::Amount, {}, 160}};
    show(columns, {{1, {u"بيان"_s, u"١٢٣٤٥٦٧"_s, u"١٢٣٤٥٦٧"_s}}});
    RecordListView* view = list->view();
    view->clearFocus();
    view->setCurrentIndex({});
    const QImage image = view->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QColor base = image.pixelColor(0, 0);
    const auto inked = [&](const QRect& box) {
        int pixels = 0;
        for (int y = int(box.top() * ratio); y <= int(box.bottom() * ratio); ++y)
            for (int x = int(box.left() * ratio); x <= int(box.right() * ratio); ++x)
                pixels += image.pixelColor(x, y) != base;
        return pixels;
    };
    const QRect rect = view->visualRect(list->model().index(0)).adjusted(0, 1, 0, -2);
    const QList<QRect> cells = ledgerCells(columns, rect, Qt::RightToLeft);
    EXPECT_GT(inked(cells[1]), inked(cells[2]) * 11 / 10);
}

// A list can show every detail line of its rows instead of the first six.
TEST_F(LedgerListTest, TheDetailLinesCanGoPastSix) {
    const QString eight = u"١\n٢\n٣\n٤\n٥\n٦\n٧\n٨"_s;
    show({{Kind::Text}}, {{1, {u"قيد"_s}, eight}});
    const int six = list->view()->visualRect(list->model().index(0)).height();
    list = std::make_unique<LedgerList>(QList<LedgerColumn>{{Kind::Text}});
    list->setDetailLines(100);
    list->setRows({{1, {u"قيد"_s}, eight}});
    list->setFitsContents(true);
    list->resize(700, list->sizeHint().height());
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    const int all = list->view()->visualRect(list->model().index(0)).height();
    const int line = QFontMetrics(list->view()->font()).height();
    EXPECT_GT(all, six + line);
}

} // namespace
} // namespace zuvo
