#pragma once

#include "core/src/json/json.h"
#include "core/src/realtime/realtime_stream.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class QWebSocket;

namespace zuvo {

class ApiClient;

// How the realtime client connects. The defaults are the build's: switched off unless the
// build sets ZUVO_REALTIME, the socket at ZuvoConfig::realtimeUrl().
struct RealtimeOptions {
    // Whether this build speaks realtime at all (the CMake cache value ZUVO_REALTIME).
    static bool builtIn();

    bool enabled = builtIn();
    QString url;    // ZuvoConfig::realtimeUrl()
    QString appKey; // the CMake cache value ZUVO_REALTIME_APP_KEY, empty unless set
    std::chrono::milliseconds reconnectDelay{1000};
    // How long an answer to our keep-alive ping may take before the socket counts as dead.
    std::chrono::milliseconds pongTimeout{30'000};
    // How long the socket may take to open and be given its id, and a channel to be authorised
    // and confirmed, before the attempt counts as failed and is made again.
    std::chrono::milliseconds handshakeTimeout{10'000};

    RealtimeOptions();

    bool operator==(const RealtimeOptions&) const = default;
};

// Event streams of named private channels over one WebSocket that speaks the Pusher Channels
// message format. A caller names a channel without prefix ("conversation.5"); on the wire it is
// "private-conversation.5", authorised through POST /broadcasting/auth.
//
// The socket opens with the first listener of any channel and closes when the last channel
// goes; a lost socket, or one not given its id in time, is opened again after the reconnect
// delay (longer with each failed attempt) and every open channel subscribed again. A channel
// whose authorisation fails or whose subscription is not confirmed in time is tried again after
// the same delay; it is live (RealtimeSubscription::isLive) only once confirmed. Messages over
// kMaxRealtimeMessageBytes close the socket, which then opens again. Listeners never see a
// failure: a channel without a socket simply carries no events. After dispose() nothing is sent
// and every stream is empty. Lives on the UI thread.
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    explicit RealtimeClient(std::shared_ptr<ApiClient> api, RealtimeOptions options = {});
    ~RealtimeClient() override;

    // The channel's stream: empty when realtime is switched off or the client disposed; else
    // the channel's one broadcast stream, shared by every caller of the name until its last
    // listener goes.
    RealtimeStream channel(const QString& name);
    // A socket is open and the server has given it its id (its channels may not be live yet).
    bool isConnected() const { return socketId_.has_value(); }
    bool isDisposed() const { return disposed_; }
    // Connection attempts since the last socket that got its id.
    int reconnectAttempts() const { return reconnectAttempts_; }
    // Closes the socket and every stream; for good.
    void dispose();

Q_SIGNALS:
    // isConnected() changed.
    void connectionChanged(bool connected);

private:
    friend struct detail::ChannelState;
    friend class RealtimeStream;
    friend class RealtimeSubscription;

    void firstListener(const QString& name);
    void lastListenerGone(const std::shared_ptr<detail::ChannelState>& channel);

    void ensureConnected();
    void subscribe(const QString& name);
    // Sends the subscription when the authorisation gives a signature and the socket and the
    // channel are still the same.
    static QCoro::Task<> authoriseAndSubscribe(QPointer<RealtimeClient> self,
                                               std::shared_ptr<ApiClient> api, QString socketId,
                                               std::weak_ptr<detail::ChannelState> channel,
                                               quint64 attempt);
    // The channel is still this client's and still at that attempt.
    bool current(const std::shared_ptr<detail::ChannelState>& channel, quint64 attempt) const;
    // The attempt failed: the channel is subscribed again after the reconnect delay.
    void subscriptionFailed(const std::weak_ptr<detail::ChannelState>& channel, quint64 attempt);
    void subscriptionConfirmed(const QString& wireChannel);
    void unsubscribe(const QString& name);
    void closeSocket();
    void send(const Json& message);

    void received(QWebSocket* socket, const QString& text);
    void socketGone(QWebSocket* socket);
    void setSocketId(std::optional<QString> id);
    void scheduleReconnect();
    void restartActivityTimer();

    std::shared_ptr<ApiClient> api_;
    RealtimeOptions options_;
    std::map<QString, std::shared_ptr<detail::ChannelState>> channels_;
    QPointer<QWebSocket> socket_;
    std::optional<QString> socketId_;
    QTimer reconnectTimer_;
    int reconnectAttempts_ = 0;
    // From opening the socket to its id.
    QTimer handshakeTimer_;
    // Silence after which we ping; the server's activity timeout.
    QTimer activityTimer_;
    QTimer pongTimer_;
    bool disposed_ = false;
};

} // namespace zuvo
