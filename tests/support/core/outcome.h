#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QObject>

#include <memory>
#include <optional>

namespace zuvo::test {

// The result of a task once it has ended; the callback goes with the context object, so a test
// can start a task that waits on a dialog and then drive the dialog.
template <typename T> struct Outcome {
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
    bool done() const { return value->has_value(); }
    const T& get() const { return **value; }
};

template <typename T> Outcome<T> collect(QCoro::Task<T>&& task, QObject* context) {
    Outcome<T> outcome;
    QCoro::connect(std::move(task), context,
                   [value = outcome.value](T result) { *value = std::move(result); });
    return outcome;
}

} // namespace zuvo::test
