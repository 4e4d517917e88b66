#pragma once

#include "core/src/theme/zuvo_theme.h"

#include <QtWidgets/QProxyStyle>

class QPushButton;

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

} // namespace zuvo
