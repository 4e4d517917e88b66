/*
 * Frames a page with a navigation rail and a bottom bar that offer the same destinations, and
 * shows one or the other depending on the width. New data enters through setValues(), which
 * refreshes the badges, the banner and the facility bar and announces a risen count. Tab presses
 * go to the shell handle, and the highlight is then drawn from the handle's own index. A timer and
 * the application's return to the foreground both feed runTick(), which calls the configured
 * callback and then emits ticked.
 */
#include "ui/src/shell/staff_shell.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "kit/platform/alert_sound.h"
#include "kit/platform/app_lifecycle.h"
#include "kit/router/router.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/logo.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/facility/facility_bar.h"
#include "ui/src/facility/pending_approval_banner.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace detail {

// One destination of the rail or the bottom bar: icon over label, and optionally a badge on the
// icon's end corner.
class DestinationButton : public QToolButton {
public:
    // badge_ is created only for the badged destination and stays null otherwise; setCount() and
    // place() return early on null.
    DestinationButton(const StaffDestination& destination, bool badged, QWidget* parent)
        : QToolButton(parent), destination_(destination) {
        setText(destination.label);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(24, 24));
        setCheckable(true);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(64);
        if (badged) {
            badge_ = new QLabel(this);
            badge_->setObjectName(QStringLiteral(u"badge"));
            badge_->setAlignment(Qt::AlignCenter);
            // Lets a press on the badge reach the button beneath it.
            badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
            setPanelLook(badge_, {.fill = Colors::error, .radius = 8});
            setTextColor(badge_, Colors::onAccent);
            QFont small = badge_->font();
            small.setPixelSize(11);
            badge_->setFont(small);
            badge_->setContentsMargins(4, 0, 4, 0);
            badge_->setMinimumSize(16, 16);
            badge_->hide();
        }
        setSelected(false);
    }

    // The button is checkable and toggles itself on a click, so pressing the current tab would
    // uncheck it. Setting the state explicitly lets the shell put it right afterwards.
    void setSelected(bool selected) {
        setChecked(selected);
        const QColor colour = selected ? Colors::seed : mutedColor(this);
        // The qualifier is needed because the inherited icon() member would otherwise hide the
        // function.
        setIcon(zuvo::icon(selected ? destination_.selectedIcon : destination_.icon, colour, 24));
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, colour);
        setPalette(p);
        QFont f = font();
        f.setWeight(selected ? QFont::DemiBold : QFont::Medium);
        setFont(f);
    }

    // No count, zero and a negative count all hide the badge.
    void setCount(std::optional<int> count) {
        if (!badge_)
            return;
        const int n = count.value_or(0);
        badge_->setVisible(n > 0);
        if (n > 0) {
            badge_->setText(Fmt::n(n));
            // The text decides the badge's width and place() centres by that width, so the size
            // must be adjusted first.
            badge_->adjustSize();
            place();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QToolButton::resizeEvent(event);
        place();
    }

private:
    void place() {
        if (!badge_)
            return;
        // Over the end corner of the icon, which sits centred near the top.
        const int iconTop = 8;
        // With a button 80 wide, a 24 pixel icon and a 16 pixel badge, x is 40 + 12 - 8 = 44 from
        // left to right and 40 - 12 - 8 = 20 from right to left.
        const int half = iconSize().width() / 2;
        const int x = layoutDirection() == Qt::RightToLeft
                          ? width() / 2 - half - badge_->width() / 2
                          : width() / 2 + half - badge_->width() / 2;
        badge_->move(x, iconTop - 4);
        badge_->raise();
    }

    StaffDestination destination_;
    QLabel* badge_ = nullptr;
};

} // namespace detail

// The rail and the bottom bar must both exist before showCurrent(), updateBars() and
// updateLayoutMode() run, since these reach into both.
StaffShell::StaffShell(StaffShellConfig config, QWidget* body, StaffShellValues values,
                       QWidget* parent)
    : QWidget(parent), config_(std::move(config)), values_(std::move(values)) {
    setObjectName(QStringLiteral(u"staffShell"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    rail_ = buildRail();
    row->addWidget(rail_);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral(u"railDivider"));
    divider->setFixedWidth(1);
    setPanelLook(divider, {.fill = palette().color(QPalette::Mid)});
    divider_ = divider;
    row->addWidget(divider_);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral(u"shellContent"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    banner_ = new PendingApprovalBanner(content);
    column_->addWidget(banner_);
    // The shell's content widget becomes the body's parent and so its owner. Without a body the
    // stretch keeps the banner at the top.
    if (body) {
        body->setParent(content);
        column_->addWidget(body, 1);
    } else {
        column_->addStretch(1);
    }
    row->addWidget(content, 1);
    outer->addLayout(row, 1);

    bottomBar_ = buildBottomBar();
    outer->addWidget(bottomBar_);

    if (config_.shell) {
        connect(config_.shell, &kit::ShellHandle::currentIndexChanged, this,
                &StaffShell::showCurrent);
        // The signal reports only later changes, so the present index is drawn once by hand.
        showCurrent(config_.shell->currentIndex());
    }

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral(u"tickTimer"));
    timer_->setInterval(config_.tickPeriod);
    connect(timer_, &QTimer::timeout, this, [this] { runTick(tick_ + 1); });
    timer_->start();
    if (config_.lifecycle)
        connect(config_.lifecycle.get(), &kit::AppLifecycle::resumed, this, &StaffShell::resumed);

    // The current values are passed as their own predecessor, which would look like no change at
    // all; the flag forces the facility bar to be built.
    updateBars(values_, true);
    updateLayoutMode();
}

StaffShell::~StaffShell() = default;

QWidget* StaffShell::buildRail() {
    auto* rail = new QWidget(this);
    rail->setObjectName(QStringLiteral(u"navigationRail"));
    rail->setFixedWidth(88);
    setFlatToolButtons(rail, 12, 6, 4);
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(4, 16, 4, 16);
    column->setSpacing(8);
    column->addWidget(new ZuvoLogo(config_.logoVariant, 44, rail), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    // A button's position in railButtons_ equals its destination's index. A badgeIndex outside the
    // list simply gives no badge.
    for (int i = 0; i < config_.destinations.size(); ++i) {
        auto* button =
            new detail::DestinationButton(config_.destinations[i], i == config_.badgeIndex, rail);
        button->setObjectName(QStringLiteral(u"railDestination%1").arg(i));
        connect(button, &QToolButton::clicked, this, [this, i] { choose(i); });
        railButtons_.append(button);
        column->addWidget(button);
    }
    column->addStretch();
    return rail;
}

QWidget* StaffShell::buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral(u"bottomBar"));
    setFlatToolButtons(bar, 12, 6, 4);
    setPanelLook(bar, {.fill = palette().color(QPalette::Midlight)});
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    // Same list and same order as in buildRail(), which lets showCurrent() address both button
    // lists with one index.
    for (int i = 0; i < config_.destinations.size(); ++i) {
        auto* button =
            new detail::DestinationButton(config_.destinations[i], i == config_.badgeIndex, bar);
        button->setObjectName(QStringLiteral(u"barDestination%1").arg(i));
        connect(button, &QToolButton::clicked, this, [this, i] { choose(i); });
        barButtons_.append(button);
        row->addWidget(button);
    }
    return bar;
}

