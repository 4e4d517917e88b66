#include "kit/widgets/file_dialog_picker.h"

#include "kit/async/once_signal.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

namespace kit {

namespace {

PickedFile pickedFromPath(const QString& path) {
    const QFileInfo info(path);
    std::optional<qint64> size;
    if (info.exists())
        size = info.size();
    return PickedFile(fileNameOf(path), size, [path]() -> QByteArray {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FilePickerError("the file cannot be opened");
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FilePickerError("the file cannot be read");
        return bytes;
    });
}

} // namespace

QString FileDialogPicker::nameFilter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension.toLower());
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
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
            picked.append(pickedFromPath(path));
        if (!request.multiple && !picked.isEmpty())
            break;
        if (request.limit > 0 && picked.size() >= request.limit)
            break;
    }
    co_return picked;
}

std::shared_ptr<FilePicker> systemFilePicker() {
    return std::make_shared<FileDialogPicker>();
}

} // namespace kit
