/*
 * Offers the couriers of a facility in a combo box and sends the chosen one for a single order.
 * The couriers arrive through a subscription that builds, rebuilds or removes the card, while the
 * order comes from the owner through setOrder; either may change first, so both paths take the
 * selection from orderIndex. A choice by the user goes through choose to the coroutine assign,
 * which sends it, refreshes the provider's orders and unlocks the box again.
 */
#include "ui/src/office/courier_tile.h"

#include "core/src/models/deliveries.h"
#include "core/src/providers_orders.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

AssignCourierTile::AssignCourierTile(kit::ProviderContainer& container, qint64 facilityId,
                                     Order order, QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId), order_(std::move(order)) {
    setObjectName(u"assignCourierTile"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
    subscription_ = container.listen(
        getProvider(container.read(deliveryRepositoryProvider(facilityId))->couriersPath()), this,
        [this](const kit::AsyncValue<Json>& value) { showCouriers(value); }, true);
}

void AssignCourierTile::setOrder(Order order) {
    // The order is kept even when no card exists yet, because showCouriers reads it when it builds
    // one.
    order_ = std::move(order);
    if (choice_)
        choice_->setCurrentIndex(orderIndex());
}

void AssignCourierTile::showCouriers(const kit::AsyncValue<Json>& value) {
    // A failed reload keeps no earlier list: the tile hides as it does for a failed load.
    const Json* answer = value.hasError() ? nullptr : value.value();
    // An answer equal to the one on screen leaves the card alone, so an open or disabled box is
    // not replaced for nothing.
    if (answer && shown_ && *shown_ == *answer)
        return;
    QList<Courier> couriers;
    if (answer) {
        shown_ = *answer;
        couriers = couriersOf(*answer);
    } else {
        // Forgetting the answer lets the same couriers, arriving after a failure, pass the
        // comparison above and build the card again.
        shown_.reset();
    }
    // The box is a child of the card and goes with it, so both pointers are cleared: the other
    // methods test choice_ before they use it.
    delete card_;
    card_ = nullptr;
    choice_ = nullptr;
    if (couriers.isEmpty()) {
        setVisible(false);
        return;
    }

    QFrame* frame = card(u"courierCard"_s, this);
    card_ = frame;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(iconLabel(u"delivery_dining"_s, Colors::accent, 22, frame));
    const QString title = order_.isLab() ? u"مندوب السحب"_s : u"المندوب"_s;
    row->addWidget(textLabel(title, u"courierTitle"_s, frame, {0, QFont::DemiBold}), 1);
    choice_ = new QComboBox(frame);
    choice_->setObjectName(u"courierChoice"_s);
    choice_->setAccessibleName(title);
    // The entry for no courier carries an invalid QVariant, which choose turns into an absent user
    // id. It must stay first, since orderIndex falls back to 0.
    choice_->addItem(u"ليس بعد"_s, QVariant());
    for (const Courier& courier : couriers)
        choice_->addItem(rtl(courier.name), courier.userId);
    choice_->setCurrentIndex(orderIndex());
    // Only the user's own choices: setting the index above sends nothing.
    connect(choice_, &QComboBox::activated, this, &AssignCourierTile::choose);
    row->addWidget(choice_);
    layout()->addWidget(frame);
    setVisible(true);
}

// With couriers 7 and 9 listed, an order with courier 9 gives index 2. For courier 12 findData
// returns -1, and the result is 0.
int AssignCourierTile::orderIndex() const {
    if (choice_ && order_.courierId) {
        const int index = choice_->findData(*order_.courierId);
        if (index > 0)
            return index;
    }
    return 0;
}

void AssignCourierTile::choose(int index) {
    const QVariant value = choice_->itemData(index);
    const std::optional<qint64> userId =
        value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    // The order decides what shows: the choice shows once the reloaded order carries it.
    choice_->setCurrentIndex(orderIndex());
    // One assignment at a time.
    choice_->setEnabled(false);
    kit::detach(assign(this, &container_, facilityId_, order_.id, userId));
}

QCoro::Task<> AssignCourierTile::assign(QPointer<AssignCourierTile> self,
                                        QPointer<kit::ProviderContainer> container,
                                        qint64 facilityId, qint64 orderId,
                                        std::optional<qint64> userId) {
    // The exception is held rather than rethrown, so the refresh and the unlocking below run after
    // success and failure alike.
    std::exception_ptr failure;
    try {
        const auto orders = container->read(providerOrderRepositoryProvider(facilityId));
        co_await orders->assignCourier(orderId, userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        showError(self, failure);
    if (container)
        refreshProviderOrders(*container);
    // The tile or its card may have gone during the request, so both are tested again after the
    // wait.
    if (self && self->choice_) {
        self->choice_->setCurrentIndex(self->orderIndex());
        self->choice_->setEnabled(true);
    }
}

} // namespace zuvo
