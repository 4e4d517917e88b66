#include "ui/src/common/built_rows.h"

#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <memory>

namespace zuvo {
namespace {

using zuvo::test::waitUntil;
using namespace Qt::StringLiterals;

struct Row {
    qint64 id = 0;
    QString text;
    bool operator==(const Row&) const = default;
};

struct Record {
    int amount = 0;
    bool operator==(const Record&) const = default;
};

using Model = BuiltRowModel<Row>;

// A model that counts how many times the row of each key was built (the tester reads rows too).
struct Fixture {
    Model model{{[](const Row& r) { return r.id; }, [](const Row& r) { return r.text; }}};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::shared_ptr<QHash<qint64, int>> builds = std::make_shared<QHash<qint64, int>>();

    RowBuilding<Record, Row> building() const {
        return {[builds = builds](const Record& r, qint64 key) {
            ++(*builds)[key];
            return Row{key, u"مبلغ "_s + QString::number(r.amount)};
        }};
    }
    void set(const QList<Keyed<Record>>& records) { model.setRecords(records, building()); }
};

QList<Keyed<Record>> numbered(int n, int changedKey = -1) {
    QList<Keyed<Record>> records;
    for (int i = 0; i < n; ++i)
        records.append(Keyed<Record>{i, {i == changedKey ? -i : i}});
    return records;
}

// A row is built when first asked for, then kept; no row is built by loading the records.
TEST(BuiltRowModel, BuildsARowWhenFirstAskedForAndKeepsIt) {
    Fixture f;
    f.set(numbered(3000));
    EXPECT_EQ(f.model.rowCount(), 3000);
    EXPECT_FALSE(f.builds->contains(7));
    EXPECT_EQ(f.model.record(7).text, u"مبلغ 7"_s);
    EXPECT_EQ(f.model.index(7).data(Qt::DisplayRole).toString(), u"مبلغ 7"_s);
    EXPECT_EQ(f.model.index(7).data(RecordListModelBase::IdRole).toLongLong(), 7);
    EXPECT_EQ(f.builds->value(7), 1);
    EXPECT_TRUE(f.model.isBuilt(7));
    EXPECT_FALSE(f.model.isBuilt(8));
    EXPECT_EQ(f.model.rowOf(2999), 2999);
    EXPECT_EQ(f.model.rowOf(3000), -1);
}

// A reload keeps the built rows of unchanged records, drops the changed, gone and new ones, and
// reports only the changed rows; a long list is compared off the UI thread.
TEST(BuiltRowModel, AReloadRebuildsOnlyTheRowsWhoseRecordChanged) {
    for (const int n : {10, 2000}) {
        SCOPED_TRACE(n);
        Fixture f;
        f.set(numbered(n));
        for (const int row : {0, 3, 5})
            (void)f.model.record(row);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QList<Keyed<Record>> next = numbered(n, 3);
        next.removeAt(5);
        next.append(Keyed<Record>{n, {5}}); // the record of key 5 went; a new key came
        f.set(next);
        ASSERT_TRUE(waitUntil([&] { return f.model.rowOf(n) >= 0; }));
        EXPECT_EQ(f.model.rowCount(), n);
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);
        EXPECT_TRUE(f.model.isBuilt(0));
        EXPECT_FALSE(f.model.isBuilt(3));
        EXPECT_FALSE(f.model.isBuilt(5));
        EXPECT_EQ(f.model.record(3).text, u"مبلغ -3"_s);
        EXPECT_EQ(f.model.record(n - 1).text, u"مبلغ 5"_s);
        EXPECT_EQ(f.model.record(0).text, u"مبلغ 0"_s);
        EXPECT_EQ(f.builds->value(0), 1) << "kept through the reload";
    }
}

// A row whose look depends on the screen's state is built again on demand, reported as changed.
TEST(BuiltRowModel, RebuildBuildsTheRowAgain) {
    Fixture f;
    f.set(numbered(4));
    (void)f.model.record(2);
    const int before = f.builds->value(2);
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    f.model.rebuild(2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_FALSE(f.model.isBuilt(2));
    (void)f.model.record(2);
    EXPECT_GT(f.builds->value(2), before);
}

// Rows given whole are shown as they are; records of another kind start the rows afresh.
TEST(BuiltRowModel, RowsGivenWholeAndRecordsReplaceEachOther) {
    Fixture f;
    f.model.setRecords(QList<Row>{{0, u"لا شيء"_s}});
    EXPECT_EQ(f.model.records(), (QList<Row>{{0, u"لا شيء"_s}}));
    f.set(numbered(2));
    EXPECT_EQ(f.model.records(), (QList<Row>{{0, u"مبلغ 0"_s}, {1, u"مبلغ 1"_s}}));
    f.model.setRecords(QList<Row>{{0, u"لا شيء"_s}});
    EXPECT_EQ(f.model.rowCount(), 1);
    EXPECT_EQ(f.model.record(0).text, u"لا شيء"_s);
}

} // namespace
} // namespace zuvo
