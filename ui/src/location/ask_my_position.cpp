/*
 * Asks a position service where the device is, passing three gates in order: service on,
 * permission held or granted, fix obtained. The first gate that fails puts its message on the
 * widget's message bar and ends the call without a value.
 */
#include "ui/src/location/ask_my_position.h"

#include "ui/src/common/message_bar.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

bool refused(kit::LocationPermission permission) {
    return permission == kit::LocationPermission::denied ||
           permission == kit::LocationPermission::deniedForever;
}

} // namespace

QCoro::Task<std::optional<kit::GeoPoint>>
askMyPosition(QWidget* context, std::shared_ptr<kit::PositionService> service) {
    // The widget may be destroyed during any of the waits below; tell then stays silent.
    const QPointer<QWidget> shown(context);
    const QString failed = u"تعذّر تحديد موقعك، اختر المحافظة بدلًا من ذلك."_s;
    const QString noPermission =
        u"نحتاج إذن الموقع لنرتّب بالأقرب. يمكنك اختيار المحافظة بدلًا من ذلك."_s;
    const auto tell = [&shown](const QString& text) {
        if (shown)
            showInfo(shown, text);
    };
    std::optional<QString> message;
    try {
        if (!co_await service->serviceEnabled()) {
            tell(u"شغّل الموقع (GPS) وحاول مجددًا."_s);
            co_return std::nullopt;
        }
        kit::LocationPermission permission = co_await service->checkPermission();
        // Only denied leads to a request; deniedForever goes straight to the refusal message.
        if (permission == kit::LocationPermission::denied)
            permission = co_await service->requestPermission();
        if (refused(permission)) {
            tell(noPermission);
            co_return std::nullopt;
        }
        // Awaited inside the try, so that a failing fix lands in the handlers below.
        co_return co_await service->currentPosition();
    } catch (const kit::PositionError& error) {
        // The desktop's location service refuses by failing the fix.
        message = error.kind() == kit::PositionError::Kind::accessDenied ? noPermission : failed;
    } catch (...) {
        message = failed;
    }
    tell(*message);
    co_return std::nullopt;
}

} // namespace zuvo
