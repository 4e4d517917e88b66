/*
 * Rewrites a label each second from the distance between a stored deadline and a replaceable
 * clock. Ticks, setDeadline and setClock all go through refresh, which reads the clock anew, so a
 * late tick never adds up to an error. The timer runs on after expiry, so a later deadline starts
 * the count again.
 */
#include "ui/src/common/countdown_text.h"

#include "core/src/fmt/fmt.h"

#include <utility>

namespace zuvo {

CountdownText::CountdownText(QDateTime deadline, QString prefix, QString expiredText, QFont font,
                             std::optional<QColor> color, QWidget* parent)
    : QLabel(parent), deadline_(std::move(deadline)), prefix_(std::move(prefix)),
      expiredText_(std::move(expiredText)), now_(&QDateTime::currentDateTime) {
    setObjectName(QStringLiteral(u"countdown"));
    setTextFormat(Qt::PlainText);
    setFont(font);
    if (color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, *color);
        setPalette(palette);
    }
    ticks_.setInterval(1000);
    connect(&ticks_, &QTimer::timeout, this, &CountdownText::refresh);
    ticks_.start();
    refresh();
}

QString CountdownText::textAt(const QDateTime& deadline, const QDateTime& now,
                              const QString& prefix, const QString& expiredText) {
    const qint64 left = now.msecsTo(deadline);
    // At the deadline itself the clock still reads zero; the expired text comes once it is past.
    if (left < 0)
        return expiredText;
    const qint64 seconds = left / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    // For example, 3725900 ms is 3725 s, 62 min and 1 h, shown as the parts 1, 2 and 5.
    const QString clock = hours == 0 ? Fmt::two(int(minutes)) + u':' + Fmt::two(int(seconds % 60))
                                     : Fmt::n(double(hours)) + u':' + Fmt::two(int(minutes % 60)) +
                                           u':' + Fmt::two(int(seconds % 60));
    return prefix + u' ' + clock;
}

void CountdownText::setDeadline(QDateTime deadline) {
    deadline_ = std::move(deadline);
    refresh();
}

void CountdownText::setClock(Clock now) {
    // An empty function would throw when refresh calls it, so it means the system clock.
    now_ = now ? std::move(now) : Clock(&QDateTime::currentDateTime);
    refresh();
}

void CountdownText::refresh() {
    setText(textAt(deadline_, now_(), prefix_, expiredText_));
}

} // namespace zuvo
