/*
 * Builds the add-or-edit form of a test and hands its contents back as a TestForm. The constructor
 * creates the text fields through add, which files each one in fields_ under its key; the same
 * keys then serve to fill the fields from the starting form and, in value, to read them. askTest
 * runs the dialog and returns the form, or nothing when the texts were never read. Neither
 * trimming nor number checks happen here; the caller does both afterwards.
 */
#include "lab/features/catalog/test_editor.h"

#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab::catalog {

using namespace Qt::Literals::StringLiterals;

TestEditor::TestEditor(const TestForm& start, bool isNew, QWidget* parent)
    : FormDialog({.title = isNew ? u"تحليل جديد"_s : u"تعديل"_s,
                  .width = 520,
                  .maxFormHeight = 560,
                  .spacing = 4},
                 parent) {
    setObjectName(u"testEditor"_s);
    QWidget* content = form();
    QVBoxLayout* rows = this->rows();

    // Each field gets a stretch of 1, so two fields share a line evenly and the three of the
    // children's range divide it in thirds.
    const auto pair = [&](std::initializer_list<FormField*> fields) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        for (FormField* f : fields)
            line->addWidget(f, 1);
        rows->addLayout(line);
    };
    rows->addWidget(add(u"name"_s, u"اسم التحليل"_s, false, content));
    rows->addWidget(add(u"unit"_s, u"الوحدة (mg/dL)"_s, false, content));
    // A braced list is evaluated from left to right, so the fields are created in the order
    // written, which Qt's default Tab order follows.
    pair({add(u"refLow"_s, u"الطبيعي من"_s, true, content),
          add(u"refHigh"_s, u"الطبيعي إلى"_s, true, content)});
    pair({add(u"criticalLow"_s, u"حرج أقل من"_s, true, content),
          add(u"criticalHigh"_s, u"حرج أعلى من"_s, true, content)});
    pair({add(u"womenLow"_s, u"سيدات من"_s, true, content),
          add(u"womenHigh"_s, u"سيدات إلى"_s, true, content)});
    pair({add(u"childAge"_s, u"أطفال تحت سن"_s, true, content),
          add(u"childLow"_s, u"من"_s, true, content),
          add(u"childHigh"_s, u"إلى"_s, true, content)});
    rows->addWidget(
        add(u"expected"_s, u"النتيجة الطبيعية إن كانت نصًا (Negative، سلبي)"_s, false, content));
    rows->addWidget(add(u"aliases"_s, u"أسماء أخرى يُطلب بها (بفاصلة)"_s, false, content));
    rows->addWidget(add(u"code"_s, u"كود الجهاز (HL7)"_s, false, content));
    rows->addWidget(add(u"price"_s, u"السعر الأساسي"_s, true, content));
    FormField* discount = add(u"discount"_s, u"نسبة الخصم %"_s, true, content);
    discount->setHelpText(u"السعر بعد الخصم هو الذي يُحتسَب به"_s);
    rows->addWidget(discount);

    available_ = new QCheckBox(u"متاح"_s, content);
    available_->setObjectName(u"available"_s);
    available_->setChecked(start.available);
    // As wide as its box and label, so that a click beside them switches nothing.
    available_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    rows->addWidget(available_, 0, Qt::AlignLeading);
    rows->addWidget(mutedText(u"التحليل غير المتاح لا يُباع ويظهر للمريض «غير متاح»"_s,
                              u"availableHelp"_s, content));
    // The stretch takes up spare height, so the rows stay together at the top.
    rows->addStretch(1);

    const QList<std::pair<QString, QString>> texts{
        {u"name"_s, start.name},
        {u"unit"_s, start.unit},
        {u"refLow"_s, start.refLow},
        {u"refHigh"_s, start.refHigh},
        {u"criticalLow"_s, start.criticalLow},
        {u"criticalHigh"_s, start.criticalHigh},
        {u"womenLow"_s, start.womenLow},
        {u"womenHigh"_s, start.womenHigh},
        {u"childAge"_s, start.childAge},
        {u"childLow"_s, start.childLow},
        {u"childHigh"_s, start.childHigh},
        {u"expected"_s, start.expected},
        {u"aliases"_s, start.aliases},
        {u"code"_s, start.code},
        {u"price"_s, start.price},
        {u"discount"_s, start.discount},
    };
    // fields_.value gives a null pointer for an unknown key, so each key used here, in the focus
    // call below and in value needs a matching add call. Renaming a field means changing its key
    // in all these places.
    for (const auto& [key, text] : texts)
        fields_.value(key)->setText(text);

    fields_.value(u"name"_s)->setFocus();
}

// Creates a field and files it under key, which also becomes its object name; the caller still has
// to place it in a layout. number only sets the amount option, so checkForm still has to judge
// what was typed.
FormField* TestEditor::add(const QString& key, const QString& label, bool number, QWidget* parent) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.amount = number;
    options.leftToRight = key == u"code"_s;
    auto* f = new FormField(std::move(options), parent);
    f->setObjectName(key);
    fields_.insert(key, f);
    return f;
}

TestForm TestEditor::value() const {
    const auto text = [this](const QString& key) { return fields_.value(key)->text(); };
    TestForm form;
    form.name = text(u"name"_s);
    form.unit = text(u"unit"_s);
    form.refLow = text(u"refLow"_s);
    form.refHigh = text(u"refHigh"_s);
    form.criticalLow = text(u"criticalLow"_s);
    form.criticalHigh = text(u"criticalHigh"_s);
    form.womenLow = text(u"womenLow"_s);
    form.womenHigh = text(u"womenHigh"_s);
    form.childAge = text(u"childAge"_s);
    form.childLow = text(u"childLow"_s);
    form.childHigh = text(u"childHigh"_s);
    form.expected = text(u"expected"_s);
    form.aliases = text(u"aliases"_s);
    form.code = text(u"code"_s);
    form.price = text(u"price"_s);
    form.discount = text(u"discount"_s);
    // The switch is not in fields_, so it is read from its own member.
    form.available = available_->isChecked();
    return form;
}

QCoro::Task<std::optional<TestForm>> askTest(QWidget* context, TestForm start, bool isNew) {
    auto* dialog = new TestEditor(start, isNew, context);
    std::optional<TestForm> result;
    // The callback copies the contents into result while the form is running, and the code after
    // the await uses only result, so it does not rely on the dialog still existing. Capturing
    // result by reference works because it lives in this coroutine's frame, which stays in place
    // while runForm is awaited.
    const auto read = [dialog, &result] { result = dialog->value(); };
    co_await runForm(dialog, read);
    // If the callback never ran, result is still empty, and the caller takes that as nothing to
    // save.
    co_return result;
}

} // namespace zuvo::lab::catalog
