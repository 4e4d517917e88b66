#include "core/src/api/token_storage.h"

namespace zuvo {

TokenStorage::TokenStorage(std::shared_ptr<kit::SecureStorage> storage, QString key)
    : m_storage(std::move(storage)), m_key(std::move(key)) {}

QCoro::Task<std::optional<QString>> TokenStorage::read() {
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the cache.
    if (m_cached)
        co_return std::optional<QString>(m_cached);
    const auto storage = m_storage;
    const quint64 generation = m_generation;
    std::optional<QString> stored = co_await storage->read(m_key);
    // A write or clear while the storage was being read is newer than what the read found.
    if (generation != m_generation)
        co_return std::optional<QString>(m_cached);
    if (!stored || stored->isEmpty())
        co_return std::nullopt;
    m_cached = stored;
    co_return stored;
}

QCoro::Task<> TokenStorage::write(QString token) {
    m_cached = token;
    ++m_generation;
    const auto storage = m_storage;
    co_await storage->write(m_key, token);
}

QCoro::Task<> TokenStorage::clear() {
    m_cached.reset();
    ++m_generation;
    const auto storage = m_storage;
    co_await storage->remove(m_key);
}

} // namespace zuvo
