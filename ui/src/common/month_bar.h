#pragma once

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

namespace zuvo {

// The month a page shows, between a button one month back (first in the line, its chevron
// pointing to the line's start) and one a month forward, its name bold as Fmt::month
// ("MMMM yyyy" in ar_EG). The month has no limit either way; it is always the first day of its
// month. Controls: "monthBarBack", "monthBarLabel", "monthBarForward".
class MonthBar : public QWidget {
    Q_OBJECT

public:
    MonthBar(QDate month, const QString& objectName, QWidget* parent = nullptr);

    QDate month() const { return month_; }
    // Shows the month of day without emitting monthChanged.
    void setMonth(QDate day);

Q_SIGNALS:
    // The user moved to month (its first day).
    void monthChanged(QDate month);

protected:
    void changeEvent(QEvent* event) override;

private:
    void step(int months);
    // The chevrons for the direction the bar is laid out in now.
    void pointChevrons();

    QDate month_;
    QLabel* label_;
    QToolButton* back_;
    QToolButton* forward_;
};

} // namespace zuvo
