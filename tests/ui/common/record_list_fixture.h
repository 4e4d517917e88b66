/*
 * Builds the data the record list tests share: a small record of an id and a text, a model that
 * reads such records, and lists of them made from plain ids. A test passes rows() to the model's
 * setRecords() and reads the order back with idsOf(), so both input and expectation can be written
 * as lists of ids.
 */
#pragma once

#include "ui/src/common/record_list.h"

#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace zuvo::record_list_test {

using namespace Qt::StringLiterals;

struct Row {
    qint64 id = 0;
    QString text;
    bool operator==(const Row&) const = default;
};

using Model = RecordListModel<Row>;

// The third reader appends the id to the text, so the accessible text differs from the displayed
// one: id 9 gives "صف 9، صف 9".
inline std::unique_ptr<Model> makeModel() {
    return std::make_unique<Model>(
        Model::Reading{[](const Row& r) { return r.id; }, [](const Row& r) { return r.text; },
                       [](const Row& r) { return r.text + u"، صف "_s + QString::number(r.id); }});
}

// Rows of these ids, each with its id as text; ids in changed get another text.
inline QList<Row> rows(const QList<qint64>& ids, const QList<qint64>& changed = {}) {
    QList<Row> list;
    for (const qint64 id : ids)
        list.append({id, (changed.contains(id) ? u"جديد "_s : u"صف "_s) + QString::number(id)});
    return list;
}

inline QList<qint64> idsOf(const Model& model) {
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(RecordListModelBase::IdRole).toLongLong());
    return ids;
}

} // namespace zuvo::record_list_test
