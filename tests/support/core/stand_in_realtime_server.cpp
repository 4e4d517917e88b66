/*
 * Plays the server side of a realtime connection. accept() gives each new socket an id, receive()
 * records and acts on what the client sends, and trigger() pushes events to the sockets that
 * joined a channel. A Connection stays in the list after its socket closes, with a null socket, so
 * code that walks the list tests the socket first. SigningStandInServer answers authorisation
 * requests with the same signature() that receive() checks, so the two servers must share one
 * StandInRealtimeServer.
 */
#include "tests/support/core/stand_in_realtime_server.h"

#include "core/src/providers_chat.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMessageAuthenticationCode>
#include <QtHttpServer/QHttpServerRequest>
#include <QtNetwork/QHostAddress>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <stdexcept>

namespace zuvo::test {

namespace {

// Gives an empty text when obj is no object, the key is missing or its value is not a string, so
// callers can compare the result without checking the shape of a client's message.
QString textAt(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_string())
        return {};
    return toQString(obj[key].get<std::string>());
}

} // namespace

StandInRealtimeServer::StandInRealtimeServer(quint16 port)
    : appKey_(QStringLiteral("stand-in-key")), secret_(QStringLiteral("stand-in-secret")),
      server_(std::make_unique<QWebSocketServer>(QStringLiteral("stand-in realtime"),
                                                 QWebSocketServer::NonSecureMode)) {
    // Listening can fail when a fixed port is asked for and is already taken.
    if (!server_->listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("the stand-in realtime server cannot listen");
    connect(server_.get(), &QWebSocketServer::newConnection, this, &StandInRealtimeServer::accept);
}

StandInRealtimeServer::~StandInRealtimeServer() {
    // Cuts the handlers first, so that a socket closing during the teardown no longer runs code on
    // this object's members.
    for (const auto& connection : connections_)
        if (connection->socket)
            connection->socket->disconnect(this);
    server_->close();
}

QString StandInRealtimeServer::url() const {
    return QStringLiteral("ws://127.0.0.1:") + QString::number(server_->serverPort());
}

quint16 StandInRealtimeServer::port() const {
    return server_->serverPort();
}

// For socket "1.1001" and channel "private-a" the signed text is "1.1001:private-a". The result is
// the key, a colon and 64 hex digits, since SHA-256 gives 32 bytes.
QString StandInRealtimeServer::signature(const QString& socketId, const QString& channel) const {
    const QByteArray mac =
        QMessageAuthenticationCode::hash((socketId + u':' + channel).toUtf8(), secret_.toUtf8(),
                                         QCryptographicHash::Sha256)
            .toHex();
    return appKey_ + u':' + QString::fromLatin1(mac);
}

QString StandInRealtimeServer::nextSocketId() const {
    // Predictable ids, in the service's "digits.digits" form.
    const int n = made_ + 1;
    return QString::number(n) + u'.' + QString::number(1000 + n);
}

// Valid for the next connection only. If another client connects first, it takes that id, and the
// signature no longer fits the client it was meant for.
Answer StandInRealtimeServer::authorisation(const QString& channel) const {
    return Answer::json(Json{{"auth", toStd(signature(nextSocketId(), channel))}});
}

int StandInRealtimeServer::openConnections() const {
    int open = 0;
    for (const auto& connection : connections_)
        if (connection->socket)
            ++open;
    return open;
}

QList<Json> StandInRealtimeServer::receivedEvents(const QString& event) const {
    QList<Json> found;
    for (const Json& message : received_)
        if (textAt(message, "event") == event)
            found.append(message);
    return found;
}

// A channel is listed once for each open connection that joined it, so it can appear several
// times.
QStringList StandInRealtimeServer::subscriptions() const {
    QStringList channels;
    for (const auto& connection : connections_)
        if (connection->socket)
            channels += connection->channels;
    return channels;
}

void StandInRealtimeServer::trigger(const QString& channel, const QString& event,
                                    const Json& data) {
    // Nothing is kept for later: a client that joins after this call does not get the event.
    for (const auto& connection : connections_)
        if (connection->socket && connection->channels.contains(channel))
            sendTo(
                connection->socket,
                Json{{"event", toStd(event)}, {"channel", toStd(channel)}, {"data", data.dump()}});
}

void StandInRealtimeServer::dropConnections() {
    // The disconnected handler clears a Connection's socket but leaves the list as it is, so it
    // may run during this loop.
    for (const auto& connection : connections_)
        if (QWebSocket* socket = connection->socket)
            socket->abort();
}

void StandInRealtimeServer::accept() {
    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left.
    while (QWebSocket* socket = server_->nextPendingConnection()) {
        // The socket starts as a child of the QWebSocketServer; from here it belongs to this
        // object.
        socket->setParent(this);
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        // The id must be read before made_ goes up, so that it equals what nextSocketId() and
        // authorisation() gave out beforehand.
        connection->socketId = nextSocketId();
        ++made_;
        lastSocketId_ = connection->socketId;
        // The question mark is added even without a query: "/a" is recorded as "/a?".
        paths_.append(socket->requestUrl().path() + u'?' + socket->requestUrl().query());
        connections_.append(connection);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { receive(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            closeCodes_.append(int(socket->closeCode()));
            // The lookup works because the socket still exists here. It is deleted later, from the
            // event loop, since this handler runs inside the socket's own signal.
            if (Connection* gone = connectionOf(socket))
                gone->socket = nullptr;
            socket->deleteLater();
            Q_EMIT changed();
        });
        // The data goes out as JSON text inside the message, not as a nested object, so the client
        // parses twice.
        if (sendSocketIds)
            sendTo(socket, Json{{"event", "pusher:connection_established"},
                                {"data", Json{{"socket_id", toStd(connection->socketId)},
                                              {"activity_timeout", activityTimeoutSeconds}}
                                             .dump()}});
        Q_EMIT changed();
    }
}

void StandInRealtimeServer::receive(QWebSocket* socket, const QString& text) {
    // Text that is not JSON is neither recorded nor announced with changed().
    const std::optional<Json> message = parseJson(text.toUtf8());
    if (!message)
        return;
    // Recorded before it is judged, so a refused subscription is in received() as well.
    received_.append(*message);
    Connection* connection = connectionOf(socket);
    const QString event = textAt(*message, "event");
    const Json data = message->value("data", Json::object());
    const QString channel = textAt(data, "channel");
    if (connection && event == u"pusher:subscribe") {
        // The signature is worked out again from this connection's own id, so one made for another
        // socket or channel fails. A missing auth reads as empty and fails too.
        if (channel.startsWith(u"private-") &&
            textAt(data, "auth") == signature(connection->socketId, channel)) {
            connection->channels.append(channel);
            sendTo(socket, Json{{"event", "pusher_internal:subscription_succeeded"},
                                {"channel", toStd(channel)},
                                {"data", "{}"}});
        } else {
            // A refusal leaves the connection open, and the client may try again.
            ++rejected_;
            sendTo(socket, Json{{"event", "pusher:error"},
                                {"data", Json{{"code", 4009}, {"message", "Invalid signature"}}}});
        }
    } else if (connection && event == u"pusher:unsubscribe") {
        // A client that subscribed twice has the channel listed twice; one unsubscribe clears
        // both.
        connection->channels.removeAll(channel);
    } else if (event == u"pusher:ping" && answerPings) {
        sendTo(socket, Json{{"event", "pusher:pong"}, {"data", "{}"}});
    }
    // Comes after the handling, so a listener already sees the new subscriptions and counts.
    Q_EMIT changed();
}

void StandInRealtimeServer::sendTo(QWebSocket* socket, const Json& message) {
    socket->sendTextMessage(QString::fromUtf8(dumpJson(message)));
}

// Null once the disconnected handler has cleared the entry. The pointer stays owned by
// connections_.
StandInRealtimeServer::Connection* StandInRealtimeServer::connectionOf(QWebSocket* socket) {
    for (const auto& connection : connections_)
        if (connection->socket == socket)
            return connection.get();
    return nullptr;
}

bool SigningStandInServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (request.method() == QHttpServerRequest::Method::Post &&
        request.url().path() == u"/api/broadcasting/auth") {
        const Json body = parseJson(request.body()).value_or(Json());
        // Sets the fixed answer anew for each request, then lets the base class record and answer
        // it. The base class strips "/api", which is why the route is set without it. Queued
        // answers are untouched and still win.
        on(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth"),
           Answer::json(Json{{"auth", toStd(realtime_.signature(textAt(body, "socket_id"),
                                                                textAt(body, "channel_name")))}}));
    }
    return StandInServer::handleRequest(request, socket);
}

// Copies the URL and key now, so the override stays tied to this server's port.
kit::Override realtimeOn(const StandInRealtimeServer& realtime) {
    RealtimeOptions options;
    options.enabled = true;
    options.url = realtime.url();
    options.appKey = realtime.appKey();
    options.reconnectDelay = std::chrono::milliseconds(50);
    return realtimeOptionsProvider.overrideWithValue(options);
}

} // namespace zuvo::test
