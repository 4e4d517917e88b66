/*
 * Turns Qt Positioning's signals into one awaitable answer. Each currentPosition() call makes its
 * own source, asks for a single update and waits on a future that the first signal, fix or error,
 * completes. Whatever went wrong then surfaces as a PositionError.
 */
#include "kit/platform/position.h"

#include <QCoro/QCoroFuture>

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtPositioning/QGeoPositionInfoSource>

namespace kit {

namespace {

std::unique_ptr<QGeoPositionInfoSource> defaultSource() {
    return std::unique_ptr<QGeoPositionInfoSource>(
        QGeoPositionInfoSource::createDefaultSource(nullptr));
}

// A fix, or the error that came instead.
struct Fix {
    std::optional<QGeoCoordinate> coordinate;
    QGeoPositionInfoSource::Error error = QGeoPositionInfoSource::NoError;
};

class QtPositionService final : public PositionService {
public:
    QCoro::Task<bool> serviceEnabled() override {
        const auto source = defaultSource();
        // A null source gives false before its methods are asked for.
        co_return source &&
            source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
    }

    QCoro::Task<LocationPermission> checkPermission() override {
        co_return LocationPermission::granted;
    }

    QCoro::Task<LocationPermission> requestPermission() override {
        co_return LocationPermission::granted;
    }

    QCoro::Task<GeoPoint> currentPosition() override {
        // Lives in the coroutine's frame across the co_await, so it can still signal while the
        // call waits; it is destroyed when the call ends.
        const auto source = defaultSource();
        if (!source)
            throw PositionError(PositionError::Kind::unavailable, "no position source");
        auto promise = std::make_shared<QPromise<Fix>>();
        QFuture<Fix> future = promise->future();
        promise->start();
        // The first outcome wins: a later signal finds the future finished and is dropped. Both
        // connections hold copies of this lambda, which share the one promise.
        const auto finish = [promise](Fix fix) {
            if (promise->future().isFinished())
                return;
            promise->addResult(std::move(fix));
            promise->finish();
        };
        // Both signals are connected before requestUpdate(), so an error raised during that call
        // is not missed.
        QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                         [finish](const QGeoPositionInfo& info) {
                             finish({info.coordinate(), QGeoPositionInfoSource::NoError});
                         });
        QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                         [finish](QGeoPositionInfoSource::Error error) {
                             finish({std::nullopt, error});
                         });
        // Zero: the source's own default time limit.
        source->requestUpdate(0);
        const Fix fix = co_await future;
        // Tested first, because an access error also comes without a coordinate and would
        // otherwise be reported as unavailable.
        if (fix.error == QGeoPositionInfoSource::AccessError)
            throw PositionError(PositionError::Kind::accessDenied, "access denied");
        // Other errors, a timeout among them, arrive here with no coordinate.
        if (!fix.coordinate || !fix.coordinate->isValid())
            throw PositionError(PositionError::Kind::unavailable, "no fix");
        co_return GeoPoint{fix.coordinate->latitude(), fix.coordinate->longitude()};
    }
};

} // namespace

std::shared_ptr<PositionService> systemPositionService() {
    return std::make_shared<QtPositionService>();
}

} // namespace kit
