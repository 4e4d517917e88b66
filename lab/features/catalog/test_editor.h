#pragma once

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "lab/features/catalog/catalog_rules.h"
#endif

#include "ui/src/common/form_dialog.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QHash>

#include <optional>

class QCheckBox;

namespace zuvo {
class FormField;
}

namespace zuvo::lab::catalog {

// The add-or-edit form of one test ("testEditor"): "تحليل جديد" or "تعديل", the fields of the
// test in pairs where they belong together, the availability switch, "رجوع" and "حفظ". "حفظ"
// closes it once, however often it is pressed.
class TestEditor : public FormDialog {
    Q_OBJECT

public:
    TestEditor(const TestForm& start, bool isNew, QWidget* parent = nullptr);

    TestForm value() const;

private:
    FormField* add(const QString& key, const QString& label, bool number, QWidget* parent);

    QHash<QString, FormField*> fields_;
    QCheckBox* available_;
};

// The form, filled in only when it was left through "حفظ".
QCoro::Task<std::optional<TestForm>> askTest(QWidget* context, TestForm start, bool isNew);

} // namespace zuvo::lab::catalog
