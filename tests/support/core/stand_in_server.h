#pragma once

#include "core/src/json/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtHttpServer/QAbstractHttpServer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zuvo {
class ApiClient;
}

class QTcpSocket;

namespace zuvo::test {

// The rest of an answer's body held back (Answer::heldAfter) until release().
class AnswerHold {
public:
    // Sends what is held, and from now on each such answer whole.
    void release();
    bool released() const { return released_; }
    // Writes body to socket, all of it once released, else its first `cut` bytes.
    void write(QTcpSocket* socket, const QByteArray& body, qsizetype cut);

private:
    bool released_ = false;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> held_;
};

// What the stand-in server answers to one request.
struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    std::chrono::milliseconds delay{0};
    bool drop = false;                            // close the connection without answering
    QList<QPair<QByteArray, QByteArray>> headers; // further answer headers
    bool unsized = false; // no Content-Length: the body ends when the connection closes
    std::chrono::milliseconds trickle{0}; // when set, the body goes a byte at a time this often
    std::shared_ptr<AnswerHold> hold;     // when set, the body past holdFrom waits for it
    qsizetype holdFrom = 0;

    static Answer json(const Json& body, int status = 200);
    static Answer raw(int status, QByteArray body, QByteArray contentType);
    // Closes the connection. Qt resends a request once when its connection drops before any
    // answer, so script a drop as the fixed answer of its route, not as one queued answer.
    static Answer dropped();
    Answer after(std::chrono::milliseconds wait) const;
    Answer withHeader(QByteArray name, QByteArray value) const;
    Answer withoutLength() const;
    // The head at once, then the body one byte every `every`.
    Answer trickled(std::chrono::milliseconds every) const;
    // The head and the body's first `bytes` at once, the rest when hold is released.
    Answer heldAfter(qsizetype bytes, std::shared_ptr<AnswerHold> hold) const;
    // A redirect to location (absolute or relative), with an empty body.
    static Answer redirect(int status, QByteArray location);
};

// One part of a multipart/form-data body.
struct RecordedPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray contentType; // empty when the part has none
    QByteArray bytes;
};

// A request as the server received it.
struct RecordedRequest {
    QString method;                       // "GET", "PATCH", ...
    QString path;                         // below /api ("/me"); the full path when outside it
    std::optional<QString> rawQuery;      // as sent, absent when the URL had no "?"
    QList<QPair<QString, QString>> query; // decoded ("+" is a space), in order
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::optional<Json> json;  // the body, when sent as JSON
    QList<RecordedPart> parts; // the parts, when sent as multipart/form-data

    // Case-insensitive; absent when the request did not carry it.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// A real HTTP/1.1 server on 127.0.0.1 and a free port, standing in for the web API in tests.
// Answers are scripted per method and path below /api: queued answers are used once each, in
// order, then the fixed answer; a route with neither answers 404 with a JSON message. A path
// with a query ("/orders?status=pending&page=1", decoded, in the order sent) is a route of its
// own, tried before the path alone. Every request is recorded. Runs in the test's own event
// loop.
// With ZUVO_TEST_ANSWER_DELAY=N (milliseconds, at most 1000) in the environment, every answer
// waits a random 0..N ms more, as a busy network and a busy machine would make it.
class StandInServer : public QAbstractHttpServer {
public:
    StandInServer();

    // The path of the barrier's request (below /api); never recorded, always answered {}.
    static inline const QString settledPath = QStringLiteral("/__settled");

    // The barrier: runs the event loop until every request client has sent so far has been
    // answered and what the answers started has run (the pool's work, the events it posts),
    // by sending a request of its own through the same client and waiting for it, until a
    // round brings no new request. Afterwards a test may check that nothing more was sent.
    // False when that does not come within scaledTimeout(timeout).
    bool settled(ApiClient& client, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Answers written later than they were asked for (a delay) and not yet written.
    int unanswered() const { return *unanswered_; }
    // The most random delay added to each answer (ZUVO_TEST_ANSWER_DELAY).
    std::chrono::milliseconds extraDelay() const { return extraDelay_; }

    // http://127.0.0.1:PORT/api
    QString baseUrl() const;
    quint16 port() const { return port_; }

    void on(const QString& method, const QString& path, Answer answer);
    void queue(const QString& method, const QString& path, Answer answer);

    const QList<RecordedRequest>& requests() const { return requests_; }
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    void clearRequests() { requests_.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        std::deque<Answer> queued;
        std::optional<Answer> fixed;
    };
    Answer answerFor(const RecordedRequest& request);

    quint16 port_ = 0;
    std::chrono::milliseconds extraDelay_{0};
    std::shared_ptr<int> unanswered_ = std::make_shared<int>(0);
    QHash<QString, Route> routes_; // "METHOD path"
    QList<RecordedRequest> requests_;
};

} // namespace zuvo::test
