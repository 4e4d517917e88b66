#include "core/src/api/token_storage.h"

#include "kit/async/detach.h"
#include "kit/async/once_signal.h"

#include <QCoro/QCoroSignal>

#include <exception>

namespace zuvo {

struct TokenStorage::SharedRead {
    quint64 generation = 0; // TokenStorage::generation_ when the read started
    bool finished = false;
    std::optional<QString> stored;
    std::exception_ptr error;
    kit::OnceSignal done;
};

TokenStorage::TokenStorage(std::shared_ptr<kit::SecureStorage> storage, QString key)
    : storage_(std::move(storage)), key_(std::move(key)) {}

QCoro::Task<> TokenStorage::readStorage(std::shared_ptr<kit::SecureStorage> storage, QString key,
                                        std::shared_ptr<SharedRead> shared) {
    try {
        shared->stored = co_await storage->read(key);
    } catch (...) {
        shared->error = std::current_exception();
    }
    shared->finished = true;
    shared->done.end(0);
}

QCoro::Task<std::optional<QString>> TokenStorage::read() {
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the cache.
    if (cached_)
        co_return std::optional<QString>(cached_);
    std::shared_ptr<SharedRead> shared = reading_;
    if (!shared) {
        shared = std::make_shared<SharedRead>();
        shared->generation = generation_;
        reading_ = shared;
        kit::detach(readStorage(storage_, key_, shared));
    }
    if (!shared->finished)
        co_await qCoro(&shared->done, &kit::OnceSignal::ended);
    if (reading_ == shared)
        reading_.reset();
    if (shared->error)
        std::rethrow_exception(shared->error);
    // A write or clear while the storage was being read is newer than what the read found.
    if (shared->generation != generation_)
        co_return std::optional<QString>(cached_);
    const std::optional<QString>& stored = shared->stored;
    if (!stored || stored->isEmpty())
        co_return std::nullopt;
    cached_ = stored;
    co_return std::optional<QString>(stored);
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
