/*
 * Shows one month between two step buttons and reports the user's moves. A click goes through
 * step, which updates the month and label by way of setMonth and then emits monthChanged; calling
 * setMonth directly stays silent. The chevrons are chosen from the layout direction and drawn
 * again when it changes.
 */
#include "ui/src/common/month_bar.h"

#include "core/src/fmt/fmt.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

MonthBar::MonthBar(QDate month, const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    auto* back = back_ = iconButton({}, u"الشهر السابق"_s, u"monthBarBack"_s, this);
    auto* forward = forward_ = iconButton({}, u"الشهر التالي"_s, u"monthBarForward"_s, this);
    // Needs both buttons to exist, since it reads the icon size from back_ and sets the icons of
    // both.
    pointChevrons();
    back->setAccessibleName(back->toolTip());
    forward->setAccessibleName(forward->toolTip());
    label_ = textLabel({}, u"monthBarLabel"_s, this,
                       {.pixelSize = 16, .weight = QFont::Bold, .wrap = false});
    label_->setAlignment(Qt::AlignCenter);
    row->addStretch();
    row->addWidget(back);
    row->addWidget(label_);
    row->addWidget(forward);
    row->addStretch();
    connect(back, &QToolButton::clicked, this, [this] { step(-1); });
    connect(forward, &QToolButton::clicked, this, [this] { step(1); });
    setMonth(month);
}

void MonthBar::setMonth(QDate day) {
    month_ = QDate(day.year(), day.month(), 1);
    // Midday exists even on a day when a clock change skips midnight, so the date formatted is the
    // one meant.
    label_->setText(Fmt::month(QDateTime(month_, QTime(12, 0))));
}

void MonthBar::changeEvent(QEvent* event) {
    // A bar made before its page was laid out right to left turns with it.
    if (event->type() == QEvent::LayoutDirectionChange)
        pointChevrons();
    QWidget::changeEvent(event);
}

void MonthBar::pointChevrons() {
    // Back points to the line's start, forward to its end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor colour = palette().color(QPalette::ButtonText);
    const int size = back_->iconSize().width();
    back_->setIcon(icon(rtl ? u"chevron_right"_s : u"chevron_left"_s, colour, size));
    forward_->setIcon(icon(rtl ? u"chevron_left"_s : u"chevron_right"_s, colour, size));
}

// Starting from a first day, addMonths has no day to shorten: 1 December 2024 plus 1 gives 1
// January 2025. The signal comes last, so a listener that calls month() reads the new value.
void MonthBar::step(int months) {
    setMonth(month_.addMonths(months));
    Q_EMIT monthChanged(month_);
}

} // namespace zuvo
