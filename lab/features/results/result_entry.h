#pragma once

#include "core/src/json/json.h"
#include "core/src/models/lab_test.h"
#include "core/src/models/lab_value.h"
#include "core/src/repositories/lab_office_inputs.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

class QWidget;

// The entry of an order's results: which catalogue tests the dialog offers, what each field
// starts with, and what the typed texts change.
namespace zuvo::lab::result_entry {

// The catalogue tests to offer. suggested holds the ids of the order's suggested tests (none
// when the request failed): with ids, the tests suggested and those the order has a value under,
// in the catalogue's order; otherwise the whole catalogue.
std::vector<LabTest> offeredTests(const std::vector<LabTest>& catalogue,
                                  const QSet<qint64>& suggested,
                                  const std::vector<LabValue>& values);

// One field of the dialog: its catalogue test, the value stored under the test's name (empty
// when none) and that value's id when it is a draft.
struct Field {
    LabTest test;
    QString current;
    std::optional<qint64> draftId;
};
// The later of two values with the same test name wins.
std::vector<Field> fieldsFor(const std::vector<LabTest>& offered,
                             const std::vector<LabValue>& values);

// What the typed texts (one per field, in order) change: the values typed anew and the drafts
// emptied; absent when they would change nothing.
std::optional<ValuesEntry> changes(const std::vector<Field>& fields, const QStringList& texts);

// The dialog "إدخال النتائج"; the texts of its fields when closed with "حفظ كمسودة", absent
// otherwise.
QCoro::Task<std::optional<QStringList>> askEntries(QWidget* context, std::vector<Field> fields);

} // namespace zuvo::lab::result_entry
