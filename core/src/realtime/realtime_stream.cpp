/*
 * Fans the events of one channel out to its listeners and ties each listener to a handle and, when
 * given, a context object. listen() stores the callbacks in the shared ChannelState under a fresh
 * id; the handle holds that id and a weak reference, so it does not keep the channel alive. The
 * first listener added and the last one cancelled are reported to the owning client. Callbacks may
 * cancel or close while they run, so the loops work on copied ids or a moved-out map.
 */
#include "core/src/realtime/realtime_stream.h"

#include "core/src/realtime/realtime_client.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <vector>

namespace zuvo {

namespace detail {

void ChannelState::deliver(const RealtimeEvent& event) {
    // With listeners 1, 2 and 3, if 1 cancels 2 then the lookup for 2 misses and 3 still gets the
    // event. A listener added by a callback is not among these ids and waits for the next event.
    std::vector<quint64> ids;
    ids.reserve(listeners.size());
    for (const auto& [id, listener] : listeners)
        ids.push_back(id);
    for (const quint64 id : ids) {
        const auto it = listeners.find(id);
        if (it == listeners.end() || closed)
            continue;
        // A copy: the callback may cancel its own listener.
        const auto onEvent = it->second.onEvent;
        if (onEvent && it->second.reachable())
            onEvent(event);
    }
}

void ChannelState::close() {
    if (closed)
        return;
    // Set before any onDone runs, so a nested close() returns at once and a cancel() from a
    // callback does not report a last listener gone.
    closed = true;
    auto ended = std::move(listeners);
    listeners.clear();
    for (auto& [id, listener] : ended) {
        QObject::disconnect(listener.contextGone);
        if (listener.onDone && listener.reachable())
            listener.onDone();
    }
}

} // namespace detail

RealtimeSubscription::RealtimeSubscription(RealtimeSubscription&& other) noexcept
    : channel_(std::move(other.channel_)), id_(other.id_) {
    other.channel_.reset();
}

RealtimeSubscription& RealtimeSubscription::operator=(RealtimeSubscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far ends first, otherwise it would stay registered with no handle
        // to cancel it.
        cancel();
        channel_ = std::move(other.channel_);
        id_ = other.id_;
        other.channel_.reset();
    }
    return *this;
}

RealtimeSubscription::~RealtimeSubscription() {
    cancel();
}

void RealtimeSubscription::cancel() {
    const auto channel = channel_.lock();
    channel_.reset();
    if (!channel)
        return;
    const auto it = channel->listeners.find(id_);
    if (it == channel->listeners.end())
        return;
    QObject::disconnect(it->second.contextGone);
    channel->listeners.erase(it);
    if (channel->listeners.empty() && !channel->closed && channel->owner)
        channel->owner->lastListenerGone(channel);
}

bool RealtimeSubscription::active() const {
    const auto channel = channel_.lock();
    return channel && channel->listeners.count(id_) > 0;
}

bool RealtimeSubscription::isLive() const {
    const auto channel = channel_.lock();
    return channel && channel->subscribed && channel->listeners.count(id_) > 0;
}

RealtimeSubscription RealtimeStream::listen(QObject* context,
                                            std::function<void(const RealtimeEvent&)> onEvent,
                                            std::function<void()> onDone) const {
    const auto channel = channel_;
    if (channel->closed) {
        // Ends at once, but never inside the caller's own call.
        if (onDone) {
            // A null guard alone could mean no context was given or that it has since been
            // destroyed; only the second must suppress onDone.
            const bool hasContext = context != nullptr;
            const QPointer<QObject> guard(context);
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [guard, hasContext, onDone = std::move(onDone)] {
                                   if (!hasContext || guard)
                                       onDone();
                               });
        }
        return {};
    }
    const quint64 id = channel->nextId++;
    detail::ChannelState::Listener listener{
        context, context != nullptr, std::move(onEvent), std::move(onDone), {}};
    if (context) {
        // Weak, so that a long-lived context does not keep the channel's state alive through this
        // connection.
        const std::weak_ptr<detail::ChannelState> weak = channel;
        listener.contextGone = QObject::connect(
            context, &QObject::destroyed, [weak, id] { RealtimeSubscription(weak, id).cancel(); });
    }
    const bool first = channel->listeners.empty();
    channel->listeners.emplace(id, std::move(listener));
    // The listener is already in the map when the client is told, so the client finds the channel
    // in use.
    if (first && channel->owner)
        channel->owner->firstListener(channel->name);
    return RealtimeSubscription(channel, id);
}

} // namespace zuvo
