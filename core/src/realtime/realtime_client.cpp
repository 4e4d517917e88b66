#include "core/src/realtime/realtime_client.h"

#include "core/src/api/api_client.h"
#include "core/src/json/record_reader.h"
#include "core/src/zuvo_config.h"
#include "kit/async/detach.h"

#include <QCoro/QCoroTask>

#include <QtCore/QUrl>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <vector>

#ifndef ZUVO_REALTIME_ENABLED
#define ZUVO_REALTIME_ENABLED 0
#endif
#ifndef ZUVO_REALTIME_APP_KEY
#define ZUVO_REALTIME_APP_KEY ""
#endif

namespace zuvo {

namespace {

constexpr QStringView privatePrefix = u"private-";

// The wire name of a caller's channel: every channel is private.
QString wireName(const QString& name) {
    return privatePrefix.toString() + name;
}

// Pusher Channels' own events; never handed to listeners.
bool isProtocolEvent(const QString& event) {
    return event.startsWith(u"pusher:") || event.startsWith(u"pusher_internal:");
}

// Pusher sends data as JSON text inside the message; anything else is kept as it came.
Json dataOf(const Json& message) {
    const Json* data = field(message, "data");
    if (!data)
        return Json();
    if (data->is_string()) {
        if (std::optional<Json> parsed =
                parseJson(QByteArrayView(data->get_ref<const std::string&>())))
            return std::move(*parsed);
    }
    return *data;
}

// Built outside the coroutines: GCC 12 miscompiles braced JSON lists inside them.
Json authBody(const QString& socketId, const QString& channel) {
    return Json{{"socket_id", toStd(socketId)}, {"channel_name", toStd(channel)}};
}

Json subscribeMessage(const QString& auth, const QString& channel) {
    return Json{{"event", "pusher:subscribe"},
                {"data", Json{{"auth", toStd(auth)}, {"channel", toStd(channel)}}}};
}

std::optional<QString> textAt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get_ref<const std::string&>());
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
    activityTimer_.setInterval(std::chrono::seconds(120));
    connect(&activityTimer_, &QTimer::timeout, this, [this] {
        send(Json{{"event", "pusher:ping"}, {"data", Json::object()}});
        pongTimer_.start();
    });
    pongTimer_.setSingleShot(true);
    pongTimer_.setInterval(options_.pongTimeout);
    connect(&pongTimer_, &QTimer::timeout, this, [this] {
        // Silent for too long: the connection is dead even if the socket does not know it yet.
        if (QWebSocket* socket = socket_) {
            socket->abort();
            socketGone(socket);
        }
    });
}

RealtimeClient::~RealtimeClient() {
    blockSignals(true);
    dispose();
}

RealtimeStream RealtimeClient::channel(const QString& name) {
    if (!options_.enabled || disposed_) {
        auto ended = std::make_shared<detail::ChannelState>();
        ended->name = name;
        ended->closed = true;
        return RealtimeStream(std::move(ended));
    }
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
    disposed_ = true;
    closeSocket();
    auto channels = std::move(channels_);
    channels_.clear();
    for (auto& [name, channel] : channels)
        channel->close();
}

void RealtimeClient::firstListener(const QString& name) {
    ensureConnected();
    if (socketId_)
        subscribe(name);
}

void RealtimeClient::lastListenerGone(const std::shared_ptr<detail::ChannelState>& channel) {
    const auto it = channels_.find(channel->name);
    if (it == channels_.end() || it->second != channel)
        return;
    if (socketId_)
        unsubscribe(channel->name);
    channels_.erase(it);
    channel->close();
    if (channels_.empty())
        closeSocket();
}

