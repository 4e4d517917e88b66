/*
 * Feeds readWholeImage encoded images, whole and truncated, and expects a picture only when the
 * data reaches its end; a partly decoded one must count as no image. The samples are encoded in
 * memory, and each cut is taken from bytes that are also tested whole.
 */
#include "kit/platform/image_read.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>

#include <vector>

namespace kit {
namespace {

// A varied pattern compresses worse than a flat colour, which leaves more pixel data behind the
// headers for a cut to hit.
QByteArray encoded(const char* format, bool progressive = false) {
    QImage image(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

TEST(ReadWholeImageTest, AnImageCutShortIsNoImage) {
    const QByteArray jpeg = encoded("JPEG");
    const QByteArray progressive = encoded("JPEG", true);
    const QByteArray png = encoded("PNG");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool reads;
    };
    // A JPEG ends with a two-byte marker, so chopped(2) leaves all the pixel data in place and the
    // result must still not read.
    const std::vector<Case> cases = {
        {"JPEG", jpeg, true},
        {"JPEG with bytes after its end", jpeg + QByteArray(100, 'x'), true},
        {"progressive JPEG", progressive, true},
        {"PNG", png, true},
        {"JPEG cut in half", jpeg.first(jpeg.size() / 2), false},
        {"JPEG without its end marker", jpeg.chopped(2), false},
        {"progressive JPEG cut in half", progressive.first(progressive.size() / 2), false},
        {"PNG cut in half", png.first(png.size() / 2), false},
        {"no image", QByteArray("not an image"), false},
    };
    for (const Case& c : cases) {
        const ReadImage read = readWholeImage(c.bytes);
        EXPECT_EQ(!read.image.isNull(), c.reads) << c.name;
        if (c.reads) {
            EXPECT_EQ(read.image.size(), QSize(120, 80)) << c.name;
        }
    }
    EXPECT_EQ(readWholeImage(jpeg).format, QByteArray("jpeg"));
    EXPECT_EQ(readWholeImage(png).format, QByteArray("png"));
}

} // namespace
} // namespace kit
