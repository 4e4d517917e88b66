/*
 * Serves scripted HTTP answers on the local machine and records what clients send. handleRequest()
 * decodes a request into a RecordedRequest, stores it, lets answerFor() choose an answer and
 * writes that at once or from a timer. Tests script routes with on() and queue() before the
 * request arrives. Delayed answers are counted in unanswered_, which settled() watches together
 * with the number of recorded requests to tell when a client has gone quiet.
 */
#include "tests/support/core/stand_in_server.h"

#include "core/src/api/api_client.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/wait_until.h"

#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtHttpServer/QHttpServerRequest>
#include <QtNetwork/QTcpSocket>

#include <memory>

#include <stdexcept>
#include <utility>

namespace zuvo::test {

namespace {

// The one form of key for the route table, such as "GET /orders". on(), queue() and answerFor()
// must all build it here, or scripted routes are not found.
QString routeKey(const QString& method, const QString& path) {
    return method + u' ' + path;
}

QString methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString decodeFormComponent(QByteArray text) {
    // Plus signs are replaced before the percent codes are decoded, so an encoded plus survives:
    // "a+b%2Bc" becomes "a b+c".
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

// Splits first and decodes afterwards, so an encoded "&" or "=" stays inside its value.
// "a=1&b&c=x=y" gives a with "1", b with an empty value and c with "x=y".
QList<QPair<QString, QString>> decodeQuery(const QString& raw) {
    QList<QPair<QString, QString>> items;
    for (const QString& pair : raw.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = equals < 0 ? pair : pair.left(equals);
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        items.append({decodeFormComponent(key.toLatin1()), decodeFormComponent(value.toLatin1())});
    }
    return items;
}

// The parameters of a header value such as `form-data; name="a"; filename="b"`.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray& value) {
    QHash<QByteArray, QByteArray> parameters;
    // Without a semicolon there are no parameters; the loop is skipped and the result is empty.
    qsizetype at = value.indexOf(';');
    while (at >= 0 && at < value.size()) {
        ++at;
        while (at < value.size() && value[at] == ' ')
            ++at;
        const qsizetype equals = value.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray name = value.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        QByteArray parameter;
        // Inside quotes a semicolon belongs to the value and a backslash makes the next character
        // literal, so filename="a;b.png" stays whole.
        if (at < value.size() && value[at] == '"') {
            ++at;
            while (at < value.size() && value[at] != '"') {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                parameter.append(value[at++]);
            }
            at = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            // The last parameter has no semicolon after it: the value then runs to the end, and at
            // becomes -1, which ends the loop.
            parameter = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            at = end;
        }
        parameters.insert(name, parameter);
    }
    return parameters;
}

// "Application/JSON; charset=utf-8" gives "application/json".
QByteArray essence(const QByteArray& contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    return contentType.left(semicolon < 0 ? contentType.size() : semicolon).trimmed().toLower();
}

QList<RecordedPart> decodeMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<RecordedPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        // Two dashes straight after the delimiter mark the end of the whole body.
        if (body.mid(at, 2) == "--")
            break;
        at += 2; // CRLF after the delimiter
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        // The line break before a delimiter belongs to the delimiter, so it is searched for as
        // part of it and kept out of the part's bytes.
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        // A body that is cut short ends the walk; the parts already complete are kept.
        if (headersEnd < 0 || next < 0)
            break;
        RecordedPart part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off.
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                const auto parameters = headerParameters(value);
                part.name = QString::fromUtf8(parameters.value("name"));
                if (parameters.contains("filename"))
                    part.fileName = QString::fromUtf8(parameters.value("filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The 4 skips the blank line after the headers. With headersEnd at 100 and next at 150,
        // the part is the 46 bytes from 104.
        part.bytes = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over the line break only, so that at points to the delimiter, as the top of the
        // loop expects.
        at = next + 2;
    }
    return parts;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Content";
    case 500:
        return "Internal Server Error";
    default:
        // A status not listed, such as 429, goes out as "429 Status".
        return "Status";
    }
}

Answer notFound(const QString& method, const QString& path) {
    Json message;
    // Names the method and path, so a test that forgot to script a route can see which one.
    message["message"] = toStd(QStringLiteral("no route for %1 %2").arg(method, path));
    return Answer::json(message, 404);
}

void writeAnswer(QTcpSocket* socket, const Answer& answer) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                      reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    // The head and the body go as two writes: the socket takes a body as it is, while joining
    // them would copy a long body before its first byte goes out, as no server does. Sent at
    // once: with Nagle's algorithm the body's last small segment would wait for the client's
    // delayed acknowledgement of the head (40 ms).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Without a length only the close tells the client that the body is over. disconnectFromHost()
    // sends what is still waiting before it closes. This branch returns first, so a hold or
    // trickle on the same answer has no effect.
    if (answer.unsized) {
        socket->write(head + "Connection: close\r\n\r\n");
        socket->write(answer.body);
        socket->disconnectFromHost();
        return;
    }
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    // The head already gives the full length, so the client goes on waiting for the held rest.
    if (answer.hold) {
        socket->write(head);
        answer.hold->write(socket, answer.body, answer.holdFrom);
        return;
    }
    if (answer.trickle.count() <= 0) {
        socket->write(head);
        socket->write(answer.body);
        return;
    }
    socket->write(head);
    // The timer is the socket's child, so it ends with the connection.
    auto* drip = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body = answer.body] {
        // One byte goes out per tick. Three bytes at 10 ms leave after 10, 20 and 30 ms, and the
        // tick at 40 ms removes the timer.
        if (*sent >= body.size()) {
            drip->deleteLater();
            return;
        }
        socket->write(body.sliced((*sent)++, 1));
    });
    drip->start(answer.trickle);
}

} // namespace

