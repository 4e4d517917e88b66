/*
 * Checks the light and dark application themes against literal colours, against the generated
 * colour scheme and against the style sheet text. Some expectations are written out as ARGB
 * values, while others are recomputed from the seed colour, so the two kinds cover different roles
 * of the same scheme. Style sheet checks cut one rule out of the sheet text and look for
 * declarations in it, using the theme's own fields for the colours that differ by brightness. The
 * arrow images are loaded from the compiled-in resources and must match both the sheet and the
 * scheme.
 */
#include "core/src/theme/zuvo_theme.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {
namespace {

// Unlike the QColor constructor that takes a QRgb, fromRgba keeps the alpha byte, so a colour that
// is not fully opaque would differ from the 0xFF values in the table.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

TEST(ZuvoTheme, FixedColoursOfBothBrightnesses) {
    const ZuvoTheme light = ZuvoTheme::light();
    const ZuvoTheme dark = ZuvoTheme::dark();
    struct Case {
        const char* name;
        std::function<QColor(const ZuvoTheme&)> get;
        QRgb light, dark;
    };
    // Each row reads one colour through its getter and gives the light value first, then the dark
    // one. A role with equal values, such as primary, must not change with the brightness.
    const Case cases[] = {
        {"primary", [](auto& t) { return t.colors.primary; }, 0xFF0E9F8E, 0xFF0E9F8E},
        {"secondary", [](auto& t) { return t.colors.secondary; }, 0xFF12355B, 0xFF12355B},
        {"tertiary", [](auto& t) { return t.colors.tertiary; }, 0xFFFF7A59, 0xFFFF7A59},
        {"error", [](auto& t) { return t.colors.error; }, 0xFFD93F3F, 0xFFD93F3F},
        {"surface", [](auto& t) { return t.colors.surface; }, 0xFFFFFFFF, 0xFF121A21},
        {"page", [](auto& t) { return t.pageBackground; }, 0xFFF4F6F8, 0xFF0B1116},
        {"app bar", [](auto& t) { return t.appBarBackground; }, 0xFFF4F6F8, 0xFF0B1116},
        {"app bar text", [](auto& t) { return t.appBarForeground; }, 0xFF12355B, 0xFFFFFFFF},
        {"field fill", [](auto& t) { return t.fieldFill; }, 0xFFFFFFFF, 0xFF17222B},
        {"focus border", [](auto& t) { return t.focusBorder; }, 0xFF0E9F8E, 0xFF0E9F8E},
        {"window", [](auto& t) { return t.palette.color(QPalette::Window); }, 0xFFF4F6F8,
         0xFF0B1116},
        {"base", [](auto& t) { return t.palette.color(QPalette::Base); }, 0xFFFFFFFF, 0xFF17222B},
        {"highlight", [](auto& t) { return t.palette.color(QPalette::Highlight); }, 0xFF0E9F8E,
         0xFF0E9F8E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.get(light), argb(c.light));
        EXPECT_EQ(c.get(dark), argb(c.dark));
    }
    EXPECT_EQ(light.brightness, Brightness::light);
    EXPECT_EQ(dark.brightness, Brightness::dark);
}

// The scheme that seeded() hands out must equal what tonalSpot() works out from Colors::seed, so a
// change to the seed or to the algorithm has to show up in both.
TEST(ZuvoTheme, TheBuiltSchemesAreTheComputedOnes) {
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const ColorScheme& built = ColorScheme::seeded(brightness);
        const ColorScheme computed = ColorScheme::tonalSpot(Colors::seed, brightness);
        // Comparing role by role through the member pointer lets a failure name the role. The
        // whole comparison after the loop also covers what colorRoles() might not list.
        for (const ColorRole& role : colorRoles()) {
            SCOPED_TRACE(role.name);
            EXPECT_EQ(built.*role.colour, computed.*role.colour);
        }
        EXPECT_EQ(built, computed);
    }
}

TEST(ZuvoTheme, OtherRolesAreTheGeneratedOnes) {
    for (const auto& theme : {ZuvoTheme::light(), ZuvoTheme::dark()}) {
        ColorScheme expected = ColorScheme::tonalSpot(Colors::seed, theme.brightness);
        // These five roles are copied from the theme itself, so the comparison below says nothing
        // about them; their values are pinned by the fixed colour table. What remains must be
        // exactly what the generator gives for this brightness.
        expected.primary = theme.colors.primary;
        expected.secondary = theme.colors.secondary;
        expected.tertiary = theme.colors.tertiary;
        expected.error = theme.colors.error;
        expected.surface = theme.colors.surface;
        EXPECT_EQ(theme.colors, expected);
        // Dark roles are not the light ones.
        EXPECT_NE(theme.colors.outlineVariant,
                  ColorScheme::tonalSpot(Colors::seed, theme.brightness == Brightness::light
                                                           ? Brightness::dark
                                                           : Brightness::light)
                      .outlineVariant);
    }
}

