/*
 * A style over Fusion that paints buttons, text fields, cards and panels from theme_ and passes
 * everything else on to the base style. Widgets say how they want to look through dynamic
 * properties such as "variant", "chip" and the panel ones, which the drawing methods read at each
 * paint. polish prepares a widget once, and the size and metric methods reserve the room that the
 * painting counts on. The free functions set the properties, or put a small style sheet on a
 * single widget.
 */
#include "ui/src/common/zuvo_style.h"

#include "ui/src/common/text_colors.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

namespace zuvo {

namespace {

// The field paddings are used both when a line edit is sized and when its contents are placed, so
// both places follow a change here.
constexpr int kFieldPaddingX = 16;
constexpr int kFieldPaddingY = 14;
constexpr int kTextButtonHeight = 40;
constexpr int kChipHeight = 32;
// Names of dynamic properties: the setters below write them and the drawing code reads them, so
// plain Qt widgets can carry a look without a subclass.
constexpr char kAccent[] = "accent";
constexpr char kPanelFill[] = "panelFill";
constexpr char kPanelRadius[] = "panelRadius";
constexpr char kPanelLine[] = "panelLine";
constexpr char kPanelLineAt[] = "panelLineAt";

enum class Kind { Filled, Outlined, Text, Chip };

// "chip" wins over "variant"; an unknown or absent variant, or no widget at all, counts as filled.
Kind kindOf(const QWidget* widget) {
    if (!widget)
        return Kind::Filled;
    if (widget->property("chip").toBool())
        return Kind::Chip;
    const QString variant = widget->property("variant").toString();
    if (variant == u"outlined")
        return Kind::Outlined;
    if (variant == u"text")
        return Kind::Text;
    return Kind::Filled;
}

// Scales the alpha the colour already has: alpha 0.5 at opacity 0.12 gives 0.06.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// Mixes each channel towards overlay: 55 under white at 0.10 gives 55 + 200 * 0.10 = 75. The
// result is opaque, whatever alpha the two colours had.
QColor blend(const QColor& base, const QColor& overlay, double opacity) {
    const auto mix = [&](int b, int o) { return qRound(b + (o - b) * opacity); };
    return QColor(mix(base.red(), overlay.red()), mix(base.green(), overlay.green()),
                  mix(base.blue(), overlay.blue()));
}

bool isTextField(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// An invalid fill or line is left out, which callers use to ask for only one of the two.
void roundedRect(QPainter* painter, const QRectF& rect, const QColor& fill, const QColor& line,
                 qreal lineWidth) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box moves in by half its width; a line of 2 moves it in
    // by 1, and without that the outer half would fall outside rect.
    const qreal inset = line.isValid() ? lineWidth / 2 : 0;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    painter->setPen(line.isValid() ? QPen(line, lineWidth) : Qt::NoPen);
    painter->setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    painter->drawRoundedRect(box, ZuvoTheme::radius, ZuvoTheme::radius);
    painter->restore();
}

// The background of a widget given a PanelLook; false when it has none.
bool drawPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) {
    if (!widget)
        return false;
    const QVariant fillValue = widget->property(kPanelFill);
    const QVariant lineValue = widget->property(kPanelLine);
    // Neither property set means the widget has no panel look, and the caller goes on to the base
    // style.
    if (!fillValue.isValid() && !lineValue.isValid())
        return false;
    const QColor fill = fillValue.value<QColor>();
    const QColor line = lineValue.value<QColor>();
    const int radius = widget->property(kPanelRadius).toInt();
    const auto lineAt = PanelLine(widget->property(kPanelLineAt).toInt());
    const QRectF rect = option->rect;
    painter->save();
    // Square panels are drawn without antialiasing, which keeps their edges sharp.
    painter->setRenderHint(QPainter::Antialiasing, radius > 0);
    if (fill.isValid()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(rect, radius, radius);
    }
    // A filled strip one pixel high rather than a stroke, so it covers exactly the top row that
    // setPanelLook keeps free of contents.
    if (line.isValid() && lineAt == PanelLine::Top) {
        painter->fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), line);
    } else if (line.isValid() && lineAt == PanelLine::Around) {
        painter->setPen(QPen(line, 1));
        painter->setBrush(Qt::NoBrush);
        // Stroked half a pixel in, its outer edge at the radius.
        const qreal inner = qMax(0.0, radius - 0.5);
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
    }
    painter->restore();
    return true;
}

} // namespace

