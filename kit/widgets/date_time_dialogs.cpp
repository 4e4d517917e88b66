/*
 * Asks the user for a day or a time of day in a dialog and hands the answer back through a
 * coroutine. Both pickers take the same path: newDialog makes the Arabic right-to-left frame, the
 * picker adds its control and the buttons, and runDialog shows it and suspends until it ends. The
 * value is copied out by a callback at the moment of acceptance, while the control still exists,
 * so no widget is read after the wait. A cancelled or destroyed dialog gives nullopt.
 */
#include "kit/widgets/date_time_dialogs.h"

#include "kit/async/once_signal.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QPointer>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QStyle>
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
    // Child widgets inherit the locale and the direction, so the calendar and the time field get
    // both from here, and markDays reads the days off from that locale.
    dialog->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    dialog->setLayoutDirection(Qt::RightToLeft);
    return dialog;
}

QDialogButtonBox* addButtons(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    for (QAbstractButton* button : buttons->buttons()) {
        // Flat texts as the application's other dialogs have them (the theme's "text" buttons),
        // without the platform's stock icons.
        button->setIcon(QIcon());
        // A style sheet that selects on a property is evaluated when the widget is polished, so
        // the property has to be set before the repolish below.
        button->setProperty("variant", u"text"_s);
        // The box has measured (and so polished) its buttons already.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// The locale's days off in the weekend colour, every other day plain; the days outside
// [first, last] muted, so that what cannot be picked looks so.
void markDays(QCalendarWidget* calendar, const QDate& first, const QDate& last) {
    // The locale's working days: Sunday to Thursday for Egypt, which leaves Friday and Saturday to
    // get the off format.
    const QList<Qt::DayOfWeek> working = calendar->locale().weekdays();
    // Both samples must be read before the loop overwrites them. A fresh calendar has Monday plain
    // and Sunday in its weekend colour, so this is meant to run once per calendar.
    const QTextCharFormat plain = calendar->weekdayTextFormat(Qt::Monday);
    QTextCharFormat off = plain;
    off.setForeground(calendar->weekdayTextFormat(Qt::Sunday).foreground());
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const auto weekday = static_cast<Qt::DayOfWeek>(day);
        calendar->setWeekdayTextFormat(weekday, working.contains(weekday) ? plain : off);
    }
    // Without a full range only the weekday colours apply; pickDate passes null dates for that
    // case.
    if (!first.isValid() || !last.isValid())
        return;
    QTextCharFormat muted;
    muted.setForeground(calendar->palette().color(QPalette::Disabled, QPalette::Text));
    // A page shows at most six weeks around its month.
    for (int i = 1; i <= 42; ++i) {
        // Counting starts at 1, so first and last themselves stay unmuted. With first on 10 June,
        // the days from 9 June back to 29 April are muted.
        calendar->setDateTextFormat(first.addDays(-i), muted);
        calendar->setDateTextFormat(last.addDays(i), muted);
    }
}

// Opens the dialog window-modal and waits until it ends; read copies out what it holds when it
// was accepted. False when it was cancelled or destroyed meanwhile (its parent went away).
QCoro::Task<bool> runDialog(QDialog* raw, std::function<void()> read) {
    OnceSignal end;
    QPointer<QDialog> dialog = raw;
    bool accepted = false;
    // With end as the context object, the connection goes when this frame goes, so the captured
    // references cannot be used after that.
    QObject::connect(dialog, &QDialog::finished, &end, [&end, &accepted, &read](int result) {
        if (result == QDialog::Accepted) {
            accepted = true;
            // Read before the end is signalled, so the value is in place when the waiting
            // coroutine goes on.
            read();
        }
        end.end(result);
    });
    QObject::connect(dialog, &QObject::destroyed, &end, [&end] { end.end(QDialog::Rejected); });
    // open() returns at once, so both connections have to be made before it.
    dialog->open();
    co_await qCoro(&end, &OnceSignal::ended);
    if (dialog) {
        QObject::disconnect(dialog, nullptr, &end, nullptr);
        dialog->hide();
        // The coroutine may be resuming from inside the dialog's own finished signal, so the
        // deletion is left to the event loop.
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
    // std::clamp needs first <= last, so a reversed or incomplete range counts as no limit. With 5
    // to 20 June allowed and 1 June as the initial day, the calendar opens on 5 June.
    if (request.first.isValid() && request.last.isValid() && request.first <= request.last) {
        calendar->setDateRange(request.first, request.last);
        initial = std::clamp(initial, request.first, request.last);
        markDays(calendar, request.first, request.last);
    } else {
        markDays(calendar, {}, {});
    }
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    addButtons(dialog, layout);
    // This ends in the same finished signal as the OK button, so pick reads the selected day on
    // both routes.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);

    std::optional<QDate> picked;
    const auto pick = [&picked, calendar] { picked = calendar->selectedDate(); };
    const bool accepted = co_await runDialog(dialog, pick);
    co_return accepted ? picked : std::nullopt;
}

QCoro::Task<std::optional<QTime>> DialogDateTimePicker::pickTime(QWidget* parent, QTime initial) {
    QDialog* dialog = newDialog(parent, u"اختيار الوقت"_s);
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QTimeEdit(dialog);
    edit->setObjectName(QString::fromLatin1(timeEditName));
    edit->setDisplayFormat(u"hh:mm AP"_s);
    // Stepping up from 59 minutes goes round to 00 instead of stopping.
    edit->setWrapping(true);
    // Seconds are dropped on the way in and again on the way out: 14:35:50 is shown and returned
    // as 14:35:00.
    edit->setTime(QTime(initial.hour(), initial.minute()));
    layout->addWidget(edit);
    addButtons(dialog, layout);
    edit->setFocus();

    std::optional<QTime> picked;
    const auto pick = [&picked, edit] {
        picked = QTime(edit->time().hour(), edit->time().minute());
    };
    const bool accepted = co_await runDialog(dialog, pick);
    co_return accepted ? picked : std::nullopt;
}

std::shared_ptr<DateTimePicker> systemDateTimePicker() {
    return std::make_shared<DialogDateTimePicker>();
}

} // namespace kit
