#include "core/src/api/api_client.h"

#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "kit/async/detach.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <QtConcurrent/QtConcurrentRun>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkCookieJar>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace zuvo {

namespace {

// The web API authenticates by bearer token only; no cookie is kept or sent.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Aborts a reply that takes too long to connect, that stays silent too long while its answer is
// awaited, or whose answer takes too long as a whole. Nothing limits the time spent sending a
// body, so a large upload is never cut. (requestSent comes once the head is out, long before a
// large body is.)
class ReplyTimeouts final : public QObject {
public:
    ReplyTimeouts(QNetworkReply* reply, ApiTimeouts timeouts, bool hasBody)
        : QObject(reply), receive_(timeouts.receive), answer_(timeouts.answer), hasBody_(hasBody) {
        timer_.setSingleShot(true);
        deadline_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, reply, &QNetworkReply::abort);
        connect(&deadline_, &QTimer::timeout, reply, &QNetworkReply::abort);
        connect(reply, &QNetworkReply::requestSent, this, &ReplyTimeouts::connected);
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (total > 0 && sent == total)
                awaitAnswer();
            else if (sent > 0)
                connected();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyTimeouts::awaitAnswer);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyTimeouts::awaitAnswer);
        connect(reply, &QNetworkReply::downloadProgress, this, &ReplyTimeouts::awaitAnswer);
        timer_.start(timeouts.connect);
    }

private:
    enum class Phase { Connecting, Sending, Receiving };

    void connected() {
        if (phase_ != Phase::Connecting)
            return;
        if (!hasBody_) {
            awaitAnswer();
            return;
        }
        phase_ = Phase::Sending;
        timer_.stop();
    }

    // Every sign of the answer restarts the silence limit; the first starts the deadline.
    void awaitAnswer() {
        if (phase_ != Phase::Receiving)
            deadline_.start(answer_);
        phase_ = Phase::Receiving;
        timer_.start(receive_);
    }

    std::chrono::milliseconds receive_;
    std::chrono::milliseconds answer_;
    bool hasBody_;
    Phase phase_ = Phase::Connecting;
    QTimer timer_;
    QTimer deadline_;
};

// Settles gate once what was just shown has been painted. Each round waits for the events
// posted before it at low priority, as the UI's requests to paint are; a round that saw a paint,
// or no event at all (nothing more to lay out or paint), ends the wait. What is shown may take
// rounds of layout before its paint is asked for.
class AfterShownFrame final : public QObject {
public:
    explicit AfterShownFrame(std::shared_ptr<detail::HeadGate> gate)
        : QObject(QCoreApplication::instance()), gate_(std::move(gate)) {
        QCoreApplication::instance()->installEventFilter(this);
        nextRound();
    }
    ~AfterShownFrame() override { gate_->settled.finish(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != this) {
            busy_ = true;
            painted_ = painted_ || event->type() == QEvent::UpdateRequest;
        }
        return QObject::eventFilter(watched, event);
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (painted_ || !busy_ || ++rounds_ >= kMaxRounds) {
            QCoreApplication::instance()->removeEventFilter(this);
            gate_->settled.finish();
            deleteLater();
        } else {
            busy_ = false;
            nextRound();
        }
        return true;
    }

private:
    static constexpr int kMaxRounds = 50;
    void nextRound() {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

    std::shared_ptr<detail::HeadGate> gate_;
    bool busy_ = false;
    bool painted_ = false;
    int rounds_ = 0;
};

// Runs what the start of an answer read into, unless the request has ended meanwhile.
QCoro::Task<> showHead(QFuture<std::function<void()>> reading, std::shared_ptr<const bool> ended,
                       std::shared_ptr<detail::HeadGate> gate) {
    const std::function<void()> show = co_await reading;
    const bool shown = show && !*ended;
    if (shown)
        show();
    const QCoreApplication* app = QCoreApplication::instance();
    if (gate && shown && app && app->thread() == QThread::currentThread())
        new AfterShownFrame(std::move(gate));
    else if (gate)
        gate->settled.finish();
}

// The length a reply's head announces, when it does.
std::optional<qint64> announcedLength(const QNetworkReply* reply) {
    bool announced = false;
    const qint64 length =
        reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    return announced ? std::optional<qint64>(length) : std::nullopt;
}

// Aborts a reply whose answer grows past kMaxAnswerBytes: as announced by Content-Length, as
// received on the wire, or as decompressed and read. Takes the body in as it arrives, into room
// made for the length announced: an answer of tens of MiB read whole once it ends would hold up
// the UI thread for a copy of it all.
class AnswerCap final : public QObject {
public:
    using HeadRead = std::function<std::function<void()>(const std::vector<QByteArrayView>&)>;

