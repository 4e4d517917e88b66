#include "ui/src/common/fonts.h"

#include "core/src/theme/zuvo_theme.h"

#include <QtCore/QDir>

namespace zuvo {

bool loadAppFonts(const QString& dataDir) {
    static const bool loaded = [&dataDir] {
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