void RealtimeClient::ensureConnected() {
    if (!options_.enabled || disposed_ || socket_ || channels_.empty())
        return;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket_ = socket;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { received(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { socketGone(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] {
                if (socket->state() == QAbstractSocket::UnconnectedState)
                    socketGone(socket);
            });
    socket->open(QUrl(options_.url + QStringLiteral("/app/") + options_.appKey +
                      QStringLiteral("?protocol=7&client=zuvo-lab&version=0.1")));
}

void RealtimeClient::subscribe(const QString& name) {
    if (!socketId_ || disposed_)
        return;
    // A failed authorisation leaves the channel without events.
    kit::detach(authoriseAndSubscribe(QPointer<RealtimeClient>(this), api_, *socketId_, name));
}

QCoro::Task<> RealtimeClient::authoriseAndSubscribe(QPointer<RealtimeClient> self,
                                                    std::shared_ptr<ApiClient> api,
                                                    QString socketId, QString name) {
    const Json answer = co_await api->post(QStringLiteral("/broadcasting/auth"),
                                           authBody(socketId, wireName(name)));
    if (!self)
        co_return;
    const std::optional<QString> auth = textAt(answer, "auth");
    // The socket may have been replaced, or the channel left, while the request ran.
    const auto it = self->channels_.find(name);
    if (!auth || self->disposed_ || self->socketId_ != socketId || it == self->channels_.end() ||
        it->second->listeners.empty())
        co_return;
    self->send(subscribeMessage(*auth, wireName(name)));
}

void RealtimeClient::unsubscribe(const QString& name) {
    send(Json{{"event", "pusher:unsubscribe"}, {"data", Json{{"channel", toStd(wireName(name))}}}});
}

void RealtimeClient::closeSocket() {
    reconnectTimer_.stop();
    activityTimer_.stop();
    pongTimer_.stop();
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
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    socket_->sendTextMessage(QString::fromUtf8(dumpJson(message)));
}

void RealtimeClient::received(QWebSocket* socket, const QString& text) {
    if (socket != socket_ || disposed_)
        return;
    pongTimer_.stop();
    restartActivityTimer();
    const std::optional<Json> message = parseJson(text.toUtf8());
    if (!message || !message->is_object())
        return;
    const QString event = textAt(*message, "event").value_or(QString());
    if (event == u"pusher:connection_established") {
        const Json data = dataOf(*message);
        const std::optional<QString> id = textAt(data, "socket_id");
        if (!id)
            return;
        if (const std::optional<qint64> seconds = lenientInt(data, "activity_timeout"))
            activityTimer_.setInterval(std::chrono::seconds(std::clamp<qint64>(*seconds, 1, 120)));
        reconnectAttempts_ = 0;
        setSocketId(*id);
        restartActivityTimer();
        std::vector<QString> names;
        for (const auto& [name, channel] : channels_)
            if (!channel->listeners.empty())
                names.push_back(name);
        for (const QString& name : names)
            subscribe(name);
        return;
    }
    if (event == u"pusher:ping") {
        send(Json{{"event", "pusher:pong"}, {"data", Json::object()}});
        return;
    }
    if (isProtocolEvent(event))
        return;
    const QString wireChannel = textAt(*message, "channel").value_or(QString());
    if (!wireChannel.startsWith(privatePrefix))
        return;
    const QString name = wireChannel.mid(privatePrefix.size());
    const auto it = channels_.find(name);
    if (it == channels_.end())
        return;
    const auto channel = it->second; // kept while its listeners run
    channel->deliver(RealtimeEvent{event, name, dataOf(*message)});
}

void RealtimeClient::socketGone(QWebSocket* socket) {
    if (!socket || socket != socket_)
        return;
    socket_ = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    activityTimer_.stop();
    pongTimer_.stop();
    setSocketId(std::nullopt);
    scheduleReconnect();
}

void RealtimeClient::setSocketId(std::optional<QString> id) {
    const bool was = isConnected();
    socketId_ = std::move(id);
    if (was != isConnected())
        Q_EMIT connectionChanged(isConnected());
}

void RealtimeClient::scheduleReconnect() {
    if (disposed_ || channels_.empty())
        return;
    // Waits a little longer after each failed attempt, up to ten delays.
    ++reconnectAttempts_;
    reconnectTimer_.start(options_.reconnectDelay * std::min(reconnectAttempts_, 10));
}

void RealtimeClient::restartActivityTimer() {
    if (socketId_)
        activityTimer_.start();
}

} // namespace zuvo
