#pragma once

#include "core/src/push/push_service.h"

#include <QtCore/QString>

#include <optional>

namespace zuvo::test {

// A push service whose messages the test delivers: counts start and stop, and hands messages to
// the callbacks the push gate set.
class FakePushService : public PushService {
public:
    FakePushService() : PushService(nullptr) {}

    QCoro::Task<> start() override {
        ++starts;
        co_return;
    }
    QCoro::Task<> stop() override {
        ++stops;
        co_await PushService::stop();
    }

    // A message arriving while the application is in front; false when no callback is set.
    bool arriveInFront(const QString& title, const QString& body, const Json& data) {
        if (!onForeground)
            return false;
        onForeground(title, body, data);
        return true;
    }
    // The user opening a message; false when no callback is set.
    bool open(const Json& data) {
        if (!onOpened)
            return false;
        onOpened(data);
        return true;
    }
    void holdToken(std::optional<QString> token) { setDeviceToken(std::move(token)); }

    int starts = 0;
    int stops = 0;
};

} // namespace zuvo::test
