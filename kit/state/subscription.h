#pragma once

#include <memory>

namespace kit {

namespace detail {
class ListenerBase;
}

// A listener of one provider, stopped when this handle is destroyed or closed (or when the
// context object given to listen() is destroyed, or the container is disposed). Move-only;
// a widget keeps it as a member.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::ListenerBase> listener)
        : listener_(std::move(listener)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    // Stops listening; safe to call more than once, also from inside a notification.
    void close();
    // False once closed, or when the context or the container has gone.
    bool active() const;

private:
    std::weak_ptr<detail::ListenerBase> listener_;
};

} // namespace kit
