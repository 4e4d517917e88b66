#pragma once

#include "kit/platform/secure_storage.h"

#include <QtCore/QHash>

#include <memory>

namespace kit {

// The system's keychain through QtKeychain: the Secret Service on Linux, the user's protected
// credential store on Windows. Never falls back to a plain-text file.
//
// Every job runs in one thread of its own, for the whole process, with its own event loop: the
// Secret Service's round trips (connection, key exchange, look-ups) are answered there while the
// UI thread goes on, and each outcome comes back to the application's thread by a queued call.
// Jobs run one at a time in the order they were asked for, whatever the storage that asked.
class KeychainSecureStorage final : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("zuvo"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    void readAhead(QString key) override;

    ~KeychainSecureStorage() override;

    // A job asked for, and what it told once finished (defined where the jobs run).
    struct Pending;

private:
    QString service_;
    // Reads started by readAhead whose answer no read has taken yet.
    QHash<QString, std::shared_ptr<Pending>> ahead_;
};

} // namespace kit
