// A helper of the start-up benchmark: the token's read from the system's keychain alone, in a
// process that does nothing else (no window, no fonts), as the program's first page waits on it.
// Prints "read <microseconds from the read's start to its answer>", and ends.

#include "kit/platform/secure_storage_keychain.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <cstdio>
#include <optional>

namespace {

QElapsedTimer sinceRead;

QCoro::Task<> readToken(kit::SecureStorage* storage) {
    try {
        (void)co_await storage->read(QStringLiteral("zuvo.token.lab"));
    } catch (const kit::SecureStorageError&) {
        // A locked keychain answers too; its time counts the same.
    }
    std::printf("read %lld\n", static_cast<long long>(sinceRead.nsecsElapsed() / 1000));
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kit::KeychainSecureStorage storage;
    sinceRead.start();
    QCoro::Task<> read = readToken(&storage);
    return app.exec();
}
