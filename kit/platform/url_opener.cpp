#include "kit/platform/url_opener.h"

#include <QtGui/QDesktopServices>

namespace kit {

namespace {

class SystemUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

std::shared_ptr<UrlOpener> systemUrlOpener() {
    return std::make_shared<SystemUrlOpener>();
}

} // namespace kit
