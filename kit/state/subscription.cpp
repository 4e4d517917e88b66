/*
 * Controls a listener through a weak pointer, so a handle may outlast it and closing is then a
 * no-op.
 */
#include "kit/state/subscription.h"

#include "kit/state/node.h"

namespace kit {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far is stopped, not left running without a handle.
        close();
        listener_ = std::move(other.listener_);
        other.listener_.reset();
    }
    return *this;
}

Subscription::~Subscription() {
    close();
}

void Subscription::close() {
    if (const auto listener = listener_.lock())
        listener->close();
    listener_.reset();
}

bool Subscription::active() const {
    const auto listener = listener_.lock();
    return listener && listener->active && (!listener->hasContext || listener->context);
}

} // namespace kit
