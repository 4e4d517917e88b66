#pragma once

#include "kit/platform/secure_storage.h"

namespace zuvo::test {

// A keychain that cannot be read (locked, no Secret Service): every read throws.
class LockedStorage final : public kit::SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString) override {
        throw kit::SecureStorageError("locked");
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override { co_return; }
    QCoro::Task<> remove(QString) override { co_return; }
};

} // namespace zuvo::test
