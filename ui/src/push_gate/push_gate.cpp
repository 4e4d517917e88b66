/*
 * Wraps a child widget and connects the push service to it while the gate is active. The service
 * is started once the gate has both been shown and set active, in whichever order, and stopped
 * when it turns inactive. A message in the foreground appears as a bar with an open action, and an
 * opened one goes to the open_ callback with its data.
 */
#include "ui/src/push_gate/push_gate.h"

#include "core/src/providers_chat.h"
#include "core/src/push/push_service.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

PushGate::PushGate(kit::ProviderContainer& container, QWidget* child, Open open, QWidget* parent)
    : QWidget(parent), container_(&container), child_(child), open_(std::move(open)) {
    setObjectName(u"pushGate"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_)
        layout->addWidget(child_);
}

void PushGate::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    if (active_ && shown_)
        start();
    else if (!active_ && started_)
        stop();
}

void PushGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing counts; hiding and showing again does not restart the service.
    if (shown_)
        return;
    shown_ = true;
    if (active_)
        start();
}

void PushGate::start() {
    if (!container_ || container_->isDisposed())
        return;
    started_ = true;
    const std::shared_ptr<PushService> push = container_->read(pushServiceProvider);
    // The service holds these handlers and may outlive the gate, so they capture a QPointer
    // instead of this.
    const QPointer<PushGate> self(this);
    push->onForeground = [self](QString title, QString body, Json data) {
        if (!self || !self->isVisible())
            return;
        showInfo(self, title + u'\n' + body,
                 MessageAction{u"افتح"_s, [self, data = std::move(data)] {
                                   if (self && self->open_)
                                       self->open_(data);
                               }});
    };
    push->onOpened = [self](Json data) {
        if (!self)
            return;
        // After the next turn, so that the router is ready when the message opened the program.
        QTimer::singleShot(0, self, [self, data = std::move(data)] {
            if (self && self->open_)
                self->open_(data);
        });
    };
    // Started last, so that both handlers are in place for a message arriving during the start.
    kit::detach(push->start());
}

void PushGate::stop() {
    started_ = false;
    if (!container_ || container_->isDisposed())
        return;
    kit::detach(container_->read(pushServiceProvider)->stop());
}

} // namespace zuvo
