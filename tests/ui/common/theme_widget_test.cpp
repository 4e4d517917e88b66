#include "core/src/theme/zuvo_theme.h"
#include "lab/main/app_look.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {
namespace {

// A small form in the light theme: two fields and the two kinds of wide button, in a layout
// that puts no limit on their width.
class ThemedForm : public ::testing::Test {
protected:
    void SetUp() override {
        // The build puts data/ beside the test programs, as beside the program itself.
        static const QString fonts =
            qEnvironmentVariable("ZUVO_DATA_DIR",
                                 QCoreApplication::applicationDirPath() + u"/data"_s) +
            u"/assets/fonts"_s;
        // Four weights of the text font and the icon font.
        static const int loaded = ZuvoTheme::loadFonts(fonts);
        ASSERT_EQ(loaded, 5) << fonts.toStdString();

        // The theme as the application installs it: palette, fonts and style, no style sheet.
        lab::applyTheme(*qApp, kit::ColorScheme::Light);
        form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        layout->setContentsMargins(24, 24, 24, 24);
        first = new QLineEdit(form.get());
        second = new QLineEdit(form.get());
        filled = new QPushButton(u"حفظ"_s, form.get());
        outlined = new QPushButton(u"إلغاء"_s, form.get());
        outlined->setProperty("variant", u"outlined"_s);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(filled);
        layout->addWidget(outlined);
        layout->addStretch();
        form->resize(420, 400);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override {
        form.reset();
        QApplication::setStyle(u"Fusion"_s);
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
    }

    // The colour of the field's outline in the middle of its top edge.
    static QColor topBorder(QWidget* field) {
        const QImage image = field->grab().toImage();
        return image.pixelColor(image.width() / 2, 0);
    }

    ZuvoTheme theme = ZuvoTheme::light();
    std::unique_ptr<QWidget> form;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPushButton* filled = nullptr;
    QPushButton* outlined = nullptr;
};

TEST_F(ThemedForm, WideButtonsFillTheFormWidthAt52PixelsHigh) {
    const int offered = form->contentsRect().width() - 48;
    for (QPushButton* button : {filled, outlined}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_EQ(button->width(), offered);
        EXPECT_EQ(button->height(), ZuvoTheme::buttonHeight);
    }
    EXPECT_EQ(filled->font().weight(), QFont::DemiBold);
    EXPECT_EQ(QFontInfo(filled->font()).family(), ZuvoTheme::fontFamily);
}

TEST_F(ThemedForm, FocusedFieldHasTealOutlineAndTheOtherOutlineVariant) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));

    EXPECT_EQ(topBorder(first), Colors::seed);
    EXPECT_EQ(topBorder(second), theme.colors.outlineVariant);

    second->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }));
    EXPECT_EQ(topBorder(second), Colors::seed);
    EXPECT_EQ(topBorder(first), theme.colors.outlineVariant);
    // The text keeps its place when the outline thickens.
    EXPECT_EQ(first->height(), second->height());
}

} // namespace
} // namespace zuvo
