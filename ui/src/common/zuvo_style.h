#pragma once

#include "core/src/theme/zuvo_theme.h"

#include <QtWidgets/QProxyStyle>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zuvo {

// The theme's controls drawn by the style instead of an application-wide style sheet, which
// would be polished and matched against every widget: filled, outlined and text buttons (the
// button's "variant" property), chips ("chip"), cards (QFrame "card"), and text fields filled
// and outlined, the outline turning teal on focus. Colours come from the palette of the theme and
// from a button's accent (setButtonAccent); fonts are set once on the application.
class ZuvoStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit ZuvoStyle(const ZuvoTheme& theme);

    // The theme of the installed style; nullptr when another style is installed.
    static const ZuvoTheme* current();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // A closed drop-down takes no wheel: a turn meant to scroll the page would change (and
    // where choosing sends, send) its value.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    // A push button's background and its label (an icon beside the text in the middle); false
    // when the common style draws it.
    bool drawButtonBevel(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;
    bool drawButtonLabel(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;

    ZuvoTheme theme_;
};

// The colour of a button instead of the theme's primary: the fill of a filled button, the text
// and outline of an outlined or text one.
void setButtonAccent(QPushButton* button, const QColor& accent);

// Looks of single widgets beyond the controls above, so that no screen writes a style sheet.

// A widget's own background drawn by the style: a fill with round corners (a circle when the
// radius is half its side) and a hairline all round or along its top. An invalid colour draws
// nothing.
enum class PanelLine { None, Around, Top };
struct PanelLook {
    QColor fill;
    int radius = 0;
    QColor line;
    PanelLine lineAt = PanelLine::None;
};
void setPanelLook(QWidget* widget, const PanelLook& look);

// A tool button with no frame, filled with fill (transparent: none) and round by radius; without
// menuArrow its drop-down shows no arrow.
void setToolButtonLook(QToolButton* button, const QColor& fill, int radius, bool menuArrow = true);
// Every tool button inside container flat on it (no frame, no fill), its text labelPixelSize
// high inside padding (vertical, horizontal).
void setFlatToolButtons(QWidget* container, int labelPixelSize, int paddingV, int paddingH);

// A field whose text is hidden behind "•" (U+2022), not whatever mark the style prefers.
void setPasswordEcho(QLineEdit* edit);
// A read-only text area that reads as a label: no fill, no frame, no padding.
void setBareTextArea(QPlainTextEdit* edit);
// A text area with tighter padding than a form field (vertical, horizontal), one less while
// focused so that the text stays put inside the wider outline.
void setTextAreaPadding(QPlainTextEdit* edit, int vertical, int horizontal);

} // namespace zuvo
