/*
 * Loads the shipped fonts, then draws icons by name and judges them by counting pixels of the
 * requested colour. The last test routes Qt's messages into a list, to show that an empty size is
 * handled quietly.
 */
#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/icons.h"

#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtGui/QFontDatabase>
#include <QtGui/QImage>

namespace zuvo {
namespace {

using namespace zuvo::test;

int pixelsOf(const QIcon& icon, QRgb colour) {
    const QImage image = icon.pixmap(QSize(48, 48), 1.0).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

TEST(Fonts, LoadsTheShippedFonts) {
    ASSERT_TRUE(loadAppFonts(dataDir()));
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(ZuvoTheme::fontFamily.toString()));
    EXPECT_TRUE(families.contains(QString::fromUtf16(kIconFontFamily)));
}

TEST(Icons, DrawKnownNamesAndNothingForUnknownOnes) {
    ASSERT_TRUE(loadAppFonts(dataDir()));
    const QRgb red = qRgb(0xD9, 0x3F, 0x3F);
    EXPECT_GT(pixelsOf(icon(QStringLiteral(u"cloud_off"), QColor(red), 48), red), 100);
    EXPECT_EQ(pixelsOf(icon(QStringLiteral(u"no_such_icon"), QColor(red), 48), red), 0);
}

// A Qt message handler is a plain function that can't capture, so it reaches the test's list
// through this pointer.
QStringList* warned = nullptr;
void recordWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (warned)
        warned->append(message);
}

// A tool button squeezed to no width asks its icon for a pixmap of that size.
TEST(Icons, AnEmptySizeGivesAnEmptyPixmapWithoutAWarning) {
    QStringList messages;
    warned = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    EXPECT_TRUE(icon(QStringLiteral(u"refresh"), Qt::black, 24).pixmap(QSize(0, 24)).isNull());
    // The old handler goes back before the pointer is cleared and the local list dies.
    qInstallMessageHandler(previous);
    warned = nullptr;
    EXPECT_EQ(messages, QStringList());
}

} // namespace
} // namespace zuvo
