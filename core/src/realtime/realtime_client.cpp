/*
 * Keeps one WebSocket to a Pusher-protocol service and shares it among named private channels. The
 * first listener opens the socket; once the service sends a socket id, channels with listeners are
 * authorised over the web API and subscribed. Incoming text becomes a RealtimeStep that received()
 * dispatches. A lost socket clears the id and schedules a reconnect, while a failed subscription
 * is retried by itself. The attempt numbers in the channel states let late timers and answers
 * recognise that they are outdated.
 */
#include "core/src/realtime/realtime_client.h"

#include "core/src/api/api_client.h"
#include "core/src/json/record_reader.h"
#include "core/src/realtime/realtime_message.h"
#include "core/src/zuvo_config.h"
#include "kit/async/detach.h"

#include <QCoro/QCoroTask>

#include <QtCore/QUrl>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <vector>

#ifndef ZUVO_REALTIME_ENABLED
// These defaults let the code compile when the build defines neither macro; any nonzero value here
// makes builtIn() true.
#define ZUVO_REALTIME_ENABLED 0
#endif
#ifndef ZUVO_REALTIME_APP_KEY
#define ZUVO_REALTIME_APP_KEY ""
#endif

namespace zuvo {

namespace {

// The wire name of a caller's channel: every channel is private.
QString wireName(const QString& name) {
    return kPrivateChannelPrefix.toString() + name;
}

// Built outside the coroutines: GCC 12 miscompiles braced JSON lists inside them.
Json authBody(const QString& socketId, const QString& channel) {
    return Json{{"socket_id", toStd(socketId)}, {"channel_name", toStd(channel)}};
}

Json subscribeMessage(const QString& auth, const QString& channel) {
    return Json{{"event", "pusher:subscribe"},
                {"data", Json{{"auth", toStd(auth)}, {"channel", toStd(channel)}}}};
}

} // namespace

bool RealtimeOptions::builtIn() {
    return ZUVO_REALTIME_ENABLED != 0;
}

RealtimeOptions::RealtimeOptions()
    : url(ZuvoConfig::realtimeUrl()), appKey(QStringLiteral(ZUVO_REALTIME_APP_KEY)) {}

RealtimeClient::RealtimeClient(std::shared_ptr<ApiClient> api, RealtimeOptions options)
    : api_(std::move(api)), options_(std::move(options)) {
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, &RealtimeClient::ensureConnected);
    activityTimer_.setSingleShot(true);
    // Used until the service names its own interval. After 120 seconds without a message a ping
    // goes out, and pongTimeout then decides whether the connection is dead.
    activityTimer_.setInterval(std::chrono::seconds(120));
    connect(&activityTimer_, &QTimer::timeout, this, [this] {
        send(Json{{"event", "pusher:ping"}, {"data", Json::object()}});
        pongTimer_.start();
    });
    pongTimer_.setSingleShot(true);
    pongTimer_.setInterval(options_.pongTimeout);
    // Silent for too long, or never given its id: the connection is dead even if the socket
    // does not know it yet.
    const auto dead = [this] {
        // The local copy is needed because abort() may report the disconnect at once and clear
        // socket_ through socketGone(). The explicit call then finds another value in socket_ and
        // returns, so just one reconnect is scheduled.
        if (QWebSocket* socket = socket_) {
            socket->abort();
            socketGone(socket);
        }
    };
    connect(&pongTimer_, &QTimer::timeout, this, dead);
    handshakeTimer_.setSingleShot(true);
    handshakeTimer_.setInterval(options_.handshakeTimeout);
    connect(&handshakeTimer_, &QTimer::timeout, this, dead);
}

RealtimeClient::~RealtimeClient() {
    // dispose() can emit connectionChanged; blocking signals keeps receivers from being called
    // with a half-destroyed client.
    blockSignals(true);
    dispose();
}

