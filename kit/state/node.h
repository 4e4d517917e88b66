#pragma once

// Internals of the provider container: one node per built provider or family member, the
// dependency graph between them and the queue that delivers changes. Use the types of
// provider_container.h instead.

#include "kit/state/override.h"
#include "kit/state/subscription.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kit {

class ProviderContainer;
class Ref;

namespace detail {

class Graph;

enum class Freshness {
    Clean, // value is current
    Check, // a provider it depends on, further up, may have changed
    Dirty, // must be rebuilt before it is read
};

enum class BuildReason {
    First,
    Refresh, // invalidated
    Reload,  // something it watches changed
};

// Equal values do not notify; types without operator== always count as changed.
template <class T> bool sameValue(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

class ListenerBase {
public:
    virtual ~ListenerBase();
    void close();

    bool active = true;
    bool hasContext = false;
    QPointer<QObject> context;
    QMetaObject::Connection contextConnection;
    std::weak_ptr<NodeBase> node;
    // Runs when the node is disposed while this listener is still active.
    std::function<void()> onEnded;
};

template <class V> class Listener final : public ListenerBase {
public:
    std::function<void(const V&)> callback;
};

class NodeBase : public std::enable_shared_from_this<NodeBase> {
public:
    virtual ~NodeBase();

    bool observed() const { return !listeners.empty() || !dependents.empty(); }

    // Builds the value again (or the first time) from the node's builder.
    virtual void rebuild(BuildReason reason) = 0;
    // Calls the active listeners with the current value.
    virtual void deliver() = 0;
    // Drops the value and whatever the node owns; the node is disposed.
    virtual void release() {}

    Graph* graph = nullptr;
    Target target;
    bool autoDispose = false;
    std::uint64_t order = 0;   // when the first build ended; disposal runs newest first
    std::uint64_t buildId = 0; // one per build; an async load belongs to one build
    Freshness freshness = Freshness::Dirty;
    BuildReason pendingReason = BuildReason::First;
    bool built = false;
    bool building = false;
    bool disposed = false;
    bool disposalScheduled = false;
    bool notifyQueued = false;
    std::vector<NodeBase*> dependencies; // what the current build watches
    std::vector<NodeBase*> dependents;   // the nodes whose current build watches this one
    std::vector<std::shared_ptr<ListenerBase>> listeners;
    std::vector<std::function<void()>> disposers; // registered by the current build
    std::shared_ptr<Ref> ref;                     // the current build's ref

protected:
    // Ends the previous build (its onDispose callbacks and dependencies) and opens a new one.
    void beginBuild();
    void endBuild();
    // Calls the active listeners; an exception of a listener is kept for the caller of the
    // operation that caused the change, after every listener has run.
    template <class V> void deliverTo(const V& value);
};

template <class V> class ValueNode : public NodeBase {
public:
    using ValueType = V;
    // The value to read; rethrows the error of a failed build where the kind keeps one.
    virtual const V& current() const = 0;
    // False while a failed build left nothing to hand to listeners.
    virtual bool hasCurrent() const { return true; }

    // Listeners get a copy: one of them may rebuild the node while the others still run.
    void deliver() override {
        if (!hasCurrent())
            return;
        const V snapshot = current();
        deliverTo(snapshot);
    }
};

// The state shared by one container and its nodes. Kept by shared_ptr so that an operation
// running when the container is destroyed (from a listener) unwinds over live memory.
class Graph : public std::enable_shared_from_this<Graph> {
public:
    Graph(ProviderContainer* owner, std::vector<Override> overrides);
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Runs one operation; changes it causes are delivered when the outermost operation ends.
    template <class F> void run(F&& operation);

    // The node of p, built if absent and brought up to date.
    template <class P> std::shared_ptr<typename P::NodeType> obtain(const P& p);
    // The value of p after the operation and its notifications, as a reader sees it.
    template <class P>
    const typename P::NodeType::ValueType& value(const P& p, NodeBase* dependent);

    // The notifier object of a notifier provider.
    template <class P> typename P::NodeType::NotifierType& notifierOf(const P& p);
    template <class P, class F>
    Subscription listen(const P& p, QObject* context, F&& callback, bool fireImmediately);

    std::shared_ptr<NodeBase> find(const Target& target) const;
    std::vector<std::shared_ptr<NodeBase>> members(const void* origin) const;

    void ensureFresh(NodeBase& node);
    void changed(NodeBase& node);
    void invalidate(NodeBase& node);
    void addDependency(NodeBase& dependent, NodeBase& dependency);
    void clearDependencies(NodeBase& node);
    void addListener(NodeBase& node, const std::shared_ptr<ListenerBase>& listener,
                     QObject* context);
    void removeListener(NodeBase& node, const ListenerBase* listener);
    void scheduleDisposalCheck(NodeBase& node);
    void keepListenerError(std::exception_ptr error);
    std::uint64_t nextOrder();
    void disposeAll();

    ProviderContainer* owner = nullptr;
    bool closing = false; // disposal of the whole container has begun
    bool disposed = false;

private:
    struct Pending {
        enum Kind { Notify, Rebuild } kind;
        std::weak_ptr<NodeBase> node;
    };

    const Override* overrideFor(const Target& target) const;
    void insert(const std::shared_ptr<NodeBase>& node);
    void buildFirst(NodeBase& node);
    void markDirty(NodeBase& node, BuildReason reason);
    void markCheck(NodeBase& node);
    void queueRebuild(NodeBase& node);
    void leave();
    void flush();
    void checkDisposal(const std::weak_ptr<NodeBase>& weak);
    void disposeCascade(NodeBase& node);
    // Disposes one node and returns the nodes it depended on.
    std::vector<std::shared_ptr<NodeBase>> disposeNode(NodeBase& node);

    std::vector<Override> overrides_;
    std::unordered_map<const void*, std::vector<std::shared_ptr<NodeBase>>> slots_;
    std::deque<Pending> queue_;
    int depth_ = 0;
    bool flushing_ = false;
    std::uint64_t nextOrder_ = 1;
    std::exception_ptr listenerError_;
};

template <class V> void NodeBase::deliverTo(const V& value) {
    const auto copy = listeners;
    for (const auto& listener : copy) {
        if (disposed)
            return;
        if (!listener->active || (listener->hasContext && !listener->context))
            continue;
        try {
            static_cast<Listener<V>&>(*listener).callback(value);
        } catch (...) {
            if (!disposed)
                graph->keepListenerError(std::current_exception());
        }
    }
}

template <class F> void Graph::run(F&& operation) {
    const auto keep = shared_from_this();
    ++depth_;
    try {
        operation();
    } catch (...) {
        listenerError_ = nullptr; // the operation's own failure is the one to report
        leave();
        listenerError_ = nullptr;
        throw;
    }
    leave();
    if (depth_ == 0 && !flushing_ && listenerError_)
        std::rethrow_exception(std::exchange(listenerError_, nullptr));
}

template <class P> std::shared_ptr<typename P::NodeType> Graph::obtain(const P& p) {
    using Node = typename P::NodeType;
    const Target target = p.target();
    if (auto found = find(target)) {
        ensureFresh(*found);
        return std::static_pointer_cast<Node>(found);
    }
    if (closing)
        throw std::logic_error("kit::ProviderContainer: read after dispose");
    const Override* replaced = overrideFor(target);
    std::shared_ptr<NodeBase> made = replaced ? replaced->make(target) : p.makeNode(target);
    made->target = target;
    made->autoDispose = p.autoDispose();
    insert(made);
    buildFirst(*made);
    return std::static_pointer_cast<Node>(made);
}

template <class P>
const typename P::NodeType::ValueType& Graph::value(const P& p, NodeBase* dependent) {
    std::shared_ptr<typename P::NodeType> node;
    run([&] {
        node = obtain(p);
        if (node->building)
            throw std::logic_error("kit::ProviderContainer: a provider depends on itself");
        if (dependent)
            addDependency(*dependent, *node);
    });
    if (node->disposed)
        throw std::logic_error("kit::ProviderContainer: provider disposed while being read");
    return node->current();
}

template <class P> typename P::NodeType::NotifierType& Graph::notifierOf(const P& p) {
    std::shared_ptr<typename P::NodeType> node;
    run([&] { node = obtain(p); });
    return node->notifier();
}

template <class P, class F>
Subscription Graph::listen(const P& p, QObject* context, F&& callback, bool fireImmediately) {
    using V = typename P::NodeType::ValueType;
    auto listener = std::make_shared<Listener<V>>();
    if constexpr (std::is_invocable_v<F&, const V&>) {
        listener->callback = std::forward<F>(callback);
    } else {
        static_assert(std::is_invocable_v<F&>, "a listener takes the value, or nothing");
        listener->callback = [f = std::forward<F>(callback)](const V&) mutable { f(); };
    }
    std::shared_ptr<typename P::NodeType> node;
    run([&] {
        node = obtain(p);
        addListener(*node, listener, context);
    });
    Subscription subscription{std::weak_ptr<ListenerBase>(listener)};
    if (fireImmediately && !node->disposed && node->hasCurrent()) {
        const V snapshot = node->current();
        listener->callback(snapshot);
    }
    return subscription;
}

} // namespace detail
} // namespace kit
