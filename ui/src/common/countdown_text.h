#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

#include <functional>
#include <optional>

namespace zuvo {

// The time left until a deadline, written again every second: prefix, a space and the clock
// ("٥٩:٥٩" under an hour, "٢٥:٠٠:٠٠" from one hour on; whole units, Arabic digits), or the
// expired text alone once the deadline has passed. The timer goes with the widget.
class CountdownText : public QLabel {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    CountdownText(QDateTime deadline, QString prefix, QString expiredText, QFont font,
                  std::optional<QColor> color = {}, QWidget* parent = nullptr);

    // The text for deadline when the time is now.
    static QString textAt(const QDateTime& deadline, const QDateTime& now, const QString& prefix,
                          const QString& expiredText);

    void setDeadline(QDateTime deadline);
    const QDateTime& deadline() const { return deadline_; }
    // Where the current time comes from (the system clock unless set); writes the text again.
    void setClock(Clock now);

private:
    void refresh();

    QDateTime deadline_;
    QString prefix_;
    QString expiredText_;
    Clock now_;
    QTimer ticks_;
};

} // namespace zuvo
