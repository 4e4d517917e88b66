#include "ui/src/common/fonts.h"

#include <QtCore/QDir>
#include <QtGui/QFontDatabase>

namespace zuvo {

bool loadAppFonts(const QString& dataDir) {
    static const bool loaded = [&dataDir] {
        const QDir fonts(dataDir + QStringLiteral(u"/assets/fonts"));
        const QStringList files =
            fonts.entryList({QStringLiteral(u"*.ttf"), QStringLiteral(u"*.otf")}, QDir::Files);
        bool all = !files.isEmpty();
        for (const QString& file : files) {
            if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
                all = false;
        }
        return all;
    }();
    return loaded;
}

} // namespace zuvo
