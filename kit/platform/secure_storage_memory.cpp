/*
 * Keeps texts in a hash and counts each call on entry, so reading or removing a missing key counts
 * as well.
 */
#include "kit/platform/secure_storage_memory.h"

namespace kit {

QCoro::Task<std::optional<QString>> MemorySecureStorage::read(QString key) {
    ++m_reads;
    const auto found = values.constFind(key);
    // A stored empty text is still found.
    if (found == values.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> MemorySecureStorage::write(QString key, QString value) {
    ++m_writes;
    values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStorage::remove(QString key) {
    ++m_removes;
    values.remove(key);
    co_return;
}

} // namespace kit
