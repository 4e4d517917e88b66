#pragma once

#include "kit/platform/color_scheme.h"

class QApplication;

namespace zuvo::lab {

// The application-wide settings of the laboratory client: Arabic (Egypt) locale with the toolkit's
// Arabic texts, right to left, the title, the fonts, and the theme of the system's brightness.
void prepareApplication(QApplication& application, const QString& dataDir);

// Installs the light or dark theme on the whole application.
void applyTheme(QApplication& application, kit::ColorScheme scheme);

} // namespace zuvo::lab
