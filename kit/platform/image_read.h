#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtGui/QImage>

namespace kit {

// An image read from a file's bytes, with the format its reader found ("jpeg", "png", ...).
struct ReadImage {
    QImage image;
    QByteArray format;
};

// The image of the bytes; a null image when the reader reports an error or the data ends before
// the image does. (A JPEG cut short decodes with no error, its missing part painted grey.)
ReadImage readWholeImage(const QByteArray& bytes);

// Whether JPEG data runs, segment by segment, to the marker that ends its image.
bool jpegReachesItsEnd(QByteArrayView bytes);

} // namespace kit
