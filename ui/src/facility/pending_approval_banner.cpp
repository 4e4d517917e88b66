/*
 * Builds a fixed notice, an hourglass beside a wrapping text, inside a tinted strip. It holds no
 * state and offers no action, so whoever shows it also decides when it goes away.
 */
#include "ui/src/facility/pending_approval_banner.h"

#include "core/src/theme/colors.h"
#include "ui/src/common/icons.h"
#include "ui/src/facility/tinted_box.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace zuvo {

PendingApprovalBanner::PendingApprovalBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral(u"pendingBanner"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* strip = tintedBox(QStringLiteral(u"pendingStrip"), Colors::warning, 0.18, 0, this);
    outer->addWidget(strip);

    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    // Aligned to the top so that the icon stays beside the first line when the text wraps onto
    // several.
    row->addWidget(iconLabel(QStringLiteral(u"hourglass_top"), Colors::warning, 20, strip), 0,
                   Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral(u"حسابك بانتظار موافقة الإدارة. جهّز بياناتك الآن، "
                                           u"وستظهر للمرضى بعد التفعيل."),
                            strip);
    text->setObjectName(QStringLiteral(u"pendingText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont small = text->font();
    small.setPixelSize(13);
    text->setFont(small);
    // The stretch gives the text all the width the icon leaves, so it wraps as late as possible.
    row->addWidget(text, 1);
}

} // namespace zuvo
