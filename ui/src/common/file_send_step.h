#pragma once

#include "core/src/api/upload_file.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class BusyButton;

struct FileSendRequest {
    // The open-file dialog's title and filter (extensions without the dot).
    QString title;
    QStringList extensions;
    // The media type the file is sent with; absent: the part carries none.
    std::optional<QString> mime;
    // A file whose size is known and larger than this many bytes is refused with tooLargeText
    // before it is read; a size that cannot be read is cut at the limit while reading. Absent: the
    // picker's own cap (kit::kDefaultPickLimit).
    std::optional<qint64> maxBytes;
    QString tooLargeText;
};

// Sends the file (with its name, bytes and the request's media type, as a multipart part) and
// gives the text that reports what the answer counted; an empty text shows nothing.
using FileSender = std::function<QCoro::Task<QString>(UploadFile file)>;

// Picks one file through filePickerProvider, refuses one above the size limit, reads it and
// sends it with send; then shows the report with showInfo. A dialog that cannot open shows
// "تعذّر فتح الملفات، حاول مرة أخرى."; a file that cannot be read and a failed send go to
// showError. Nothing is shown once context is gone, and nothing is sent when it went away
// before the file was read. True when the file was sent.
QCoro::Task<bool> sendPickedFile(kit::ProviderContainer& container, QWidget* context,
                                 FileSendRequest request, FileSender send);

// A busy button that runs sendPickedFile with itself as the context, so that it is busy (and a
// second press starts nothing) from the pick until the report.
BusyButton* fileSendButton(const QString& label, const QString& objectName,
                           kit::ProviderContainer& container, FileSendRequest request,
                           FileSender send, QWidget* parent = nullptr);

} // namespace zuvo
