#pragma once

#include <QtCore/QUrl>

#include <memory>

namespace kit {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};

std::shared_ptr<UrlOpener> systemUrlOpener();

} // namespace kit
