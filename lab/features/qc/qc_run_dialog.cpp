/*
 * Collects a new control run as typed text and turns it into the input for the repository. askRun
 * shows RunDialog and takes its fields as a RunInput only on acceptance; the dialog itself checks
 * no numbers. newRun parses the texts afterwards, so it is for the caller to report a reading that
 * cannot be read. choosableTests comes before both, to learn whether there is a test to offer at
 * all.
 */
#include "lab/features/qc/qc_run_dialog.h"

#include "core/src/fmt/typed_number.h"
#include "lab/features/qc/qc_texts.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/modal.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab::lab_qc_screen {

using namespace Qt::Literals::StringLiterals;

std::optional<double> typedNumber(const QString& text) {
    return decimalNumber(text);
}

std::optional<QcRunInput> newRun(const RunInput& input) {
    const std::optional<double> value = typedNumber(input.value);
    if (!value)
        return std::nullopt;
    QcRunInput run{input.testId, input.level, *value, std::nullopt};
    const std::optional<double> mean = typedNumber(input.mean);
    const std::optional<double> sd = typedNumber(input.sd);
    // "5" and "0.2" give the target {5, 0.2}; "5" with "0", or with an empty field, gives a run
    // without a target and no error.
    if (mean && sd && *sd > 0)
        run.target = QcRunInput::Target{*mean, *sd};
    return run;
}

std::vector<LabTest> choosableTests(const std::vector<LabTest>& tests) {
    std::vector<LabTest> kept;
    for (const LabTest& test : tests)
        if (test.id())
            kept.push_back(test);
    return kept;
}

namespace {

FormField* numberField(const QString& key, const QString& label, QWidget* parent) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.amount = true;
    auto* field = new FormField(std::move(options), parent);
    // The key doubles as the object name, so each field of the form needs its own.
    field->setObjectName(key);
    return field;
}

// Adds the label and then the box to the column, so the order of calls is the order on screen.
QComboBox* choice(const QString& objectName, const QString& label, QVBoxLayout* column,
                  QWidget* parent) {
    column->addWidget(textLabel(label, objectName + u"Label"_s, parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    column->addWidget(box);
    return box;
}

} // namespace

RunDialog::RunDialog(const std::vector<LabTest>& tests, QWidget* parent) : QDialog(parent) {
    setObjectName(u"qcRunDialog"_s);
    const DialogLayout layout = layOutDialog(this, u"تشغيل ضابط جديد"_s);
    setFixedWidth(440);
    QVBoxLayout* column = layout.content;
    column->setSpacing(6);

    test_ = choice(u"qcTestChoice"_s, u"التحليل"_s, column, this);
    for (const LabTest& test : tests) {
        const std::optional<qint64> id = test.id();
        if (!id)
            continue; // nothing to send for it
        // The id travels as the item's data, where value() reads it back; the shown name is never
        // parsed.
        test_->addItem(rtl(test.name()), *id);
    }
    test_->setCurrentIndex(0);

    level_ = choice(u"qcLevelChoice"_s, u"مستوى المادة الضابطة"_s, column, this);
    // The label is for reading, while the text stored beside it is what RunInput carries.
    for (const QcLevel& level : QcLevel::choices())
        level_->addItem(level.label(), level.text());
    // The index is looked up in the same choices() that filled the box, so the two orders agree.
    level_->setCurrentIndex(int(QcLevel::choices().indexOf(QcLevel::normal)));

    value_ = numberField(u"value"_s, u"القراءة"_s, this);
    column->addWidget(value_);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    mean_ = numberField(u"mean"_s, u"المتوسط (المدير، لوت جديد)"_s, this);
    sd_ = numberField(u"sd"_s, u"الانحراف المعياري"_s, this);
    pair->addWidget(mean_, 1);
    pair->addWidget(sd_, 1);
    column->addLayout(pair);

    auto* back = textButton(u"رجوع"_s, u"backButton"_s, this);
    auto* record = textButton(u"تسجيل"_s, u"recordButton"_s, this);
    layout.actions->addWidget(back);
    layout.actions->addWidget(record);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(record, &QPushButton::clicked, this, &QDialog::accept);
    value_->setFocus();
}

// An empty test box would give the id 0, which is why the caller makes sure there are tests first.
RunInput RunDialog::value() const {
    return {test_->currentData().toLongLong(), level_->currentData().toString(), value_->text(),
            mean_->text(), sd_->text()};
}

// The tests are taken by value, so the coroutine does not depend on the caller's vector.
QCoro::Task<std::optional<RunInput>> askRun(QWidget* context, std::vector<LabTest> tests) {
    auto* dialog = new RunDialog(tests, context);
    std::optional<RunInput> result;
    // result lives in the coroutine's frame, so the captured reference stays valid while the
    // dialog is awaited. Any code but Accepted leaves it absent.
    const auto read = [dialog, &result](int code) {
        if (code == QDialog::Accepted)
            result = dialog->value();
    };
    co_await runModal(dialog, read);
    co_return result;
}

} // namespace zuvo::lab::lab_qc_screen
