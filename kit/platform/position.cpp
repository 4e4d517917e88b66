/*
 * Answers from public fields and never suspends; each call logs its name first, so a failing one
 * is recorded too.
 */
#include "kit/platform/position.h"

namespace kit {

QCoro::Task<bool> FakePositionService::serviceEnabled() {
    calls.append(QStringLiteral("serviceEnabled"));
    co_return enabled;
}

QCoro::Task<LocationPermission> FakePositionService::checkPermission() {
    calls.append(QStringLiteral("checkPermission"));
    co_return permission;
}

QCoro::Task<LocationPermission> FakePositionService::requestPermission() {
    calls.append(QStringLiteral("requestPermission"));
    // Kept, so a later checkPermission() agrees with this answer.
    permission = answerToRequest;
    co_return permission;
}

QCoro::Task<GeoPoint> FakePositionService::currentPosition() {
    calls.append(QStringLiteral("currentPosition"));
    // Thrown inside the coroutine, so it reaches the caller at its co_await.
    if (!position)
        throw PositionError(failure, "no position");
    co_return *position;
}

} // namespace kit
