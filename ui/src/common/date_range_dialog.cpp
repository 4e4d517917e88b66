/*
 * Lets the user build a period from two dates, start_ and end_, where a null end_ means the last
 * day is still open. Calendar signals lead to pick, or for a double click straight to a one-day
 * period, and both finish in mark, which redraws the days, the text and the save button from the
 * two dates. pickDateRange shows the dialog and copies range() out when it is accepted.
 */
#include "ui/src/common/date_range_dialog.h"

#include "core/src/fmt/fmt.h"
#include "kit/platform/clock.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/modal.h"

#include <QtGui/QTextCharFormat>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Noon, because a clock change can skip midnight in some time zones.
QString dayText(QDate day) {
    return Fmt::day(QDateTime(day, QTime(12, 0)));
}

// The initial period inside the limits; none when nothing of it is left.
std::optional<DateRange> within(const DateRangeRequest& request) {
    if (!request.initial || !request.initial->first.isValid() || !request.initial->last.isValid())
        return std::nullopt;
    DateRange range = *request.initial;
    if (range.last < range.first)
        std::swap(range.first, range.last);
    // With limits 10 to 20, a period of 5 to 12 becomes 10 to 12, while 1 to 5 becomes 10 to 5 and
    // so counts as none.
    range.first = std::max(range.first, request.first);
    range.last = std::min(range.last, request.last);
    if (range.last < range.first)
        return std::nullopt;
    return range;
}

} // namespace

DateRangeDialog::DateRangeDialog(DateRangeRequest request, const kit::Clock& clock, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), today_(clock.now().date()) {
    setObjectName(u"dateRangeDialog"_s);
    // Set before the calendar is built, which takes its locale and first weekday from the dialog.
    setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    setLayoutDirection(Qt::RightToLeft);
    const DialogLayout layout = layOutDialog(this, u"اختر الفترة"_s);

    text_ = textLabel({}, u"dateRangeText"_s, this, {.pixelSize = 15, .weight = QFont::Medium});
    layout.content->addWidget(text_);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(u"dateRangeCalendar"_s);
    calendar_->setLocale(locale());
    calendar_->setFirstDayOfWeek(locale().firstDayOfWeek());
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Limits that are invalid or reversed leave the calendar its own range; pick reads the limits
    // back from the calendar and so follows either.
    if (request_.first.isValid() && request_.last.isValid() && request_.first <= request_.last)
        calendar_->setDateRange(request_.first, request_.last);
    layout.content->addWidget(calendar_);

    QPushButton* cancel = textButton(u"إلغاء"_s, u"dateRangeCancel"_s, this);
    save_ = filledButton(u"حفظ"_s, u"dateRangeSave"_s, this);
    layout.actions->addWidget(cancel);
    layout.actions->addWidget(save_);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);

    // A double click reports its day as clicked, then as activated (and maybe clicked again): it
    // makes a period of that day alone. Enter alone (activated) picks the day as a click does.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate day) {
        // The click that may trail a double click is dropped: pick would see a finished period and
        // start a new one with its end open.
        if (day == activatedDay_ && activated_.isValid() &&
            activated_.elapsed() < QApplication::doubleClickInterval())
            return;
        clicked_.start();
        clickedDay_ = day;
        pick(day);
    });
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate day) {
        // isValid() guards the time before the first click, when elapsed() has no meaning.
        const bool doubleClick = day == clickedDay_ && clicked_.isValid() &&
                                 clicked_.elapsed() < QApplication::doubleClickInterval();
        activated_.start();
        activatedDay_ = day;
        if (!doubleClick) {
            pick(day);
            return;
        }
        // The click before has already gone through pick, so both ends are overwritten. With 3 as
        // the start, a double click on 7 first gives 3 to 7, then 7 alone.
        start_ = day;
        end_ = day;
        mark();
    });

    if (const std::optional<DateRange> initial = within(request_)) {
        start_ = initial->first;
        end_ = initial->last;
        calendar_->setSelectedDate(start_);
    } else {
        // This only places the calendar's cursor: it emits no clicked signal, so start_ stays null
        // and nothing is chosen yet.
        calendar_->setSelectedDate(
            std::clamp(today_, calendar_->minimumDate(), calendar_->maximumDate()));
    }
    mark();
    calendar_->setFocus();
}

std::optional<DateRange> DateRangeDialog::range() const {
    if (!start_.isValid())
        return std::nullopt;
    return DateRange{start_, end_.isValid() ? end_ : start_};
}

void DateRangeDialog::pick(QDate day) {
    if (!day.isValid() || day < calendar_->minimumDate() || day > calendar_->maximumDate())
        return;
    // Picking 5, then 9 gives 5 to 9; then 7 starts afresh, 3 moves the start back, and 3 again
    // closes a single day.
    if (!start_.isValid() || end_.isValid() || day < start_) {
        start_ = day;
        end_ = {};
    } else {
        end_ = day;
    }
    mark();
}

void DateRangeDialog::mark() {
    // Every day loses its mark (a null date clears them all), then the period and today get
    // theirs.
    calendar_->setDateTextFormat(QDate(), {});
    const QPalette& colours = palette();
    QTextCharFormat today;
    today.setFontUnderline(true);
    today.setFontWeight(QFont::Bold);
    // Set before the period, for when today lies outside it. A day's format replaces the earlier
    // one, so the loop merges this one in again.
    calendar_->setDateTextFormat(today_, today);
    // range() counts a lone start as a whole period, so that day is already drawn as an end.
    if (const std::optional<DateRange> chosen = range()) {
        QColor between = colours.color(QPalette::Highlight);
        between.setAlphaF(0.22f);
        QTextCharFormat inside;
        inside.setBackground(between);
        QTextCharFormat end;
        end.setBackground(colours.color(QPalette::Highlight));
        end.setForeground(colours.color(QPalette::HighlightedText));
        for (QDate d = chosen->first; d <= chosen->last; d = d.addDays(1)) {
            QTextCharFormat format = d == chosen->first || d == chosen->last ? end : inside;
            if (d == today_)
                format.merge(today);
            calendar_->setDateTextFormat(d, format);
        }
    }

    if (!start_.isValid())
        text_->setText(u"اختر أول يوم في الفترة"_s);
    else if (!end_.isValid())
        text_->setText(u"من "_s + dayText(start_) + u"، اختر آخر يوم"_s);
    else
        text_->setText(u"من "_s + dayText(start_) + u" إلى "_s + dayText(end_));
    save_->setEnabled(start_.isValid());
}

QCoro::Task<std::optional<DateRange>>
pickDateRange(QWidget* context, std::shared_ptr<kit::Clock> clock, DateRangeRequest request) {
    auto* dialog =
        new DateRangeDialog(std::move(request), *clock, context ? context->window() : nullptr);
    std::optional<DateRange> chosen;
    // chosen lives in the coroutine frame and outlasts the await; the dialog is read only here,
    // not after it.
    const auto read = [&chosen, dialog](int code) {
        if (code == QDialog::Accepted)
            chosen = dialog->range();
    };
    const int result = co_await runModal(dialog, read);
    co_return result == QDialog::Accepted ? chosen : std::nullopt;
}

} // namespace zuvo
