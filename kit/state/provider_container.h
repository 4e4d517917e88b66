#pragma once

#include <QtCore/QObject>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/state/async_provider.h"
#include "kit/state/async_value.h"
#include "kit/state/node.h"
#include "kit/state/notifier.h"
#include "kit/state/notifier_provider.h"
#include "kit/state/override.h"
#include "kit/state/provider.h"
#include "kit/state/ref.h"
#include "kit/state/subscription.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <memory>
#include <vector>
#endif

namespace kit {

namespace detail {

// A provider, or one member of a family.
template <class P>
concept ProviderHandle = requires(const P& p, const Target& t) {
    typename P::NodeType;
    { p.target() } -> std::same_as<Target>;
    { p.autoDispose() } -> std::convertible_to<bool>;
    p.makeNode(t);
};

template <class P>
concept AsyncHandle = ProviderHandle<P> && requires {
    typename P::NodeType::DataType;
};

template <class P>
concept NotifierHandle = ProviderHandle<P> && requires {
    typename P::NodeType::NotifierType;
};

template <class F>
concept FamilyHandle = requires(const F& f) {
    typename F::KeyType;
    { f.origin() } -> std::same_as<const void*>;
};

} // namespace detail

// Owns the value of every provider read through it; created once at the root.
//
// Changes are delivered to listeners synchronously, at the end of the operation that caused
// them (setState, invalidate, a load ending, a read that rebuilt something), after every
// provider that depends on the change has been brought up to date. References returned by
// read() stay valid until that provider rebuilds or is disposed; copy what you keep.
// Everything runs on the thread that created the container.
class ProviderContainer : public QObject {
    Q_OBJECT

public:
    explicit ProviderContainer(std::vector<Override> overrides = {}, QObject* parent = nullptr);
    // Disposes every provider, as dispose() does.
    ~ProviderContainer() override;
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The value: const T& (plain), const AsyncValue<T>& (async), const State& (notifier).
    // Builds the provider when absent. Rethrows the error of a failed plain or notifier build.
    template <detail::ProviderHandle P> const typename P::NodeType::ValueType& read(const P& p) {
        return graph_->value(p, nullptr);
    }

    // The notifier object of a notifier provider (same object across rebuilds).
    template <detail::NotifierHandle P> typename P::NodeType::NotifierType& notifier(const P& p) {
        return graph_->notifierOf(p);
    }

    // Calls callback(value) (or callback()) after every change of p, while the returned
    // Subscription lives and context (when given) exists. A listener keeps p alive.
    template <detail::ProviderHandle P, class F>
    [[nodiscard]] Subscription listen(const P& p, QObject* context, F&& callback,
                                      bool fireImmediately = false) {
        return graph_->listen(p, context, std::forward<F>(callback), fireImmediately);
    }

    // Rebuilds p, or one family member, at once when something observes it, else when it is
    // read next (an unobserved auto-dispose provider is dropped instead). An async value keeps
    // its data or error meanwhile and reports isRefreshing().
    template <detail::ProviderHandle P> void invalidate(const P& p) {
        graph_->run([&] {
            if (const auto node = graph_->find(p.target()))
                graph_->invalidate(*node);
        });
    }
    // Invalidates every member of a family.
    template <detail::FamilyHandle F> void invalidate(const F& family) {
        graph_->run([&] {
            for (const auto& node : graph_->members(family.origin()))
                graph_->invalidate(*node);
        });
    }

    // The data of the async provider's current load (or of its last one when none runs);
    // throws its error. Keeps the provider alive until then.
    template <detail::AsyncHandle P>
    QCoro::Task<typename P::NodeType::DataType> future(const P& p) {
        std::shared_ptr<typename P::NodeType> node;
        graph_->run([&] { node = graph_->obtain(p); });
        return P::NodeType::settled(std::move(node));
    }

    // Invalidates the async provider and returns the outcome of its new load.
    template <detail::AsyncHandle P>
    QCoro::Task<typename P::NodeType::DataType> refresh(const P& p) {
        invalidate(p);
        return future(p);
    }

    // Whether p currently has a value in this container (built and not disposed).
    template <detail::ProviderHandle P> bool exists(const P& p) const {
        const auto node = graph_->find(p.target());
        return node && !node->disposed;
    }

    // Disposes every provider: dependents before what they depend on, otherwise the newest
    // first; runs their onDispose callbacks. Afterwards reading a provider throws.
    void dispose();
    bool isDisposed() const;

private:
    std::shared_ptr<detail::Graph> graph_;
};

} // namespace kit
