#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QWidget;

namespace kit {

// The dialog could not be shown, or a chosen file could not be read (or is no regular file).
class FilePickerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A chosen file holds more than the caller takes; none of it was kept.
class FileTooLargeError : public FilePickerError {
public:
    using FilePickerError::FilePickerError;
};

// What readBytes() takes when its caller names no limit of its own.
inline constexpr qint64 kDefaultPickLimit = 64 * 1024 * 1024;
// The most a picked photo may hold before it is scaled: a camera's largest JPEG is some 25 MB,
// a phone's PNG screenshot under 10 MB.
inline constexpr qint64 kMaxPhotoPickBytes = 40 * 1024 * 1024;

struct FilePickRequest {
    QString title;
    // Without the dot, in any case ("pdf", "png"); empty: every file.
    QStringList extensions;
    bool multiple = false;
    // With multiple: at most this many files are handed back, the first chosen; 0: no limit.
    int limit = 0;
};

// One chosen file. The content is read only when asked, and never more of it than the caller's
// limit, so that a caller can refuse a file by its size without loading it.
class PickedFile {
public:
    // Gives the content, or throws FileTooLargeError once it has more than limit bytes.
    using LimitedReader = std::function<QByteArray(qint64 limit)>;
    // Gives the whole content; for contents already in memory.
    using Reader = std::function<QByteArray()>;

    // name may be a path or file URL; only its last component is kept.
    PickedFile(QString name, std::optional<qint64> size, LimitedReader reader);
    PickedFile(QString name, std::optional<qint64> size, Reader reader);
    // The file at a local path as the system's dialog hands it: a link is followed to a regular
    // file; anything else (a device, a pipe, a folder) is refused when read, before it is opened.
    static PickedFile atPath(const QString& path);

    // The file's own name, never a path.
    const QString& name() const { return name_; }
    // Absent when the platform cannot tell.
    std::optional<qint64> size() const { return size_; }
    // The content, read now on this thread: at most limit bytes, a larger file is refused by its
    // size before any byte is read or once limit + 1 bytes have come. Throws FileTooLargeError,
    // or FilePickerError when it cannot be read. A screen calls read() instead.
    QByteArray readBytes(qint64 limit = kDefaultPickLimit) const;
    // readBytes() on Qt's thread pool, so that a slow disk never holds the UI thread.
    QCoro::Task<QByteArray> read(qint64 limit) const;

private:
    QString name_;
    std::optional<qint64> size_;
    LimitedReader reader_;
};

// The platform's open-file dialog.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // The chosen files in the dialog's order; empty when the user left without choosing.
    // parent is the window the dialog opens above (may be null). Throws FilePickerError.
    virtual QCoro::Task<QList<PickedFile>> pick(QWidget* parent, FilePickRequest request) = 0;
};

// The last component of a local path or file URL, with either separator, so that a name taken
// from any platform never carries its folders.
QString fileNameOf(const QString& path);
// Whether the name ends in "." and one of the extensions, ignoring case; true for an empty list.
bool hasExtension(const QString& name, const QStringList& extensions);

// Test double: each pick takes the next scripted answer; with none left the user leaves
// without choosing. Records every request.
class FakeFilePicker final : public FilePicker {
public:
    struct File {
        QString name;
        QByteArray bytes;
        std::optional<qint64> size = std::nullopt; // absent: the size of bytes
        bool unreadable = false;                   // readBytes() throws
        bool unknownSize = false;                  // size() is absent
        // A file on disk instead of bytes, taken as PickedFile::atPath takes it.
        QString path = QString();
    };

    void script(QList<File> files);
    // The next pick throws FilePickerError.
    void scriptFailure();

    QCoro::Task<QList<PickedFile>> pick(QWidget* parent, FilePickRequest request) override;

    QList<FilePickRequest> requests;
    // How many contents were read.
    int reads() const { return *reads_; }

private:
    struct Answer {
        QList<File> files;
        bool fails = false;
    };
    QList<PickedFile> picked(const QList<File>& files) const;

    QList<Answer> answers_;
    std::shared_ptr<int> reads_ = std::make_shared<int>(0);
};

} // namespace kit
