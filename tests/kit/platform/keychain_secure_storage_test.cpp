#include "kit/platform/secure_storage_keychain.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

bool secretServiceReachable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

} // namespace

// Runs against the real keychain. scripts/test gives it a private session bus with an unlocked
// keyring and sets ZUVO_REQUIRE_SECRET_SERVICE; elsewhere it skips when no Secret Service answers.
TEST(KeychainSecureStorage, WritesReadsOverwritesAndRemoves) {
    if (qEnvironmentVariableIsSet("ZUVO_REQUIRE_SECRET_SERVICE")) {
        ASSERT_TRUE(waitUntil(secretServiceReachable, 10s))
            << "no Secret Service on the session bus";
    } else if (!secretServiceReachable()) {
        GTEST_SKIP() << "no Secret Service on the session bus";
    }

    kit::KeychainSecureStorage storage(QStringLiteral("zuvo-tests"));
    const QString key =
        QStringLiteral("zuvo.token.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    EXPECT_EQ(runTask(storage.read(key)), std::nullopt);
    runTask(storage.write(key, QStringLiteral(u"رمز-1|secret")));
    EXPECT_EQ(runTask(storage.read(key)), QStringLiteral(u"رمز-1|secret"));
    runTask(storage.write(key, QStringLiteral("second")));
    EXPECT_EQ(runTask(storage.read(key)), QStringLiteral("second"));
    runTask(storage.remove(key));
    EXPECT_EQ(runTask(storage.read(key)), std::nullopt);
    EXPECT_NO_THROW(runTask(storage.remove(key))) << "removing what is not there succeeds";
}
