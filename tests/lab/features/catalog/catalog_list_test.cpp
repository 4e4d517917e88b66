#include "lab/features/catalog/catalog_list.h"

#include "core/src/json/json.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace zuvo::lab::catalog {
namespace {

using namespace Qt::Literals::StringLiterals;

std::vector<LabTest> rows(const char* text) {
    const Json list = parseJson(QByteArrayView(text)).value();
    std::vector<LabTest> tests;
    for (const Json& row : list)
        tests.emplace_back(row);
    return tests;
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
    EXPECT_EQ(list.rows()->record(1).row.json().at("name"), "B2");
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

// The bin is painted; a screen reader and the keyboard reach it as the delete button of the
// focused row.
TEST(CatalogList, TheBinOfTheFocusedRowIsAButtonForKeysAndScreenReaders) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* list = new TestList(&page);
    auto* after = new QLineEdit(&page);
    column->addWidget(list);
    column->addWidget(after);
    page.resize(700, 400);
    list->setRows(rows(R"([{"id":1,"name":"CBC"},{"id":2,"name":"سكر صائم"}])"));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy deletions(list, &TestList::deleteRequested);
    auto* action = list->findChild<QAbstractButton*>(u"catalogDeleteAction"_s);
    ASSERT_NE(action, nullptr);

    list->setFocus();
    list->setCurrentIndex(list->rows()->index(1));
    EXPECT_FALSE(action->isVisible()) << "no bin, no button, while not managing";
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(deletions.size(), 0);

    list->setManaging(true);
    ASSERT_TRUE(action->isVisible());
    EXPECT_EQ(action->geometry(), list->binOf(list->rows()->index(1)));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(action);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), u"حذف "_s + list->rows()->record(1).title());
    EXPECT_FALSE(read->state().invisible);

    // Tab from the row goes to its bin, Space presses it, and Tab goes on to the page.
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(action->hasFocus());
    QTest::keyClick(action, Qt::Key_Space);
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_EQ(deletions.back().front().value<TestRow>().key, 2);
    QTest::keyClick(action, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());

    // Delete on the row presses it too; the button follows the current row and its name.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(read->text(QAccessible::Name), u"حذف "_s + list->rows()->record(0).title());
    EXPECT_EQ(action->geometry(), list->binOf(list->rows()->index(0)));
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(deletions.size(), 2);
    EXPECT_EQ(deletions.back().front().value<TestRow>().key, 1);

    // While its deletion runs the button is disabled and neither key nor press does anything.
    list->setDeleting(1, true);
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(read->state().disabled);
    QTest::keyClick(list, Qt::Key_Delete);
    action->click();
    EXPECT_EQ(deletions.size(), 2);
    list->setDeleting(1, false);
    QAccessibleActionInterface* press = read->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return deletions.size() == 3; }));

    // Leaving management takes the button away, and the focus stays on the list.
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(action->hasFocus());
    list->setManaging(false);
    EXPECT_FALSE(action->isVisible());
    EXPECT_TRUE(list->hasFocus());
}

} // namespace
} // namespace zuvo::lab::catalog
