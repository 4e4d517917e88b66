#include "lab/features/catalog/catalog_list.h"

#include "core/src/json/json.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <vector>

namespace zuvo::lab::catalog {
namespace {

using namespace Qt::Literals::StringLiterals;

std::vector<Json> rows(const char* text) {
    const Json list = parseJson(QByteArrayView(text)).value();
    return {list.begin(), list.end()};
}

TEST(CatalogList, ReloadsKeepTheModelSoundAndRowsWithoutAnIdGetStandIns) {
    TestList list;
    QAbstractItemModelTester tester(list.rows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setRows(rows(R"([{"id":1,"name":"A"},{"id":2,"name":"B"},{"name":"no id"},{"id":"x"}])"));
    ASSERT_EQ(list.rows()->rowCount(), 4);
    EXPECT_EQ(list.rows()->record(0).id, 1);
    EXPECT_EQ(list.rows()->record(2).id, std::nullopt);
    EXPECT_LT(list.rows()->record(2).key, 0);
    EXPECT_NE(list.rows()->record(2).key, list.rows()->record(3).key);
    // Removed, moved, changed and inserted rows; then repeated ids; then nothing.
    list.setRows(rows(R"([{"id":3,"name":"C"},{"id":2,"name":"B2"},{"id":1,"name":"A"}])"));
    ASSERT_EQ(list.rows()->rowCount(), 3);
    EXPECT_EQ(list.rows()->record(1).row.at("name"), "B2");
    list.setRows(rows(R"([{"id":3},{"id":3}])"));
    EXPECT_EQ(list.rows()->rowCount(), 2);
    list.setRows({});
    EXPECT_EQ(list.rows()->rowCount(), 0);
}

TEST(CatalogList, TheBinSitsAtTheCardsEndAndOnlyWhileManaging) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestList list;
    list.setLayoutDirection(Qt::RightToLeft);
    list.resize(700, 400);
    list.setRows(rows(R"([{"id":1,"name":"A","price":10},{"id":2,"name":"B"}])"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy edits(&list, &TestList::editRequested);
    QSignalSpy deletions(&list, &TestList::deleteRequested);
    const QModelIndex second = list.rows()->index(1);
    const QRect row = list.visualRect(second);

    EXPECT_TRUE(list.binOf(second).isEmpty());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(edits.size(), 0);

    list.setManaging(true);
    const QRect bin = list.binOf(second);
    ASSERT_FALSE(bin.isEmpty());
    // Right to left: the end of the card is its left side.
    EXPECT_LT(bin.center().x(), row.center().x());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, bin.center());
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_EQ(deletions.front().front().value<TestRow>().key, 2);
    EXPECT_EQ(edits.size(), 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.front().front().value<TestRow>().key, 2);

    // While its deletion runs the bin does nothing; the card still opens.
    list.setDeleting(2, true);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, bin.center());
    EXPECT_EQ(deletions.size(), 1);
    list.setDeleting(2, false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, bin.center());
    EXPECT_EQ(deletions.size(), 2);
    // Enter on the current row opens it.
    list.setCurrentIndex(list.rows()->index(0));
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits.back().front().value<TestRow>().key, 1);
}

} // namespace
} // namespace zuvo::lab::catalog
