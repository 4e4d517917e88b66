#pragma once

#include <QtCore/QObject>

#include <memory>

namespace kit {

// Tells when the application returns to the foreground.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The application is active again after it had been left (another window took the focus,
    // it was minimised or hidden). Becoming active for the first time after start-up is no
    // return.
    void resumed();
};

// The real source: QGuiApplication::applicationStateChanged.
class QtAppLifecycle final : public AppLifecycle {
    Q_OBJECT
public:
    explicit QtAppLifecycle(QObject* parent = nullptr);

public Q_SLOTS:
    // Connected to QGuiApplication::applicationStateChanged.
    void stateChanged(Qt::ApplicationState state);

private:
    bool wasActive_;
    bool left_ = false;
};

// Returns to the foreground when told to (tests).
class FakeAppLifecycle final : public AppLifecycle {
    Q_OBJECT
public:
    using AppLifecycle::AppLifecycle;
    void resume() { Q_EMIT resumed(); }
};

} // namespace kit