RealtimeStream RealtimeClient::channel(const QString& name) {
    if (!options_.enabled || disposed_) {
        // A disabled or disposed client hands out a stream that is already closed and is not
        // entered in channels_, so it never causes a connection.
        auto ended = std::make_shared<detail::ChannelState>();
        ended->name = name;
        ended->closed = true;
        return RealtimeStream(std::move(ended));
    }
    // Callers asking for the same name share one state. Creating it opens no socket; that waits
    // for firstListener().
    std::shared_ptr<detail::ChannelState>& slot = channels_[name];
    if (!slot) {
        slot = std::make_shared<detail::ChannelState>();
        slot->name = name;
        slot->owner = this;
    }
    return RealtimeStream(slot);
}

void RealtimeClient::dispose() {
    if (disposed_)
        return;
    // Set before anything is closed, so code that runs during the shutdown can neither reconnect
    // nor open a channel.
    disposed_ = true;
    closeSocket();
    // The map is emptied first: closing a channel may run code that calls back into the client,
    // which must not alter the map being walked.
    auto channels = std::move(channels_);
    channels_.clear();
    for (auto& [name, channel] : channels)
        channel->close();
}

// Without a socket id the subscription is left to the established step, which subscribes all
// channels that have listeners.
void RealtimeClient::firstListener(const QString& name) {
    ensureConnected();
    if (socketId_)
        subscribe(name);
}

void RealtimeClient::lastListenerGone(const std::shared_ptr<detail::ChannelState>& channel) {
    const auto it = channels_.find(channel->name);
    // A newer state may already stand under this name; an old one must not unsubscribe or erase
    // it.
    if (it == channels_.end() || it->second != channel)
        return;
    if (socketId_)
        unsubscribe(channel->name);
    channel->subscribed = false;
    channels_.erase(it);
    channel->close();
    if (channels_.empty())
        closeSocket();
}