Answer Answer::json(const Json& body, int status) {
    Answer answer;
    answer.status = status;
    answer.body = dumpJson(body);
    return answer;
}

// With an empty contentType, writeAnswer() leaves the Content-Type header out.
Answer Answer::raw(int status, QByteArray body, QByteArray contentType) {
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

// The connection is aborted without a byte of answer. A delay set with after() still applies, so
// the cut can come later.
Answer Answer::dropped() {
    Answer answer;
    answer.drop = true;
    return answer;
}

// Like the other modifiers here, this changes a copy, so calls can be chained and a shared answer
// stays as it was.
Answer Answer::after(std::chrono::milliseconds wait) const {
    Answer answer = *this;
    answer.delay = wait;
    return answer;
}

Answer Answer::withHeader(QByteArray name, QByteArray value) const {
    Answer answer = *this;
    answer.headers.append({std::move(name), std::move(value)});
    return answer;
}

Answer Answer::withoutLength() const {
    Answer answer = *this;
    answer.unsized = true;
    return answer;
}

Answer Answer::trickled(std::chrono::milliseconds every) const {
    Answer answer = *this;
    answer.trickle = every;
    return answer;
}

// The count covers body bytes only; the head is sent at once. Answers given the same hold are
// released together.
Answer Answer::heldAfter(qsizetype bytes, std::shared_ptr<AnswerHold> hold) const {
    Answer answer = *this;
    answer.hold = std::move(hold);
    answer.holdFrom = bytes;
    return answer;
}

void AnswerHold::write(QTcpSocket* socket, const QByteArray& body, qsizetype cut) {
    // After release(), or when the cut lies at or past the end, nothing is held. Otherwise a body
    // of 30 bytes cut at 10 sends 10 and keeps 20.
    if (released_ || cut >= body.size()) {
        socket->write(body);
        return;
    }
    socket->write(body.first(cut));
    held_.emplace_back(socket, body.sliced(cut));
}

void AnswerHold::release() {
    // Set first and for good, so later answers on this hold pass straight through. The list is
    // emptied before the writing, so a second call sends nothing twice.
    released_ = true;
    for (auto& [socket, rest] : std::exchange(held_, {}))
        if (socket)
            socket->write(rest);
}

Answer Answer::redirect(int status, QByteArray location) {
    return raw(status, {}, {}).withHeader("Location", std::move(location));
}

// Names compare without regard to case, and the first match wins when a header is repeated.
std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

StandInServer::StandInServer() {
    // Port 0 lets the system choose a free port, so several servers can run side by side.
    port_ = listen(QHostAddress::LocalHost, 0);
    if (port_ == 0)
        throw std::runtime_error("stand-in server: cannot listen on 127.0.0.1");
    bool number = false;
    // Turns on a random extra delay for the answers, in milliseconds. Text that is not a number,
    // zero and negative values leave it off, and 5000 is cut to 1000.
    const int most = qEnvironmentVariableIntValue("ZUVO_TEST_ANSWER_DELAY", &number);
    if (number && most > 0)
        extraDelay_ = std::chrono::milliseconds(qMin(most, 1000));
}

bool StandInServer::settled(ApiClient& client, std::chrono::milliseconds timeout) {
    // Two quiet rounds: a request sent on another connection just before the barrier's own may
    // reach the server just after it.
    qsizetype seen = -1;
    // seen starts at -1, so the first round only takes the count. With 4 requests recorded
    // throughout, quiet goes 0, 1, 2 and the third round ends the loop. The timeout limits each
    // wait, not the whole call.
    for (int quiet = 0; quiet < 2;) {
        if (!waitUntil([this] { return unanswered() == 0; }, timeout) || !eventsSettled(timeout))
            return false;
        try {
            // handleRequest() answers this path before it records anything, so the barrier does
            // not disturb the count it checks. Exceptions other than the timeout reach the caller.
            runTask(client.get(settledPath), timeout);
        } catch (const TaskTimeout&) {
            return false;
        }
        if (!eventsSettled(timeout))
            return false;
        const qsizetype now = requests_.size();
        // A request that arrived during the round, or an answer still waiting, starts the count of
        // quiet rounds again.
        quiet = now == seen && unanswered() == 0 ? quiet + 1 : 0;
        seen = now;
    }
    return true;
}

QString StandInServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port_);
}

