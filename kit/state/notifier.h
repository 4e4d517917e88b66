#pragma once

#include <QtCore/QObject>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/state/node.h"

#include <optional>
#include <stdexcept>
#include <utility>
#endif

namespace kit {

class Ref;

namespace detail {
template <class N> class NotifierNode;
}

// The non-template side of a notifier: its change signal, for a router or a widget to
// connect to. Inside a container, listening through ProviderContainer::listen is the same.
class NotifierBase : public QObject {
    Q_OBJECT

public:
    ~NotifierBase() override;

Q_SIGNALS:
    // Emitted after the state changed.
    void changed();

protected:
    NotifierBase();
    // The ref of the current build; valid while the notifier belongs to a container.
    Ref& ref() const;
    // Reports a new state: notifies at once, or after the current build of the container.
    void stateChanged();

private:
    template <class N> friend class detail::NotifierNode;
    detail::NodeBase* node_ = nullptr;
};

// A provider's state with the methods that change it. The container makes one notifier per
// node and calls build() for the initial state and again whenever a provider that build()
// watched changes; the object stays the same across those rebuilds.
//
// After a co_await in a method, check a QPointer to the notifier before touching it: an
// auto-dispose notifier is destroyed with its node.
template <class State> class Notifier : public NotifierBase {
public:
    using StateType = State;

    // The state of a new build. setState() during build() is replaced by its result.
    virtual State build(Ref& ref) = 0;

    const State& state() const {
        if (!state_)
            throw std::logic_error("kit::Notifier: state read before it was built");
        return *state_;
    }

    // Replaces the state; notifies only when the new state differs (operator==).
    void setState(State next) {
        if (state_ && detail::sameValue(*state_, next))
            return;
        state_ = std::move(next);
        stateChanged();
    }

private:
    template <class N> friend class detail::NotifierNode;
    std::optional<State> state_;
};

} // namespace kit
