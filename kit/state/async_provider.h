#pragma once

#include "kit/state/async_value.h"
#include "kit/state/declaration.h"
#include "kit/state/node.h"
#include "kit/state/ref.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kit {

namespace detail {

// Resumes one coroutine waiting for a node to settle.
struct Wake {
    bool woken = false;
    std::coroutine_handle<> handle;

    void wake() {
        woken = true;
        if (const auto h = std::exchange(handle, {}))
            h.resume();
    }
};

// Holds no shared_ptr: GCC 12 mishandles the lifetime of such temporaries in a co_await.
struct WakeAwaiter {
    Wake* wake;

    bool await_ready() const noexcept { return wake->woken; }
    void await_suspend(std::coroutine_handle<> h) noexcept { wake->handle = h; }
    void await_resume() const noexcept { wake->woken = false; }
};

// A value loaded by QCoro::Task<T>(Ref&), seen as AsyncValue<T>. Each build starts one load;
// only the load of the current build may settle the value.
template <class T> class AsyncNode final : public ValueNode<AsyncValue<T>> {
public:
    using Builder = std::function<QCoro::Task<T>(Ref&)>;
    using DataType = T;

    explicit AsyncNode(std::shared_ptr<const Builder> builder) : builder_(std::move(builder)) {}

    const AsyncValue<T>& current() const override { return value_; }

    void rebuild(BuildReason reason) override {
        const bool first = !this->built;
        this->beginBuild();
        const std::uint64_t build = this->buildId;
        if (first)
            value_ = AsyncValue<T>::loading();
        else
            value_ = reason == BuildReason::Refresh ? value_.refreshing() : value_.reloading();
        std::optional<QCoro::Task<T>> task;
        std::exception_ptr error;
        try {
            task.emplace((*builder_)(*this->ref));
        } catch (...) {
            error = std::current_exception();
        }
        this->endBuild();
        if (error) {
            settle(build, std::nullopt, error);
            return;
        }
        // A load that ended at once shows no loading state in between.
        if (!first && !task->isReady())
            this->graph->changed(*this);
        // Always followed, even when disposed meanwhile: the coroutine may still use its Ref
        // and its builder, which the follower keeps alive until it ends.
        follow(this->weak_from_this(), build, this->ref, builder_, std::move(*task));
    }

    void release() override { value_ = AsyncValue<T>(); }

    // The first rows of the load of build, while it runs; a refresh keeps its earlier data.
    void showEarly(std::uint64_t build, T data) {
        if (this->disposed || build != this->buildId || !value_.isLoading() ||
            value_.isRefreshing())
            return;
        value_ = AsyncValue<T>::early(std::move(data));
        this->graph->changed(*this);
    }

    // The outcome of the load now running, or of the last one when none runs.
    static QCoro::Task<T> settled(std::shared_ptr<AsyncNode> node) {
        auto wake = std::make_shared<Wake>();
        auto listener = std::make_shared<Listener<AsyncValue<T>>>();
        listener->callback = [wake](const AsyncValue<T>& v) {
            if (!v.isLoading())
                wake->wake();
        };
        listener->onEnded = [wake] { wake->wake(); };
        Subscription subscription;
        for (;;) {
            if (node->disposed)
                throw std::runtime_error("kit::ProviderContainer: disposed before it loaded");
            if (!node->value_.isLoading()) {
                if (node->value_.hasError())
                    std::rethrow_exception(node->value_.error());
                co_return *node->value_.value();
            }
            if (!subscription.active()) {
                node->graph->addListener(*node, listener, nullptr);
                subscription = Subscription(std::weak_ptr<ListenerBase>(listener));
            }
            co_await WakeAwaiter{wake.get()};
        }
    }

private:
    void settle(std::uint64_t build, std::optional<T> data, std::exception_ptr error) {
        if (this->disposed || build != this->buildId)
            return;
        value_ = data ? AsyncValue<T>::data(std::move(*data)) : value_.failed(error);
        this->graph->changed(*this);
    }

    static QCoro::Task<> follow(std::weak_ptr<NodeBase> weak, std::uint64_t build,
                                [[maybe_unused]] std::shared_ptr<Ref> ref,
                                [[maybe_unused]] std::shared_ptr<const Builder> builder,
                                QCoro::Task<T> task) {
        std::optional<T> data;
        std::exception_ptr error;
        try {
            data.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        const auto base = weak.lock();
        if (!base || base->disposed || base->buildId != build)
            co_return;
        const auto node = std::static_pointer_cast<AsyncNode>(base);
        node->graph->run([&] { node->settle(build, std::move(data), error); });
    }

    std::shared_ptr<const Builder> builder_;
    AsyncValue<T> value_;
};

template <class T> struct AsyncKind {
    using Node = AsyncNode<T>;
    using Builder = typename Node::Builder;
    using Value = T;
    template <class Key> using FamilyBuilder = std::function<QCoro::Task<T>(Ref&, const Key&)>;
    static constexpr Lifetime defaultLifetime = Lifetime::AutoDispose;

    static std::shared_ptr<NodeBase> make(std::shared_ptr<const Builder> builder) {
        return std::make_shared<Node>(std::move(builder));
    }
    // The key lives in the member's builder, which outlives every load it starts, so a
    // coroutine builder may take it by reference.
    template <class Key>
    static Builder bind(std::shared_ptr<const FamilyBuilder<Key>> builder,
                        std::shared_ptr<const KeyHolder<Key>> key) {
        return [builder, key](Ref& ref) { return (*builder)(ref, key->key); };
    }
    static Builder ofValue(T value) {
        return [value = std::move(value)](Ref&) { return ready(value); };
    }
    // A coroutine of its own: a lambda coroutine would read its captures from a closure that
    // may be gone once it waits.
    static QCoro::Task<T> ready(T value) { co_return value; }
};

} // namespace detail

// For the load of an async provider of T, taken from its Ref before the first co_await: gives
// the value the first rows of a long answer while the load goes on (AsyncValue::isEarly).
// Ignored once that build is replaced or its load has ended, and during a refresh, whose earlier
// data stay on screen.
template <class T> std::function<void(T)> early(const Ref& ref) {
    return [node = ref.node_, build = ref.build_](T data) {
        const std::shared_ptr<detail::NodeBase> base = node.lock();
        auto* async = dynamic_cast<detail::AsyncNode<T>*>(base.get());
        if (!async || base->disposed)
            return;
        base->graph->run([&] { async->showEarly(build, std::move(data)); });
    };
}

// A value loaded by a coroutine QCoro::Task<T>(Ref&), read as AsyncValue<T>. Auto-dispose
// unless declared otherwise. Use the Ref before the first co_await, or check ref.mounted()
// after it: a load whose build was replaced is ignored.
template <class T> class AsyncProvider : public detail::BasicProvider<detail::AsyncKind<T>> {
public:
    using detail::BasicProvider<detail::AsyncKind<T>>::BasicProvider;
};

// Async providers keyed by a value, built by QCoro::Task<T>(Ref&, const Key&).
template <class T, class Key>
class AsyncProviderFamily : public detail::BasicFamily<detail::AsyncKind<T>, Key> {
public:
    using detail::BasicFamily<detail::AsyncKind<T>, Key>::BasicFamily;
};

} // namespace kit
