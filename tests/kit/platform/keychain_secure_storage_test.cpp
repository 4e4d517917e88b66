/*
 * Exercises the keychain storage through a real Secret Service: plain writes, reads and removes
 * first, then how a read begun early by readAhead answers a later read. Such an early answer
 * serves one read, and a write or remove made through the same storage in the meantime overrides
 * it. Entries outlive the process in the service, so the fixture works under a random key and
 * removes it afterwards.
 */
#include "kit/platform/secure_storage_keychain.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <functional>
#include <utility>

using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

// Only asks whether the name has an owner and does not start a service, so it can be polled. The
// interface pointer is null without a connection, hence the checks before it is used.
bool secretServiceReachable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

// These tests run against the real keychain. scripts/test gives them a private session bus with
// an unlocked keyring and sets ZUVO_REQUIRE_SECRET_SERVICE; elsewhere they skip when no Secret
// Service answers.
class KeychainSecureStorage : public ::testing::Test {
protected:
    void SetUp() override {
        // With the variable set, a missing service is a failure, so a broken setup cannot pass as
        // a row of skips. The wait gives a service that is still starting up to 10 s to register.
        if (qEnvironmentVariableIsSet("ZUVO_REQUIRE_SECRET_SERVICE")) {
            ASSERT_TRUE(waitUntil(secretServiceReachable, 10s))
                << "no Secret Service on the session bus";
        } else if (!secretServiceReachable()) {
            GTEST_SKIP() << "no Secret Service on the session bus";
        }
    }
    // googletest calls TearDown after a skip in SetUp too, and then there is no service to remove
    // anything from.
    void TearDown() override {
        if (!IsSkipped())
            runTask(storage.remove(key));
    }

    kit::KeychainSecureStorage storage{QStringLiteral("zuvo-tests")};
    // googletest builds a new fixture for each test, so each gets its own UUID and does not meet
    // entries left by an earlier or parallel run.
    const QString key =
        QStringLiteral("zuvo.token.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

// Reads key, and tells the thread in which the reading coroutine went on.
QCoro::Task<std::pair<std::optional<QString>, QThread*>>
readNotingThread(kit::SecureStorage* storage, QString key) {
    // The thread is noted after the co_await, because a coroutine may resume in another thread
    // than the one it was suspended in.
    std::optional<QString> value = co_await storage->read(key);
    co_return std::pair(std::move(value), QThread::currentThread());
}

} // namespace

TEST_F(KeychainSecureStorage, WritesReadsOverwritesAndRemoves) {
    EXPECT_EQ(runTask(storage.read(key)), std::nullopt);
    runTask(storage.write(key, QStringLiteral(u"رمز-1|secret")));
    EXPECT_EQ(runTask(storage.read(key)), QStringLiteral(u"رمز-1|secret"));
    runTask(storage.write(key, QStringLiteral("second")));
    EXPECT_EQ(runTask(storage.read(key)), QStringLiteral("second"));
    runTask(storage.remove(key));
    EXPECT_EQ(runTask(storage.read(key)), std::nullopt);
    EXPECT_NO_THROW(runTask(storage.remove(key))) << "removing what is not there succeeds";
}

TEST_F(KeychainSecureStorage, TheNextReadTakesTheReadAheadsAnswerOnceAndGoesOnInItsOwnThread) {
    runTask(storage.write(key, QStringLiteral("stored")));
    storage.readAhead(key);
    // Another storage's remove is asked for later, so the keychain runs it after the read ahead.
    kit::KeychainSecureStorage other(QStringLiteral("zuvo-tests"));
    // A remove through storage itself would override the read ahead, as the next test shows; a
    // second object changes the keychain behind its back.
    runTask(other.remove(key));

    EXPECT_EQ(runTask(storage.read(key)), QStringLiteral("stored"))
        << "what the keychain held when the read ahead began";
    const auto [value, thread] = runTask(readNotingThread(&storage, key));
    EXPECT_EQ(value, std::nullopt) << "the next read asks the keychain again";
    EXPECT_EQ(thread, QThread::currentThread()) << "the answer comes back to the calling thread";
}

TEST_F(KeychainSecureStorage, AWriteOrRemoveWhileTheReadAheadRunsIsWhatTheNextReadSees) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(kit::SecureStorage&, QString)> change;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"write",
         [](kit::SecureStorage& s, QString k) { return s.write(k, QStringLiteral("new")); },
         QStringLiteral("new")},
        {"remove", [](kit::SecureStorage& s, QString k) { return s.remove(k); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runTask(storage.write(key, QStringLiteral("old")));
        storage.readAhead(key);
        // While the read ahead waits for the keychain's answer, as a sign-in or sign-out may.
        runTask(c.change(storage, key));
        // Getting "old" here would mean that the read ahead's answer was used in spite of the
        // change.
        const auto [value, thread] = runTask(readNotingThread(&storage, key));
        EXPECT_EQ(value, c.expected) << "the late answer of the read ahead is not taken";
        EXPECT_EQ(thread, QThread::currentThread());
    }
}
