#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// A file chosen for a multipart request.
struct UploadFile {
    QString name;     // the file name sent with the part
    QByteArray bytes; // the content
    // Media type text such as "application/pdf" or "image/jpeg"; absent: the part carries no
    // Content-Type of its own (an empty text is not a media type and is refused).
    std::optional<QString> mime;

    bool operator==(const UploadFile&) const = default;
};

// The name a file is sent under: its text without the controls that reorder what follows them
// (U+202A-U+202E, U+2066-U+2069, U+200E, U+200F, U+061C), so that "scan\u202Egpj.pdf" cannot show
// to its reader as "scanfdp.jpg".
QString sentFileName(const QString& name);

} // namespace zuvo
