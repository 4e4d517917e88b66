#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace zuvo {

// A file chosen for a multipart request.
struct UploadFile {
    QString name;     // the file name sent with the part
    QByteArray bytes; // the content
    QString mime;     // media type text such as "application/pdf" or "image/jpeg"

    bool operator==(const UploadFile&) const = default;
};

} // namespace zuvo