TEST(ZuvoTheme, TextStylesUseTheFontsOwnFamily) {
    // The text theme is copied into a local, so the font pointers taken below stay valid for the
    // whole test.
    const TextTheme text = ZuvoTheme::light().text;
    for (const QFont* font :
         {&text.displayLarge, &text.displayMedium, &text.displaySmall, &text.headlineLarge,
          &text.headlineMedium, &text.headlineSmall, &text.titleLarge, &text.titleMedium,
          &text.titleSmall, &text.bodyLarge, &text.bodyMedium, &text.bodySmall, &text.labelLarge,
          &text.labelMedium, &text.labelSmall})
        EXPECT_EQ(font->family(), u"IBM Plex Sans Arabic"_s);
    // QFont::pixelSize() gives -1 for a font sized in points, so these checks also require the
    // sizes to be set in pixels.
    EXPECT_EQ(text.titleMedium.pixelSize(), 16);
    EXPECT_EQ(text.titleSmall.pixelSize(), 14);
    EXPECT_EQ(text.bodyMedium.pixelSize(), 14);
    EXPECT_EQ(text.bodyMedium.weight(), QFont::Normal);
}

// The declarations of the first rule whose selector list starts with selector.
QString rule(const QString& sheet, const QString& selector) {
    // The selector must stand at the start of the sheet or of a line. The rest of the selector
    // list is skipped up to the opening brace, and the capture runs to the first closing brace.
    // The match is by prefix: QPushButton would also find a QPushButton:hover rule if that one
    // came first.
    const QRegularExpression re(u"(?:^|\\n)"_s + QRegularExpression::escape(selector) +
                                u"[^{]*\\{([^}]*)\\}"_s);
    // Without a match the capture is an empty string, so a missing rule fails the contains()
    // checks of the caller instead of passing unnoticed.
    return re.match(sheet).captured(1);
}

TEST(ZuvoTheme, StyleSheetCarriesShapeSizeAndFocusColour) {
    for (const auto& theme : {ZuvoTheme::light(), ZuvoTheme::dark()}) {
        const QString& sheet = theme.styleSheet;
        SCOPED_TRACE(sheet.toStdString());
        EXPECT_FALSE(sheet.contains(u'@')) << "a value was left unfilled";

        const QString button = rule(sheet, u"QPushButton"_s);
        EXPECT_TRUE(button.contains(u"min-height: 52px;"_s));
        EXPECT_TRUE(button.contains(u"border-radius: 12px;"_s));
        EXPECT_TRUE(button.contains(u"font-weight: 600;"_s));

        const QString field = rule(sheet, u"QLineEdit, QTextEdit"_s);
        EXPECT_TRUE(field.contains(u"border-radius: 12px;"_s));
        EXPECT_TRUE(field.contains(u"padding: 14px 16px;"_s));
        // QColor::name() writes #rrggbb in lower case and contains() respects case, so the sheet
        // has to spell its colours the same way: 0xFF0E9F8E is found as #0e9f8e.
        EXPECT_TRUE(
            field.contains(u"border: 1px solid %1;"_s.arg(theme.colors.outlineVariant.name())));
        EXPECT_TRUE(field.contains(u"background-color: %1;"_s.arg(theme.fieldFill.name())));
        EXPECT_TRUE(rule(sheet, u"QLineEdit:focus"_s).contains(u"solid #0e9f8e;"_s));

        for (const QString& selector : {u"QFrame[card=\"true\"]"_s, u"QWidget[chip=\"true\"]"_s})
            EXPECT_TRUE(rule(sheet, selector).contains(u"border-radius: 12px;"_s))
                << selector.toStdString();
        // The bar is compared with the page colour, since the two backgrounds are equal in both
        // brightnesses and the bar should blend into the page.
        EXPECT_TRUE(rule(sheet, u"QWidget#appBar"_s).contains(theme.pageBackground.name()));
        EXPECT_TRUE(rule(sheet, u"QLabel#appBarTitle"_s).contains(theme.appBarForeground.name()));
    }
}

TEST(ZuvoTheme, ArrowImagesAreBuiltInAndDrawnInTheVariantTextColour) {
    for (const auto& theme : {ZuvoTheme::light(), ZuvoTheme::dark()}) {
        const QString brightness = theme.brightness == Brightness::light ? u"light"_s : u"dark"_s;
        for (const QString& name : {u"arrow_down_"_s, u"arrow_up_"_s}) {
            for (const QString& scale : {QString(), u"@2x"_s}) {
                const QString path =
                    u":/zuvo/theme/images/"_s + name + brightness + scale + u".png"_s;
                SCOPED_TRACE(path.toStdString());
                const QImage image(path);
                ASSERT_FALSE(image.isNull());
                // The sheet is searched for the path without scale and extension, so both scales
                // look for the same reference.
                ASSERT_TRUE(
                    theme.styleSheet.contains(u"url(:/zuvo/theme/images/"_s + name + brightness));
                // The arrow has to cover the middle pixel of the image. rgb() leaves the alpha
                // out, so only the hue of that pixel is compared and not how opaque it is.
                const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
                EXPECT_EQ(centre.rgb(), theme.colors.onSurfaceVariant.rgb());
            }
        }
    }
}

} // namespace
} // namespace zuvo
