#pragma once

#include "kit/platform/secure_storage.h"

#include <QtCore/QHash>

#include <coroutine>
#include <utility>

namespace zuvo::test {

// Secure storage whose reads wait until the test lets them finish (finishRead); writes and
// removes end at once. A read still waiting when the test ends leaks its coroutine: finish it.
class GatedStorage final : public kit::SecureStorage {
public:
    // Parks the reading coroutine in `waiting` (QCoro copies awaiters, so it points back here).
    struct Gate {
        GatedStorage* storage;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { storage->waiting = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<std::optional<QString>> read(QString key) override {
        const std::optional<QString> value =
            values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
        co_await Gate{this};
        co_return value;
    }
    QCoro::Task<> write(QString key, QString value) override {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        values.remove(key);
        co_return;
    }
    void finishRead() { std::exchange(waiting, {}).resume(); }

    QHash<QString, QString> values;
    std::coroutine_handle<> waiting;
};

} // namespace zuvo::test
