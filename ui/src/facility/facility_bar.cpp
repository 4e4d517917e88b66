/*
 * Shows the name of the selected facility and, when there is something to switch to, makes the
 * strip a button with a menu. The constructor builds it all once from the list it is given, which
 * switchableMemberships() can prepare. A choice is handed to the callback and selected_ is left as
 * it was, so the displayed name does not change by itself.
 */
#include "ui/src/facility/facility_bar.h"

#include "core/src/theme/colors.h"
#include "ui/src/common/elided_label.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/zuvo_style.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace zuvo {

namespace {

// The whole strip as one button, sized by the row inside it.
class StripButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // QToolButton would measure its own text and icon, which are not set here; the content is in
    // the layout, so its size is used instead.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
};

} // namespace

// Keeps the given order. An empty result or a single entry leaves the bar without a menu.
QList<Membership> switchableMemberships(const QList<Membership>& memberships) {
    QList<Membership> list;
    for (const Membership& m : memberships)
        if (m.usable() && (m.isActive() || m.isPending()))
            list.append(m);
    return list;
}

FacilityBar::FacilityBar(Membership selected, QList<Membership> switchList,
                         std::function<void(Membership)> onSwitch, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)), switchList_(std::move(switchList)),
      onSwitch_(std::move(onSwitch)) {
    setObjectName(QStringLiteral(u"facilityBar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 4);
    outer->setSpacing(0);

    // One entry gives a plain widget and a null menu_; two or more give the button.
    const bool switchable = switchList_.size() > 1;
    QWidget* strip = switchable ? new StripButton(this) : new QWidget(this);
    strip->setObjectName(QStringLiteral(u"facilityStrip"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(iconLabel(QStringLiteral(u"store"), Colors::seed, 20, strip));
    auto* name = new ElidedLabel(selected_.providerName, strip);
    name->setObjectName(QStringLiteral(u"facilityName"));
    // A facility's name is shown literally, even if it contains something that looks like markup.
    name->setTextFormat(Qt::PlainText);
    QFont semiBold = name->font();
    semiBold.setWeight(QFont::DemiBold);
    name->setFont(semiBold);
    row->addWidget(name, 1);

    if (switchable) {
        row->addWidget(iconLabel(QStringLiteral(u"arrow_drop_down"),
                                 palette().color(QPalette::WindowText), 20, strip));
        auto* button = static_cast<StripButton*>(strip);
        button->setToolTip(QStringLiteral(u"تغيير المنشأة"));
        button->setCursor(Qt::PointingHandCursor);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        setToolButtonLook(button, Qt::transparent, 8, false);
        menu_ = new QMenu(button);
        menu_->setObjectName(QStringLiteral(u"facilityMenu"));
        // The group is exclusive, so one item at a time carries the check mark.
        auto* group = new QActionGroup(menu_);
        for (const Membership& m : switchList_) {
            QAction* item = menu_->addAction(m.providerName);
            item->setCheckable(true);
            item->setChecked(m.providerId == selected_.providerId);
            group->addAction(item);
            // The membership is captured by copy, independent of the list. Triggered is also sent
            // for the item already checked, hence the comparison by id before the callback.
            connect(item, &QAction::triggered, this, [this, m] {
                if (m.providerId != selected_.providerId && onSwitch_)
                    onSwitch_(m);
            });
        }
        button->setMenu(menu_);
    }
    // The alignment keeps the strip at its own width at the leading edge, instead of stretching
    // it, and its clickable area, across the window.
    outer->addWidget(strip, 1, Qt::AlignLeading);
}

} // namespace zuvo