    // With read, the start of a long JSON answer's list is read on the pool as soon as count of
    // its elements are in, and what that gives runs on the UI thread unless ended is set by then.
    AnswerCap(QNetworkReply* reply, std::size_t count, HeadRead read,
              std::shared_ptr<const bool> ended, ListPath path = "data",
              std::shared_ptr<detail::HeadGate> gate = {})
        : QObject(reply), reply_(reply), intake_(read ? count : 0, path),
          headRead_(std::move(read)), ended_(std::move(ended)), gate_(std::move(gate)) {
        connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerCap::check);
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            check();
            if (!intake_.exceeded() && !held_) {
                intake_.append(reply_->readAll());
                readHead();
            }
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            if (received > kMaxAnswerBytes)
                refuse();
            else
                check();
        });
    }

    bool exceeded() const { return exceeded_; }
    // The body received, with what is still waiting to be read.
    QByteArray takeBody() {
        intake_.append(reply_->readAll());
        return intake_.take();
    }

private:
    void check() {
        if (!intake_.fits(announcedLength(reply_), reply_->bytesAvailable()))
            refuse();
    }
    void readHead() {
        if (!headRead_)
            return;
        std::optional<AnswerIntake::Head> head =
            intake_.head(reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         announcedLength(reply_), reply_->rawHeader("Content-Type"));
        if (!head)
            return;
        HeadRead read = std::move(headRead_);
        headRead_ = nullptr;
        if (gate_) {
            gate_->started = true;
            holdUntilShown();
        }
        kit::detach(showHead(QtConcurrent::run([head = std::move(*head), read = std::move(read)] {
                                 std::vector<QByteArrayView> elements;
                                 elements.reserve(head.spans.size());
                                 for (const auto& [at, size] : head.spans)
                                     elements.push_back(QByteArrayView(head.text).sliced(at, size));
                                 return read(elements);
                             }),
                             ended_, gate_));
    }
    // The rest of the answer waits in the reply (its read buffer full, Qt stops reading the
    // connection) until the first rows' frame is painted: each piece taken in costs the UI thread
    // copies that would come before that frame.
    void holdUntilShown() {
        held_ = true;
        auto* shown = new QFutureWatcher<void>(this);
        connect(shown, &QFutureWatcherBase::finished, this, [this] {
            held_ = false;
            if (reply_->bytesAvailable() > 0 && !intake_.exceeded())
                intake_.append(reply_->readAll());
        });
        shown->setFuture(gate_->settled.future());
    }
    void refuse() {
        if (exceeded_)
            return;
        exceeded_ = true;
        // Drops what was read; queued, so that the reply's own signal has finished first.
        QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply* reply_;
    bool exceeded_ = false;
    bool held_ = false;
    AnswerIntake intake_;
    HeadRead headRead_;
    std::shared_ptr<const bool> ended_;
    std::shared_ptr<detail::HeadGate> gate_;
};

// Deletes the reply (and with it its body and timers) once the request is over.
struct ReplyOwner {
    QPointer<QNetworkReply> reply;
    ~ReplyOwner() {
        if (reply)
            reply->deleteLater();
    }
};

// Errors that mean the answer did not (fully) arrive, even when a status line did.
bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError: // a redirect to no HTTP URL
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProtocolFailure:
        return true;
    default:
        return false;
    }
}

QString formatQueryValue(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return textForm(value);
}

// Leaves out entries that are absent or the empty text, and encodes the rest. A list repeats its
// key once per element.
std::optional<QByteArray> cleanQuery(const std::optional<Json>& query) {
    if (!query || !query->is_object())
        return std::nullopt;
    QList<QByteArray> pairs;
    const auto add = [&](const std::string& key, const Json& value) {
        pairs.append(QUrl::toPercentEncoding(toQString(key)) + '=' +
                     QUrl::toPercentEncoding(formatQueryValue(value)));
    };
    for (const auto& [key, value] : query->items()) {
        if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()))
            continue;
        if (value.is_array()) {
            for (const Json& element : value)
                add(key, element);
        } else {
            add(key, value);
        }
    }
    if (pairs.isEmpty())
        return std::nullopt;
    return pairs.join('&');
}

