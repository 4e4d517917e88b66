#pragma once

#include "core/src/api/upload_file.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

namespace zuvo {

// A text that should be in a fixed format is not (a media type that does not parse).
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The body of a multipart/form-data request: text fields in the order added, then the file parts
// in the order added.
class FormData {
public:
    struct Field {
        QString name;
        QString value;
        bool operator==(const Field&) const = default;
    };
    struct File {
        QString name; // the field name, such as "files[]" or "documents[]"
        UploadFile file;
        bool operator==(const File&) const = default;
    };

    FormData& addField(QString name, QString value);
    FormData& addFile(QString name, UploadFile file);

    const QList<Field>& fields() const { return fields_; }
    const QList<File>& files() const { return files_; }

private:
    QList<Field> fields_;
    QList<File> files_;
};

// A media type text as a Content-Type value ("Image/JPEG; q=1" -> "image/jpeg; q=1"); absent when
// it is not type "/" subtype with optional ";" parameters.
std::optional<QByteArray> parseMediaType(const QString& text);

} // namespace zuvo
