/*
 * Turns the test catalogue and an order's stored values into an entry form, and the typed texts
 * back into the changes to save. The steps run in order: offeredTests picks the tests, fieldsFor
 * pairs them with the stored values, askEntries shows the dialog and changes compares its texts
 * with the fields. Fields and texts are matched by position alone, so the last two steps need the
 * same field list.
 */
#include "lab/features/results/result_entry.h"

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/validators.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab::result_entry {

using namespace Qt::StringLiterals;

namespace {

// The value rows by their test's name, the later row winning.
QHash<QString, const LabValue*> byTest(const std::vector<LabValue>& values) {
    // The pointers lead into values, so the index may be used only while that vector lives and is
    // not changed.
    QHash<QString, const LabValue*> index;
    for (const LabValue& row : values)
        index.insert(row.test, &row);
    return index;
}

// Builds one input per field, in the order of the fields; texts() answers in that order, which
// changes() relies on.
class EntryDialog : public FormDialog {
public:
    EntryDialog(QWidget* parent, const std::vector<Field>& fields)
        : FormDialog({.title = u"إدخال النتائج"_s,
                      .saveLabel = u"حفظ كمسودة"_s,
                      .saveName = u"saveDraftButton"_s,
                      .filledSave = true,
                      .formWidth = 420,
                      .margins = {0, 0, 8, 0}},
                     parent) {
        setObjectName(u"entryDialog"_s);
        // With nothing to enter, a notice takes the form's place, and returning here keeps
        // inputs_.front() below from running on an empty list.
        if (fields.empty()) {
            setInstead(textLabel(u"أضف التحاليل إلى الكتالوج أولًا."_s, u"entryEmpty"_s, this));
            return;
        }
        QWidget* column = form();
        for (const Field& f : fields) {
            QString label = rtl(f.test.name());
            if (const std::optional<QString> unit = f.test.unit())
                label += u" ("_s + ltr(*unit) + u")"_s;
            FieldOptions options;
            options.key = u"entry_"_s + f.test.idText();
            options.label = label;
            auto* input = new FormField(std::move(options), column);
            input->setText(f.current);
            // The lower limit decides whether a range is shown; an absent upper limit leaves its
            // side of the dash blank.
            if (const std::optional<QString> low = f.test.refLow())
                input->setHelpText(u"الطبيعي "_s +
                                   ltr(*low + u" – "_s + f.test.refHigh().value_or(QString())));
            rows()->addWidget(input);
            inputs_.append(input);
        }
        rows()->addStretch();
        inputs_.front()->setFocus();
    }

    QStringList texts() const {
        QStringList out;
        for (FormField* input : inputs_)
            out.append(input->text());
        return out;
    }

private:
    QList<FormField*> inputs_;
};

} // namespace

std::vector<LabTest> offeredTests(const std::vector<LabTest>& catalogue, const QSet<qint64>& ids,
                                  const std::vector<LabValue>& values) {
    if (ids.isEmpty())
        return catalogue;
    const QHash<QString, const LabValue*> current = byTest(values);
    std::vector<LabTest> offered;
    for (const LabTest& test : catalogue) {
        const std::optional<qint64> id = test.id();
        // The match by name keeps a test on offer when it already has a value but was not
        // suggested, and it is the only way in for a test without an id.
        if ((id && ids.contains(*id)) || current.contains(test.name()))
            offered.push_back(test);
    }
    return offered;
}

std::vector<Field> fieldsFor(const std::vector<LabTest>& offered,
                             const std::vector<LabValue>& values) {
    const QHash<QString, const LabValue*> current = byTest(values);
    std::vector<Field> fields;
    fields.reserve(offered.size());
    for (const LabTest& test : offered) {
        Field f{test, {}, std::nullopt};
        // value() gives a null pointer for a test with no stored row, which leaves current empty
        // and draftId absent.
        if (const LabValue* row = current.value(test.name())) {
            f.current = row->value;
            // Only a draft passes its id on, so emptying the field of an approved value removes
            // nothing in changes().
            if (row->status == ValueStatus::draft)
                f.draftId = row->id;
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

std::optional<ValuesEntry> changes(const std::vector<Field>& fields, const QStringList& texts) {
    ValuesEntry entry;
    for (qsizetype i = 0; i < qsizetype(fields.size()) && i < texts.size(); ++i) {
        const Field& f = fields[size_t(i)];
        const QString text = texts[i].trimmed();
        // With a draft of "6.9", typing " 6.9 " changes nothing, "7.1" is sent as a value, and an
        // emptied field puts the draft's id in remove.
        if (text.isEmpty()) {
            if (f.draftId)
                entry.remove.append(*f.draftId);
            continue;
        }
        if (text == f.current)
            continue;
        entry.values.append({f.test.sentId(), asciiDigits(text)});
    }
    if (entry.values.isEmpty() && entry.remove.isEmpty())
        return std::nullopt;
    return entry;
}

QCoro::Task<std::optional<QStringList>> askEntries(QWidget* context, std::vector<Field> fields) {
    auto* dialog = new EntryDialog(context, fields);
    // Lives in the coroutine's frame, so the reference held by read stays valid across the
    // co_await; it stays absent unless runForm calls read.
    std::optional<QStringList> result;
    const auto read = [dialog, &result] { result = dialog->texts(); };
    co_await runForm(dialog, read);
    co_return result;
}

} // namespace zuvo::lab::result_entry
