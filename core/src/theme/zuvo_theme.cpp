/*
 * Builds the light and dark themes of the widgets: colours, text fonts, a QPalette and a Qt style
 * sheet. Both variants go through build, which copies the precomputed scheme, replaces some of its
 * roles with fixed colours, sets the page, app bar and field colours, and derives the palette and
 * the style sheet last, because they read the fields set before. The style sheet is a template
 * whose @name@ marks are filled from a single table. loadFonts works apart from this and registers
 * font files with Qt, while the text styles ask for their family by name.
 */
#include "core/src/theme/zuvo_theme.h"

#include <QtCore/QDir>
#include <QtGui/QFontDatabase>

#include <utility>

using namespace Qt::Literals::StringLiterals;

// The style sheet's images live in this static library; referencing them keeps them linked in.
static void initThemeResources() {
    // The macro declares a function of the global namespace, so it cannot be used inside zuvo;
    // that is why this helper stands before the namespace opens.
    Q_INIT_RESOURCE(theme);
}

namespace zuvo {
namespace {

QColor withOpacity(QColor colour, double opacity) {
    // Replaces the alpha the colour had and does not multiply it. An opacity of 0.38 ends up as an
    // alpha of about 97 out of 255.
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// overlay painted over base at the given opacity, as a state layer.
QColor blend(const QColor& base, const QColor& overlay, double opacity) {
    // Each channel moves from base towards overlay by the share opacity. The seed (14, 159, 142)
    // under white at 0.08 becomes (33, 167, 151), red being 14 + 241 * 0.08 = 33.28. The result is
    // opaque, unlike that of withOpacity, so whatever lies behind the widget does not show
    // through.
    const auto mix = [&](int b, int o) { return qRound(b + (o - b) * opacity); };
    return QColor(mix(base.red(), overlay.red()), mix(base.green(), overlay.green()),
                  mix(base.blue(), overlay.blue()));
}

QFont textStyle(int pixelSize, QFont::Weight weight) {
    QFont font(ZuvoTheme::fontFamily.toString());
    // Sized in pixels like the font-size entries of the style sheet, so that labels set with these
    // fonts and styled buttons keep the same proportions on displays with different point scaling.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

TextTheme textTheme() {
    // Filled by position, so the order has to follow TextTheme's own; swapping two entries
    // compiles without complaint and gives texts the wrong size.
    return {
        textStyle(57, QFont::Normal), textStyle(45, QFont::Normal), textStyle(36, QFont::Normal),
        textStyle(32, QFont::Normal), textStyle(28, QFont::Normal), textStyle(24, QFont::Normal),
        textStyle(22, QFont::Normal), textStyle(16, QFont::Medium), textStyle(14, QFont::Medium),
        textStyle(16, QFont::Normal), textStyle(14, QFont::Normal), textStyle(12, QFont::Normal),
        textStyle(14, QFont::Medium), textStyle(12, QFont::Medium), textStyle(11, QFont::Medium),
    };
}

QPalette paletteOf(const ZuvoTheme& theme) {
    const ColorScheme& c = theme.colors;
    QPalette p;
    // The three groups first get the same colours, Disabled included. The overrides after the loop
    // must stay behind it, or the loop would write the enabled colours over them.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, theme.pageBackground);
        p.setColor(group, QPalette::WindowText, c.onSurface);
        p.setColor(group, QPalette::Base, theme.fieldFill);
        p.setColor(group, QPalette::AlternateBase, c.surfaceContainerLow);
        p.setColor(group, QPalette::Text, c.onSurface);
        p.setColor(group, QPalette::PlaceholderText, c.onSurfaceVariant);
        p.setColor(group, QPalette::Button, c.surfaceContainerHigh);
        p.setColor(group, QPalette::ButtonText, c.onSurface);
        p.setColor(group, QPalette::BrightText, c.onPrimary);
        p.setColor(group, QPalette::Light, c.surfaceContainerLowest);
        p.setColor(group, QPalette::Midlight, c.surfaceContainerLow);
        p.setColor(group, QPalette::Mid, c.outlineVariant);
        p.setColor(group, QPalette::Dark, c.outline);
        p.setColor(group, QPalette::Shadow, c.shadow);
        p.setColor(group, QPalette::Highlight, c.primary);
        p.setColor(group, QPalette::HighlightedText, c.onPrimary);
        p.setColor(group, QPalette::Link, c.primary);
        p.setColor(group, QPalette::LinkVisited, c.primary);
        p.setColor(group, QPalette::ToolTipBase, c.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, c.onInverseSurface);
    }
    // The same 0.38 as disabledText in styleSheetOf, and 0.12 below matches disabledFill, so that
    // widgets painted from the palette and widgets painted by the style sheet look disabled in the
    // same way.
    const QColor disabledText = withOpacity(c.onSurface, 0.38);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::PlaceholderText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, withOpacity(c.onSurface, 0.12));
    return p;
}

// Qt keeps border widths in whole pixels, so the focused outline is 2 px; the padding shrinks by
// the extra pixel so that the text does not move when the field takes focus.
constexpr auto kStyleSheet = uR"(
QPushButton {
    min-height: @buttonHeight@px;
    padding: 0px 24px;
    border: none;
    border-radius: @radius@px;
    background-color: @primary@;
    color: @onPrimary@;
    font-size: 14px;
    font-weight: 600;
}
QPushButton:hover { background-color: @primaryHover@; }
QPushButton:pressed { background-color: @primaryPressed@; }
QPushButton:disabled { background-color: @disabledFill@; color: @disabledText@; }

QPushButton[variant="outlined"], QPushButton[variant="text"] {
    background-color: transparent;
    color: @primary@;
    font-size: 14px;
    font-weight: 500;
}
QPushButton[variant="outlined"] {
    min-height: @outlinedHeight@px;
    border: 1px solid @outline@;
}
QPushButton[variant="text"] {
    min-height: 40px;
    padding: 0px 12px;
    border: none;
}
QPushButton[variant="outlined"]:hover, QPushButton[variant="text"]:hover {
    background-color: @primaryHoverLayer@;
}
QPushButton[variant="outlined"]:pressed, QPushButton[variant="text"]:pressed {
    background-color: @primaryPressedLayer@;
}
QPushButton[variant="outlined"]:disabled, QPushButton[variant="text"]:disabled {
    background-color: transparent;
    color: @disabledText@;
}
QPushButton[variant="outlined"]:disabled { border-color: @disabledFill@; }

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractSpinBox {
    background-color: @fieldFill@;
    color: @onSurface@;
    border: 1px solid @outlineVariant@;
    border-radius: @radius@px;
    padding: 14px 16px;
    selection-background-color: @primary@;
    selection-color: @onPrimary@;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QAbstractSpinBox:focus {
    border: 2px solid @focusBorder@;
    padding: 13px 15px;
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled,
QAbstractSpinBox:disabled {
    border-color: transparent;
    color: @disabledText@;
}
QComboBox::drop-down, QDateTimeEdit::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 24px;
    border: none;
    background-color: transparent;
}
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: padding;
    width: 24px;
    border: none;
    background-color: transparent;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QComboBox::down-arrow, QAbstractSpinBox::down-arrow {
    image: url(:/zuvo/theme/images/arrow_down_@brightness@.png);
    width: 12px;
    height: 12px;
}
QAbstractSpinBox::up-arrow {
    image: url(:/zuvo/theme/images/arrow_up_@brightness@.png);
    width: 12px;
    height: 12px;
}

QFrame[card="true"] {
    background-color: @surface@;
    border: none;
    border-radius: @radius@px;
    margin: 0px;
}

QWidget[chip="true"] {
    min-height: 32px;
    padding: 0px 16px;
    border: 1px solid @outlineVariant@;
    border-radius: @radius@px;
    background-color: transparent;
    color: @onSurfaceVariant@;
    font-size: 14px;
    font-weight: 500;
}
QWidget[chip="true"]:hover { background-color: @onSurfaceVariantHoverLayer@; }
QWidget[chip="true"]:checked {
    border-color: transparent;
    background-color: @secondaryContainer@;
    color: @onSecondaryContainer@;
}

QWidget#appBar { background-color: @appBarBackground@; border: none; }
QWidget#appBar QLabel, QWidget#appBar QToolButton { color: @appBarForeground@; }
QWidget#appBar QToolButton { background-color: transparent; border: none; }
QLabel#appBarTitle {
    color: @appBarForeground@;
    font-size: 16px;
    font-weight: 600;
    qproperty-alignment: AlignCenter;
}
)";

QString css(const QColor& colour) {
    // The form with alpha is #AARRGGBB, which Qt style sheets understand. Writing translucent
    // colours without it would turn the hover and pressed layers into solid fills.
    return colour.alpha() == 255 ? colour.name(QColor::HexRgb) : colour.name(QColor::HexArgb);
}

QString styleSheetOf(const ZuvoTheme& theme) {
    const ColorScheme& c = theme.colors;
    // The names must match the marks in kStyleSheet exactly. A mark without a row here would stay
    // in the sheet as literal text, which Qt cannot parse as a value. Filled buttons use blended,
    // opaque hover colours because they replace the button's own fill, while the Layer entries are
    // translucent and lie over whatever is behind an outlined or text button.
    const std::pair<QStringView, QString> values[] = {
        {u"buttonHeight", QString::number(ZuvoTheme::buttonHeight)},
        // The outlined button's 1 px line is added to its minimum height.
        {u"outlinedHeight", QString::number(ZuvoTheme::buttonHeight - 2)},
        {u"radius", QString::number(ZuvoTheme::radius)},
        {u"brightness", theme.brightness == Brightness::light ? u"light"_s : u"dark"_s},
        {u"primary", css(c.primary)},
        {u"onPrimary", css(c.onPrimary)},
        {u"primaryHover", css(blend(c.primary, c.onPrimary, 0.08))},
        {u"primaryPressed", css(blend(c.primary, c.onPrimary, 0.10))},
        {u"primaryHoverLayer", css(withOpacity(c.primary, 0.08))},
        {u"primaryPressedLayer", css(withOpacity(c.primary, 0.10))},
        {u"disabledFill", css(withOpacity(c.onSurface, 0.12))},
        {u"disabledText", css(withOpacity(c.onSurface, 0.38))},
        {u"outline", css(c.outline)},
        {u"outlineVariant", css(c.outlineVariant)},
        {u"onSurface", css(c.onSurface)},
        {u"onSurfaceVariant", css(c.onSurfaceVariant)},
        {u"onSurfaceVariantHoverLayer", css(withOpacity(c.onSurfaceVariant, 0.08))},
        {u"secondaryContainer", css(c.secondaryContainer)},
        {u"onSecondaryContainer", css(c.onSecondaryContainer)},
        {u"surface", css(c.surface)},
        {u"fieldFill", css(theme.fieldFill)},
        {u"focusBorder", css(theme.focusBorder)},
        {u"appBarBackground", css(theme.appBarBackground)},
        {u"appBarForeground", css(theme.appBarForeground)},
    };
    QString sheet = QString::fromUtf16(kStyleSheet).trimmed();
    // Both @ signs belong to the search text, so replacing @primary@ leaves @primaryHover@ alone.
    // None of the values contains an @, hence the order of the rows does not matter.
    for (const auto& [name, value] : values)
        sheet.replace(u"@%1@"_s.arg(name), value);
    return sheet;
}

} // namespace

