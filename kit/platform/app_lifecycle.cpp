/*
 * Turns Qt's application state changes into one resumed() per return: Active, Inactive, Hidden,
 * Active emits it once.
 */
#include "kit/platform/app_lifecycle.h"

#include <QtGui/QGuiApplication>

namespace kit {

QtAppLifecycle::QtAppLifecycle(QObject* parent)
    : AppLifecycle(parent),
      wasActive_(QGuiApplication::applicationState() == Qt::ApplicationActive) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &QtAppLifecycle::stateChanged);
}

void QtAppLifecycle::stateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        // The inactive states before the first activation are the start-up's.
        left_ = left_ || wasActive_;
        return;
    }
    // Read before left_ is cleared, and emitted after both flags are set, so a slot of resumed()
    // runs with the new state in place.
    const bool returning = left_;
    wasActive_ = true;
    left_ = false;
    if (returning)
        Q_EMIT resumed();
}

} // namespace kit
