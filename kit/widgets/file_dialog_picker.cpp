/*
 * Lets the user choose files in Qt's open-file dialog and returns them through a coroutine. pick
 * narrows the dialog with nameFilter, waits until it finishes or is destroyed, then checks and
 * caps the chosen paths. Cancelling, or losing the parent meanwhile, gives an empty list.
 */
#include "kit/widgets/file_dialog_picker.h"

#include "kit/async/once_signal.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

namespace kit {

QString FileDialogPicker::nameFilter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension.toLower());
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    // An extension without letters, such as 001, gives the same pattern in both cases.
    patterns.removeDuplicates();
    return patterns.join(u' ');
}

QCoro::Task<QList<PickedFile>> FileDialogPicker::pick(QWidget* parent, FilePickRequest request) {
    OnceSignal end;
    QPointer<QFileDialog> dialog = new QFileDialog(parent, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.extensions.isEmpty())
        dialog->setNameFilter(nameFilter(request.extensions));
    QStringList chosen;
    QObject::connect(dialog, &QDialog::finished, &end, [&end, &chosen, dialog](int result) {
        // The paths are copied while the dialog is alive; after the wait it may be gone.
        if (result == QDialog::Accepted && dialog)
            chosen = dialog->selectedFiles();
        end.end(result);
    });
    QObject::connect(dialog, &QObject::destroyed, &end, [&end] { end.end(QDialog::Rejected); });
    dialog->open();
    co_await qCoro(&end, &OnceSignal::ended);
    if (dialog) {
        QObject::disconnect(dialog, nullptr, &end, nullptr);
        dialog->hide();
        dialog->deleteLater();
    }
    QList<PickedFile> picked;
    for (const QString& path : chosen) {
        if (hasExtension(fileNameOf(path), request.extensions))
            picked.append(PickedFile::atPath(path));
        if (!request.multiple && !picked.isEmpty())
            break;
        // Only files that passed the check count. With pdf requested and a limit of 2, the paths
        // a.pdf, b.txt, c.pdf, d.pdf give a.pdf and c.pdf. A limit of 0 or less means no cap.
        if (request.limit > 0 && picked.size() >= request.limit)
            break;
    }
    co_return picked;
}

std::shared_ptr<FilePicker> systemFilePicker() {
    return std::make_shared<FileDialogPicker>();
}

} // namespace kit
