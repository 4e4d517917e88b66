#pragma once

#include "core/src/json/json.h"
#include "kit/state/override.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QWebSocket;
class QWebSocketServer;

namespace zuvo::test {

// A WebSocket server on 127.0.0.1 and a free port that speaks the Pusher Channels message format
// as the platform's realtime service would: each connection is given a socket id, a private
// channel is joined only with the signature of the socket and channel, events go to the
// connections on their channel, pings are answered. Records what the clients sent. Runs in the
// test's own event loop.
class StandInRealtimeServer : public QObject {
    Q_OBJECT
public:
    // port 0: a free one. Every instance signs with the same key and secret.
    explicit StandInRealtimeServer(quint16 port = 0);
    ~StandInRealtimeServer() override;

    // ws://127.0.0.1:PORT
    QString url() const;
    quint16 port() const;
    const QString& appKey() const { return appKey_; }
    // "key:" + hex HMAC-SHA256 of "socketId:channel" under the secret, as the web API signs.
    QString signature(const QString& socketId, const QString& channel) const;

    // Connections accepted so far, and those still open.
    int connectionsMade() const { return made_; }
    int openConnections() const;
    // The socket id of the last connection accepted; empty before any.
    QString lastSocketId() const { return lastSocketId_; }
    // The socket id the next connection will be given.
    QString nextSocketId() const;
    // The web API's answer to POST /broadcasting/auth for the channel ("private-...") on the
    // next connection. Script it on any stand-in web API (an AppHarness's) before the client
    // connects; SigningStandInServer answers every authorisation by itself.
    Answer authorisation(const QString& channel) const;
    // The path and query each connection asked for, in order.
    const QStringList& connectionPaths() const { return paths_; }
    // Every message the clients sent, in order.
    const QList<Json>& received() const { return received_; }
    // Those of one event, such as "pusher:subscribe".
    QList<Json> receivedEvents(const QString& event) const;
    // Channels joined with a valid signature on the open connections.
    QStringList subscriptions() const;
    int rejectedSubscriptions() const { return rejected_; }

    // Sends the event to every open connection on the channel ("private-..."), its data as JSON
    // text inside the message as the service does.
    void trigger(const QString& channel, const QString& event, const Json& data);
    // Cuts every connection as a network failure would.
    void dropConnections();
    // The close codes of the connections the clients closed, in order.
    const QList<int>& closeCodes() const { return closeCodes_; }

    // The activity timeout given with each new socket id, in seconds.
    int activityTimeoutSeconds = 120;
    bool answerPings = true;
    // Off: new connections are accepted but never given their socket id.
    bool sendSocketIds = true;

Q_SIGNALS:
    // A connection came or went, or a message arrived.
    void changed();

private:
    struct Connection {
        QPointer<QWebSocket> socket;
        QString socketId;
        QStringList channels;
    };
    void accept();
    void receive(QWebSocket* socket, const QString& text);
    void sendTo(QWebSocket* socket, const Json& message);
    Connection* connectionOf(QWebSocket* socket);

    QString appKey_;
    QString secret_;
    std::unique_ptr<QWebSocketServer> server_;
    QList<std::shared_ptr<Connection>> connections_;
    int made_ = 0;
    QString lastSocketId_;
    QStringList paths_;
    QList<Json> received_;
    int rejected_ = 0;
    QList<int> closeCodes_;
};

// The stand-in web API, answering POST /broadcasting/auth as the platform would: with the
// realtime server's signature of the socket and channel in the request. Answers queued for that
// path come first, so a test can script one failed or empty authorisation.
class SigningStandInServer : public StandInServer {
public:
    explicit SigningStandInServer(const StandInRealtimeServer& realtime) : realtime_(realtime) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    const StandInRealtimeServer& realtime_;
};

// Switches realtimeProvider on against the realtime server, reconnecting after 50 ms; for an
// AppHarness's overrides.
kit::Override realtimeOn(const StandInRealtimeServer& realtime);

} // namespace zuvo::test