// QProxyStyle takes ownership of the Fusion style and asks it for whatever is not overridden here.
ZuvoStyle::ZuvoStyle(const ZuvoTheme& theme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral(u"Fusion"))), theme_(theme) {}

void ZuvoStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // WA_Hover repaints the widget when the pointer enters or leaves; without it the hover shades
    // would not appear or go in time.
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
        isTextField(widget))
        widget->setAttribute(Qt::WA_Hover);
    // Paired with the removal in unpolish. Installing the same filter again does not add a second
    // one, so a widget may be polished more than once.
    if (isTextField(widget))
        widget->installEventFilter(this);
    // The app bar: its texts and icons in the bar's foreground, the title centred.
    const QString name = widget->objectName();
    // The name is read only here, so it must be set before the widget is polished, which Qt does
    // at the latest when it is first shown.
    if (name == u"appBar") {
        QPalette p = widget->palette();
        // Labels draw in WindowText and buttons in ButtonText, so both roles change; the bar's
        // children inherit them.
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, theme_.appBarForeground);
        widget->setPalette(p);
    } else if (name == u"appBarTitle") {
        QFont f = widget->font();
        f.setPixelSize(16);
        f.setWeight(QFont::DemiBold);
        widget->setFont(f);
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setAlignment(Qt::AlignCenter);
    }
}

void ZuvoStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    const ColorScheme& c = theme_.colors;
    switch (element) {
    // Qt draws this element for widgets with WA_StyledBackground, which setPanelLook sets.
    case PE_Widget:
        if (drawPanel(option, painter, widget))
            return;
        break;
    case PE_PanelLineEdit:
    case PE_FrameLineEdit: {
        // Drawing the frame as well would put a second outline over the panel's; widgets other
        // than a QLineEdit still get it.
        if (element == PE_FrameLineEdit && widget && qobject_cast<const QLineEdit*>(widget))
            return; // the panel draws the outline
        const bool enabled = option->state & State_Enabled;
        const bool focused = option->state & State_HasFocus;
        // Transparent is a valid colour, so roundedRect keeps the same half-pixel inset and the
        // fill does not grow when the field is disabled.
        const QColor line = !enabled  ? QColor(Qt::transparent)
                            : focused ? theme_.focusBorder
                                      : c.outlineVariant;
        roundedRect(painter, option->rect, option->palette.color(QPalette::Base), line,
                    focused ? 2 : 1);
        return;
    }
    case PE_Frame:
        if (isTextField(widget)) {
            // Focus is asked of the widget itself; eventFilter requests the repaint that makes a
            // change visible here.
            const bool focused = widget->hasFocus();
            const bool enabled = widget->isEnabled();
            const QColor line = !enabled  ? QColor(Qt::transparent)
                                : focused ? theme_.focusBorder
                                          : c.outlineVariant;
            roundedRect(painter, option->rect, theme_.fieldFill, line, focused ? 2 : 1);
            return;
        }
        break;
    case PE_FrameFocusRect:
        // Focus shows in the fill and outline of the controls themselves.
        if (qobject_cast<const QPushButton*>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ZuvoStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    switch (element) {
    case CE_PushButtonBevel:
        // The helpers return false when the option is not a button's, and the base style then
        // draws it.
        if (drawButtonBevel(option, painter, widget))
            return;
        break;
    case CE_PushButtonLabel:
        if (drawButtonLabel(option, painter, widget))
            return;
        break;
    case CE_ShapedFrame:
        // A frame whose "card" property is true gets the surface colour and no outline.
        if (widget && widget->property("card").toBool()) {
            roundedRect(painter, option->rect, theme_.colors.surface, {}, 0);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool ZuvoStyle::drawButtonBevel(const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    const ColorScheme& c = theme_.colors;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return false;
    const Kind kind = kindOf(widget);
    const bool enabled = option->state & State_Enabled;
    // A checked button counts as pressed too, so it keeps the pressed shade while it stays on.
    const bool pressed = option->state & (State_Sunken | State_On);
    const bool hovered = option->state & State_MouseOver;
    // The button's own accent from setButtonAccent, else the scheme's primary colour.
    const QVariant own = widget ? widget->property(kAccent) : QVariant();
    const QColor accent = own.isValid() ? own.value<QColor>() : c.primary;
    const QColor disabledFill = withOpacity(c.onSurface, 0.12);
    switch (kind) {
    case Kind::Filled: {
        QColor fill = accent;
        // "keepFill" lets a disabled button keep its accent; drawButtonLabel reads the same
        // property, so that the label keeps matching the fill. Pressed is tested before hovered
        // because both usually hold at once under the mouse.
        if (!enabled)
            fill = widget && widget->property("keepFill").toBool() ? accent : disabledFill;
        else if (pressed)
            fill = blend(accent, Qt::white, 0.10);
        else if (hovered)
            fill = blend(accent, Qt::white, 0.08);
        roundedRect(painter, option->rect, fill, {}, 0);
        return true;
    }
    case Kind::Outlined:
    case Kind::Text: {
        // Left invalid at rest, which means no fill: a text button then paints nothing until it is
        // hovered or pressed.
        QColor layer;
        if (enabled && pressed)
            layer = withOpacity(accent, 0.10);
        else if (enabled && hovered)
            layer = withOpacity(accent, 0.08);
        QColor line;
        // Disabled comes first, then the button's own accent, then the scheme's outline. For a
        // text button the line stays invalid and is not drawn.
        if (kind == Kind::Outlined)
            line = !enabled ? disabledFill : own.isValid() ? accent : c.outline;
        roundedRect(painter, option->rect, layer, line, 1);
        return true;
    }
    case Kind::Chip: {
        // A checked chip is filled and has no outline; an unchecked one has an outline and is
        // filled only under the pointer.
        const bool checked = option->state & State_On;
        QColor fill = checked ? c.secondaryContainer : QColor();
        if (!checked && hovered)
            fill = withOpacity(c.onSurfaceVariant, 0.08);
        roundedRect(painter, option->rect, fill, checked ? QColor() : c.outlineVariant, 1);
        return true;
    }
    }
    return false;
}

bool ZuvoStyle::drawButtonLabel(const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    const ColorScheme& c = theme_.colors;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return false;
    // The option is const, so the colour and state are changed on a copy.
    QStyleOptionButton copy = *button;
    const Kind kind = kindOf(widget);
    const bool enabled = option->state & State_Enabled;
    const QVariant own = widget ? widget->property(kAccent) : QVariant();
    QColor text;
    if (!enabled)
        text = withOpacity(c.onSurface, 0.38);
    else if (kind == Kind::Filled)
        text = c.onPrimary;
    else if (kind == Kind::Chip)
        text = (option->state & State_On) ? c.onSecondaryContainer : c.onSurfaceVariant;
    else
        text = own.isValid() ? own.value<QColor>() : c.primary;
    // Overrides the greyed text chosen above, since this button kept its full fill.
    if (kind == Kind::Filled && !enabled && widget && widget->property("keepFill").toBool())
        text = c.onPrimary;
    copy.palette.setColor(QPalette::ButtonText, text);
    copy.state &= ~State_Sunken; // no shifted label
    // An icon or a text alone needs no arranging, so the base style draws it with the changed
    // colour.
    if (copy.icon.isNull() || copy.text.isEmpty()) {
        QProxyStyle::drawControl(CE_PushButtonLabel, &copy, painter, widget);
        return true;
    }
    // Icon and text side by side in the middle, the icon at the start. (The common style
    // aligns the text by a right that a right-to-left painter turns into a left.)
    const QSize iconSize = copy.iconSize;
    const int gap = 6;
    const int textWidth = copy.fontMetrics.horizontalAdvance(copy.text);
    const int width = iconSize.width() + gap + textWidth;
    const QRect box = option->rect;
    // In a box 120 wide at 0, an icon of 18 and a text of 60 take 84 with the gap, so left is 18.
    // Left to right, the icon is at 18 and the text at 42; right to left, the text is at 18 and
    // the icon at 84.
    const int left = box.x() + (box.width() - width) / 2;
    const bool rtl = copy.direction == Qt::RightToLeft;
    const QRect iconRect(rtl ? left + textWidth + gap : left,
                         box.y() + (box.height() - iconSize.height()) / 2, iconSize.width(),
                         iconSize.height());
    const QRect textRect(rtl ? left : left + iconSize.width() + gap, box.y(), textWidth,
                         box.height());
    copy.icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    painter->save();
    painter->setPen(text);
    // The places above are already final, so the alignment is absolute and the direction forced,
    // and nothing is mirrored again. An ampersand marks the mnemonic and is not drawn itself.
    painter->drawText(textRect,
                      int(Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter) |
                          Qt::TextShowMnemonic |
                          (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                      copy.text);
    painter->restore();
    return true;
}

QSize ZuvoStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    // size is that of the contents alone; the cases add the room around them that the drawing code
    // leaves.
    switch (type) {
    case CT_PushButton: {
        const Kind kind = kindOf(widget);
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        switch (kind) {
        case Kind::Filled:
        case Kind::Outlined:
            // A label 60 wide gives a button 108 wide, 24 free on each side; the height only grows
            // past the theme's when the contents need it.
            return {size.width() + 48, qMax(size.height(), ZuvoTheme::buttonHeight)};
        case Kind::Text:
            return {size.width() + 24, qMax(size.height(), kTextButtonHeight)};
        case Kind::Chip:
            // Contents 18 high give 26, raised to the minimum of 32; contents 30 high give 38.
            return {size.width() + 40, qMax(size.height() + 8, kChipHeight)};
        }
        return base;
    }
    case CT_LineEdit:
        // Contents 20 high make a field 48 high.
        return {size.width() + 2 * kFieldPaddingX, size.height() + 2 * kFieldPaddingY};
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect ZuvoStyle::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const {
    // One pixel less above and below than sizeFromContents added, so the text has two pixels to
    // spare: a field 48 high leaves 22 for contents of 20.
    if (element == SE_LineEditContents)
        return option->rect.adjusted(kFieldPaddingX, kFieldPaddingY - 1, -kFieldPaddingX,
                                     -(kFieldPaddingY - 1));
    // Buttons show no focus rectangle; drawPrimitive skips it for them as well.
    if (element == SE_PushButtonFocusRect)
        return {};
    return QProxyStyle::subElementRect(element, option, widget);
}

int ZuvoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    switch (metric) {
    case PM_DefaultFrameWidth:
        // The field's padding, inside which a text field's viewport starts.
        if (isTextField(widget))
            return kFieldPaddingY;
        // A line edit's padding comes from sizeFromContents and subElementRect, so a frame width
        // would be added on top of it wherever Qt asks for one.
        if (qobject_cast<const QLineEdit*>(widget))
            return 0;
        break;
    // The label stays put when the button is pressed, in line with drawButtonLabel clearing
    // State_Sunken.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void setButtonAccent(QPushButton* button, const QColor& accent) {
    button->setProperty(kAccent, accent);
    // The kind is read at the time of the call, so "variant" or "chip" must be set before it. A
    // filled button uses the accent as its fill and keeps its label colour.
    if (kindOf(button) != Kind::Filled)
        setTextColor(button, accent);
    // Changing a dynamic property does not repaint a widget by itself.
    button->update();
}

int ZuvoStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    // Turning the wheel over a closed combo box then leaves its value alone.
    if (hint == SH_ComboBox_AllowWheelScrolling)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// Null when the application runs under another style, so callers need a fallback, as totalsCard
// has. The pointer is good only as long as that style lives.
const ZuvoTheme* ZuvoStyle::current() {
    const auto* style = qobject_cast<const ZuvoStyle*>(QApplication::style());
    return style ? &style->theme_ : nullptr;
}

bool ZuvoStyle::eventFilter(QObject* watched, QEvent* event) {
    // A text field's outline is its frame, which the field does not repaint on focus itself.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        if (auto* field = qobject_cast<QWidget*>(watched))
            field->update();
    // The filter only watches; the focus event still reaches the field.
    return QProxyStyle::eventFilter(watched, event);
}

void ZuvoStyle::unpolish(QWidget* widget) {
    if (isTextField(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

void setPanelLook(QWidget* widget, const PanelLook& look) {
    // Without this attribute a plain widget does not ask the style for its background, and
    // drawPanel would not run.
    widget->setAttribute(Qt::WA_StyledBackground);
    // In 8-bit channels, as a colour is drawn everywhere else.
    const QVariant fill =
        look.fill.isValid() ? QVariant(QColor::fromRgba(look.fill.rgba())) : QVariant();
    // An invalid value removes the property, so a later call without a fill clears the one given
    // before.
    widget->setProperty(kPanelFill, fill);
    widget->setProperty(kPanelRadius, look.radius);
    // A line needs both a colour and a place; with either missing none is stored, and drawPanel
    // draws none.
    const bool lined = look.line.isValid() && look.lineAt != PanelLine::None;
    widget->setProperty(kPanelLine, lined ? QVariant(look.line) : QVariant());
    widget->setProperty(kPanelLineAt, int(look.lineAt));
    // The line takes its row from the contents, as a border would.
    if (lined) {
        // A line around takes one pixel on all four sides, a line at the top only the first row.
        const int sides = look.lineAt == PanelLine::Around ? 1 : 0;
        widget->setContentsMargins(sides, 1, sides, sides);
    }
    // The frame's own shape would be drawn in addition to the panel's line.
    if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameShape(QFrame::NoFrame);
    widget->update();
}

// The looks below are the toolkit's own controls with a frame, fill or padding of their own,
// which a sheet on the one widget gives exactly; the sheets live here, not on the screens.

void setToolButtonLook(QToolButton* button, const QColor& fill, int radius, bool menuArrow) {
    // HexArgb puts the alpha in front of the colour, a form style sheets accept, so a
    // half-transparent fill stays so.
    const QString background =
        fill.alpha() == 0 ? QStringLiteral(u"transparent") : fill.name(QColor::HexArgb);
    QString sheet = QStringLiteral(u"QToolButton { background: %1; border: none; "
                                   u"border-radius: %2px; }")
                        .arg(background)
                        .arg(radius);
    // Hides the small arrow that Qt draws on a tool button with a menu.
    if (!menuArrow)
        sheet += QStringLiteral(u"QToolButton::menu-indicator { image: none; }");
    // Replaces any sheet the button had, so the whole look has to be in this one string.
    button->setStyleSheet(sheet);
}

// The sheet reaches every tool button inside container, also those added later. The size comes
// first among the arguments but last in the sheet: 14, 8, 12 gives padding 8px 12px and font-size
// 14px.
void setFlatToolButtons(QWidget* container, int labelPixelSize, int paddingV, int paddingH) {
    container->setStyleSheet(QStringLiteral(u"QToolButton { border: none; background: "
                                            u"transparent; padding: %1px %2px; font-size: %3px; }")
                                 .arg(paddingV)
                                 .arg(paddingH)
                                 .arg(labelPixelSize));
}

void setPasswordEcho(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // The sheet gives the mask character by its Unicode number, so it does not depend on what the
    // style would choose.
    edit->setStyleSheet(QStringLiteral(u"QLineEdit { lineedit-password-character: 8226; }"));
}

// Sets the edit's whole sheet, as setTextAreaPadding does, so of the two calls on one edit only
// the later one holds.
void setBareTextArea(QPlainTextEdit* edit) {
    edit->setStyleSheet(QStringLiteral(u"QPlainTextEdit { background: transparent; border: none;"
                                       u" padding: 0px; }"));
}

// The outline grows from 1 to 2 pixels on focus, and the focused padding shrinks by 1 to keep the
// text in place: 14 and 16 become 13 and 15. Both values must be at least 1, or the focused
// padding would be negative.
void setTextAreaPadding(QPlainTextEdit* edit, int vertical, int horizontal) {
    edit->setStyleSheet(QStringLiteral(u"QPlainTextEdit { padding: %1px %2px; }"
                                       u"QPlainTextEdit:focus { padding: %3px %4px; }")
                            .arg(vertical)
                            .arg(horizontal)
                            .arg(vertical - 1)
                            .arg(horizontal - 1));
}

} // namespace zuvo
