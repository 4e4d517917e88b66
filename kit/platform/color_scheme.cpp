/*
 * Reports the system's light or dark choice through a source picked at build time. Both sources
 * read the setting in their constructor and keep it in scheme_, so current() answers without
 * asking the system again. Later changes come from a registry poll on Windows and from a desktop
 * portal signal over D-Bus elsewhere. Either way scheme_ is updated before changed() is emitted.
 */
#include "kit/platform/color_scheme.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

#if !defined(Q_OS_WIN)
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>
#endif

namespace kit {

namespace {

#if defined(Q_OS_WIN)

// AppsUseLightTheme is 0 when the user chose dark apps. Windows sends no Qt signal for it, so poll.
class RegistryColorScheme : public ColorSchemeSource {
public:
    explicit RegistryColorScheme(QObject* parent) : ColorSchemeSource(parent) {
        scheme_ = readRegistry();
        // The timer is a child of this object, so polling ends with it. A change is noticed up to
        // about two seconds late.
        auto* timer = new QTimer(this);
        timer->setInterval(2000);
        connect(timer, &QTimer::timeout, this, [this] {
            const ColorScheme now = readRegistry();
            // Without this test changed() would go out at every tick.
            if (now != scheme_) {
                scheme_ = now;
                Q_EMIT changed(now);
            }
        });
        timer->start();
    }
    ColorScheme current() const override { return scheme_; }

private:
    static ColorScheme readRegistry() {
        QSettings settings(
            QStringLiteral(
                "HKEY_CURRENT_"
                "USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QSettings::NativeFormat);
        const QVariant value = settings.value(QStringLiteral("AppsUseLightTheme"));
        // A missing value also converts to 0, which would read as dark; isValid() keeps it light.
        return value.isValid() && value.toInt() == 0 ? ColorScheme::Dark : ColorScheme::Light;
    }
    ColorScheme scheme_;
};

#else

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// The portal's value: 1 prefers dark, 2 prefers light, 0 no preference.
ColorScheme fromPortalValue(const QVariant& value) {
    QVariant inner = value;
    // The value may sit in several nested variants, and each pass peels one off. The exact type
    // test ends the loop at the first value that is no longer a QDBusVariant.
    while (inner.canConvert<QDBusVariant>() && inner.userType() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    // QtDBus hands over values it has not unpacked as a QDBusArgument, which must be streamed out
    // before it can be read as a number.
    if (inner.userType() == qMetaTypeId<QDBusArgument>()) {
        QDBusVariant unwrapped;
        inner.value<QDBusArgument>() >> unwrapped;
        inner = unwrapped.variant();
    }
    // Values other than 1 give light, and so does something that is not a number, as toUInt() then
    // returns 0.
    return inner.toUInt() == 1 ? ColorScheme::Dark : ColorScheme::Light;
}

class PortalColorScheme : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PortalColorScheme(QObject* parent) : ColorSchemeSource(parent) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus there is nothing to read or subscribe to, so the scheme stays at
        // its initial light.
        if (!bus.isConnected())
            return;
        // Subscribes before reading, so that a change made around the time of the read still
        // arrives as a signal. The slot is found by its signature text, so the parameter types
        // there must match those of onSettingChanged.
        bus.connect(kPortalService, kPortalPath, kSettingsInterface,
                    QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("Read"));
        call << kAppearance << kColorSchemeKey;
        // A short blocking read at start-up, so the first frame already has the right theme.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        // An error, or no reply within the 500 milliseconds, leaves the light default in place;
        // the subscription can still correct it later.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            scheme_ = fromPortalValue(reply.arguments().constFirst());
    }
    ColorScheme current() const override { return scheme_; }

private Q_SLOTS:
    void onSettingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
        // The portal sends this signal for its other settings too, so both the namespace and the
        // key must match.
        if (space != kAppearance || key != kColorSchemeKey)
            return;
        const ColorScheme now = fromPortalValue(value.variant());
        // Different portal values can mean the same scheme: going from 0 to 2 stays light and
        // emits nothing.
        if (now != scheme_) {
            scheme_ = now;
            Q_EMIT changed(now);
        }
    }

private:
    ColorScheme scheme_ = ColorScheme::Light;
};

#endif

} // namespace

std::unique_ptr<ColorSchemeSource> systemColorScheme(QObject* parent) {
#if defined(Q_OS_WIN)
    return std::make_unique<RegistryColorScheme>(parent);
#else
    return std::make_unique<PortalColorScheme>(parent);
#endif
}

} // namespace kit

#if !defined(Q_OS_WIN)
#include "color_scheme.moc"
#endif
