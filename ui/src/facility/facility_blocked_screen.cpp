/*
 * Builds a centred page for a facility that cannot be used: icon, heading, optional reason, help
 * text and two buttons. The buttons start the coroutines passed to the constructor and do not wait
 * for them. The reason can change later through setRejectionReason(), which the constructor also
 * uses for the first value; the heading is fixed once built.
 */
#include "ui/src/facility/facility_blocked_screen.h"

#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/facility/tinted_box.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace {

// Plain text keeps facility names from being read as markup, and word wrap lets long ones fit the
// narrow column.
QLabel* centred(const QString& content, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

FacilityBlockedScreen::FacilityBlockedScreen(Membership membership,
                                             std::optional<QString> rejectionReason,
                                             std::function<QCoro::Task<>()> onRefresh,
                                             std::function<QCoro::Task<>()> onLogout,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral(u"facilityBlockedScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new BodyColumn(420, BodyColumn::Scrolling::No, this);
    layout->addWidget(body);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // This stretch and the one at the end share the spare height, which keeps the content in the
    // vertical middle.
    column->addStretch();

    column->addWidget(iconLabel(QStringLiteral(u"block"), Colors::error, 72, this), 0,
                      Qt::AlignHCenter);

    // Only the suspended status has its own wording; any other status gets the rejection heading,
    // so the page should be opened just for those two.
    const QString heading = membership.providerStatus == FacilityStatus::suspended
                                ? QStringLiteral(u"تم إيقاف ") + membership.providerName
                                : QStringLiteral(u"تم رفض طلب ") + membership.providerName;
    QLabel* title = centred(heading, QStringLiteral(u"blockedTitle"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    column->addWidget(title);

    // The card is created even without a reason and merely hidden, so that a reason arriving later
    // needs no change to the layout.
    reasonCard_ = tintedBox(QStringLiteral(u"reasonCard"), Colors::error, 0.08, 12, this);
    auto* inCard = new QVBoxLayout(reasonCard_);
    inCard->setContentsMargins(16, 12, 16, 12);
    reasonText_ = new QLabel(reasonCard_);
    reasonText_->setObjectName(QStringLiteral(u"reasonText"));
    reasonText_->setTextFormat(Qt::PlainText);
    reasonText_->setWordWrap(true);
    inCard->addWidget(reasonText_);
    column->addWidget(reasonCard_);

    column->addWidget(
        centred(QStringLiteral(u"تواصل مع دعم زوفو إن احتجت توضيحًا أو أردت إعادة تقديم الطلب."),
                QStringLiteral(u"blockedHelp"), this));

    auto* refresh =
        primaryButton(QStringLiteral(u"تحديث الحالة"), QStringLiteral(u"refreshButton"), this);
    // The callback is captured by value and needs no member. It is tested first, because calling
    // an empty std::function throws; the task is detached, as a slot cannot wait for it.
    connect(refresh, &QPushButton::clicked, this, [onRefresh] {
        if (onRefresh)
            kit::detach(onRefresh());
    });
    column->addWidget(refresh);
    auto* logout =
        outlinedButton(QStringLiteral(u"تسجيل الخروج"), QStringLiteral(u"logoutButton"), this);
    connect(logout, &QPushButton::clicked, this, [onLogout] {
        if (onLogout)
            kit::detach(onLogout());
    });
    column->addWidget(logout);
    column->addStretch();

    // Must come after the card and its label exist, since it writes to both.
    setRejectionReason(std::move(rejectionReason));
}

void FacilityBlockedScreen::setRejectionReason(std::optional<QString> reason) {
    // Absent and empty are treated alike. The text is cleared as well as hidden, so an old reason
    // does not linger in the label.
    const bool shown = reason && !reason->isEmpty();
    reasonText_->setText(shown ? QStringLiteral(u"السبب: ") + *reason : QString());
    reasonCard_->setVisible(shown);
}

} // namespace zuvo
