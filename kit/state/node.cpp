/*
 * Keeps the graph of built nodes current by pushing marks and pulling values. A change queues a
 * notification, marks direct dependents Dirty and those further down Check, and ensureFresh()
 * later settles each mark by rebuilding or clearing it. Queued work drains in flush() when the
 * outermost operation leaves, so changes belong inside Graph::run(). Auto-dispose nodes without
 * observers are checked on a later event loop turn, and their disposal cascades to dependencies.
 * The slots hold nodes by shared_ptr, while edges are raw pointers that must be kept in step on
 * both sides.
 */
#include "kit/state/node.h"

#include "kit/state/provider_container.h"
#include "kit/state/ref.h"

#include <algorithm>

namespace kit::detail {

namespace {

template <class T> void eraseOne(std::vector<T>& items, const T& item) {
    const auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
}

// Runs the callbacks last registered first. The list is emptied beforehand, so a callback that
// touches it cannot disturb the loop.
void runDisposers(std::vector<std::function<void()>>& disposers) {
    auto pending = std::move(disposers);
    disposers.clear();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // A failing clean-up must not stop the others, nor a rebuild or a disposal.
        }
    }
}

} // namespace

ListenerBase::~ListenerBase() {
    QObject::disconnect(contextConnection);
}

void ListenerBase::close() {
    if (!active)
        return;
    // Cleared before removal, because deliverTo() walks a copy of the list and relies on this flag
    // to skip a listener closed midway.
    active = false;
    QObject::disconnect(contextConnection);
    if (const auto owner = node.lock(); owner && !owner->disposed)
        owner->graph->removeListener(*owner, this);
}

NodeBase::~NodeBase() = default;

void NodeBase::beginBuild() {
    runDisposers(disposers);
    graph->clearDependencies(*this);
    ++buildId;
    ref = std::shared_ptr<Ref>(new Ref(weak_from_this(), buildId));
    // Set before the builder runs: a dependency that changes during the build marks the node Dirty
    // again, and endBuild() leaves that mark alone.
    freshness = Freshness::Clean;
    building = true;
}

void NodeBase::endBuild() {
    building = false;
    // Only the first build sets the order. When A's first build reads a new B, B ends first and
    // gets 1, A gets 2, so A is disposed before B.
    if (!built) {
        built = true;
        order = graph->nextOrder();
    }
}

Graph::Graph(ProviderContainer* container, std::vector<Override> overrides)
    : owner(container), overrides_(std::move(overrides)) {}

Graph::~Graph() = default;

std::shared_ptr<NodeBase> Graph::find(const Target& target) const {
    const auto slot = slots_.find(target.origin);
    if (slot == slots_.end())
        return nullptr;
    for (const auto& node : slot->second) {
        if (node->target.matches(target))
            return node;
    }
    return nullptr;
}

std::vector<std::shared_ptr<NodeBase>> Graph::members(const void* origin) const {
    const auto slot = slots_.find(origin);
    return slot == slots_.end() ? std::vector<std::shared_ptr<NodeBase>>{} : slot->second;
}

const Override* Graph::overrideFor(const Target& target) const {
    for (const auto& o : overrides_) {
        if (o.target().matches(target))
            return &o;
    }
    if (target.key) {
        for (const auto& o : overrides_) {
            if (o.target().origin == target.origin && !o.target().key)
                return &o;
        }
    }
    return nullptr;
}

// Called before the first build, so a provider that reads itself finds this node still building,
// and value() throws instead of recursing.
void Graph::insert(const std::shared_ptr<NodeBase>& node) {
    node->graph = this;
    slots_[node->target.origin].push_back(node);
}

void Graph::buildFirst(NodeBase& node) {
    node.rebuild(BuildReason::First);
    // Read without a listener: dropped at the next turn of the event loop unless watched.
    scheduleDisposalCheck(node);
}

std::uint64_t Graph::nextOrder() {
    return nextOrder_++;
}

