#include "ui/src/common/file_send_step.h"

#include "kit/platform/file_picker.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// A busy button waits for the step but has no use for its result.
QCoro::Task<> withoutResult(QCoro::Task<bool> step) {
    co_await std::move(step);
}

QCoro::Task<bool> pickAndSend(std::shared_ptr<kit::FilePicker> picker, QPointer<QWidget> guard,
                              FileSendRequest request, FileSender send) {
    QWidget* context = guard;
    QList<kit::PickedFile> picked;
    // Named, not a braced temporary inside the co_await (which this compiler destroys twice).
    kit::FilePickRequest asked;
    asked.title = request.title;
    asked.extensions = request.extensions;
    try {
        picked = co_await picker->pick(context ? context->window() : nullptr, asked);
    } catch (const kit::FilePickerError&) {
        if (guard)
            showInfo(guard, u"تعذّر فتح الملفات، حاول مرة أخرى."_s);
        co_return false;
    }
    if (!guard || picked.isEmpty())
        co_return false;
    const kit::PickedFile& file = picked.first();
    // Checked before reading, so that a file too large is never loaded; a caller without a limit
    // of its own still reads no more than the picker's cap.
    const qint64 limit = request.maxBytes.value_or(kit::kDefaultPickLimit);
    if (file.size() && *file.size() > limit) {
        showInfo(guard, request.tooLargeText);
        co_return false;
    }
    UploadFile upload{.name = file.name(), .bytes = {}, .mime = request.mime};
    QString report;
    try {
        upload.bytes = co_await file.read(limit);
        if (!guard)
            co_return false;
        report = co_await send(std::move(upload));
    } catch (const kit::FileTooLargeError&) {
        // Its size was not told, or it grew: refused once the limit was passed.
        if (guard)
            showInfo(guard, request.tooLargeText);
        co_return false;
    } catch (...) {
        if (guard)
            showError(guard, std::current_exception());
        co_return false;
    }
    if (guard && !report.isEmpty())
        showInfo(guard, report);
    co_return true;
}

} // namespace

QCoro::Task<bool> sendPickedFile(kit::ProviderContainer& container, QWidget* context,
                                 FileSendRequest request, FileSender send) {
    return pickAndSend(container.read(filePickerProvider), context, std::move(request),
                       std::move(send));
}

BusyButton* fileSendButton(const QString& label, const QString& objectName,
                           kit::ProviderContainer& container, FileSendRequest request,
                           FileSender send, QWidget* parent) {
    auto* button = new BusyButton(label, {}, std::nullopt, parent);
    button->setObjectName(objectName);
    button->setAction([button, &container, request = std::move(request), send = std::move(send)] {
        return withoutResult(sendPickedFile(container, button, request, send));
    });
    return button;
}

} // namespace zuvo
