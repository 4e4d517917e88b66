#pragma once

#include "kit/state/node.h"
#include "kit/state/subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kit {

class ProviderContainer;
class Ref;
template <class T> std::function<void(T)> early(const Ref& ref);

// What a builder gets: access to other providers, and the life of its own build.
//
// A Ref belongs to one build of one provider. Once that build is replaced (the provider
// rebuilt) or the provider disposed, every call but mounted() throws std::logic_error; an
// async builder that still runs then ends with that error, which is ignored because its load
// no longer counts. Keep ref.container() rather than the Ref to reach providers later.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The value of p; when p changes, this provider is rebuilt.
    template <class P> const typename P::NodeType::ValueType& watch(const P& p);
    // The value of p, without a dependency.
    template <class P> const typename P::NodeType::ValueType& read(const P& p);
    // The notifier object of a notifier provider, without a dependency.
    template <class P> typename P::NodeType::NotifierType& notifier(const P& p);
    // Calls callback on every change of p until this build ends.
    template <class P, class F> void listen(const P& p, F&& callback, bool fireImmediately = false);

    // Runs when this build ends: before a rebuild and at disposal; the last registered first.
    void onDispose(std::function<void()> callback);
    // Marks this provider for a rebuild of the refresh kind.
    void invalidateSelf();
    // True while this build is the provider's current one.
    bool mounted() const;
    ProviderContainer& container() const;

private:
    friend class detail::NodeBase;
    template <class T> friend std::function<void(T)> early(const Ref& ref);
    Ref(std::weak_ptr<detail::NodeBase> node, std::uint64_t build)
        : node_(std::move(node)), build_(build) {}
    detail::NodeBase& self() const;

    std::weak_ptr<detail::NodeBase> node_;
    std::uint64_t build_;
};

template <class P> const typename P::NodeType::ValueType& Ref::watch(const P& p) {
    detail::NodeBase& node = self();
    return node.graph->value(p, &node);
}

template <class P> const typename P::NodeType::ValueType& Ref::read(const P& p) {
    return self().graph->value(p, nullptr);
}

template <class P> typename P::NodeType::NotifierType& Ref::notifier(const P& p) {
    return self().graph->notifierOf(p);
}

template <class P, class F> void Ref::listen(const P& p, F&& callback, bool fireImmediately) {
    auto subscription = std::make_shared<Subscription>(
        self().graph->listen(p, nullptr, std::forward<F>(callback), fireImmediately));
    onDispose([subscription] { subscription->close(); });
}

} // namespace kit
