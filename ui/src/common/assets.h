#pragma once

#include <QtCore/QString>

namespace zuvo {

// The folder of the shipped assets: <program folder>/data/assets unless set otherwise.
QString assetsDir();

// Points assetDir() elsewhere (tests); an empty path restores the default.
void setAssetsDir(const QString& path);

} // namespace zuvo
