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

// The dialog could not be shown, or a chosen file could not be read.
class FilePickerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FilePickRequest {
    QString title;
    // Without the dot, in any case ("pdf", "png"); empty: every file.
    QStringList extensions;
    bool multiple = false;
    // With multiple: at most this many files are handed back, the first chosen; 0: no limit.
    int limit = 0;
};

// One chosen file. The content is read only when asked, so that a caller can refuse a file by
// its size without loading it.
class PickedFile {
public:
    using Reader = std::function<QByteArray()>;

    // name may be a path or file URL; only its last component is kept.
    PickedFile(QString name, std::optional<qint64> size, Reader reader);

    // The file's own name, never a path.
    const QString& name() const { return name_; }
    // Absent when the platform cannot tell.
    std::optional<qint64> size() const { return size_; }
    // The whole content, read now. Throws FilePickerError.
    QByteArray readBytes() const;

private:
    QString name_;
    std::optional<qint64> size_;
    Reader reader_;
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
    QList<Answer> answers_;
    std::shared_ptr<int> reads_ = std::make_shared<int>(0);
};

} // namespace kit
