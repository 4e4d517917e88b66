#pragma once

#include "core/src/json/json.h"
#include "core/src/models/lab_test.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

// The answers of the cash-drawer shift and the test panels, read leniently.
namespace zuvo {

// The rows under the answer's data; none when data is absent or null. Fails with RecordError
// when data is another value or holds something that is not an object.
std::vector<Json> dataRows(const Json& answer);

// The value's text form read as a decimal number, 0 when it does not read (absent included).
double looseNumber(const Json& value);
double looseNumber(const Json* value);

// The open shift under "data"; absent when data is not an object (null: no shift is open).
struct OpenShift {
    double opening = 0;  // looseNumber of `opening`
    double expected = 0; // looseNumber of `expected`
    bool operator==(const OpenShift&) const = default;
};
std::optional<OpenShift> openShiftOf(const Json& answer);

// One of the last shifts.
struct PastShift {
    QString name;                      // the text form of `name`; "" when missing
    std::optional<QString> closedAt;   // the text form of `closed_at`; absent or null: still open
    std::optional<QString> difference; // `difference` exactly as sent, by its text form
    double differenceValue = 0;        // looseNumber of `difference`
    bool operator==(const PastShift&) const = default;
};
// The rows under "data" in the server's order; a list of another shape reads as none.
QList<PastShift> pastShiftsOf(const Json& answer);

// The difference of a closing's answer (looseNumber of data.difference). Fails with RecordError
// when data is not an object: the closing must carry the closed shift.
double closingDifference(const Json& answer);

// One test panel of the laboratory.
struct TestPanel {
    std::optional<qint64> id;    // lenient; without it the panel cannot be deleted
    QString name;                // the text form of `name`; "" when missing
    qsizetype testCount = 0;     // the length of `test_ids`; 0 when it is not a list
    std::optional<double> price; // looseNumber of `price`; absent (or null) when not given
    bool operator==(const TestPanel&) const = default;
};
// The rows under "data" in the server's order (dataRows' rule).
QList<TestPanel> testPanelsOf(const Json& answer);

// A catalogue test that a new panel can hold.
struct PanelChoice {
    qint64 id = 0;
    QString name;
    bool operator==(const PanelChoice&) const = default;
};
// The catalogue's tests in its order; a test without an id is left out, there is nothing to send
// for it.
QList<PanelChoice> panelChoicesOf(const std::vector<LabTest>& tests);

} // namespace zuvo
