#include "core/src/api/token_storage.h"

namespace zuvo {

TokenStorage::TokenStorage(std::shared_ptr<kit::SecureStorage> storage, QString key)
    : storage_(std::move(storage)), key_(std::move(key)) {}

QCoro::Task<std::optional<QString>> TokenStorage::read() {
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the cache.
    if (cached_)
        co_return std::optional<QString>(cached_);
    const auto storage = storage_;
    const quint64 generation = generation_;
    std::optional<QString> stored = co_await storage->read(key_);
    // A write or clear while the storage was being read is newer than what the read found.
    if (generation != generation_)
        co_return std::optional<QString>(cached_);
    if (!stored || stored->isEmpty())
        co_return std::nullopt;
    cached_ = stored;
    co_return stored;
}

QCoro::Task<> TokenStorage::write(QString token) {
    cached_ = token;
    ++generation_;
    const auto storage = storage_;
    co_await storage->write(key_, token);
}

QCoro::Task<> TokenStorage::clear() {
    cached_.reset();
    ++generation_;
    const auto storage = storage_;
    co_await storage->remove(key_);
}

} // namespace zuvo