ZuvoTheme ZuvoTheme::light() {
    return build(Brightness::light);
}

ZuvoTheme ZuvoTheme::dark() {
    return build(Brightness::dark);
}

ZuvoTheme ZuvoTheme::build(Brightness brightness) {
    // The sheet loads its arrow images from :/zuvo/theme/images, so the resources have to be
    // registered before a widget uses it.
    initThemeResources();
    const bool light = brightness == Brightness::light;
    ZuvoTheme theme;
    theme.brightness = brightness;
    // A copy of the shared constant scheme; the assignments below change this theme only.
    theme.colors = ColorScheme::seeded(brightness);
    // These four roles are the same in light and dark. The roles that go with them, such as
    // onPrimary and primaryContainer, keep the tones from seeded(), so changing a colour here does
    // not adapt its partners.
    theme.colors.primary = Colors::seed;
    theme.colors.secondary = QColor(0x12, 0x35, 0x5B);
    theme.colors.tertiary = QColor(0xFF, 0x7A, 0x59);
    theme.colors.error = Colors::error;
    // The card fill. It differs from pageBackground in both variants, which is what sets a card
    // apart from the page, since the sheet gives cards no border.
    theme.colors.surface = light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x12, 0x1A, 0x21);
    theme.pageBackground = light ? QColor(0xF4, 0xF6, 0xF8) : QColor(0x0B, 0x11, 0x16);
    theme.appBarBackground = theme.pageBackground;
    theme.appBarForeground = light ? QColor(0x12, 0x35, 0x5B) : QColor(0xFF, 0xFF, 0xFF);
    theme.fieldFill = light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x17, 0x22, 0x2B);
    theme.focusBorder = Colors::seed;
    theme.text = textTheme();
    // paletteOf and styleSheetOf copy colours out of the finished theme. A field changed after
    // these two calls would reach neither the palette nor the sheet, so new colours belong above
    // them.
    theme.palette = paletteOf(theme);
    theme.styleSheet = styleSheetOf(theme);
    return theme;
}

// Returns the number of font files registered, not of families. A missing or empty folder gives 0
// and no error, and a file Qt cannot load is skipped. If the family is not available, Qt draws the
// text styles in a substitute font.
int ZuvoTheme::loadFonts(const QString& folder) {
    int loaded = 0;
    const QDir dir(folder);
    // entryList returns bare file names, so filePath puts the folder back in front.
    // addApplicationFont answers with an id from 0 up, or -1 on failure.
    for (const QString& name : dir.entryList({u"*.ttf"_s, u"*.otf"_s}, QDir::Files))
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0)
            ++loaded;
    return loaded;
}

} // namespace zuvo
