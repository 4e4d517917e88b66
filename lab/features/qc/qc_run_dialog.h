#pragma once

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/lab_test.h"
#include "core/src/repositories/lab_office_inputs.h"
#endif

#include <qcoro/qcorotask.h>

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <optional>
#include <vector>

class QComboBox;

namespace zuvo {
class FormField;
}

namespace zuvo::lab {

namespace lab_qc_screen {

// What the new-run form holds when "تسجيل" is pressed: the texts as typed.
struct RunInput {
    qint64 testId = 0;
    QString level;
    QString value;
    QString mean;
    QString sd;

    bool operator==(const RunInput&) const = default;
};

// A typed number: trimmed, Arabic-Indic digits made ASCII, read as a plain decimal number. The
// Arabic decimal separator, a comma, an exponent or a letter does not read.
std::optional<double> typedNumber(const QString& text);

// The new run as typed; absent when the reading does not read. The mean and the standard
// deviation are its target only as a pair, and only with a deviation above 0.
std::optional<QcRunInput> newRun(const RunInput& input);

// "تشغيل ضابط جديد": the catalogue test (its rows without an integer id are left out), the
// control level (normal at first), the reading, and the optional mean and standard deviation.
class RunDialog : public QDialog {
    Q_OBJECT

public:
    RunDialog(const std::vector<LabTest>& tests, QWidget* parent = nullptr);

    RunInput value() const;

private:
    QComboBox* test_;
    QComboBox* level_;
    FormField* value_;
    FormField* mean_;
    FormField* sd_;
};

// The catalogue rows the dialog can offer: those with an integer id.
std::vector<LabTest> choosableTests(const std::vector<LabTest>& tests);

// The form, filled only when left through "تسجيل".
QCoro::Task<std::optional<RunInput>> askRun(QWidget* context, std::vector<LabTest> tests);

} // namespace lab_qc_screen

} // namespace zuvo::lab
