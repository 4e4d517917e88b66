/*
 * Makes one GET request on a socket of its own and returns the parsed answer, or nothing when it
 * failed or was stopped. Fetch builds the request, sends it once the connection stands and feeds
 * what arrives to an HttpAnswerReader. A complete answer, a socket error, both timers and cancel()
 * all lead to end(), whose first call settles the outcome and emits finished, which httpGet()
 * awaits. Any complete answer counts as success, a 404 too, so callers must look at its status.
 */
#include "kit/platform/http_fetch.h"

#include <QCoro/QCoroSignal>

#include <QtCore/QTimer>
#include <QtNetwork/QSslSocket>

#include <memory>

namespace kit {

namespace {

// Emits finished once, after which the reader holds the answer (or its failure).
class Fetch final : public QObject {
    Q_OBJECT

public:
    Fetch(const QUrl& url, const RequestHeaders& headers, qint64 maxBody,
          std::chrono::milliseconds silence, std::chrono::milliseconds deadline)
        : reader_(maxBody), silenceMs_(int(silence.count())) {
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        const bool secure = url.scheme() == u"https";
        const int port = url.port(secure ? 443 : 80);
        QByteArray host = QUrl::toAce(url.host());
        // An IPv6 address needs brackets to keep its colons apart from the port's, as in
        // "[::1]:8080".
        if (host.contains(':'))
            host = '[' + host + ']';
        // The port is named when the URL itself names one; url.port() gives -1 otherwise.
        if (url.port() != -1)
            host += ':' + QByteArray::number(port);
        request_ = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        for (const auto& [name, value] : headers)
            request_ += name + ": " + value + "\r\n";
        // Asks the server to close after answering, which ends a body that has neither length nor
        // chunks.
        request_ += "Connection: close\r\n\r\n";

        silence_.setSingleShot(true);
        connect(&silence_, &QTimer::timeout, this, [this] { end(false); });
        // Each byte restarts the silence; nothing restarts this.
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { end(false); });
        deadline_.start(deadline);
        connect(&socket_, &QSslSocket::readyRead, this, [this] {
            silence_.start(silenceMs_);
            // A failed parse ends the fetch here as well; succeeded() tells the two apart by the
            // reader's state.
            if (reader_.feed(socket_.readAll()) != HttpAnswerReader::State::reading)
                end(true);
        });
        connect(&socket_, &QSslSocket::disconnected, this, &Fetch::closed);
        connect(&socket_, &QSslSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    // A close before the request went out cannot be the end of an answer.
                    if (error == QAbstractSocket::RemoteHostClosedError && sent_)
                        closed(); // the end of a body that runs to the close
                    else
                        end(false);
                });
        const auto send = [this] {
            sent_ = true;
            socket_.write(request_);
        };
        if (secure)
            connect(&socket_, &QSslSocket::encrypted, this, send);
        else
            connect(&socket_, &QSslSocket::connected, this, send);
        // Runs from before the connection is made, so a stalled connect or TLS handshake is cut
        // off too.
        silence_.start(silenceMs_);
        if (secure)
            socket_.connectToHostEncrypted(url.host(), quint16(port));
        else
            socket_.connectToHost(url.host(), quint16(port));
    }

    // Ends the fetch as failed on the next turn of the event loop: the caller asking may be in
    // the middle of going away.
    void cancel() {
        // Queuing also brings the call to this object's thread when the stop is requested on
        // another, and Qt drops it if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { end(false); }, Qt::QueuedConnection);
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
        // Bytes still buffered in the socket belong to the body and must reach the reader before
        // the close does.
        reader_.feed(socket_.readAll());
        reader_.close();
        end(true);
    }

    void end(bool answered) {
        if (over_)
            return;
        // Set before abort(), which can emit disconnected and so come back through closed() while
        // this still runs.
        over_ = true;
        succeeded_ = answered;
        silence_.stop();
        deadline_.stop();
        socket_.abort();
        Q_EMIT finished();
    }

    QByteArray request_;
    QSslSocket socket_;
    QTimer silence_;
    QTimer deadline_;
    HttpAnswerReader reader_;
    int silenceMs_;
    bool sent_ = false;
    bool over_ = false;
    bool succeeded_ = false;
};

struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

QCoro::Task<std::optional<HttpAnswerReader>>
httpGet(QUrl url, RequestHeaders headers, qint64 maxBody, std::chrono::milliseconds silence,
        std::chrono::milliseconds deadline, std::stop_token stop) {
    if (stop.stop_requested())
        co_return std::nullopt;
    // finished comes from inside the socket's own signals: the fetch goes later.
    const std::unique_ptr<Fetch, LaterDeleter> fetch(
        new Fetch(url, headers, maxBody, silence, deadline));
    Fetch* const running = fetch.get();
    // Declared after fetch, so it is destroyed first; its destructor waits for a callback running
    // on another thread, which keeps the raw pointer valid.
    const std::stop_callback onStop(stop, [running] { running->cancel(); });
    // If the fetch already ended inside its constructor, finished has been emitted and awaiting it
    // would never return.
    if (!fetch->over()) {
        auto finished = qCoro(fetch.get(), &Fetch::finished);
        co_await finished;
    }
    if (!fetch->succeeded())
        co_return std::nullopt;
    co_return fetch->answer();
}

} // namespace kit

#include "http_fetch.moc"
