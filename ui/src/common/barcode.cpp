/*
 * Asks for one code in a modal dialog and suspends the calling coroutine until the dialog closes.
 * Submitting the field and pressing the confirm button both accept, the back button rejects, and a
 * callback turns the result and the field's text into the returned value.
 */
#include "ui/src/common/barcode.h"

#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/modal.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

QCoro::Task<std::optional<QString>> scanBarcode(QWidget* context) {
    auto* dialog = new QDialog(context);
    const DialogLayout layout = layOutDialog(dialog, QStringLiteral(u"امسح الباركود"));
    auto* field = new FormField({.key = QStringLiteral(u"code"),
                                 .label = QStringLiteral(u"امسح بالقارئ أو اكتب الكود"),
                                 .icon = QStringLiteral(u"qr_code_scanner"),
                                 .leftToRight = true},
                                dialog);
    layout.content->addWidget(field);

    auto* back = textButton(QStringLiteral(u"رجوع"), QStringLiteral(u"backButton"), dialog);
    auto* done = filledButton(QStringLiteral(u"تم"), QStringLiteral(u"doneButton"), dialog);
    layout.actions->addWidget(back);
    layout.actions->addWidget(done);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    // Submitting an empty field closes the dialog too; the code then stays absent.
    QObject::connect(field, &FormField::submitted, dialog, &QDialog::accept);
    // A reader types as soon as the dialog shows: its keystrokes must land in the field.
    field->setFocus();

    std::optional<QString> code;
    // Writes through a reference to code, which lives in the coroutine's frame and so outlasts the
    // awaited dialog. An accepted " 123 " gives "123"; blanks alone leave it unset.
    const auto read = [field, &code](int result) {
        const QString text = field->text().trimmed();
        if (result == QDialog::Accepted && !text.isEmpty())
            code = text;
    };
    co_await runModal(dialog, read);
    co_return code;
}

} // namespace zuvo
