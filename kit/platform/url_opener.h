#pragma once

#include <QtCore/QList>
#include <QtCore/QUrl>

#include <exception>
#include <memory>

namespace kit {

// Opens a link with the system's default handler (browser, messaging application, dialler),
// outside the application.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the system reports that it could not open the link.
    virtual bool open(const QUrl& url) = 0;
};

// QDesktopServices::openUrl.
std::shared_ptr<UrlOpener> systemUrlOpener();

// Test double: records every link it is asked to open and answers as scripted.
class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;

    QList<QUrl> opened;
    // What open() answers.
    bool succeeds = true;
    // When set, open() records the link and then throws this.
    std::exception_ptr failure;
};

} // namespace kit
