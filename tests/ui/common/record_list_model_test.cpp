/*
 * Checks how the record model turns a reload into signals. A table of before and after lists runs
 * through setRecords() while signal spies count inserts, removals, moves and resets, and
 * persistent indexes show whether rows kept their identity. A second test limits the CPU time of
 * reordering a long list, and a third reads the roles and looks up rows by id. Models are made
 * anew for each case, so no state passes from one to the next.
 */
#include "tests/ui/common/record_list_fixture.h"

namespace zuvo {
namespace {

using namespace record_list_test;
using namespace Qt::StringLiterals;

TEST(RecordListModel, ReloadsChangeOnlyTheRowsThatChanged) {
    struct Case {
        const char* name;
        QList<qint64> before;
        QList<qint64> after;
        QList<qint64> changed;  // ids whose record is new
        QList<qint64> reported; // ids reported by dataChanged
        // Numbers of signals, not of rows: a run of neighbouring rows counts once. Putting 5 and 4
        // above 1, 2, 3 is one insert, while losing 1 and 5 from 1 to 5 is two removals, as the
        // rows are not adjacent. A negative moved leaves the number of moves open.
        int inserted, removed, moved, resets;
    };
    const std::vector<Case> cases = {
        {"the same", {1, 2, 3}, {1, 2, 3}, {}, {}, 0, 0, 0, 0},
        {"one changed", {1, 2, 3}, {1, 2, 3}, {2}, {2}, 0, 0, 0, 0},
        {"two apart changed", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 4}, {1, 4}, 0, 0, 0, 0},
        {"new on top", {1, 2, 3}, {5, 4, 1, 2, 3}, {}, {}, 1, 0, 0, 0},
        {"new in between and at the end", {1, 2, 3}, {1, 7, 2, 3, 8}, {}, {}, 2, 0, 0, 0},
        {"gone from the middle", {1, 2, 3, 4, 5}, {1, 4, 5}, {}, {}, 0, 1, 0, 0},
        {"gone from both ends", {1, 2, 3, 4, 5}, {2, 3, 4}, {}, {}, 0, 2, 0, 0},
        {"moved up and changed", {1, 2, 3}, {3, 1, 2}, {3}, {3}, 0, 0, 1, 0},
        {"all gone", {1, 2, 3}, {}, {}, {}, 0, 1, 0, 0},
        {"from none", {}, {1, 2}, {}, {}, 1, 0, 0, 0},
        {"everything at once",
         {1, 2, 3, 4, 5, 6},
         {6, 9, 2, 5, 4, 10},
         {2, 4},
         {2, 4},
         2,
         2,
         -1,
         0},
        {"repeated ids start afresh", {1, 2}, {1, 1, 2}, {}, {}, 0, 0, 0, 1},
        {"the first to the end", {1, 2, 3, 4, 5}, {2, 3, 4, 5, 1}, {}, {}, 0, 0, 1, 0},
        {"a run to the top", {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}, {}, {}, 0, 0, 1, 0},
        {"two swapped", {1, 2, 3, 4, 5}, {1, 4, 3, 2, 5}, {}, {}, 0, 0, 2, 0},
        {"reversed", {1, 2, 3, 4}, {4, 3, 2, 1}, {}, {}, 0, 0, 3, 0},
        {"moved, gone and new at once",
         {1, 2, 3, 4, 5, 6, 7},
         {7, 8, 2, 4, 3, 9, 1},
         {4},
         {4},
         2,
         1,
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        model->setRecords(rows(c.before));
        // Attached after the first load, so it follows the reload under test; Fatal ends the run
        // at the first signal that does not fit the model's state.
        QAbstractItemModelTester tester(model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Persistent indexes follow their records, as views' selections and current rows do.
        std::vector<std::pair<qint64, QPersistentModelIndex>> kept;
        for (int row = 0; row < model->rowCount(); ++row)
            kept.emplace_back(c.before[row], model->index(row, 0));
        // The spies are made after the first load, otherwise its signals would be counted with
        // those of the reload.
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

        const QList<Row> next = rows(c.after, c.changed);
        model->setRecords(next);

        EXPECT_EQ(model->records(), next);
        EXPECT_EQ(idsOf(*model), c.after);
        // Flattens the reported ranges into ids. The rows are looked up once the reload is over,
        // so the ids match only if the ranges name final positions: with 3 moved to the top and
        // changed, the report has to name row 0.
        QList<qint64> reported;
        for (const QList<QVariant>& report : changed) {
            const int first = report[0].toModelIndex().row();
            const int last = report[1].toModelIndex().row();
            for (int row = first; row <= last; ++row)
                reported.append(model->record(row).id);
        }
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(inserted.size(), c.inserted);
        EXPECT_EQ(removed.size(), c.removed);
        if (c.moved >= 0) {
            EXPECT_EQ(moved.size(), c.moved);
        }
        EXPECT_EQ(resets.size(), c.resets);
        // A model reset invalidates persistent indexes, so there is nothing to follow in the case
        // that starts afresh.
        if (c.resets == 0) {
            for (const auto& [id, index] : kept) {
                if (c.after.contains(id)) {
                    // An assertion rather than an expectation, because the next line uses the
                    // index's row to fetch a record.
                    ASSERT_TRUE(index.isValid()) << id;
                    EXPECT_EQ(model->record(index.row()).id, id);
                } else {
                    EXPECT_FALSE(index.isValid()) << id;
                }
            }
        }
    }
}

// The CPU time this thread has used, in ms.
double threadCpuMs() {
    timespec now{};
    // This clock counts the calling thread alone, so two readings can be subtracted only if both
    // come from the same thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined in ms: 2 s and 500,000 ns give 2000.5.
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

TEST(RecordListModel, ALongListReorderedTakesLittleTime) {
    // A reload moves at most a few rows one by one; a list mostly reordered starts afresh.
    constexpr qint64 count = 20'000;
    QList<qint64> ids;
    for (qint64 id = 1; id <= count; ++id)
        ids.append(id);
    QList<qint64> reversed = ids;
    std::reverse(reversed.begin(), reversed.end());
    // Swaps rows 0 and 1, then step and step + 1, and so on. Over 20,000 rows a step of 100 makes
    // 200 swaps and a step of 1000 makes 20. The step must be at least 2 to keep the pairs apart.
    const auto swappedEvery = [&ids](qsizetype step) { // rows swapped with their neighbour
        QList<qint64> swapped = ids;
        for (qsizetype i = 0; i + 1 < swapped.size(); i += step)
            std::swap(swapped[i], swapped[i + 1]);
        return swapped;
    };
    QList<qint64> lastToTop = ids;
    // One record passes 19,999 others, which keep their order among themselves.
    lastToTop.prepend(lastToTop.takeLast());
    struct Case {
        const char* name;
        QList<qint64> after;
    };
    for (const Case& c :
         {Case{"reversed", reversed}, Case{"every 100th swapped", swappedEvery(100)},
          Case{"every 1000th swapped", swappedEvery(1000)},
          Case{"the last to the top", lastToTop}}) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        model->setRecords(rows(ids));
        // Built before the clock is read, so making 20,000 texts is not part of the measured time.
        const QList<Row> next = rows(c.after);
        const double start = threadCpuMs();
        model->setRecords(next);
        // The time of the UI thread itself: on a busy machine, waiting for a core is not work.
        EXPECT_LT(threadCpuMs() - start, 100);
        EXPECT_EQ(idsOf(*model), c.after);
        // And back, under the model tester's eye.
        QAbstractItemModelTester tester(model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The tester is attached after the timed reload because it checks the model in answer to
        // its signals, on the very thread being timed.
        model->setRecords(rows(ids));
        EXPECT_EQ(idsOf(*model), ids);
    }
}

TEST(RecordListModel, AnswersTheIdTheMainTextAndTheAccessibleText) {
    auto model = makeModel();
    model->setRecords(rows({4, 9}));
    const QModelIndex second = model->index(1, 0);
    EXPECT_EQ(second.data(RecordListModelBase::IdRole).toLongLong(), 9);
    EXPECT_EQ(second.data(Qt::DisplayRole).toString(), u"صف 9"_s);
    EXPECT_EQ(second.data(Qt::AccessibleTextRole).toString(), u"صف 9، صف 9"_s);
    EXPECT_EQ(model->rowOf(9), 1);
    // An id that no record has gives -1, not a row.
    EXPECT_EQ(model->rowOf(5), -1);
    // Row 2 is one past the end of two records, and the answer has to be an invalid variant.
    EXPECT_FALSE(model->data(model->index(2, 0), Qt::DisplayRole).isValid());
}

} // namespace
} // namespace zuvo
