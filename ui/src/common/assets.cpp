/*
 * Resolves the asset folder on each lookup: a nonempty override wins, and an empty one falls back
 * to the program's folder.
 */
#include "ui/src/common/assets.h"

#include <QtCore/QCoreApplication>

namespace zuvo {

namespace {

QString& assetsOverride() {
    static QString path;
    return path;
}

} // namespace

QString assetsDir() {
    if (!assetsOverride().isEmpty())
        return assetsOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral(u"/data/assets");
}

void setAssetsDir(const QString& path) {
    assetsOverride() = path;
}

} // namespace zuvo
