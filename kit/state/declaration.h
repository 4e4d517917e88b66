#pragma once

// The common shape of provider declarations: a single provider, a family, and one member of
// a family. Each kind (provider.h, async_provider.h, notifier_provider.h) fills in a Kind:
//   Node, Builder, FamilyBuilder<Key>, bind(familyBuilder, key), make(builder),
//   defaultLifetime, and optionally ofValue(value) for overrideWithValue.

#include "kit/state/override.h"

#include <memory>
#include <utility>

namespace kit {

enum class Lifetime {
    KeepAlive,   // lives until the container is disposed
    AutoDispose, // dropped when no listener and no other provider watches it any more
};

namespace detail {

template <class Kind>
concept HasValueOverride = requires {
    typename Kind::Value;
};

template <class Kind> class BasicProvider {
public:
    using NodeType = typename Kind::Node;
    using Builder = typename Kind::Builder;

    explicit BasicProvider(Builder builder, Lifetime lifetime = Kind::defaultLifetime)
        : builder_(std::make_shared<const Builder>(std::move(builder))), lifetime_(lifetime) {}
    // Declared once, at namespace scope; the address is the identity.
    BasicProvider(const BasicProvider&) = delete;
    BasicProvider& operator=(const BasicProvider&) = delete;

    Override overrideWith(Builder builder) const {
        auto shared = std::make_shared<const Builder>(std::move(builder));
        return Override(target(), [shared](const Target&) { return Kind::make(shared); });
    }
    // Plain and async providers: always this value (async: as data at once).
    template <class V>
    requires HasValueOverride<Kind> Override overrideWithValue(V&& value)
    const { return overrideWith(Kind::ofValue(std::forward<V>(value))); }

    Target target() const { return Target{this, nullptr}; }
    bool autoDispose() const { return lifetime_ == Lifetime::AutoDispose; }
    std::shared_ptr<NodeBase> makeNode(const Target&) const { return Kind::make(builder_); }

private:
    std::shared_ptr<const Builder> builder_;
    Lifetime lifetime_;
};

template <class Family> class FamilyMember {
public:
    using NodeType = typename Family::NodeType;
    using Key = typename Family::KeyType;
    using Builder = typename Family::MemberBuilder;

    FamilyMember(const Family* family, Key key)
        : family_(family), key_(std::make_shared<const KeyHolder<Key>>(std::move(key))) {}

    // Replaces how this one member is built; wins over an override of the whole family.
    Override overrideWith(Builder builder) const {
        auto shared = std::make_shared<const Builder>(std::move(builder));
        return Override(target(),
                        [shared](const Target&) { return Family::KindType::make(shared); });
    }
    template <class V>
    requires HasValueOverride<typename Family::KindType> Override overrideWithValue(V&& value)
    const { return overrideWith(Family::KindType::ofValue(std::forward<V>(value))); }

    const Key& key() const { return key_->key; }
    Target target() const { return Target{family_->origin(), key_}; }
    bool autoDispose() const { return family_->autoDispose(); }
    std::shared_ptr<NodeBase> makeNode(const Target& target) const {
        return family_->makeMember(target);
    }

private:
    const Family* family_;
    std::shared_ptr<const KeyHolder<Key>> key_;
};

template <class Kind, class Key> class BasicFamily {
public:
    using KindType = Kind;
    using NodeType = typename Kind::Node;
    using KeyType = Key;
    using Builder = typename Kind::template FamilyBuilder<Key>;
    using MemberBuilder = typename Kind::Builder;
    using Member = FamilyMember<BasicFamily>;

    explicit BasicFamily(Builder builder, Lifetime lifetime = Kind::defaultLifetime)
        : builder_(std::make_shared<const Builder>(std::move(builder))), lifetime_(lifetime) {}
    BasicFamily(const BasicFamily&) = delete;
    BasicFamily& operator=(const BasicFamily&) = delete;

    // The member for key; members with equal keys (operator==) are the same provider.
    Member operator()(Key key) const { return Member(this, std::move(key)); }

    // Replaces how every member is built.
    Override overrideWith(Builder builder) const {
        auto shared = std::make_shared<const Builder>(std::move(builder));
        return Override(Target{origin(), nullptr},
                        [shared](const Target& t) { return makeWith(shared, t); });
    }

    const void* origin() const { return this; }
    bool autoDispose() const { return lifetime_ == Lifetime::AutoDispose; }
    std::shared_ptr<NodeBase> makeMember(const Target& target) const {
        return makeWith(builder_, target);
    }

private:
    static std::shared_ptr<NodeBase> makeWith(const std::shared_ptr<const Builder>& builder,
                                              const Target& target) {
        auto key = std::static_pointer_cast<const KeyHolder<Key>>(target.key);
        return Kind::make(
            std::make_shared<const MemberBuilder>(Kind::template bind<Key>(builder, key)));
    }

    std::shared_ptr<const Builder> builder_;
    Lifetime lifetime_;
};

} // namespace detail
} // namespace kit
