#include "kit/platform/file_picker.h"

#include <QtCore/QUrl>

#include <algorithm>

namespace kit {

PickedFile::PickedFile(QString name, std::optional<qint64> size, Reader reader)
    : name_(fileNameOf(name)), size_(size), reader_(std::move(reader)) {}

QByteArray PickedFile::readBytes() const {
    if (!reader_)
        throw FilePickerError("no content");
    return reader_();
}

QString fileNameOf(const QString& path) {
    QString local = path;
    if (path.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        local = QUrl(path).path();
    const qsizetype cut = std::max(local.lastIndexOf(u'/'), local.lastIndexOf(u'\\'));
    return local.mid(cut + 1);
}

bool hasExtension(const QString& name, const QStringList& extensions) {
    if (extensions.isEmpty())
        return true;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1);
    for (const QString& wanted : extensions) {
        if (extension.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void FakeFilePicker::script(QList<File> files) {
    answers_.append(Answer{std::move(files), false});
}

void FakeFilePicker::scriptFailure() {
    answers_.append(Answer{{}, true});
}

QCoro::Task<QList<PickedFile>> FakeFilePicker::pick(QWidget*, FilePickRequest request) {
    requests.append(request);
    if (answers_.isEmpty())
        co_return QList<PickedFile>{};
    const Answer answer = answers_.takeFirst();
    if (answer.fails)
        throw FilePickerError("the dialog failed");
    QList<PickedFile> picked;
    for (const File& file : answer.files) {
        std::optional<qint64> size =
            file.size ? file.size : std::optional<qint64>(file.bytes.size());
        if (file.unknownSize)
            size.reset();
        auto reads = reads_;
        picked.append(PickedFile(file.name, size, [file, reads]() -> QByteArray {
            if (file.unreadable)
                throw FilePickerError("unreadable");
            ++*reads;
            return file.bytes;
        }));
    }
    co_return picked;
}

} // namespace kit
