/*
 * Keeps a notifier object in the provider graph and serves the notifier's own state as the
 * provider's value. NotifierKind supplies the node type, the factory types and, for a family, the
 * binding of a key to its factory. The node makes the notifier on its first rebuild, runs build()
 * on each one and stores the outcome in the notifier's state_. Node and notifier point at each
 * other, so the back pointer is cleared before the node lets go.
 */
#pragma once

#include "kit/state/declaration.h"
#include "kit/state/node.h"
#include "kit/state/notifier.h"
#include "kit/state/ref.h"

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kit {

namespace detail {

// One notifier object for the node's whole life; a rebuild runs its build() again.
template <class N> class NotifierNode final : public ValueNode<typename N::StateType> {
public:
    using NotifierType = N;
    using State = typename N::StateType;
    using Builder = std::function<std::unique_ptr<N>()>;

    // The builder is shared and const, so the node needs no copy of the factory.
    explicit NotifierNode(std::shared_ptr<const Builder> builder) : builder_(std::move(builder)) {}
    ~NotifierNode() override {
        // Members are destroyed after this body, so N's destructor already finds node_ null.
        if (notifier_)
            notifier_->node_ = nullptr;
    }

    const State& current() const override {
        if (error_)
            std::rethrow_exception(error_);
        return notifier_->state();
    }
    bool hasCurrent() const override { return !error_ && notifier_ && notifier_->state_; }

    N& notifier() {
        if (this->disposed || !notifier_)
            throw std::logic_error("kit::ProviderContainer: notifier is gone");
        return *notifier_;
    }

    // The result is collected in locals first, so state_ keeps its old value while build() runs
    // and also when it throws.
    void rebuild(BuildReason) override {
        const bool first = !this->built;
        this->beginBuild();
        std::optional<State> next;
        std::exception_ptr error;
        try {
            // A factory that throws leaves notifier_ null and is tried again at the next rebuild;
            // a build() that throws keeps the object.
            if (!notifier_) {
                notifier_ = (*builder_)();
                notifier_->node_ = this;
            }
            next.emplace(notifier_->build(*this->ref));
        } catch (...) {
            error = std::current_exception();
        }
        this->endBuild();
        // The builder can cause this node's disposal; the result is then dropped.
        if (this->disposed)
            return;
        if (error) {
            error_ = error;
        } else {
            // After an error even an equal state counts as a change: with state 3, a failed
            // rebuild and then 3 again, listeners are told, because current() was throwing in
            // between.
            const bool same = !error_ && notifier_->state_ && sameValue(*notifier_->state_, *next);
            error_ = nullptr;
            if (same)
                return;
            notifier_->state_ = std::move(next);
        }
        if (!first)
            this->graph->changed(*this);
    }

    void deliver() override {
        if (!hasCurrent())
            return;
        // The notifier outlives a disposal that one of its own slots causes.
        ++emitting_;
        Q_EMIT notifier_->changed();
        if (!this->disposed)
            ValueNode<State>::deliver();
        --emitting_;
        if (this->disposed && emitting_ == 0)
            notifier_.reset();
    }

    void release() override {
        // Detached at once, even when an emission on the stack delays the deletion to deliver().
        if (notifier_)
            notifier_->node_ = nullptr;
        if (emitting_ == 0)
            notifier_.reset();
    }

private:
    std::shared_ptr<const Builder> builder_;
    std::unique_ptr<N> notifier_;
    std::exception_ptr error_;
    int emitting_ = 0;
};

template <class N> struct NotifierKind {
    using Node = NotifierNode<N>;
    using Builder = typename Node::Builder;
    template <class Key> using FamilyBuilder = std::function<std::unique_ptr<N>(const Key&)>;
    static constexpr Lifetime defaultLifetime = Lifetime::KeepAlive;

    static std::shared_ptr<NodeBase> make(std::shared_ptr<const Builder> builder) {
        return std::make_shared<Node>(std::move(builder));
    }
    template <class Key>
    static Builder bind(std::shared_ptr<const FamilyBuilder<Key>> builder,
                        std::shared_ptr<const KeyHolder<Key>> key) {
        // Both shared pointers are captured by value, so the builder keeps the family's factory
        // and the key alive.
        return [builder, key] { return (*builder)(key->key); };
    }
};

} // namespace detail

// A Notifier<State> subclass N held by the container; read gives its state, notifier() the
// object. Made by a factory returning std::unique_ptr<N> (by default N's default
// constructor); keep-alive unless declared otherwise.
template <class N> class NotifierProvider : public detail::BasicProvider<detail::NotifierKind<N>> {
    using Base = detail::BasicProvider<detail::NotifierKind<N>>;

public:
    using Base::Base;
    explicit NotifierProvider(
        Lifetime lifetime = Lifetime::KeepAlive) requires std::default_initializable<N>
        : Base([] { return std::make_unique<N>(); }, lifetime) {}
};

// Notifier providers keyed by a value; the factory gets the key (by default N(key)).
template <class N, class Key>
class NotifierProviderFamily : public detail::BasicFamily<detail::NotifierKind<N>, Key> {
    using Base = detail::BasicFamily<detail::NotifierKind<N>, Key>;

public:
    using Base::Base;
    explicit NotifierProviderFamily(
        Lifetime lifetime = Lifetime::KeepAlive) requires std::constructible_from<N, const Key&>
        : Base([](const Key& key) { return std::make_unique<N>(key); }, lifetime) {}
};

} // namespace kit
