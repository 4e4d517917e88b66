#include "ui/src/common/month_bar.h"

#include "core/src/fmt/fmt.h"
#include "ui/src/common/form_kit.h"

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
    // The chevrons point along the line: back towards its start, forward towards its end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QToolButton* back = iconButton(rtl ? u"chevron_right"_s : u"chevron_left"_s, u"الشهر السابق"_s,
                                   u"monthBarBack"_s, this);
    QToolButton* forward = iconButton(rtl ? u"chevron_left"_s : u"chevron_right"_s,
                                      u"الشهر التالي"_s, u"monthBarForward"_s, this);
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
    label_->setText(Fmt::month(QDateTime(month_, QTime(12, 0))));
}

void MonthBar::step(int months) {
    setMonth(month_.addMonths(months));
    Q_EMIT monthChanged(month_);
}

} // namespace zuvo
