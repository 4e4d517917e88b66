#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kit {

// A place on the earth, in degrees.
struct GeoPoint {
    double lat = 0;
    double lng = 0;
    bool operator==(const GeoPoint&) const = default;
};

enum class LocationPermission { granted, denied, deniedForever };

// Why no position came.
class PositionError : public std::runtime_error {
public:
    enum class Kind { accessDenied, unavailable };
    PositionError(Kind kind, const char* what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The device's location services.
class PositionService {
public:
    virtual ~PositionService() = default;
    // Whether a source of positions is there and switched on.
    virtual QCoro::Task<bool> serviceEnabled() = 0;
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    // Asks the user once; the answer.
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One fix with the source's default settings; throws PositionError when none comes.
    virtual QCoro::Task<GeoPoint> currentPosition() = 0;
};

// Qt Positioning's default source. Qt 6.4 has no permission API of its own on the desktop: the
// system's location service decides, and a refusal arrives as PositionError::accessDenied.
std::shared_ptr<PositionService> systemPositionService();

// Test double: answers as scripted and records what was asked.
class FakePositionService final : public PositionService {
public:
    QCoro::Task<bool> serviceEnabled() override;
    QCoro::Task<LocationPermission> checkPermission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<GeoPoint> currentPosition() override;

    bool enabled = true;
    LocationPermission permission = LocationPermission::granted;
    // What requestPermission() answers; it then becomes the permission.
    LocationPermission answerToRequest = LocationPermission::granted;
    // Absent: currentPosition() throws a PositionError of kind failure.
    std::optional<GeoPoint> position = GeoPoint{30.0444, 31.2357};
    PositionError::Kind failure = PositionError::Kind::unavailable;

    // The calls in order: "serviceEnabled", "checkPermission", "requestPermission",
    // "currentPosition".
    QStringList calls;
};

} // namespace kit
