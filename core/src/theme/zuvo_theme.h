#pragma once

#include "core/src/theme/color_scheme.h"
#include "core/src/theme/colors.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>

namespace zuvo {

// The default text styles of the current design generation, in the application's font.
struct TextTheme {
    QFont displayLarge, displayMedium, displaySmall;
    QFont headlineLarge, headlineMedium, headlineSmall;
    QFont titleLarge, titleMedium, titleSmall;
    QFont bodyLarge, bodyMedium, bodySmall;
    QFont labelLarge, labelMedium, labelSmall;
};

// The application's theme of one brightness: the colour roles generated from the seed with the
// brand's fixed ones over them, the text styles and a QPalette. The application draws its
// controls with ZuvoStyle (ui/src/common/zuvo_style.h) from these, with the palette and fonts set
// once; no style sheet is installed application-wide, since every widget would be polished and
// matched against it.
//
// styleSheet states the same looks as style-sheet rules, for the few widgets that the style
// leaves to its base (combo boxes, spin boxes and date edits, with the arrow images): scope it
// onto such a widget, never onto the application. Hooks:
//   QPushButton                     filled button, 52 px high, primary colours
//   QPushButton[variant="outlined"] outlined button, 52 px high
//   QPushButton[variant="text"]     text button
//   QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractSpinBox (QSpinBox, QDateEdit, ...)
//                                   filled text field with an outline that turns teal on focus
//   QFrame[card="true"]             card
//   QWidget[chip="true"]            chip
//   QWidget#appBar, QLabel#appBarTitle  app bar and its centred title
class ZuvoTheme {
public:
    static constexpr QStringView fontFamily = u"IBM Plex Sans Arabic";
    static constexpr int radius = 12;
    static constexpr int buttonHeight = 52;

    static ZuvoTheme light();
    static ZuvoTheme dark();

    // Registers every font file in folder (the program's data/assets/fonts: the text font in its
    // weights and the icon font); returns how many were loaded.
    static int loadFonts(const QString& folder);

    Brightness brightness = Brightness::light;
    ColorScheme colors;
    QColor pageBackground;
    QColor appBarBackground;
    QColor appBarForeground;
    QColor fieldFill;
    QColor focusBorder;
    TextTheme text;
    QPalette palette;
    QString styleSheet;

private:
    static ZuvoTheme build(Brightness brightness);
};

} // namespace zuvo
