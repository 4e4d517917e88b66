#include "ui/src/common/modal.h"

#include "kit/async/once_signal.h"
#include "ui/src/common/form_kit.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QPointer>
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

QCoro::Task<int> runModal(QDialog* dialog, std::function<void(int result)> onFinished) {
    kit::OnceSignal end;
    QPointer<QDialog> guard(dialog);
    QObject::connect(dialog, &QDialog::finished, &end,
                     [&end, onFinished = std::move(onFinished)](int result) {
                         if (onFinished)
                             onFinished(result);
                         end.end(result);
                     });
    QObject::connect(dialog, &QObject::destroyed, &end, [&end] { end.end(QDialog::Rejected); });
    dialog->open();
    const int result = co_await qCoro(&end, &kit::OnceSignal::ended);
    if (guard) {
        QObject::disconnect(guard, nullptr, &end, nullptr);
        guard->hide();
        guard->deleteLater();
    }
    co_return result;
}

} // namespace zuvo
