#pragma once

// Tasks started and not awaited.
//
// A widget that awaits keeps a QPointer to itself and checks it after every co_await before
// touching any member: QPointer already is the guard. An action started from a card or a row,
// which a reload may replace, guards on its page instead (action_scope.h).

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <exception>
#include <functional>
#include <utility>

namespace kit {

using ErrorCallback = std::function<void(std::exception_ptr)>;

namespace detail {

template <class T>
QCoro::Task<> runDetached(QCoro::Task<T> task, QPointer<QObject> context, bool hasContext,
                          ErrorCallback onError) {
    try {
        co_await std::move(task);
    } catch (...) {
        if (onError && (!hasContext || context)) {
            try {
                onError(std::current_exception());
            } catch (...) {
                // The callback is the last stop: nothing leaves a detached task.
            }
        }
    }
}

} // namespace detail

// Lets task run to its end without an owner. Its failure goes to onError when given, and is
// dropped otherwise; no exception leaves it.
template <class T> void detach(QCoro::Task<T> task, ErrorCallback onError = {}) {
    detail::runDetached(std::move(task), nullptr, false, std::move(onError));
}

// The same, calling onError only while context still exists.
template <class T> void detach(QCoro::Task<T> task, QObject* context, ErrorCallback onError) {
    detail::runDetached(std::move(task), QPointer<QObject>(context), true, std::move(onError));
}

} // namespace kit