// A name inside a quoted header parameter, escaped as browsers do.
QByteArray quotedParameter(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r", "%0D").replace("\n", "%0A").replace("\"", "%22");
    return '"' + bytes + '"';
}

// Checks every media type before building, so nothing is sent for a bad one.
std::unique_ptr<QHttpMultiPart> buildMultipart(const FormData& form) {
    QList<std::optional<QByteArray>> types;
    for (const FormData::File& file : form.files()) {
        if (!file.file.mime) {
            types.append(std::nullopt);
            continue;
        }
        const auto type = parseMediaType(*file.file.mime);
        if (!type)
            throw FormatError("invalid media type: " + file.file.mime->toStdString());
        types.append(*type);
    }
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormData::Field& field : form.fields()) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParameter(field.name));
        part.setBody(field.value.toUtf8());
        multipart->append(part);
    }
    for (qsizetype i = 0; i < form.files().size(); ++i) {
        const FormData::File& file = form.files()[i];
        QHttpPart part;
        // Raw header: the typed header would squeeze the Arabic file name into Latin-1.
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quotedParameter(file.name) +
                              "; filename=" + quotedParameter(sentFileName(file.file.name)));
        if (types[i])
            part.setRawHeader("Content-Type", *types[i]);
        part.setBody(file.file.bytes);
        multipart->append(part);
    }
    return multipart;
}

void callHook(const std::function<void()>& hook) {
    if (!hook)
        return;
    const auto copy = hook; // the hook may replace itself
    try {
        copy();
    } catch (...) {
        // Its result, failure included, is not ours to handle.
    }
}

} // namespace

ApiClient::ApiClient(std::shared_ptr<TokenStorage> tokens, QString baseUrl, ApiTimeouts timeouts)
    : tokens_(std::move(tokens)), baseUrl_(std::move(baseUrl)), timeouts_(timeouts) {}

ApiClient::~ApiClient() = default;

QCoro::Task<Json> ApiClient::get(QString path, std::optional<Json> query) {
    return send("GET", std::move(path), std::move(query), {});
}

QCoro::Task<Json> ApiClient::post(QString path, std::optional<Json> data) {
    return send("POST", std::move(path), std::nullopt,
                data ? Body(std::move(*data)) : Body(std::monostate{}));
}

QCoro::Task<Json> ApiClient::post(QString path, FormData data) {
    return send("POST", std::move(path), std::nullopt, Body(std::move(data)));
}

QCoro::Task<Json> ApiClient::put(QString path, Json body) {
    return send("PUT", std::move(path), std::nullopt, Body(std::move(body)));
}

QCoro::Task<Json> ApiClient::patch(QString path, Json body) {
    return send("PATCH", std::move(path), std::nullopt, Body(std::move(body)));
}

QCoro::Task<Json> ApiClient::del(QString path, std::optional<Json> data) {
    return send("DELETE", std::move(path), std::nullopt,
                data ? Body(std::move(*data)) : Body(std::monostate{}));
}

QCoro::Task<Json> ApiClient::send(QByteArray verb, QString path, std::optional<Json> query,
                                  Body body) {
    // The task is named before it is awaited: GCC 12 destroys the temporaries of a co_await
    // expression twice, default arguments included.
    QCoro::Task<Received> receiving =
        transfer(std::move(verb), std::move(path), std::move(query), std::move(body));
    const Received received = co_await std::move(receiving);
    if (!received.succeeded())
        fail(received);
    co_return answerOf(received);
}

