/*
 * Reads the answers about cash-drawer shifts and test panels into plain records. The list readers
 * start from dataRows and numbers go through looseNumber, but the readers differ in what a wrong
 * shape means: openShiftOf and pastShiftsOf return nothing, while closingDifference and
 * testPanelsOf let RecordError reach the caller.
 */
#include "core/src/models/market_answers.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

std::vector<Json> dataRows(const Json& answer) {
    return objectList(answer, "data");
}

double looseNumber(const Json& value) {
    return lenientDouble(value).value_or(0.0);
}

// Takes the result of field() directly, so a missing key reads as 0 without a check at each call.
double looseNumber(const Json* value) {
    return value ? looseNumber(*value) : 0.0;
}

std::optional<OpenShift> openShiftOf(const Json& answer) {
    const std::optional<Json> open = looseObject(answer, "data");
    if (!open)
        return std::nullopt;
    return OpenShift{looseNumber(field(*open, "opening")), looseNumber(field(*open, "expected"))};
}

QList<PastShift> pastShiftsOf(const Json& answer) {
    std::vector<Json> rows;
    try {
        rows = dataRows(answer);
    } catch (const RecordError&) {
        // One row that is no object makes dataRows throw, so the whole list reads as empty, not
        // just that row.
        return {};
    }
    QList<PastShift> shifts;
    for (const Json& row : rows) {
        PastShift shift;
        if (const Json* name = field(row, "name"))
            shift.name = textForm(*name);
        if (const Json* closedAt = field(row, "closed_at"))
            shift.closedAt = textForm(*closedAt);
        // The text and the number come from the same value: "abc" keeps difference as "abc" with
        // differenceValue 0, and a missing key leaves difference absent.
        if (const Json* difference = field(row, "difference")) {
            shift.difference = textForm(*difference);
            shift.differenceValue = looseNumber(*difference);
        }
        shifts.append(std::move(shift));
    }
    return shifts;
}

double closingDifference(const Json& answer) {
    const std::optional<Json> closed = looseObject(answer, "data");
    if (!closed)
        throw RecordError("the closing's answer has no data object");
    return looseNumber(field(*closed, "difference"));
}

QList<TestPanel> testPanelsOf(const Json& answer) {
    QList<TestPanel> panels;
    for (const Json& row : dataRows(answer)) {
        TestPanel panel;
        panel.id = lenientInt(row, "id");
        if (const Json* name = field(row, "name"))
            panel.name = textForm(*name);
        const Json* ids = field(row, "test_ids");
        // Counts the elements whatever they are, duplicates included: [4, 4, null] gives 3.
        panel.testCount = ids && ids->is_array() ? qsizetype(ids->size()) : 0;
        // A price that is sent but does not read becomes 0, which differs from the absent price of
        // a panel without one.
        if (const Json* price = field(row, "price"))
            panel.price = looseNumber(*price);
        panels.append(std::move(panel));
    }
    return panels;
}

QList<PanelChoice> panelChoicesOf(const std::vector<LabTest>& tests) {
    QList<PanelChoice> choices;
    choices.reserve(qsizetype(tests.size()));
    for (const LabTest& test : tests)
        if (const std::optional<qint64> id = test.id())
            choices.append({*id, test.name()});
    return choices;
}

} // namespace zuvo
