#pragma once

#include "kit/platform/secure_storage.h"

namespace kit {

// The system's keychain through QtKeychain: the Secret Service on Linux, the user's protected
// credential store on Windows. Never falls back to a plain-text file.
class KeychainSecureStorage final : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("zuvo"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString service_;
};

} // namespace kit
