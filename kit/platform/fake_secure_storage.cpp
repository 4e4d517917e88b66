/*
 * Serves storage calls from a hash in memory. Each call is counted before the hash is touched, so
 * reading or removing an absent key counts as well.
 */
#include "kit/platform/fake_secure_storage.h"

namespace kit {

QCoro::Task<std::optional<QString>> FakeSecureStorage::read(QString key) {
    ++reads_;
    const auto found = values.constFind(key);
    if (found == values.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> FakeSecureStorage::write(QString key, QString value) {
    ++writes_;
    values.insert(key, value);
    co_return;
}

QCoro::Task<> FakeSecureStorage::remove(QString key) {
    ++removes_;
    values.remove(key);
    co_return;
}

} // namespace kit
