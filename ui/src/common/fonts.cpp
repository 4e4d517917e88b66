#include "ui/src/common/fonts.h"

#include "core/src/theme/zuvo_theme.h"

#include <QtCore/QDir>
#include <QtGui/QFontDatabase>

namespace zuvo {

bool loadAppFonts(const QString& dataDir) {
    static const bool loaded = [&dataDir] {
        // The system's fonts first: a registered font takes the place of a system font of the
        // same family and style only when it comes after it. Else the system's own Material
        // Icons may win, a .woff2 that every start decompresses.
        (void)QFontDatabase::families();
        const QString folder = dataDir + QStringLiteral(u"/assets/fonts");
        const int files =
            int(QDir(folder)
                    .entryList({QStringLiteral(u"*.ttf"), QStringLiteral(u"*.otf")}, QDir::Files)
                    .size());
        return files > 0 && ZuvoTheme::loadFonts(folder) == files;
    }();
    return loaded;
}

} // namespace zuvo
