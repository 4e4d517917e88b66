#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace kit {

namespace detail {

class NodeBase;

// The key of one family member, compared with the key type's operator==.
class KeyBase {
public:
    virtual ~KeyBase() = default;
    // Only called for two keys of the same family, hence of the same type.
    virtual bool equals(const KeyBase& other) const = 0;
};

template <class Key> class KeyHolder final : public KeyBase {
public:
    explicit KeyHolder(Key k) : key(std::move(k)) {}
    bool equals(const KeyBase& other) const override {
        return key == static_cast<const KeyHolder&>(other).key;
    }
    const Key key;
};

// Names one node: the address of the declared provider or family, and for a family member its key.
struct Target {
    const void* origin = nullptr;
    std::shared_ptr<const KeyBase> key;

    bool matches(const Target& other) const {
        if (origin != other.origin || bool(key) != bool(other.key))
            return false;
        return !key || key->equals(*other.key);
    }
};

using NodeMaker = std::function<std::shared_ptr<NodeBase>(const Target&)>;

} // namespace detail

// Replaces how one provider, one family member or a whole family is built, for one container.
// Made by the providers' overrideWith / overrideWithValue.
class Override {
public:
    Override(detail::Target target, detail::NodeMaker make)
        : target_(std::move(target)), make_(std::move(make)) {}

    const detail::Target& target() const { return target_; }
    std::shared_ptr<detail::NodeBase> make(const detail::Target& actual) const {
        return make_(actual);
    }

private:
    detail::Target target_; // without a key: the provider, or every member of the family
    detail::NodeMaker make_;
};

} // namespace kit
