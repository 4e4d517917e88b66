/*
 * Awaits a change, keeps its exception as a value and passes either outcome to finish, which
 * reports a failure first and reloads second.
 */
#include "ui/src/common/change_step.h"

#include "ui/src/common/message_bar.h"

namespace zuvo {

namespace change_step {

void finish(const QPointer<QWidget>& screen, std::exception_ptr failure,
            const std::function<void()>& reload, Reload after) {
    if (failure && screen)
        showError(screen, failure);
    // An empty reload is skipped, since calling an empty std::function throws.
    if (reload && (!failure || after == Reload::Always))
        reload();
}

} // namespace change_step

QCoro::Task<bool> runChange(QPointer<QWidget> screen, QCoro::Task<> change,
                            std::function<void()> reload, Reload after) {
    std::exception_ptr failure;
    try {
        co_await std::move(change);
    } catch (...) {
        failure = std::current_exception();
    }
    change_step::finish(screen, failure, reload, after);
    co_return !failure;
}

} // namespace zuvo
