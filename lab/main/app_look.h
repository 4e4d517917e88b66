#pragma once

#include "kit/platform/color_scheme.h"

#include <functional>
#include <future>
#include <memory>

class QApplication;
class QFont;

namespace zuvo::lab {

// The C library's allocator thresholds that prepareApplication fixes (on glibc): blocks from
// this size on are mapped apart, and the heap is trimmed once this much is free at its top.
inline constexpr int kMmapThreshold = 128 * 1024;
inline constexpr int kTrimThreshold = 512 * 1024;

// The application-wide settings of the laboratory client: Arabic (Egypt) locale with the toolkit's
// Arabic texts, right to left, the title, the fonts, the allocator's thresholds, and the theme of
// the system's brightness.
void prepareApplication(QApplication& application, const QString& dataDir);

// Makes the source of the light or dark setting (the system's: on Linux a connection to the
// session bus and a round trip to the desktop portal) on a thread of its own, so that the caller
// goes on meanwhile; the source comes back living in the caller's thread.
std::future<std::unique_ptr<kit::ColorSchemeSource>>
askColorScheme(std::function<std::unique_ptr<kit::ColorSchemeSource>()> make);

// Lays out a line of Arabic text and digits in font, so that its font engine (the font's
// matching, its file's tables, the shaping of Arabic) is built before a page needs it.
void prepareFont(const QFont& font);

// Installs the light or dark theme on the whole application.
void applyTheme(QApplication& application, kit::ColorScheme scheme);

} // namespace zuvo::lab
