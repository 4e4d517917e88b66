#pragma once

#include "tests/support/core/gate.h"

// Loads and actions that end when a test says so, and small probes of what a widget shows.

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace zuvo::test {

// One pending operation: it waits for its gate, then returns its value or throws its error.
template <class T> struct Pending {
    Gate gate;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool opened = false;
    bool resumed = false;

    void open() {
        opened = true;
        gate.open();
    }
};

template <class T> QCoro::Task<T> waitFor(std::shared_ptr<Pending<T>> pending) {
    co_await qCoro(&pending->gate, &Gate::opened);
    pending->resumed = true;
    if (pending->error)
        std::rethrow_exception(pending->error);
    if constexpr (!std::is_void_v<T>)
        co_return *pending->value;
}

// The loads of a provider (or the runs of an action), in the order they started.
template <class T> class Loads {
public:
    QCoro::Task<T> next() {
        auto pending = std::make_shared<Pending<T>>();
        all_.push_back(pending);
        return waitFor(pending);
    }

    int started() const { return int(all_.size()); }
    bool resumed(int index) const { return all_.at(index)->resumed; }

    template <class V> void succeed(int index, V value) {
        all_.at(index)->value = std::move(value);
        all_.at(index)->open();
    }
    void succeed(int index) requires std::is_void_v<T> {
        all_.at(index)->value = true;
        all_.at(index)->open();
    }
    void fail(int index, std::exception_ptr error) {
        all_.at(index)->error = std::move(error);
        all_.at(index)->open();
    }
    // Ends the latest load.
    template <class V> void succeedLast(V value) { succeed(started() - 1, std::move(value)); }
    void failLast(std::exception_ptr error) { fail(started() - 1, std::move(error)); }

    // Ends every load still waiting and lets each resume, so that no coroutine outlives a test.
    void finishAll() {
        for (auto& pending : all_) {
            if (!pending->opened) {
                pending->error = std::make_exception_ptr(std::runtime_error("ended by the test"));
                pending->open();
            }
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                for (const auto& pending : all_) {
                    if (!pending->resumed)
                        return false;
                }
                return true;
            },
            5000));
    }

private:
    std::vector<std::shared_ptr<Pending<T>>> all_;
};

// The child of type W under root that shows with root (content on its way out is hidden first).
template <class W> W* shownChild(QWidget* root) {
    for (W* widget : root->findChildren<W*>()) {
        if (widget->isVisibleTo(root))
            return widget;
    }
    return nullptr;
}

// The colour of one pixel of the widget as it paints itself.
inline QColor pixelOf(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

} // namespace zuvo::test