// Replaces the route's earlier fixed answer but leaves its queued ones, which are used first.
void StandInServer::on(const QString& method, const QString& path, Answer answer) {
    routes_[routeKey(method, path)].fixed = std::move(answer);
}

// Each queued answer serves one request, in the order queued; after that the fixed answer applies.
void StandInServer::queue(const QString& method, const QString& path, Answer answer) {
    routes_[routeKey(method, path)].queued.push_back(std::move(answer));
}

// The path must match exactly, without "/api" and without the query.
QList<RecordedRequest> StandInServer::requestsTo(const QString& method, const QString& path) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : requests_)
        if (request.method == method && request.path == path)
            matching.append(request);
    return matching;
}

Answer StandInServer::answerFor(const RecordedRequest& request) {
    QStringList keys;
    // A route scripted with its query is tried before the plain path. The key uses decoded text,
    // so a request for "/orders?q=a+b" is looked up as "/orders?q=a b" and then as "/orders".
    if (request.rawQuery) {
        QStringList pairs;
        for (const auto& [name, value] : request.query)
            pairs.append(name + u'=' + value);
        keys.append(routeKey(request.method, request.path + u'?' + pairs.join(u'&')));
    }
    keys.append(routeKey(request.method, request.path));
    for (const QString& key : keys) {
        const auto found = routes_.find(key);
        if (found == routes_.end())
            continue;
        Route& route = *found;
        // A route with an empty queue and no fixed answer falls through to the next key, and
        // finally to the 404.
        if (!route.queued.empty()) {
            Answer answer = std::move(route.queued.front());
            route.queued.pop_front();
            return answer;
        }
        if (route.fixed)
            return *route.fixed;
    }
    return notFound(request.method, request.path);
}

bool StandInServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (request.url().path(QUrl::FullyDecoded) == QStringLiteral("/api") + settledPath) {
        writeAnswer(socket, Answer::json(Json::object()));
        return true;
    }
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    const QString fullPath = url.path(QUrl::FullyDecoded);
    // The slash in the second test keeps a path like "/apiary" from counting as under "/api".
    const bool underApi = fullPath == u"/api" || fullPath.startsWith(u"/api/");
    // Cuts the four characters of "/api": "/api/orders" becomes "/orders", and "/api" alone
    // becomes empty.
    recorded.path = underApi ? fullPath.mid(4) : fullPath;
    if (url.hasQuery()) {
        recorded.rawQuery = url.query(QUrl::FullyEncoded);
        recorded.query = decodeQuery(*recorded.rawQuery);
    }
    recorded.headers = request.headers();
    recorded.body = request.body();
    const QByteArray contentType = recorded.header("Content-Type").value_or(QByteArray());
    const QByteArray type = essence(contentType);
    if (type == "application/json")
        recorded.json = parseJson(recorded.body);
    else if (type == "multipart/form-data")
        recorded.parts =
            decodeMultipart(recorded.body, headerParameters(contentType).value("boundary"));
    // Stored before an answer is chosen, so requests that end in a 404 or a dropped connection are
    // recorded too.
    requests_.append(recorded);

    // Paths outside "/api" get a 404 without a look at the routes.
    const Answer answer = underApi ? answerFor(recorded) : notFound(recorded.method, fullPath);
    QPointer<QTcpSocket> target(socket);
    std::chrono::milliseconds delay = answer.delay;
    // bounded() excludes its upper limit; the 1 added lets the full extra delay occur.
    if (extraDelay_.count() > 0)
        delay += std::chrono::milliseconds(
            QRandomGenerator::global()->bounded(int(extraDelay_.count()) + 1));
    if (delay.count() <= 0) {
        if (answer.drop)
            socket->abort();
        else
            writeAnswer(socket, answer);
        return true;
    }
    // Counted until written, or until the connection closes and drops the timer with it.
    ++*unanswered_;
    // The pointer is null but its deleter still runs, once, when the last copy goes. The timer's
    // callback holds a copy, so the count falls whether the callback ran or was discarded.
    const std::shared_ptr<void> pending(nullptr, [count = unanswered_](void*) { --*count; });
    // With the socket as context, the callback is dropped if the socket is destroyed first.
    QTimer::singleShot(delay, socket, [target, answer, pending] {
        if (!target)
            return;
        if (answer.drop)
            target->abort();
        else
            writeAnswer(target, answer);
    });
    return true;
}

// Answers without recording, so such a request does not appear in requestsTo().
void StandInServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    writeAnswer(socket, notFound(methodName(request.method()), request.url().path()));
}

} // namespace zuvo::test
