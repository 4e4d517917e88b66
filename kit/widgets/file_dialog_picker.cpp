#include "kit/widgets/file_dialog_picker.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

namespace kit {

namespace {

// Ends the wait once, whether the dialog finished or was destroyed with its parent.
class DialogEnd : public QObject {
    Q_OBJECT
public:
    void end(int result) {
        if (ended_)
            return;
        ended_ = true;
        Q_EMIT ended(result);
    }
Q_SIGNALS:
    void ended(int result);

private:
    bool ended_ = false;
};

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
    DialogEnd end;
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
    co_await qCoro(&end, &DialogEnd::ended);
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
    }
    co_return picked;
}

std::shared_ptr<FilePicker> systemFilePicker() {
    return std::make_shared<FileDialogPicker>();
}

} // namespace kit

#include "file_dialog_picker.moc"
