/*
 * Passes links to the desktop through Qt, or in the test double logs them and answers from its
 * fields.
 */
#include "kit/platform/url_opener.h"

#include <QtGui/QDesktopServices>

namespace kit {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

std::shared_ptr<UrlOpener> systemUrlOpener() {
    return std::make_shared<DesktopUrlOpener>();
}

bool FakeUrlOpener::open(const QUrl& url) {
    opened.append(url);
    // Takes precedence over succeeds, and stays set for later calls.
    if (failure)
        std::rethrow_exception(failure);
    return succeeds;
}

} // namespace kit
