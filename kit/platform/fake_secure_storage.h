#pragma once

#include "kit/platform/secure_storage.h"

#include <QtCore/QHash>

namespace kit {

// In-memory secure storage for tests. Counts the calls, so a test can tell that a cached value
// was served without touching the storage.
class FakeSecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // What is stored, seen and set without counting as a call.
    QHash<QString, QString> values;

    int reads() const { return reads_; }
    int writes() const { return writes_; }
    int removes() const { return removes_; }

private:
    int reads_ = 0;
    int writes_ = 0;
    int removes_ = 0;
};

} // namespace kit
