#pragma once

#include "kit/state/declaration.h"
#include "kit/state/node.h"
#include "kit/state/ref.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kit {

namespace detail {

// A value made synchronously by T(Ref&). A rebuild that gives an equal value (operator==;
// pointer identity for shared_ptr) notifies nobody. A failing builder leaves its error,
// which read() rethrows until the provider is rebuilt.
template <class T> class PlainNode final : public ValueNode<T> {
public:
    using Builder = std::function<T(Ref&)>;

    explicit PlainNode(std::shared_ptr<const Builder> builder) : builder_(std::move(builder)) {}

    const T& current() const override {
        if (error_)
            std::rethrow_exception(error_);
        return *value_;
    }
    bool hasCurrent() const override { return value_.has_value(); }

    void rebuild(BuildReason) override {
        const bool first = !this->built;
        this->beginBuild();
        std::optional<T> next;
        std::exception_ptr error;
        try {
            next.emplace((*builder_)(*this->ref));
        } catch (...) {
            error = std::current_exception();
        }
        this->endBuild();
        if (this->disposed)
            return;
        if (error) {
            value_.reset();
            error_ = error;
        } else {
            if (value_ && sameValue(*value_, *next))
                return;
            value_ = std::move(next);
            error_ = nullptr;
        }
        if (!first)
            this->graph->changed(*this);
    }

    void release() override { value_.reset(); }

private:
    std::shared_ptr<const Builder> builder_;
    std::optional<T> value_;
    std::exception_ptr error_;
};

template <class T> struct PlainKind {
    using Node = PlainNode<T>;
    using Builder = typename Node::Builder;
    using Value = T;
    template <class Key> using FamilyBuilder = std::function<T(Ref&, const Key&)>;
    static constexpr Lifetime defaultLifetime = Lifetime::KeepAlive;

    static std::shared_ptr<NodeBase> make(std::shared_ptr<const Builder> builder) {
        return std::make_shared<Node>(std::move(builder));
    }
    template <class Key>
    static Builder bind(std::shared_ptr<const FamilyBuilder<Key>> builder,
                        std::shared_ptr<const KeyHolder<Key>> key) {
        return [builder, key](Ref& ref) { return (*builder)(ref, key->key); };
    }
    static Builder ofValue(T value) {
        return [value = std::move(value)](Ref&) { return value; };
    }
};

} // namespace detail

// A value built by T(Ref&), read as const T&. Keep-alive unless declared otherwise:
//   inline const kit::Provider<std::shared_ptr<ApiClient>> apiClientProvider{
//       [](kit::Ref& ref) { return std::make_shared<ApiClient>(ref.watch(tokenStorageProvider));
//       }};
template <class T> class Provider : public detail::BasicProvider<detail::PlainKind<T>> {
public:
    using detail::BasicProvider<detail::PlainKind<T>>::BasicProvider;
};

// Plain providers keyed by a value: family(key) names one member, built by T(Ref&, const Key&).
template <class T, class Key>
class ProviderFamily : public detail::BasicFamily<detail::PlainKind<T>, Key> {
public:
    using detail::BasicFamily<detail::PlainKind<T>, Key>::BasicFamily;
};

} // namespace kit
