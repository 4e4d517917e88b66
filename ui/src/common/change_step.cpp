#include "ui/src/common/change_step.h"

#include "ui/src/common/message_bar.h"

namespace zuvo {

namespace change_step {

void report(const QPointer<QWidget>& screen, std::exception_ptr failure) {
    if (screen)
        showError(screen, std::move(failure));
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
    if (failure)
        change_step::report(screen, failure);
    if (reload && (!failure || after == Reload::Always))
        reload();
    co_return !failure;
}

} // namespace zuvo
