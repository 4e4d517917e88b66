/*
 * Turns a chosen file into a name, an optional size and a function that yields its bytes under a
 * limit. For a file on disk the size is checked before opening, after opening and during the read,
 * since it may change at any point. read() gives a copy of the PickedFile to the thread pool and
 * brings the bytes, or the exception, back through a future. The fake picker answers from a queue
 * of scripted results and wraps them in the same PickedFile.
 */
#include "kit/platform/file_picker.h"

#include <QCoro/QCoroFuture>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>

#include <algorithm>
#include <exception>

namespace kit {

namespace {

// The content of the regular file at path, read in steps so that nothing beyond limit + 1 bytes
// is ever held.
QByteArray readRegularFile(const QString& path, qint64 limit) {
    // Before opening: opening a pipe would wait for a writer, a device may never end.
    const QFileInfo info(path);
    if (!info.isFile())
        throw FilePickerError("not a regular file");
    if (info.size() > limit)
        throw FileTooLargeError("the file is over the limit");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FilePickerError("the file cannot be opened");
    // Replaced by something else since it was looked at.
    if (file.isSequential())
        throw FilePickerError("not a regular file");
    if (file.size() > limit)
        throw FileTooLargeError("the file is over the limit");
    const qint64 size = file.size();
    constexpr qint64 step = 1024 * 1024;
    QByteArray bytes;
    // The size was asked for once more after the check, so the reservation is capped in case the
    // file has just grown.
    bytes.reserve(qsizetype(std::min(size, limit)));
    for (;;) {
        // Asks for one byte past the limit at most. With a limit of 10 and 10 bytes held it asks
        // for 1 more: nothing means the file ended exactly there, a byte means it is too large.
        const QByteArray chunk = file.read(std::min(step, limit + 1 - bytes.size()));
        // A failed read also returns an empty chunk, so the error must be looked at before
        // emptiness is taken as the end.
        if (file.error() != QFileDevice::NoError)
            throw FilePickerError("the file cannot be read");
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > limit)
            throw FileTooLargeError("the file grew over the limit");
    }
    // Changed while it was read (cut short, or written to): what was read is not the file.
    if (bytes.size() != size)
        throw FilePickerError("the file cannot be read");
    return bytes;
}

} // namespace

PickedFile::PickedFile(QString name, std::optional<qint64> size, LimitedReader reader)
    : name_(fileNameOf(name)), size_(size), reader_(std::move(reader)) {}

// Adapts a reader that knows no limit, so the size can be checked only once the whole content
// exists. The wrapping lambda is never empty itself, which is why it has to test the inner reader.
PickedFile::PickedFile(QString name, std::optional<qint64> size, Reader reader)
    : PickedFile(std::move(name), size, [reader = std::move(reader)](qint64 limit) {
          if (!reader)
              throw FilePickerError("no content");
          QByteArray bytes = reader();
          if (bytes.size() > limit)
              throw FileTooLargeError("the file is over the limit");
          return bytes;
      }) {}

PickedFile PickedFile::atPath(const QString& path) {
    const QFileInfo info(path);
    // Stays absent for anything but a regular file; the refusal then comes from readRegularFile()
    // when the content is asked for.
    std::optional<qint64> size;
    if (info.isFile())
        size = info.size();
    return PickedFile(path, size,
                      LimitedReader([path](qint64 limit) { return readRegularFile(path, limit); }));
}

QByteArray PickedFile::readBytes(qint64 limit) const {
    if (!reader_)
        throw FilePickerError("no content");
    if (size_ && *size_ > limit)
        throw FileTooLargeError("the file is over the limit");
    return reader_(limit);
}

namespace {

// Starts readBytes() on Qt's thread pool, on a copy: the file may go while its content is read.
QFuture<QByteArray> readInPool(PickedFile file, qint64 limit) {
    // QPromise can only be moved; holding it by shared pointer keeps the lambda copyable, as a
    // std::function needs.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, file = std::move(file), limit] {
        try {
            promise->addResult(file.readBytes(limit));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Reached after a result and after an exception alike; without it the awaiting coroutine
        // would never resume.
        promise->finish();
    });
    return future;
}

QCoro::Task<QByteArray> resultOf(QFuture<QByteArray> future) {
    co_await future;
    // Rethrows what the reading threw.
    co_return future.result();
}

} // namespace

// Not a coroutine itself: the copy is made before this returns, so the task does not depend on
// this object.
QCoro::Task<QByteArray> PickedFile::read(qint64 limit) const {
    return resultOf(readInPool(*this, limit));
}

QString fileNameOf(const QString& path) {
    QString local = path;
    if (path.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        local = QUrl(path).path();
    // Without a separator both searches give -1, so the cut at 0 keeps the whole name. A path that
    // ends in a separator gives an empty name.
    const qsizetype cut = std::max(local.lastIndexOf(u'/'), local.lastIndexOf(u'\\'));
    return local.mid(cut + 1);
}

bool hasExtension(const QString& name, const QStringList& extensions) {
    if (extensions.isEmpty())
        return true;
    // The last dot counts: "a.tar.gz" matches "gz" but not "tar.gz".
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

QList<PickedFile> FakeFilePicker::picked(const QList<File>& files) const {
    QList<PickedFile> picked;
    for (const File& file : files) {
        if (!file.path.isEmpty()) {
            picked.append(PickedFile::atPath(file.path));
            continue;
        }
        // A scripted size may differ from the real one, so a test can reach the check of the
        // announced size and that of the content separately; unknownSize overrides both.
        std::optional<qint64> size =
            file.size ? file.size : std::optional<qint64>(file.bytes.size());
        if (file.unknownSize)
            size.reset();
        // The lambda shares the counter rather than pointing at the picker, so a picked file can
        // be read after the picker is gone.
        auto reads = reads_;
        picked.append(PickedFile(
            file.name, size, PickedFile::LimitedReader([file, reads](qint64 limit) -> QByteArray {
                if (file.unreadable)
                    throw FilePickerError("unreadable");
                if (file.bytes.size() > limit)
                    throw FileTooLargeError("over the limit");
                // Refused reads have thrown by now and are not counted.
                ++*reads;
                return file.bytes;
            })));
    }
    return picked;
}

QCoro::Task<QList<PickedFile>> FakeFilePicker::pick(QWidget*, FilePickRequest request) {
    requests.append(request);
    if (answers_.isEmpty())
        co_return QList<PickedFile>{};
    // Taken off the queue before the failure is thrown, so a scripted failure spoils one pick and
    // the next goes on with the following answer.
    const Answer answer = answers_.takeFirst();
    if (answer.fails)
        throw FilePickerError("the dialog failed");
    co_return picked(answer.files);
}

} // namespace kit
