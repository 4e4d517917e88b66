#pragma once

#include "kit/state/provider_container.h"
#include "tests/support/core/gate.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit_test {

using Gate = zuvo::test::Gate;

// Loads that end when the test says so, in any order: each awaits a signal (delivered on the
// event loop), then returns its value or throws.
template <class T> class FakeLoads {
public:
    struct Load {
        Gate gate;
        std::optional<T> value;
        std::string error;
        bool opened = false;
        bool resumed = false;
    };

    // What a builder returns: the next load, waiting for succeed() or fail().
    QCoro::Task<T> next() {
        auto load = std::make_shared<Load>();
        loads_.push_back(load);
        return wait(load);
    }

    int started() const { return int(loads_.size()); }

    void succeed(int index, T value) {
        auto& load = *loads_.at(index);
        load.value = std::move(value);
        open(load);
    }
    void fail(int index, std::string message) {
        auto& load = *loads_.at(index);
        load.error = std::move(message);
        open(load);
    }
    bool resumed(int index) const { return loads_.at(index)->resumed; }

    // Ends every load still waiting and lets each resume, so no coroutine outlives the test.
    void finishAll() {
        for (auto& load : loads_) {
            if (!load->opened) {
                load->error = "finished by the test";
                open(*load);
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([this] {
            for (const auto& load : loads_) {
                if (!load->resumed)
                    return false;
            }
            return true;
        }));
    }

private:
    static void open(Load& load) {
        load.opened = true;
        load.gate.open();
    }

    static QCoro::Task<T> wait(std::shared_ptr<Load> load) {
        co_await qCoro(&load->gate, &Gate::opened);
        load->resumed = true;
        if (!load->error.empty())
            throw std::runtime_error(load->error);
        co_return *load->value;
    }

    std::vector<std::shared_ptr<Load>> loads_;
};

inline bool waitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 5000);
}

// Lets queued events (deferred disposals) run.
inline void turnEventLoop() {
    QCoreApplication::processEvents();
}

// QCoro 0.8's waitFor never returns when the task throws; this one gives the failure's text.
template <class T> QCoro::Task<std::optional<std::string>> failureOf(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return std::string(e.what());
    }
    co_return std::nullopt;
}

inline std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

// A test of providers that count into the file's probe: a fresh probe with fresh loads per test,
// every load ended at its end, and a container of its own.
template <class P, P& probe> class ProbeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        probe = P{};
        probe.loads = std::make_unique<FakeLoads<int>>();
    }
    void TearDown() override { probe.loads->finishAll(); }

    kit::ProviderContainer container;
};

} // namespace kit_test
