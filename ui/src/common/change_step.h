#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace zuvo {

// When the change step reloads: after a success only, or after a failure too (so that switches
// and choices fall back to what the server holds).
enum class Reload { OnSuccess, Always };

namespace change_step {
// After the change: shows a failure with showError while screen is there, then reloads as after
// says.
void finish(const QPointer<QWidget>& screen, std::exception_ptr failure,
            const std::function<void()>& reload, Reload after);
} // namespace change_step

// The one change step of a screen: awaits change, passes a failure to showError while screen is
// shown, then runs reload (whether screen is there or not: reload guards what it touches) after
// a success, or after either when after is Reload::Always. Gives the answer, none after a
// failure.
template <class T>
requires(!std::is_void_v<T>) QCoro::Task<std::optional<T>> runChange(
    QPointer<QWidget> screen, QCoro::Task<T> change, std::function<void()> reload,
    Reload after = Reload::OnSuccess) {
    std::optional<T> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(change);
    } catch (...) {
        failure = std::current_exception();
    }
    change_step::finish(screen, failure, reload, after);
    co_return answer;
}

// The same for a change without an answer: gives whether it succeeded.
QCoro::Task<bool> runChange(QPointer<QWidget> screen, QCoro::Task<> change,
                            std::function<void()> reload, Reload after = Reload::OnSuccess);

} // namespace zuvo