QCoro::Task<> ApiClient::readInPool(QString path, std::optional<Json> query,
                                    std::function<void(Json)> read,
                                    std::function<bool(QByteArrayView)> readList, HeadRead head,
                                    ListPath sliced) {
    // Once this read has ended, whatever its outcome, the start of its answer is not shown.
    struct Ending {
        std::shared_ptr<bool> ended = std::make_shared<bool>(false);
        ~Ending() { *ended = true; }
    } const ending;
    // The whole answer is parsed on every thread of the pool: with a head on its way, that waits
    // until the head has been shown and its frame painted, so that the first rows' frame does not
    // share the machine with the parse.
    std::shared_ptr<detail::HeadGate> gate;
    if (head.read)
        head.gate = gate = std::make_shared<detail::HeadGate>();
    QCoro::Task<Received> receiving =
        transfer("GET", std::move(path), std::move(query), {}, std::move(head), ending.ended);
    Received received = co_await std::move(receiving);
    if (!received.succeeded())
        fail(received); // error bodies are small: read here, as get() does
    if (gate && gate->started) {
        const QFuture<void> settled = gate->settled.future();
        co_await settled;
    }
    // Bytes in, records out: nothing of this client is touched in the pool, so the client may go
    // while the reading runs. Exceptions travel back as they are, not wrapped by QtConcurrent.
    const QFuture<std::exception_ptr> done = QtConcurrent::run(
        [received = std::move(received), read = std::move(read), readList = std::move(readList),
         sliced = std::move(sliced)] { return readAnswer(received, read, readList, sliced); });
    if (const std::exception_ptr error = co_await done)
        std::rethrow_exception(error);
}

void ApiClient::fail(const Received& received) {
    // A body too deep to take apart counts as a body that is no JSON.
    Json answer = decodeBody(received.bytes, received.contentType).value_or(Json());
    if (received.status == 401)
        callHook(onUnauthorized);
    throw ApiException::fromTransportError({received.status, std::move(answer)});
}

QCoro::Task<ApiClient::Received> ApiClient::transfer(QByteArray verb, QString path,
                                                     std::optional<Json> query, Body body,
                                                     HeadRead head,
                                                     std::shared_ptr<const bool> ended) {
    QUrl url(baseUrl_ + path);
    if (const auto encoded = cleanQuery(query))
        url.setQuery(QString::fromLatin1(*encoded), QUrl::StrictMode);

    QNetworkRequest request(url);
    // HTTP/1.1 only: the time-outs read the connection's progress from its signals.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The token is for the API's own origin: each hop must keep the scheme, host and port of the
    // one before, so no hop leaves the base URL's origin (and https never falls to http).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Language", "ar");

    // The body is built before anything goes out: a bad media type fails here.
    std::unique_ptr<QHttpMultiPart> multipart;
    QByteArray payload;
    const bool hasJson = std::holds_alternative<Json>(body);
    if (hasJson) {
        payload = dumpJson(std::get<Json>(body));
        request.setRawHeader("Content-Type", "application/json");
    } else if (const auto* form = std::get_if<FormData>(&body)) {
        multipart = buildMultipart(*form);
    }

    const auto tokens = tokens_;
    const std::optional<QString> token = co_await tokens->read();
    if (token && !token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    const bool hasBody = hasJson || multipart;
    // Made with the first request: the client exists from start-up, and the network back ends
    // that the manager loads are not needed for the first frame.
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        network_->setCookieJar(new NoCookieJar(network_.get()));
    }
    QNetworkAccessManager& network = *network_;
    QNetworkReply* reply = multipart ? network.sendCustomRequest(request, verb, multipart.get())
                           : hasJson ? network.sendCustomRequest(request, verb, payload)
                                     : network.sendCustomRequest(request, verb);
    if (multipart)
        multipart.release()->setParent(reply);
    const ReplyOwner owner{reply};
    new ReplyTimeouts(reply, timeouts_, hasBody);
    // A long answer comes in pieces of at most this much per event of the UI thread.
    reply->setReadBufferSize(1024 * 1024);
    auto* cap = new AnswerCap(reply, head.count, std::move(head.read), std::move(ended),
                              std::move(head.path), std::move(head.gate));

    co_await reply;

    // "An answer came" is decided by the status line, not by error(): Qt reports 4xx and 5xx as
    // errors too.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (cap->exceeded()) {
        if (status.toInt() == 401)
            callHook(onUnauthorized);
        throw AnswerTooLarge(status.toInt());
    }
    if (!status.isValid() || isConnectionFailure(reply->error()))
        throw ApiException::fromTransportError({std::nullopt, nullptr});
    // Qt gives a 2xx status no error of its own: any error then means the body did not arrive
    // whole, such as a compressed body that does not decompress. What did arrive is no answer.
    const bool success = status.toInt() >= 200 && status.toInt() <= 299;
    if (success && reply->error() != QNetworkReply::NoError)
        throw ApiException::fromTransportError({std::nullopt, nullptr});

    co_return Received{status.toInt(), cap->takeBody(), reply->rawHeader("Content-Type")};
}

} // namespace zuvo
