/*
 * Decodes an image from bytes in memory and withholds it when the data proves incomplete.
 * readWholeImage decodes first; for a JPEG it then has jpegReachesItsEnd walk the markers, which
 * looks at structure alone and decodes no pixels. The format found is returned even when the image
 * is null.
 */
#include "kit/platform/image_read.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

namespace kit {

namespace {

constexpr quint8 kStartOfScan = 0xDA;
constexpr quint8 kEndOfImage = 0xD9;

quint8 byteAt(QByteArrayView bytes, qsizetype at) {
    return quint8(bytes[at]);
}

// Markers that carry no length: the restarts, the start of the image and TEM.
bool standsAlone(quint8 marker) {
    return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

} // namespace

bool jpegReachesItsEnd(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    if (size < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at < size) {
        if (byteAt(bytes, at) != 0xFF)
            return false;
        while (at < size && byteAt(bytes, at) == 0xFF) // fill bytes
            ++at;
        if (at >= size)
            return false;
        const quint8 marker = byteAt(bytes, at++);
        if (marker == kEndOfImage)
            return true;
        if (standsAlone(marker))
            continue;
        if (at + 2 > size)
            return false;
        // Big-endian, and it counts its own two bytes: 00 10 is 16, the length field plus 14 bytes
        // of payload. Anything below 2 would leave the walk inside the length field.
        const qsizetype length = (qsizetype(byteAt(bytes, at)) << 8) | byteAt(bytes, at + 1);
        if (length < 2 || at + length > size)
            return false;
        at += length;
        if (marker != kStartOfScan)
            continue;
        // The coded data: an 0xFF in it is followed by 0 or a restart; anything else is the
        // next marker.
        while (at + 1 < size) {
            if (byteAt(bytes, at) == 0xFF) {
                const quint8 next = byteAt(bytes, at + 1);
                // After FF FF the walk moves one byte, as the second FF may itself begin a marker.
                // FF D9 breaks with at still on the FF, where the outer loop expects it.
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
            }
            ++at;
        }
        if (at + 1 >= size)
            return false;
    }
    return false;
}

ReadImage readWholeImage(const QByteArray& bytes) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    ReadImage read{QImage(), reader.format().toLower()};
    QImage image = reader.read();
    if (image.isNull() || reader.error() != QImageReader::UnknownError)
        return read;
    if ((read.format == "jpeg" || read.format == "jpg") && !jpegReachesItsEnd(bytes))
        return read;
    read.image = std::move(image);
    return read;
}

} // namespace kit
