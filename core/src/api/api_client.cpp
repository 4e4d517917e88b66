#include "core/src/api/api_client.h"

#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "kit/async/detach.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <QtConcurrent/QtConcurrentRun>

#include <QtCore/QPointer>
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

// Aborts a reply that takes too long to connect, or that stays silent too long while its answer
// is awaited. Nothing limits the time spent sending a body, so a large upload is never cut.
// (requestSent comes once the head is out, long before a large body is.)
class ReplyTimeouts final : public QObject {
public:
    ReplyTimeouts(QNetworkReply* reply, ApiTimeouts timeouts, bool hasBody)
        : QObject(reply), receive_(timeouts.receive), hasBody_(hasBody) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, reply, &QNetworkReply::abort);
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

    // Every sign of the answer restarts the silence limit.
    void awaitAnswer() {
        phase_ = Phase::Receiving;
        timer_.start(receive_);
    }

    std::chrono::milliseconds receive_;
    bool hasBody_;
    Phase phase_ = Phase::Connecting;
    QTimer timer_;
};

bool isJsonMediaType(const QByteArray& contentType) {
    const auto type = parseMediaType(QString::fromLatin1(contentType));
    if (!type)
        return false;
    const qsizetype semicolon = type->indexOf(';');
    const QByteArray essence = semicolon < 0 ? *type : type->first(semicolon);
    return essence == "application/json" || essence == "text/json" || essence.endsWith("+json");
}

// Answers this long have their "data" list parsed in slices.
constexpr qsizetype kSlicedAnswerBytes = 64 * 1024;

// The start of a long answer's list looked for while it arrives: past this much, the elements
// wanted are too long to be worth showing first.
constexpr qsizetype kMaxHeadBytes = 1024 * 1024;

// Runs what the start of an answer read into, unless the request has ended meanwhile.
QCoro::Task<> showHead(QFuture<std::function<void()>> reading, std::shared_ptr<const bool> ended) {
    const std::function<void()> show = co_await reading;
    if (show && !*ended)
        show();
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
              std::shared_ptr<const bool> ended, ListPath path = "data")
        : QObject(reply), reply_(reply), headCount_(count), headRead_(std::move(read)),
          ended_(std::move(ended)), headPath_(std::move(path)) {
        connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerCap::check);
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            check();
            if (!exceeded_) {
                body_.append(reply_->readAll());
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
        body_.append(reply_->readAll());
        return std::move(body_);
    }

private:
    void check() {
        bool announced = false;
        const qint64 length =
            reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if ((announced && length > kMaxAnswerBytes) ||
            body_.size() + reply_->bytesAvailable() > kMaxAnswerBytes) {
            refuse();
            return;
        }
        if (announced && length > body_.capacity())
            body_.reserve(length);
    }
    void readHead() {
        if (!headRead_)
            return;
        bool announced = false;
        const qint64 length =
            reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A short answer is read whole as soon as it is in.
        if (status < 200 || status > 299 || (announced && length < kSlicedAnswerBytes) ||
            !isJsonMediaType(reply_->rawHeader("Content-Type"))) {
            headRead_ = nullptr;
            return;
        }
        const ListStart start = listStart(body_, headPath_, headCount_);
        if (start.state == ListStart::More && body_.size() <= kMaxHeadBytes)
            return;
        HeadRead read = std::move(headRead_);
        headRead_ = nullptr;
        if (start.state != ListStart::Found || start.elements.empty())
            return;
        // The bytes up to the last element wanted, and where each element stands in them.
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        spans.reserve(start.elements.size());
        for (const QByteArrayView element : start.elements)
            spans.emplace_back(element.data() - body_.constData(), element.size());
        QByteArray head = body_.first(spans.back().first + spans.back().second);
        kit::detach(showHead(QtConcurrent::run([head = std::move(head), spans = std::move(spans),
                                                read = std::move(read)] {
                                 std::vector<QByteArrayView> elements;
                                 elements.reserve(spans.size());
                                 for (const auto& [at, size] : spans)
                                     elements.push_back(QByteArrayView(head).sliced(at, size));
                                 return read(elements);
                             }),
                             ended_));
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
    QByteArray body_;
    std::size_t headCount_;
    HeadRead headRead_;
    std::shared_ptr<const bool> ended_;
    ListPath headPath_;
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

// A JSON answer is decoded; any other body, or JSON that does not parse, stays text. Absent for
// JSON nested deeper than kMaxJsonDepth: no reader could take it apart safely.
std::optional<Json> decodeBody(const QByteArray& bytes, const QByteArray& contentType) {
    if (!bytes.isEmpty() && isJsonMediaType(contentType)) {
        if (auto value = parseJson(bytes))
            return std::move(*value);
        if (nestsTooDeep(bytes))
            return std::nullopt;
    }
    return Json(QString::fromUtf8(bytes).toStdString());
}

// A 2xx answer as the caller sees it: an object as it is, any other body under "data".
Json successAnswer(Json answer) {
    if (answer.is_object())
        return answer;
    Json wrapped = Json::object();
    wrapped["data"] = std::move(answer);
    return wrapped;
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

// Mapped as an answer whose body is no JSON: the generic message, or the 401 one.
AnswerTooLarge::AnswerTooLarge(int status)
    : ApiException(ApiException::fromTransportError({status, Json()})) {}

struct ApiClient::Received {
    int status = 0;
    QByteArray bytes;
    QByteArray contentType;

    bool succeeded() const { return status >= 200 && status <= 299; }
};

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

Json ApiClient::answerOf(const Received& received) {
    std::optional<Json> body = decodeBody(received.bytes, received.contentType);
    if (!body)
        throw ApiException(ApiException::genericMessage(), received.status, std::nullopt, {});
    return successAnswer(std::move(*body));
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
    QCoro::Task<Received> receiving =
        transfer("GET", std::move(path), std::move(query), {}, std::move(head), ending.ended);
    Received received = co_await std::move(receiving);
    if (!received.succeeded())
        fail(received); // error bodies are small: read here, as get() does
    // Bytes in, records out: nothing of this client is touched in the pool, so the client may go
    // while the reading runs. Exceptions travel back as they are, not wrapped by QtConcurrent.
    const QFuture<std::exception_ptr> done = QtConcurrent::run(
        [received = std::move(received), read = std::move(read), readList = std::move(readList),
         sliced = std::move(sliced)]() -> std::exception_ptr {
            try {
                // A long list is parsed a slice at a time on the pool: the same answer, sooner.
                if (received.bytes.size() >= kSlicedAnswerBytes &&
                    isJsonMediaType(received.contentType)) {
                    // The list's records read as they are parsed; a text that readList cannot take
                    // apart would not parse in slices either.
                    if (readList) {
                        if (readList(received.bytes))
                            return nullptr;
                    } else if (std::optional<Json> answer =
                                   parseListInSlices(received.bytes, sliced)) {
                        read(std::move(*answer));
                        return nullptr;
                    }
                }
                read(answerOf(received));
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        });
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
                              std::move(head.path));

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

    co_return Received{status.toInt(), cap->takeBody(), reply->rawHeader("Content-Type")};
}

} // namespace zuvo
