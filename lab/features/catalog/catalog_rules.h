#pragma once

#include "core/src/models/lab_test.h"
#include "core/src/repositories/lab_office_inputs.h"

#include <QtCore/QString>

#include <optional>

// What the test catalogue computes without a widget: the texts of a row, the editor's starting
// texts, the checks before a save, the ranges and the body that a save sends.
namespace zuvo::lab::catalog {

// The editor's texts as typed (nothing trimmed yet) and its availability switch.
struct TestForm {
    QString name;
    QString unit;
    QString refLow;
    QString refHigh;
    QString criticalLow;
    QString criticalHigh;
    QString womenLow;
    QString womenHigh;
    QString childAge;
    QString childLow;
    QString childHigh;
    QString expected;
    QString aliases;
    QString code;
    QString price;
    QString discount;
    bool available = true;

    bool operator==(const TestForm&) const = default;
};

// The number typed in a field: trimmed, Arabic-Indic digits as ASCII digits; a whole number
// stays an integer ("70" -> 70), a text with a fraction becomes a decimal number ("4.5" -> 4.5,
// "70.0" -> 70.0). Absent when the text is empty or no plain decimal ("1e3" too).
std::optional<LabNumber> typedNumber(const QString& text);

// The editor's texts for row (nullptr: a new test).
TestForm startingForm(const LabTest* row);

enum class SaveCheck {
    Send,
    // A name shorter than 2 characters: nothing is sent and nothing is said.
    Drop,
    // One of the ten number fields (the discount aside) holds a text that is not a number.
    NotANumber,
};
SaveCheck checkForm(const TestForm& form);
// The refusal shown for SaveCheck::NotANumber.
QString notANumberText();

// What a save sends, for a form that passed checkForm; row is the test edited (nullptr: a new
// one). Texts are trimmed, empty ones absent; the children's range goes when its age and a limit
// read, the women's when a limit reads; a discount that does not read is 0.
LabTestChanges testChanges(const LabTest* row, const TestForm& form);

// The row's title: the name, then " (unit)" when the unit is there.
QString rowTitle(const LabTest& row);
// The row's subtitle: its ranges, its price and its critical limits.
QString rowSubtitle(const LabTest& row);

} // namespace zuvo::lab::catalog
