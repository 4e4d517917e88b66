#include "kit/platform/image_loader.h"

#include "kit/platform/http_answer.h"

#include <QCoro/QCoroSignal>

#include <QtCore/QCache>
#include <QtCore/QCryptographicHash>
#include <QtCore/QTimer>
#include <QtNetwork/QSslSocket>

namespace kit {

namespace {

// Room for a few screens of thumbnails and an enlarged photo or two.
constexpr qsizetype kCacheBytes = 64 * 1024 * 1024;
// The most bytes of one image: uploads are at most 20 MB each.
constexpr qint64 kMaxImageBytes = 48 * 1024 * 1024;
// Redirects followed for one image.
constexpr int kMaxRedirects = 5;
// Silence of the server before the load is given up.
constexpr int kSilenceMs = 30'000;

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

// One GET over a connection of its own, with exactly the given headers beside Host and
// Connection. Qt's HTTP stack is not used: it adds a language header of its own that this
// request must not carry. Emits finished once, after which the reader holds the answer (or its
// failure).
class ImageFetch final : public QObject {
    Q_OBJECT

public:
    ImageFetch(const QUrl& url, const RequestHeaders& headers) : reader_(kMaxImageBytes) {
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        const bool secure = url.scheme() == u"https";
        const int port = url.port(secure ? 443 : 80);
        QByteArray host = QUrl::toAce(url.host());
        if (host.contains(':'))
            host = '[' + host + ']';
        if (url.port() != -1)
            host += ':' + QByteArray::number(port);
        request_ = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        for (const auto& [name, value] : headers)
            request_ += name + ": " + value + "\r\n";
        request_ += "Connection: close\r\n\r\n";

        silence_.setSingleShot(true);
        connect(&silence_, &QTimer::timeout, this, [this] { end(false); });
        connect(&socket_, &QSslSocket::readyRead, this, [this] {
            silence_.start(kSilenceMs);
            if (reader_.feed(socket_.readAll()) != HttpAnswerReader::State::reading)
                end(true);
        });
        connect(&socket_, &QSslSocket::disconnected, this, &ImageFetch::closed);
        connect(&socket_, &QSslSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    if (error == QAbstractSocket::RemoteHostClosedError && sent_)
                        closed(); // the end of a body that runs to the close
                    else
                        end(false);
                });
        connect(&socket_, secure ? &QSslSocket::encrypted : &QSslSocket::connected, this, [this] {
            sent_ = true;
            socket_.write(request_);
        });
        silence_.start(kSilenceMs);
        if (secure)
            socket_.connectToHostEncrypted(url.host(), quint16(port));
        else
            socket_.connectToHost(url.host(), quint16(port));
    }

    bool over() const { return over_; }
    bool succeeded() const {
        return succeeded_ && reader_.state() == HttpAnswerReader::State::done;
    }
    const HttpAnswerReader& answer() const { return reader_; }

Q_SIGNALS:
    void finished();

private:
    void closed() {
        if (over_)
            return;
        reader_.feed(socket_.readAll());
        reader_.close();
        end(true);
    }

    void end(bool answered) {
        if (over_)
            return;
        over_ = true;
        succeeded_ = answered;
        silence_.stop();
        socket_.abort();
        Q_EMIT finished();
    }

    QByteArray request_;
    QSslSocket socket_;
    QTimer silence_;
    HttpAnswerReader reader_;
    bool sent_ = false;
    bool over_ = false;
    bool succeeded_ = false;
};

struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

class NetworkImageLoader final : public ImageLoader {
public:
    NetworkImageLoader() : cache_(kCacheBytes) {}

    QCoro::Task<QImage> load(QUrl url, RequestHeaders headers) override {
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
            // finished comes from inside the socket's own signals: the fetch goes later.
            const std::unique_ptr<ImageFetch, LaterDeleter> fetch(new ImageFetch(at, sent));
            if (!fetch->over()) {
                auto finished = qCoro(fetch.get(), &ImageFetch::finished);
                co_await finished;
            }
            if (!fetch->succeeded())
                co_return QImage();
            const HttpAnswerReader& answer = fetch->answer();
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

QCoro::Task<QImage> FakeImageLoader::load(QUrl url, RequestHeaders headers) {
    requests_.push_back({url, headers});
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

#include "image_loader.moc"
