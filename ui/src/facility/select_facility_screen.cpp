/*
 * Lists the user's memberships as cards under a bar with a logout button: invitations to accept or
 * decline, and facilities to enter. The page changes no membership itself; clicks go to the
 * callbacks given to the constructor, and the outcome comes back through setMemberships(). A
 * changed list makes rebuild() replace all the cards.
 */
#include "ui/src/facility/select_facility_screen.h"

#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/tap_card.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace {

QLabel* text(const QString& content, const QString& objectName, QWidget* parent,
             QFont::Weight weight = QFont::Normal) {
    return textLabel(content, objectName, parent, {.weight = weight});
}

// The task is taken by value and moved on, because a QCoro task cannot be copied.
void ignoreFailure(QCoro::Task<> task) {
    // The session reports nothing here; the page stays as it was.
    kit::detach(std::move(task));
}

} // namespace

SelectFacilityScreen::SelectFacilityScreen(
    QList<Membership> memberships, std::function<void(Membership)> onSelect,
    std::function<QCoro::Task<>()> onLogout,
    std::function<QCoro::Task<>(Membership, bool accept)> onAnswer, QWidget* parent)
    : QWidget(parent), memberships_(std::move(memberships)), onSelect_(std::move(onSelect)),
      onLogout_(std::move(onLogout)), onAnswer_(std::move(onAnswer)) {
    setObjectName(QStringLiteral(u"selectFacilityScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* appBar = new QWidget(this);
    appBar->setObjectName(QStringLiteral(u"appBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(16, 0, 8, 0);
    auto* title = new QLabel(QStringLiteral(u"اختر المنشأة"), appBar);
    title->setObjectName(QStringLiteral(u"appBarTitle"));
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    auto* logout = textButton(QStringLiteral(u"خروج"), QStringLiteral(u"logoutButton"), appBar);
    connect(logout, &QPushButton::clicked, this, [this] {
        if (onLogout_)
            ignoreFailure(onLogout_());
    });
    bar->addWidget(logout);
    layout->addWidget(appBar);

    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes, this);
    // Created without a parent; adding it to the body's column below gives it one. The stretch
    // after it keeps a short list of cards at the top.
    auto* holder = new QWidget;
    cards_ = new QVBoxLayout(holder);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(12);
    body->column()->addWidget(holder);
    body->column()->addStretch();
    layout->addWidget(body, 1);

    // Needs cards_ and memberships_, so it comes last.
    rebuild();
}

void SelectFacilityScreen::setMemberships(QList<Membership> memberships) {
    // An equal list keeps the present cards, so a refresh that brings nothing new causes no
    // flicker and does not replace a button in use.
    if (memberships == memberships_)
        return;
    memberships_ = std::move(memberships);
    rebuild();
}

void SelectFacilityScreen::rebuild() {
    // takeAt() returns null once the layout is empty, which ends the loop. Deleting the layout
    // item does not delete its widget, so the two are disposed of separately.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, as deleteLater() waits for the event loop and the old card would
            // otherwise remain visible among the new ones. The delay itself matters because a
            // rebuild may be set off by a click on one of these cards, whose button is then still
            // sending its signal.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // An invitation gets its own card whatever the facility's status, so it cannot be entered from
    // here before it is accepted.
    for (const Membership& m : memberships_)
        cards_->addWidget(m.invited ? invitationCard(m) : facilityCard(m));
}

QWidget* SelectFacilityScreen::invitationCard(const Membership& m) {
    // The card has no parent until rebuild() adds it to the layout, so a card built elsewhere
    // would need an owner.
    QFrame* frame = card(QStringLiteral(u"invitationCard"), nullptr);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(text(QStringLiteral(u"دعوة من ") + m.providerName,
                           QStringLiteral(u"invitationTitle"), frame, QFont::Bold));
    column->addWidget(text(QStringLiteral(u"للعمل بدور ") + m.roleLabel() +
                               QStringLiteral(u". لن تظهر لك بيانات المكان قبل قبول الدعوة."),
                           QStringLiteral(u"invitationText"), frame));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto* accept = filledButton(QStringLiteral(u"قبول"), QStringLiteral(u"acceptButton"), frame);
    auto* decline = outlinedButton(QStringLiteral(u"رفض"), QStringLiteral(u"declineButton"), frame);
    // Both buttons share one handler and differ in the captured answer: true to accept, false to
    // decline.
    for (auto [button, answer] : {std::pair{accept, true}, std::pair{decline, false}}) {
        // Captures a copy of the membership, since memberships_ may be replaced while the card is
        // still waiting to be deleted.
        connect(button, &QPushButton::clicked, this, [this, m, answer] {
            if (onAnswer_)
                ignoreFailure(onAnswer_(m, answer));
        });
        actions->addWidget(button, 1);
    }
    column->addLayout(actions);
    return frame;
}

QWidget* SelectFacilityScreen::facilityCard(const Membership& m) {
    QFrame* frame = card(QStringLiteral(u"facilityCard"), nullptr);
    auto* outer = new QVBoxLayout(frame);
    // Without margins the inner row fills the whole card, so a click anywhere on it counts.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new TapCard(TapCard::Look::Flat, frame);
    row->setObjectName(QStringLiteral(u"facilityRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(16);
    line->addWidget(iconLabel(QStringLiteral(u"storefront"), Colors::seed, 24, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(m.providerName, QStringLiteral(u"facilityTitle"), row, QFont::Bold));
    // The role alone for an active facility; a pending one has the waiting note added after a dot,
    // and can still be entered if the member is usable.
    QString subtitle = m.roleLabel();
    if (m.isPending())
        subtitle += QStringLiteral(u" · بانتظار التفعيل");
    QLabel* sub = text(subtitle, QStringLiteral(u"facilitySubtitle"), row);
    QPalette muted = sub->palette();
    muted.setColor(QPalette::WindowText, mutedColor(this));
    sub->setPalette(muted);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    // Forward in right-to-left layout.
    line->addWidget(iconLabel(layoutDirection() == Qt::RightToLeft
                                  ? QStringLiteral(u"chevron_left")
                                  : QStringLiteral(u"chevron_right"),
                              mutedColor(this), 24, row));
    // A switched-off member is listed but cannot enter the facility.
    row->setEnabled(m.usable());
    // A disabled button sends no clicks, so the usable() test repeats the rule at the point of
    // entry and holds even if the row is enabled by other means.
    connect(row, &QAbstractButton::clicked, this, [this, m] {
        if (onSelect_ && m.usable())
            onSelect_(m);
    });
    outer->addWidget(row);
    return frame;
}

} // namespace zuvo