void Graph::ensureFresh(NodeBase& node) {
    if (node.disposed || node.building || closing || node.freshness == Freshness::Clean)
        return;
    // With A watched by B and B by C, a change of A leaves B Dirty and C Check. C first freshens
    // B: if that rebuild reports a change, C turns Dirty and rebuilds too, otherwise C goes back
    // to Clean with its value kept.
    if (node.freshness == Freshness::Check) {
        std::vector<std::shared_ptr<NodeBase>> dependencies;
        for (NodeBase* d : node.dependencies)
            dependencies.push_back(d->shared_from_this());
        for (const auto& d : dependencies) {
            ensureFresh(*d);
            if (node.freshness != Freshness::Check)
                break;
        }
        if (node.freshness == Freshness::Check)
            node.freshness = Freshness::Clean;
    }
    if (node.freshness == Freshness::Dirty && !node.disposed && !closing) {
        const auto keep = node.shared_from_this();
        node.rebuild(node.pendingReason);
    }
}

void Graph::changed(NodeBase& node) {
    if (node.disposed || closing)
        return;
    // Several changes before delivery collapse into one notification, which hands out the value
    // current by then.
    if (!node.notifyQueued) {
        node.notifyQueued = true;
        queue_.push_back({Pending::Notify, node.weak_from_this()});
    }
    const auto dependents = node.dependents;
    for (NodeBase* d : dependents)
        markDirty(*d, BuildReason::Reload);
}

void Graph::markDirty(NodeBase& node, BuildReason reason) {
    if (node.disposed)
        return;
    // A reload (something watched changed) wins over a refresh when both are pending.
    if (node.freshness != Freshness::Dirty || reason == BuildReason::Reload)
        node.pendingReason = reason;
    node.freshness = Freshness::Dirty;
    for (NodeBase* d : node.dependents)
        markCheck(*d);
    // Nobody sees an unobserved node: it rebuilds when it is read next.
    if (node.observed())
        queueRebuild(node);
}

// Stops at a node already Check or Dirty, whose dependents were marked earlier. Nothing is queued
// here: if a node above does change, changed() marks this one Dirty and queues it when observed.
void Graph::markCheck(NodeBase& node) {
    if (node.freshness != Freshness::Clean)
        return;
    node.freshness = Freshness::Check;
    for (NodeBase* d : node.dependents)
        markCheck(*d);
}

void Graph::queueRebuild(NodeBase& node) {
    queue_.push_back({Pending::Rebuild, node.weak_from_this()});
}

void Graph::invalidate(NodeBase& node) {
    if (node.disposed || closing)
        return;
    markDirty(node, BuildReason::Refresh);
    scheduleDisposalCheck(node);
}

void Graph::addDependency(NodeBase& dependent, NodeBase& dependency) {
    // One edge per pair, however often a build reads the dependency; eraseOne() removes a single
    // entry and relies on this.
    if (std::find(dependent.dependencies.begin(), dependent.dependencies.end(), &dependency) !=
        dependent.dependencies.end())
        return;
    dependent.dependencies.push_back(&dependency);
    dependency.dependents.push_back(&dependent);
}

void Graph::clearDependencies(NodeBase& node) {
    const auto dependencies = std::move(node.dependencies);
    node.dependencies.clear();
    for (NodeBase* d : dependencies) {
        eraseOne(d->dependents, &node);
        // Deferred, so a dependency that the next build watches again is observed by the time of
        // the check and survives.
        scheduleDisposalCheck(*d);
    }
}

void Graph::addListener(NodeBase& node, const std::shared_ptr<ListenerBase>& listener,
                        QObject* context) {
    listener->node = node.weak_from_this();
    if (context) {
        // Tells a listener without a context from one whose context died, as the QPointer is null
        // in both cases.
        listener->hasContext = true;
        listener->context = context;
        const std::weak_ptr<ListenerBase> weak = listener;
        listener->contextConnection = QObject::connect(context, &QObject::destroyed, owner, [weak] {
            if (const auto l = weak.lock())
                l->close();
        });
    }
    node.listeners.push_back(listener);
}

void Graph::removeListener(NodeBase& node, const ListenerBase* listener) {
    const auto it = std::find_if(node.listeners.begin(), node.listeners.end(),
                                 [listener](const auto& l) { return l.get() == listener; });
    if (it != node.listeners.end())
        node.listeners.erase(it);
    scheduleDisposalCheck(node);
}

void Graph::scheduleDisposalCheck(NodeBase& node) {
    if (!node.autoDispose || node.disposed || closing || node.disposalScheduled ||
        node.observed() || !owner)
        return;
    node.disposalScheduled = true;
    QMetaObject::invokeMethod(
        owner,
        [graph = weak_from_this(), weak = node.weak_from_this()] {
            if (const auto g = graph.lock())
                g->checkDisposal(weak);
        },
        Qt::QueuedConnection);
}

