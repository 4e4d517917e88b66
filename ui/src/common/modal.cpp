/*
 * Builds the common dialog layout and runs a dialog as an awaitable task. runModal funnels the
 * dialog's finished and destroyed signals into one OnceSignal, suspends on it, then removes the
 * cover and schedules the dialog's deletion. For outside clicks that cancel, OutsideCover takes
 * the place of window modality by lying over the parent window and swallowing its mouse presses.
 */
#include "ui/src/common/modal.h"

#include "kit/async/once_signal.h"
#include "ui/src/common/form_kit.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

DialogLayout layOutDialog(QDialog* dialog, const QString& title) {
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(16);
    QLabel* heading = textLabel(title, QStringLiteral(u"dialogTitle"), dialog,
                                {.pixelSize = 20, .weight = QFont::DemiBold});
    outer->addWidget(heading);
    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    outer->addLayout(content);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    outer->addLayout(actions);
    return {content, actions};
}

namespace {

// Lies over a window while a dialog above it is open: a click on it rejects the dialog, and
// nothing under it is reached.
class OutsideCover : public QWidget {
public:
    OutsideCover(QWidget* window, QDialog* dialog) : QWidget(window), dialog_(dialog) {
        setObjectName(QStringLiteral(u"dialogOutside"));
        setGeometry(window->rect());
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (dialog_)
            dialog_->reject();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false only observes the resize; the window still handles the event itself.
        return false;
    }

private:
    // Becomes null if the dialog is destroyed first, and a press is then just swallowed.
    QPointer<QDialog> dialog_;
};

} // namespace

QCoro::Task<int> runModal(QDialog* dialog, std::function<void(int result)> onFinished,
                          OutsideClick outside) {
    kit::OnceSignal end;
    QPointer<QDialog> guard(dialog);
    QObject::connect(dialog, &QDialog::finished, &end,
                     [&end, onFinished = std::move(onFinished)](int result) {
                         if (onFinished)
                             onFinished(result);
                         end.end(result);
                     });
    QObject::connect(dialog, &QObject::destroyed, &end, [&end] { end.end(QDialog::Rejected); });
    QPointer<OutsideCover> cover;
    // A dialog without a parent has no window to cover, so it opens window-modal even when cancels
    // was asked for.
    if (outside == OutsideClick::cancels && dialog->parentWidget()) {
        cover = new OutsideCover(dialog->parentWidget()->window(), dialog);
        // Window modality would keep the press from reaching the cover, which is a child of the
        // blocked window.
        dialog->setWindowModality(Qt::NonModal);
        dialog->show();
    } else {
        dialog->open();
    }
    const int result = co_await qCoro(&end, &kit::OnceSignal::ended);
    // If the window was destroyed it took the cover with it; the pointer is then null and the
    // delete does nothing.
    delete cover.data();
    if (guard) {
        QObject::disconnect(guard, nullptr, &end, nullptr);
        guard->hide();
        guard->deleteLater();
    }
    co_return result;
}

} // namespace zuvo
