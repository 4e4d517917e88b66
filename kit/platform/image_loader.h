#pragma once

#include "kit/platform/http_fetch.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <memory>
#include <stop_token>
#include <vector>

namespace kit {

// Loads an image over HTTP with exactly the headers given, outside the web API client: no
// interceptor, no default header, no reaction to the status. Every failure (network, a status
// outside 200..299, bytes that are no image) gives a null image; nothing is thrown. Callers keep
// their shared_ptr to the loader until the load ends. A stop requested through stop (the image
// is no longer wanted) ends the download where it is, with a null image.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    virtual QCoro::Task<QImage> load(QUrl url, RequestHeaders headers, std::stop_token stop) = 0;
    // A load that runs to its end.
    QCoro::Task<QImage> load(QUrl url, RequestHeaders headers) {
        return load(std::move(url), std::move(headers), std::stop_token());
    }
};

// The real loader: one HTTP/1.1 connection per image, carrying the given headers and only what
// HTTP itself needs (Host, Connection: close): no language, no compression offered, no cookies.
// Redirects are followed up to five times, never from https to http; the given headers go only
// to the first URL's scheme, host and port, so a hop elsewhere is followed without them. An
// image over 48 MiB fails. Decoded images are kept in memory, keyed by the URL and the headers
// (an image fetched with one token is not served for another).
std::shared_ptr<ImageLoader> networkImageLoader();

// A loader for tests: records each request and answers at once with the image set for its URL
// (a null image when none is set).
class FakeImageLoader final : public ImageLoader {
public:
    struct Request {
        QUrl url;
        RequestHeaders headers;
        std::stop_token stop; // whether the image stopped being wanted, also after the answer
    };

    using ImageLoader::load;
    QCoro::Task<QImage> load(QUrl url, RequestHeaders headers, std::stop_token stop) override;

    void setImage(const QUrl& url, QImage image);
    const std::vector<Request>& requests() const { return requests_; }

private:
    QList<QPair<QUrl, QImage>> images_;
    std::vector<Request> requests_;
};

} // namespace kit
