/*
 * Checks what the logo widget paints: nothing for a variant with no image, and otherwise the
 * picture scaled into its square without distortion. The fixture points the assets directory at a
 * temporary one before each of its tests, so a test decides which brand images exist by saving
 * them before it makes the widget. The last test uses no fixture and reads the real assets
 * directory.
 */
#include "ui/src/common/logo.h"

#include "ui/src/common/assets.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

namespace zuvo {
namespace {

class LogoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(assets.isValid());
        QDir(assets.path()).mkpath(QStringLiteral(u"brand"));
        setAssetsDir(assets.path());
    }
    // The setting outlives a test, and the test of the shipped image reads assetsDir() too, so it
    // must not stay on the temporary directory.
    void TearDown() override { setAssetsDir(QString()); }

    // The widget as drawn on a white ground, inside a row that would squeeze it.
    static QImage drawn(ZuvoLogo* logo) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(logo);
        row.resize(40, 40);
        row.show();
        QImage image(logo->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // DrawChildren alone leaves out the window background, so untouched pixels keep the white
        // fill.
        logo->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(logo->size(), QSize(88, 88));
        // addWidget made row the parent; without this, row would delete the logo on return and the
        // caller's unique_ptr would delete it again.
        logo->setParent(nullptr);
        return image;
    }

    QTemporaryDir assets;
};

TEST_F(LogoTest, MissingVariantKeepsItsSquareAndShowsNothing) {
    auto logo = std::make_unique<ZuvoLogo>(QStringLiteral(u"nosuch"), 88);
    EXPECT_FALSE(logo->hasImage());
    const QImage image = drawn(logo.get());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
    }
}

TEST_F(LogoTest, DrawsTheVariantScaledIntoTheSquareKeepingItsShape) {
    QImage source(200, 100, QImage::Format_ARGB32);
    source.fill(Qt::red);
    ASSERT_TRUE(source.save(assets.path() + QStringLiteral(u"/brand/lab.png")));
    auto logo = std::make_unique<ZuvoLogo>(QStringLiteral(u"lab"), 88);
    ASSERT_TRUE(logo->hasImage());
    const QImage image = drawn(logo.get());
    // The 200x100 source becomes 88x44, centred at rows 22 to 65, so column 2 is red while rows 5
    // and 82 stay white.
    EXPECT_EQ(image.pixel(44, 44), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 44), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(44, 5), qRgb(255, 255, 255)) << "a 2:1 image leaves bands above";
    EXPECT_EQ(image.pixel(44, 82), qRgb(255, 255, 255)) << "and below";
}

TEST(ShippedLogo, TheLaboratoryMarkShipsWithTheAssets) {
    const QImage image(assetsDir() + QStringLiteral(u"/brand/lab.png"));
    ASSERT_FALSE(image.isNull()) << "the build renders assets/brand/lab.svg into data/assets";
    EXPECT_EQ(image.size(), QSize(176, 176)) << "twice the sign-in page's 88 px";
    EXPECT_TRUE(ZuvoLogo(QStringLiteral(u"lab"), 88).hasImage());
}

} // namespace
} // namespace zuvo
