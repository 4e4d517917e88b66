#include "kit/platform/image_loader.h"

#include "kit/platform/http_fetch.h"

#include <QtCore/QCache>
#include <QtCore/QCryptographicHash>

namespace kit {

namespace {

// Room for a few screens of thumbnails and an enlarged photo or two.
constexpr qsizetype kCacheBytes = 64 * 1024 * 1024;
// The most bytes of one image: uploads are at most 20 MB each.
constexpr qint64 kMaxImageBytes = 48 * 1024 * 1024;
// Redirects followed for one image.
constexpr int kMaxRedirects = 5;
// Silence of the server before the load is given up.
constexpr std::chrono::milliseconds kSilence{30'000};

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

class NetworkImageLoader final : public ImageLoader {
public:
    NetworkImageLoader() : cache_(kCacheBytes) {}

    using ImageLoader::load;
    QCoro::Task<QImage> load(QUrl url, RequestHeaders headers, std::stop_token stop) override {
        const QByteArray key = cacheKey(url, headers);
        if (const QImage* cached = cache_.object(key))
            co_return *cached;

        // The caller's headers (its token) are for the first URL's origin only: a redirect
        // elsewhere, such as a signed storage link, is followed without them, for good.
        QUrl at = url;
        RequestHeaders sent = headers;
        for (int hop = 0;; ++hop) {
            if (at.scheme() != u"http" && at.scheme() != u"https")
                co_return QImage();
            const std::optional<HttpAnswerReader> fetched =
                co_await httpGet(at, sent, kMaxImageBytes, kSilence, kFetchDeadline, stop);
            if (!fetched || stop.stop_requested())
                co_return QImage();
            const HttpAnswerReader& answer = *fetched;
            const int status = answer.status();
            const std::optional<QByteArray> location = answer.header("Location");
            if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
                if (!location || hop == kMaxRedirects)
                    co_return QImage();
                const QUrl next = at.resolved(QUrl::fromEncoded(*location, QUrl::StrictMode));
                if (!next.isValid() || (at.scheme() == u"https" && next.scheme() == u"http"))
                    co_return QImage();
                if (!sameOrigin(next, url))
                    sent.clear();
                at = next;
                continue;
            }
            if (status < 200 || status > 299)
                co_return QImage();
            QImage image = QImage::fromData(answer.body());
            if (image.isNull())
                co_return QImage();
            cache_.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
            co_return image;
        }
    }

private:
    static QByteArray cacheKey(const QUrl& url, const RequestHeaders& headers) {
        // Hashed, so the token is not kept in clear as part of a key.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(url.toEncoded());
        for (const auto& [name, value] : headers) {
            hash.addData(QByteArrayView("\n"));
            hash.addData(name.toLower());
            hash.addData(QByteArrayView(":"));
            hash.addData(value);
        }
        return hash.result();
    }

    QCache<QByteArray, QImage> cache_;
};

} // namespace

std::shared_ptr<ImageLoader> networkImageLoader() {
    return std::make_shared<NetworkImageLoader>();
}

QCoro::Task<QImage> FakeImageLoader::load(QUrl url, RequestHeaders headers, std::stop_token stop) {
    requests_.push_back({url, headers, stop});
    for (const auto& [known, image] : images_) {
        if (known == url)
            co_return image;
    }
    co_return QImage();
}

void FakeImageLoader::setImage(const QUrl& url, QImage image) {
    for (auto& entry : images_) {
        if (entry.first == url) {
            entry.second = std::move(image);
            return;
        }
    }
    images_.append({url, std::move(image)});
}

} // namespace kit
