#pragma once

#include "tests/support/core/time_scale.h"

#include <QCoro/QCoroTask>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zuvo::test {

// A task that did not finish within its limit.
class TaskTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <typename T> struct TaskRun {
    QEventLoop loop;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
};

// Holds the run by shared pointer: a task that outlives its limit still has somewhere to finish.
template <typename T> QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<TaskRun<T>> run) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            run->result = true;
        } else {
            run->result.emplace(co_await std::move(task));
        }
    } catch (...) {
        run->error = std::current_exception();
    }
    run->done = true;
    run->loop.quit();
}

} // namespace detail

// Runs the event loop until the task ends, at most scaledTimeout(limit); returns its value or
// rethrows its exception. Throws TaskTimeout when the limit passes first, after giving the task
// as long again to end, so that a late task does not outlive the test that started it.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto run = std::make_shared<detail::TaskRun<T>>();
    auto driver = detail::drive(std::move(task), run);
    const std::chrono::milliseconds scaled = scaledTimeout(limit);
    bool late = false;
    for (int round = 0; round < 2 && !run->done; ++round) {
        late = round > 0;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &run->loop, &QEventLoop::quit);
        timer.start(scaled);
        run->loop.exec();
    }
    if (!run->done || late)
        throw TaskTimeout("the task did not finish in time");
    if (run->error)
        std::rethrow_exception(run->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*run->result);
}

} // namespace zuvo::test
