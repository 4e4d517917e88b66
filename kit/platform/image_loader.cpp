#include "kit/platform/image_loader.h"

#include <QCoro/QCoroNetworkReply>

#include <QtCore/QCache>
#include <QtCore/QCryptographicHash>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace kit {

namespace {

// Room for a few screens of thumbnails and an enlarged photo or two.
constexpr qsizetype kCacheBytes = 64 * 1024 * 1024;

class NetworkImageLoader final : public ImageLoader {
public:
    NetworkImageLoader() : m_cache(kCacheBytes) {}

    QCoro::Task<QImage> load(QUrl url, RequestHeaders headers) override {
        const QByteArray key = cacheKey(url, headers);
        if (const QImage* cached = m_cache.object(key))
            co_return *cached;

        QNetworkRequest request(url);
        // Only the caller's headers: Qt would otherwise offer gzip and keep cookies of its own.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(30'000);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);

        std::unique_ptr<QNetworkReply> reply(m_network.get(request));
        co_await qCoro(reply.get()).waitForFinished();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            co_return QImage();
        QImage image = QImage::fromData(reply->readAll());
        if (image.isNull())
            co_return QImage();
        m_cache.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
        co_return image;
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

    QNetworkAccessManager m_network;
    QCache<QByteArray, QImage> m_cache;
};

} // namespace

std::shared_ptr<ImageLoader> networkImageLoader() {
    return std::make_shared<NetworkImageLoader>();
}

QCoro::Task<QImage> FakeImageLoader::load(QUrl url, RequestHeaders headers) {
    m_requests.push_back({url, headers});
    for (const auto& [known, image] : m_images) {
        if (known == url)
            co_return image;
    }
    co_return QImage();
}

void FakeImageLoader::setImage(const QUrl& url, QImage image) {
    for (auto& entry : m_images) {
        if (entry.first == url) {
            entry.second = std::move(image);
            return;
        }
    }
    m_images.append({url, std::move(image)});
}

} // namespace kit
