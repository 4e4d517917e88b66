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
    ImageFetch(const QUrl& url, const RequestHeaders& headers) : m_reader(kMaxImageBytes) {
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
        m_request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        for (const auto& [name, value] : headers)
            m_request += name + ": " + value + "\r\n";
        m_request += "Connection: close\r\n\r\n";

        m_silence.setSingleShot(true);
        connect(&m_silence, &QTimer::timeout, this, [this] { end(false); });
        connect(&m_socket, &QSslSocket::readyRead, this, [this] {
            m_silence.start(kSilenceMs);
            if (m_reader.feed(m_socket.readAll()) != HttpAnswerReader::State::reading)
                end(true);
        });
        connect(&m_socket, &QSslSocket::disconnected, this, &ImageFetch::closed);
        connect(&m_socket, &QSslSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    if (error == QAbstractSocket::RemoteHostClosedError && m_sent)
                        closed(); // the end of a body that runs to the close
                    else
                        end(false);
                });
        connect(&m_socket, secure ? &QSslSocket::encrypted : &QSslSocket::connected, this, [this] {
            m_sent = true;
            m_socket.write(m_request);
        });
        m_silence.start(kSilenceMs);
        if (secure)
            m_socket.connectToHostEncrypted(url.host(), quint16(port));
        else
            m_socket.connectToHost(url.host(), quint16(port));
    }

    bool over() const { return m_over; }
    bool succeeded() const {
        return m_succeeded && m_reader.state() == HttpAnswerReader::State::done;
    }
    const HttpAnswerReader& answer() const { return m_reader; }

Q_SIGNALS:
    void finished();

private:
    void closed() {
        if (m_over)
            return;
        m_reader.feed(m_socket.readAll());
        m_reader.close();
        end(true);
    }

    void end(bool answered) {
        if (m_over)
            return;
        m_over = true;
        m_succeeded = answered;
        m_silence.stop();
        m_socket.abort();
        Q_EMIT finished();
    }

    QByteArray m_request;
    QSslSocket m_socket;
    QTimer m_silence;
    HttpAnswerReader m_reader;
    bool m_sent = false;
    bool m_over = false;
    bool m_succeeded = false;
};

struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

class NetworkImageLoader final : public ImageLoader {
public:
    NetworkImageLoader() : m_cache(kCacheBytes) {}

    QCoro::Task<QImage> load(QUrl url, RequestHeaders headers) override {
        const QByteArray key = cacheKey(url, headers);
        if (const QImage* cached = m_cache.object(key))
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
            m_cache.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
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

#include "image_loader.moc"