void RealtimeClient::ensureConnected() {
    // socket_ is set while still connecting too, so repeated calls do not open a second socket.
    // Without channels there is nothing to connect for.
    if (!options_.enabled || disposed_ || socket_ || channels_.empty())
        return;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Larger messages close the socket (1009) before their bytes are kept.
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxRealtimeMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxRealtimeMessageBytes));
    socket_ = socket;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { received(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { socketGone(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] {
                // A failed connection attempt may report an error without a disconnect. If both
                // arrive, socketGone() ignores the second.
                if (socket->state() == QAbstractSocket::UnconnectedState)
                    socketGone(socket);
            });
    // Started before open(), so it covers connecting as well as the wait for the socket id; the
    // established step stops it.
    handshakeTimer_.start();
    socket->open(QUrl(options_.url + QStringLiteral("/app/") + options_.appKey +
                      QStringLiteral("?protocol=7&client=zuvo-lab&version=0.1")));
}

void RealtimeClient::subscribe(const QString& name) {
    const auto it = channels_.find(name);
    if (!socketId_ || disposed_ || it == channels_.end())
        return;
    const std::shared_ptr<detail::ChannelState> channel = it->second;
    // The number ties the deadline and the authorisation to this attempt. If it is 1 here, a
    // confirmation raises it to 2, and the deadline still carrying 1 then does nothing.
    const quint64 attempt = ++channel->attempt;
    const std::weak_ptr<detail::ChannelState> weak = channel;
    // An authorisation that hangs, or a subscription the service never confirms, is given up.
    QTimer::singleShot(options_.handshakeTimeout, this,
                       [this, weak, attempt] { subscriptionFailed(weak, attempt); });
    // The coroutine is static and takes its arguments by value, because the client may be
    // destroyed while the request runs; the QPointer tells it so.
    kit::detach(
        authoriseAndSubscribe(QPointer<RealtimeClient>(this), api_, *socketId_, weak, attempt));
}

QCoro::Task<> RealtimeClient::authoriseAndSubscribe(QPointer<RealtimeClient> self,
                                                    std::shared_ptr<ApiClient> api,
                                                    QString socketId,
                                                    std::weak_ptr<detail::ChannelState> channel,
                                                    quint64 attempt) {
    const std::shared_ptr<detail::ChannelState> held = channel.lock();
    if (!held)
        co_return;
    const QString wire = wireName(held->name);
    const QString path = QStringLiteral("/broadcasting/auth");
    const Json body = authBody(socketId, wire);
    std::optional<QString> auth;
    try {
        const Json answer = co_await api->post(path, body);
        auth = realtimeAuthOf(answer);
    } catch (...) {
        // A failed request and an answer without a usable authorisation end alike, with auth
        // empty, and are retried below.
        auth.reset();
    }
    if (!self)
        co_return;
    // The socket may have been replaced, or the channel left, while the request ran.
    const auto live = channel.lock();
    // An authorisation is bound to the socket id it was requested for, so it is dropped if the
    // socket changed, as it is when nobody listens or a newer attempt has begun.
    if (self->disposed_ || self->socketId_ != socketId || !live || live->listeners.empty() ||
        !self->current(live, attempt))
        co_return;
    if (!auth) {
        self->subscriptionFailed(channel, attempt);
        co_return;
    }
    self->send(subscribeMessage(*auth, wire));
}

bool RealtimeClient::current(const std::shared_ptr<detail::ChannelState>& channel,
                             quint64 attempt) const {
    // True while the attempt is the latest one and the map still holds this very state, not a
    // successor of the same name.
    if (!channel || channel->attempt != attempt)
        return false;
    const auto it = channels_.find(channel->name);
    return it != channels_.end() && it->second == channel;
}

void RealtimeClient::subscriptionFailed(const std::weak_ptr<detail::ChannelState>& weak,
                                        quint64 attempt) {
    const auto channel = weak.lock();
    // Without a socket id no retry is planned, since the next established step subscribes the
    // channels again.
    if (disposed_ || !socketId_ || !current(channel, attempt) || channel->subscribed)
        return;
    // Later steps of this attempt (its deadline, a late answer) find it over.
    const quint64 retry = ++channel->attempt;
    ++channel->failures;
    // The wait grows with consecutive failures: the third waits three delays, the tenth and later
    // ones ten. A confirmation resets the count.
    QTimer::singleShot(options_.reconnectDelay * std::min(channel->failures, 10), this,
                       [this, weak, retry] {
                           const auto again = weak.lock();
                           if (current(again, retry) && !again->subscribed)
                               subscribe(again->name);
                       });
}

void RealtimeClient::subscriptionConfirmed(const QString& wireChannel) {
    if (!wireChannel.startsWith(kPrivateChannelPrefix))
        return;
    // channels_ is keyed by the callers' names, so the wire prefix is cut off before the lookup.
    const auto it = channels_.find(wireChannel.mid(kPrivateChannelPrefix.size()));
    if (it == channels_.end() || it->second->subscribed)
        return;
    it->second->subscribed = true;
    it->second->failures = 0;
    ++it->second->attempt; // its deadline is over
}

void RealtimeClient::unsubscribe(const QString& name) {
    send(Json{{"event", "pusher:unsubscribe"}, {"data", Json{{"channel", toStd(wireName(name))}}}});
}

// A deliberate close, unlike socketGone(), plans no reconnect. The socket's signals are
// disconnected before close(), so its end is not taken for a loss, and deleteLater() keeps it
// valid for a signal handler of its own that may be running.
void RealtimeClient::closeSocket() {
    reconnectTimer_.stop();
    activityTimer_.stop();
    pongTimer_.stop();
    handshakeTimer_.stop();
    QWebSocket* socket = socket_;
    socket_ = nullptr;
    setSocketId(std::nullopt);
    if (socket) {
        disconnect(socket, nullptr, this, nullptr);
        socket->close();
        socket->deleteLater();
    }
}

void RealtimeClient::send(const Json& message) {
    // Messages are dropped, not queued, while the socket is not connected; subscriptions are made
    // anew after the next handshake.
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    socket_->sendTextMessage(QString::fromUtf8(dumpJson(message)));
}

void RealtimeClient::received(QWebSocket* socket, const QString& text) {
    if (socket != socket_ || disposed_)
        return;
    // Any message proves the connection alive, not just a pong, so the wait for one ends and the
    // silence is measured afresh.
    pongTimer_.stop();
    restartActivityTimer();
    RealtimeStep step = realtimeStepOf(text.toUtf8());
    switch (step.kind) {
    case RealtimeStep::Kind::none:
        return;
    case RealtimeStep::Kind::established: {
        handshakeTimer_.stop();
        if (step.activitySeconds)
            activityTimer_.setInterval(std::chrono::seconds(*step.activitySeconds));
        reconnectAttempts_ = 0;
        // The id must be set before the timer restarts and the channels subscribe, since both do
        // nothing without it.
        setSocketId(step.socketId);
        restartActivityTimer();
        // Names are copied first, so that whatever subscribing sets off cannot disturb the walk
        // over channels_.
        std::vector<QString> names;
        for (const auto& [name, channel] : channels_)
            if (!channel->listeners.empty())
                names.push_back(name);
        for (const QString& name : names)
            subscribe(name);
        return;
    }
    case RealtimeStep::Kind::ping:
        send(Json{{"event", "pusher:pong"}, {"data", Json::object()}});
        return;
    case RealtimeStep::Kind::subscribed:
        subscriptionConfirmed(wireName(step.channel));
        return;
    case RealtimeStep::Kind::refused:
        // A refusal carries no attempt number, so it is counted against the channel's latest
        // attempt.
        if (const auto it = channels_.find(step.channel); it != channels_.end())
            subscriptionFailed(it->second, it->second->attempt);
        return;
    case RealtimeStep::Kind::event: {
        const auto it = channels_.find(step.channel);
        if (it == channels_.end())
            return;
        const auto channel = it->second; // kept while its listeners run
        channel->deliver(RealtimeEvent{step.event, step.channel, std::move(step.data)});
        return;
    }
    }
}

void RealtimeClient::socketGone(QWebSocket* socket) {
    // Error, disconnect and timeout can all report the same loss; clearing socket_ below makes the
    // first report count and the rest return here.
    if (!socket || socket != socket_)
        return;
    socket_ = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    activityTimer_.stop();
    pongTimer_.stop();
    handshakeTimer_.stop();
    setSocketId(std::nullopt);
    scheduleReconnect();
}

void RealtimeClient::setSocketId(std::optional<QString> id) {
    const bool was = isConnected();
    if (id != socketId_) {
        // Subscriptions belong to one socket: every channel starts over on the next.
        for (auto& [name, channel] : channels_) {
            channel->subscribed = false;
            // Raising the number also outdates the deadlines, retries and authorisations still
            // pending from the old socket.
            ++channel->attempt;
        }
    }
    socketId_ = std::move(id);
    // Emitted after the new id is stored, so receivers see the current state, and just when the
    // connected state flips.
    if (was != isConnected())
        Q_EMIT connectionChanged(isConnected());
}

void RealtimeClient::scheduleReconnect() {
    if (disposed_ || channels_.empty())
        return;
    // Waits a little longer after each failed attempt, up to ten delays.
    ++reconnectAttempts_;
    // With a delay of 2 seconds, the third attempt in a row waits 6 and the tenth and later ones
    // 20; an established connection resets the count.
    reconnectTimer_.start(options_.reconnectDelay * std::min(reconnectAttempts_, 10));
}

void RealtimeClient::restartActivityTimer() {
    // Before the handshake there is nothing to ping; handshakeTimer_ guards that phase.
    if (socketId_)
        activityTimer_.start();
}

} // namespace zuvo
