#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

namespace zuvo {

// Family name of the icon font that loadAppFonts() makes available (the text font's is
// ZuvoTheme::fontFamily).
inline constexpr char16_t kIconFontFamily[] = u"Material Icons";

// Registers every TTF file of <dataDir>/assets/fonts with the application (the text font in its
// weights and the Material icon font). Runs once per process; later calls return the first
// outcome. True when the folder held fonts and each of them loaded.
bool loadAppFonts(const QString& dataDir);

// The font at this pixel size and weight, for painted rows.
inline QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace zuvo
