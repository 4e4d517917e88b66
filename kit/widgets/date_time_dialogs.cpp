#include "kit/widgets/date_time_dialogs.h"

#include "kit/async/once_signal.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

namespace kit {

using namespace Qt::Literals::StringLiterals;

namespace {

QDialog* newDialog(QWidget* parent, const QString& title) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    dialog->setLayoutDirection(Qt::RightToLeft);
    return dialog;
}

QDialogButtonBox* addButtons(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// Opens the dialog window-modal and waits until it ends; read copies out what it holds when it
// was accepted. False when it was cancelled or destroyed meanwhile (its parent went away).
QCoro::Task<bool> runDialog(QDialog* raw, std::function<void()> read) {
    OnceSignal end;
    QPointer<QDialog> dialog = raw;
    bool accepted = false;
    QObject::connect(dialog, &QDialog::finished, &end, [&end, &accepted, &read](int result) {
        if (result == QDialog::Accepted) {
            accepted = true;
            read();
        }
        end.end(result);
    });
    QObject::connect(dialog, &QObject::destroyed, &end, [&end] { end.end(QDialog::Rejected); });
    dialog->open();
    co_await qCoro(&end, &OnceSignal::ended);
    if (dialog) {
        QObject::disconnect(dialog, nullptr, &end, nullptr);
        dialog->hide();
        dialog->deleteLater();
    }
    co_return accepted;
}

} // namespace

QCoro::Task<std::optional<QDate>> DialogDateTimePicker::pickDate(QWidget* parent,
                                                                 DatePickRequest request) {
    QDialog* dialog = newDialog(parent, u"اختيار التاريخ"_s);
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QString::fromLatin1(calendarName));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setFirstDayOfWeek(dialog->locale().firstDayOfWeek());
    QDate initial = request.initial;
    if (request.first.isValid() && request.last.isValid() && request.first <= request.last) {
        calendar->setDateRange(request.first, request.last);
        initial = std::clamp(initial, request.first, request.last);
    }
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    addButtons(dialog, layout);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);

    std::optional<QDate> picked;
    const bool accepted =
        co_await runDialog(dialog, [&picked, calendar] { picked = calendar->selectedDate(); });
    co_return accepted ? picked : std::nullopt;
}

QCoro::Task<std::optional<QTime>> DialogDateTimePicker::pickTime(QWidget* parent, QTime initial) {
    QDialog* dialog = newDialog(parent, u"اختيار الوقت"_s);
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QTimeEdit(dialog);
    edit->setObjectName(QString::fromLatin1(timeEditName));
    edit->setDisplayFormat(u"hh:mm AP"_s);
    edit->setWrapping(true);
    edit->setTime(QTime(initial.hour(), initial.minute()));
    // Hours and minutes read left to right in either direction.
    edit->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(edit);
    addButtons(dialog, layout);
    edit->setFocus();

    std::optional<QTime> picked;
    const bool accepted = co_await runDialog(
        dialog, [&picked, edit] { picked = QTime(edit->time().hour(), edit->time().minute()); });
    co_return accepted ? picked : std::nullopt;
}

std::shared_ptr<DateTimePicker> systemDateTimePicker() {
    return std::make_shared<DialogDateTimePicker>();
}

} // namespace kit