// Equal values return at once, so repeated updates neither rebuild widgets nor sound the alert.
void StaffShell::setValues(StaffShellValues values) {
    if (values == values_)
        return;
    const StaffShellValues previous = std::exchange(values_, std::move(values));
    updateBars(previous, false);

    // A count of another facility is no earlier count of this one.
    const bool sameFacility = previous.membership && values_.membership &&
                              previous.membership->providerId == values_.membership->providerId;
    // Both counts must be known and the new one higher: 2 to 3 alerts, while unknown to 3 or 3 to
    // 2 stays silent.
    if (sameFacility && previous.badgeCount && values_.badgeCount &&
        *values_.badgeCount > *previous.badgeCount) {
        if (config_.sound)
            config_.sound->play();
        showInfo(this, config_.newOrderText);
    }
}

// Badges and banner are refreshed on every call. The facility bar is rebuilt only when the
// membership or the list of memberships changed, or on the first call.
void StaffShell::updateBars(const StaffShellValues& previous, bool first) {
    for (auto* button : railButtons_ + barButtons_)
        button->setCount(values_.badgeCount);
    banner_->setVisible(values_.pending);

    if (!first && previous.membership == values_.membership &&
        previous.memberships == values_.memberships)
        return;
    if (facilityBar_) {
        // The change may have been set off by the old bar's own callback, so its deletion is
        // deferred; hiding it frees its place in the layout right away.
        facilityBar_->hide();
        facilityBar_->deleteLater();
    }
    if (!values_.membership)
        return;
    const QPointer<StaffShell> self(this);
    const QList<Membership> switchList = switchableMemberships(values_.memberships);
    facilityBar_ = new FacilityBar(*values_.membership, switchList, [self](Membership m) {
        if (!self)
            return;
        if (self->config_.select)
            self->config_.select(std::move(m));
        // The select action may have destroyed the shell, so self is tested a second time. A
        // switch of facility then lands on the first tab.
        if (self && self->config_.shell)
            self->config_.shell->goBranch(0, true);
    });
    // Index 0 puts the bar above the approval banner.
    column_->insertWidget(0, facilityBar_);
}

void StaffShell::runTick(int n) {
    // The number is stored before the callback runs, because the callback may destroy the shell;
    // the signal is sent only if it survived.
    tick_ = n;
    const QPointer<StaffShell> self(this);
    if (config_.onTick)
        config_.onTick(n);
    if (self)
        Q_EMIT ticked(n);
}

void StaffShell::resumed() {
    // Integer division jumps to the next multiple of 3 above the current tick: 4 gives 6, and 6
    // gives 9. The timer then counts on from there.
    runTick(tick_ / 3 * 3 + 3);
}

void StaffShell::choose(int index) {
    if (!config_.shell) {
        showCurrent(index);
        return;
    }
    // The current tab chosen again goes back to its own first page.
    config_.shell->goBranch(index, index == config_.shell->currentIndex());
    // The highlight follows the handle's index and not the pressed one, so it stays correct if the
    // branch did not change. It also undoes the pressed button's own toggle.
    showCurrent(config_.shell->currentIndex());
}

void StaffShell::showCurrent(int index) {
    for (int i = 0; i < railButtons_.size(); ++i) {
        railButtons_[i]->setSelected(i == index);
        barButtons_[i]->setSelected(i == index);
    }
}

void StaffShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

void StaffShell::updateLayoutMode() {
    // A width of exactly kRailWidth already counts as wide. The bottom bar takes the opposite
    // state, so the two are not shown together.
    const bool wide = width() >= kRailWidth;
    rail_->setVisible(wide);
    divider_->setVisible(wide);
    bottomBar_->setVisible(!wide);
}

} // namespace zuvo
