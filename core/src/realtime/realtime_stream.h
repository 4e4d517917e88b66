#pragma once

#include "core/src/realtime/realtime_event.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

namespace zuvo {

class RealtimeClient;

namespace detail {

// The broadcast stream of one channel, shared by the client and its subscriptions.
struct ChannelState {
    struct Listener {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(const RealtimeEvent&)> onEvent;
        std::function<void()> onDone;
        QMetaObject::Connection contextGone;

        // The context, when one was given, still exists.
        bool reachable() const { return !hasContext || context; }
    };

    QString name;
    QPointer<RealtimeClient> owner; // null for a stream that was empty from the start
    std::map<quint64, Listener> listeners;
    quint64 nextId = 1;
    bool closed = false;
    // The service confirmed the subscription on the socket open now.
    bool subscribed = false;
    // Counts subscription attempts; a step of an older attempt finds it changed and stops.
    quint64 attempt = 0;
    // Attempts that failed since the last confirmed one.
    int failures = 0;

    // Delivers to every listener present now; listeners may cancel themselves meanwhile.
    void deliver(const RealtimeEvent& event);
    // Ends the stream: every listener gets onDone once and is dropped.
    void close();
};

} // namespace detail

// A listener of one channel, cancelled when this handle is destroyed or cancelled, or when the
// context given to listen() is destroyed. Move-only; a screen keeps it as a member.
class RealtimeSubscription {
public:
    RealtimeSubscription() = default;
    RealtimeSubscription(std::weak_ptr<detail::ChannelState> channel, quint64 id)
        : channel_(std::move(channel)), id_(id) {}
    RealtimeSubscription(RealtimeSubscription&& other) noexcept;
    RealtimeSubscription& operator=(RealtimeSubscription&& other) noexcept;
    RealtimeSubscription(const RealtimeSubscription&) = delete;
    RealtimeSubscription& operator=(const RealtimeSubscription&) = delete;
    ~RealtimeSubscription();

    // Stops listening; the last listener of a channel ends its subscription on the socket. Safe
    // to call more than once, also from inside a callback.
    void cancel();
    // False once cancelled, or when the stream has ended.
    bool active() const;
    // Events can arrive: the channel is subscribed on an open socket. Until then a screen
    // refreshes as it would without realtime.
    bool isLive() const;

private:
    std::weak_ptr<detail::ChannelState> channel_;
    quint64 id_ = 0;
};

// The events of one named channel. An empty stream (realtime switched off, or the client
// disposed) ends at once: each listener gets onDone from the event loop, and no event.
class RealtimeStream {
public:
    explicit RealtimeStream(std::shared_ptr<detail::ChannelState> channel)
        : channel_(std::move(channel)) {}

    // Calls onEvent for each event and onDone once when the stream ends, both only while
    // context exists. The first listener of a channel connects and subscribes.
    RealtimeSubscription listen(QObject* context, std::function<void(const RealtimeEvent&)> onEvent,
                                std::function<void()> onDone = {}) const;
    // True when the stream has ended (or never carried anything).
    bool isClosed() const { return channel_->closed; }

private:
    std::shared_ptr<detail::ChannelState> channel_;
};

} // namespace zuvo