void Graph::checkDisposal(const std::weak_ptr<NodeBase>& weak) {
    const auto node = weak.lock();
    if (!node || node->disposed || closing)
        return;
    node->disposalScheduled = false;
    if (node->observed())
        return;
    if (depth_ > 0 || flushing_) {
        // An event loop nested in an operation (a modal dialog in a listener): not now.
        scheduleDisposalCheck(*node);
        return;
    }
    try {
        run([&] { disposeCascade(*node); });
    } catch (...) {
        // Called from the event loop: nobody to report a listener's failure to.
    }
}

// If A alone watches B and B alone watches C, dropping A drops B and then C in the same turn,
// provided both are auto-dispose and have no listeners.
void Graph::disposeCascade(NodeBase& node) {
    for (const auto& d : disposeNode(node)) {
        if (d->autoDispose && !d->disposed && !d->observed())
            disposeCascade(*d);
    }
}

std::vector<std::shared_ptr<NodeBase>> Graph::disposeNode(NodeBase& node) {
    std::vector<std::shared_ptr<NodeBase>> former;
    if (node.disposed)
        return former;
    const auto keep = node.shared_from_this();
    // Set first, so clean-ups that lead back here find a disposed node, and a second call returns
    // an empty list.
    node.disposed = true;

    if (const auto slot = slots_.find(node.target.origin); slot != slots_.end()) {
        eraseOne(slot->second, keep);
        if (slot->second.empty())
            slots_.erase(slot);
    }

    runDisposers(node.disposers);

    for (NodeBase* d : node.dependencies) {
        former.push_back(d->shared_from_this());
        eraseOne(d->dependents, &node);
    }
    node.dependencies.clear();
    for (NodeBase* d : node.dependents)
        eraseOne(d->dependencies, &node);
    node.dependents.clear();

    // Collected here and run last, once the node is detached and its value released, so a callback
    // that reads the provider meets no half-disposed node.
    std::vector<std::function<void()>> ended;
    for (const auto& l : node.listeners) {
        l->active = false;
        QObject::disconnect(l->contextConnection);
        if (l->onEnded)
            ended.push_back(std::move(l->onEnded));
    }
    node.listeners.clear();
    node.ref.reset();
    node.release();

    for (const auto& e : ended)
        e();
    return former;
}

void Graph::disposeAll() {
    if (closing)
        return;
    // From here on changes, rebuilds and disposal checks return early, and reading a provider that
    // has no node throws.
    closing = true;
    queue_.clear();
    std::vector<std::shared_ptr<NodeBase>> all;
    for (const auto& [origin, nodes] : slots_)
        all.insert(all.end(), nodes.begin(), nodes.end());
    // Newest first, and a node never before one that depends on it.
    while (!all.empty()) {
        // Order alone is not enough: a rebuild can make node 1 watch the newer node 2, and then 1
        // must go first. Each disposal removes edges, so the scan starts over.
        auto pick = all.end();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if ((*it)->dependents.empty() && (pick == all.end() || (*it)->order > (*pick)->order))
                pick = it;
        }
        if (pick == all.end())
            pick = all.begin();
        const auto node = *pick;
        all.erase(pick);
        disposeNode(*node);
    }
    slots_.clear();
    disposed = true;
}

void Graph::keepListenerError(std::exception_ptr error) {
    if (!listenerError_)
        listenerError_ = std::move(error);
}

void Graph::leave() {
    --depth_;
    if (depth_ == 0 && !flushing_)
        flush();
}

void Graph::flush() {
    const auto keep = shared_from_this();
    flushing_ = true;
    try {
        while (!queue_.empty() && !closing) {
            const Pending item = queue_.front();
            queue_.pop_front();
            const auto node = item.node.lock();
            if (!node || node->disposed)
                continue;
            if (item.kind == Pending::Notify) {
                // Cleared before delivery, so a listener that changes the node again gets a second
                // notification queued.
                node->notifyQueued = false;
                node->deliver();
            } else {
                ensureFresh(*node);
            }
        }
    } catch (...) {
        // Without the reset no later operation would flush again; items left in the queue wait for
        // the next one to end.
        flushing_ = false;
        throw;
    }
    flushing_ = false;
}

} // namespace kit::detail
