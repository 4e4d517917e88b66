#pragma once

#include "core/src/json/json.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class PushService;

// Ties push messages to the pages it shows unchanged. While active (signed in) the push
// service runs with two callbacks: a message that arrives in front shows the message bar with
// its title and body and "افتح", which opens it; a message the user opened is opened after
// the next turn of the event loop. Opening calls the open action with the message's data.
// Becoming active starts the service once; becoming inactive stops it. Starting and stopping
// are not awaited: the service handles its own failures.
class PushGate : public QWidget {
    Q_OBJECT

public:
    using Open = std::function<void(const Json& data)>;

    PushGate(kit::ProviderContainer& container, QWidget* child, Open open,
             QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    QWidget* child() const { return child_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void stop();

    QPointer<kit::ProviderContainer> container_;
    QWidget* child_;
    Open open_;
    bool active_ = false;
    bool shown_ = false;
    bool started_ = false;
};

} // namespace zuvo
