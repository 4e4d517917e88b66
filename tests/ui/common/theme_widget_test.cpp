#include "core/src/theme/zuvo_theme.h"
#include "lab/main/app_look.h"
#include "ui/src/common/zuvo_style.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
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

// A panel's fill, corners and line, painted by the style on a plain widget, a frame and a label.
TEST_F(ThemedForm, PanelLookPaintsFillCornersAndLine) {
    const QColor fill(0x20, 0x80, 0xC0);
    const QColor line(0xC0, 0x20, 0x20);
    struct Case {
        const char* name;
        QWidget* widget;
        PanelLook look;
        QPoint at;
        QColor expected;
    };
    auto* plain = new QWidget(form.get());
    auto* frame = new QFrame(form.get());
    frame->setFrameShape(QFrame::VLine);
    auto* label = new QLabel(form.get());
    auto* ringed = new QFrame(form.get());
    const QColor page = form->palette().color(QPalette::Window);
    const QList<Case> cases{
        {"filled, square", plain, {.fill = fill}, {0, 0}, fill},
        {"a frame's own shape gives way",
         frame,
         {.fill = fill, .line = line, .lineAt = PanelLine::Top},
         {20, 20},
         fill},
        {"the top line",
         frame,
         {.fill = fill, .line = line, .lineAt = PanelLine::Top},
         {20, 0},
         line},
        {"a circle's middle", label, {.fill = fill, .radius = 20}, {20, 20}, fill},
        {"a circle's corner shows the page", label, {.fill = fill, .radius = 20}, {1, 1}, page},
        {"a line all round, no fill",
         ringed,
         {.radius = 8, .line = line, .lineAt = PanelLine::Around},
         {20, 0},
         line},
        {"inside the line",
         ringed,
         {.radius = 8, .line = line, .lineAt = PanelLine::Around},
         {20, 20},
         page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.widget->setFixedSize(40, 40);
        setPanelLook(c.widget, c.look);
        c.widget->show();
        const QImage shot = c.widget->grab().toImage();
        EXPECT_EQ(shot.pixelColor(c.at), c.expected);
    }
}

} // namespace
} // namespace zuvo
