/*
 * Turns a picked file into an upload whose name, media type and bytes agree. The cleaned name
 * alone decides the media type; the bytes are then decoded and re-encoded only if their format
 * differs or the photo is too wide.
 */
#include "ui/src/registration/registration_photos.h"

#include "kit/platform/image_read.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace zuvo::registration {

QString photoName(const QString& path) {
    // Without a backslash lastIndexOf gives -1, so the whole string is kept. "C:\a\scan.bmp"
    // becomes "scan.bmp" and then "scan.bmp.jpg".
    QString name = path.mid(path.lastIndexOf(u'\\') + 1);
    static const QRegularExpression known(u"\\.(jpe?g|png)$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    if (!known.match(name).hasMatch())
        name += u".jpg"_s;
    return name;
}

QString photoMediaType(const QString& name) {
    return name.endsWith(u".png"_s, Qt::CaseInsensitive) ? u"image/png"_s : u"image/jpeg"_s;
}

UploadFile preparePhoto(const QString& picked, QByteArray bytes) {
    const QString name = photoName(picked);
    const QString mediaType = photoMediaType(name);

    kit::ReadImage read = kit::readWholeImage(bytes);
    const QByteArray format = read.format;
    QImage image = std::move(read.image);
    if (image.isNull())
        throw kit::FilePickerError("not an image");

    const bool png = mediaType == u"image/png"_s;
    // The detected format counts, not the extension: PNG bytes named .jpg are re-encoded as JPEG.
    const bool sameFormat = png ? format == "png" : format == "jpeg" || format == "jpg";
    const bool tooWide = image.width() > kPhotoMaxWidth;
    if (sameFormat && !tooWide)
        return UploadFile{name, std::move(bytes), mediaType};

    // Height follows in proportion: 4000x3000 becomes 2000x1500. Narrower photos are not enlarged.
    if (tooWide)
        image = image.scaledToWidth(kPhotoMaxWidth, Qt::SmoothTransformation);
    if (!png && image.hasAlphaChannel()) {
        // JPEG has no transparency: lay the photo on white rather than on black.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, image);
        image = opaque;
    }
    QByteArray encoded;
    QBuffer target(&encoded);
    target.open(QIODevice::WriteOnly);
    // A quality of -1 leaves PNG at Qt's default.
    if (!image.save(&target, png ? "PNG" : "JPEG", png ? -1 : kPhotoQuality))
        throw kit::FilePickerError("the photo could not be encoded");
    return UploadFile{name, std::move(encoded), mediaType};
}

} // namespace zuvo::registration
