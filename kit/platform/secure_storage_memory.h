#pragma once

#include "kit/platform/secure_storage.h"

#include <QtCore/QHash>

namespace kit {

// In-memory secure storage for tests. Counts the calls, so a test can tell that a cached value
// was served without touching the storage.
class MemorySecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // What is stored, seen and set without counting as a call.
    QHash<QString, QString> values;

    int reads() const { return m_reads; }
    int writes() const { return m_writes; }
    int removes() const { return m_removes; }

private:
    int m_reads = 0;
    int m_writes = 0;
    int m_removes = 0;
};

} // namespace kit
