/*
 * Lists a member's deliveries with the cash held today, dials an order's contact and records an
 * order as delivered. The provider's answer reaches buildPage for a new page, or show alone when
 * the list already exists, and show also keeps the orders that the row buttons look up by id. The
 * phone button is handled by pressed, while the delivered button is bound to a keyed action that
 * runs the coroutine delivered. That coroutine asks for the cash, sends the record and invalidates
 * the provider, which is how the new state comes back to the rows.
 */
#include "ui/src/office/deliveries_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_orders.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The statuses this screen tells apart.
enum class DeliveryStep { Preparing, OnTheWay, Delivered, Other };

// Accepted and preparing orders count as one step, because the member can do nothing with either
// yet. A status not named here becomes Other, which gives a row neither a trailing text nor a
// delivered button.
DeliveryStep stepOf(const Order& order) {
    switch (order.status.value()) {
    case OrderStatus::accepted:
    case OrderStatus::preparing:
        return DeliveryStep::Preparing;
    case OrderStatus::dispatched:
        return DeliveryStep::OnTheWay;
    case OrderStatus::completed:
        return DeliveryStep::Delivered;
    default:
        return DeliveryStep::Other;
    }
}

} // namespace

namespace deliveries_screen {

// The container is held weakly and tested, so a refresh asked for after it has gone ends without
// doing anything.
QCoro::Task<> reloadDeliveries(QPointer<kit::ProviderContainer> container, qint64 facilityId) {
    if (container)
        co_await container->refresh(deliveriesProvider(facilityId));
}

const kit::AsyncProviderFamily<Deliveries, qint64> deliveriesProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return ref.watch(deliveryRepositoryProvider(facilityId))->myDeliveries();
    }};

QString proposedCash(const Order& order) {
    // A missing total counts as 0. A total of 120.5 with 20 paid gives "100.50"; QString::number
    // ignores the locale, so the text has plain digits and a point that delivered can parse again.
    return QString::number(order.total.value_or(0) - order.paidAmount, 'f', 2);
}

OfficeRow deliveryRow(const Order& order, const QColor& muted) {
    OfficeRow row;
    // The order's id is the row's key, and it comes back as the argument of pressed and of the
    // functions given to bindButton.
    row.key = order.id;
    const QString name = order.patient ? order.patient->name : QString();
    row.title = ltr(order.code) + u" · "_s + (name.isEmpty() ? QString() : rtl(name));
    row.lines.append(order.addressText());
    // This line is the optional one of three. The outline made in show counts lines by the same
    // condition, so a line added or removed here must be changed there too, or the row's measured
    // height no longer fits its text.
    if (order.scheduledFor)
        row.lines.append(u"الميعاد: "_s + Fmt::dateTime(*order.scheduledFor));
    const double total = order.total.value_or(0);
    row.lines.append(Fmt::money(total) + u" · "_s +
                     paymentLine(order.paidAmount, order.pendingAmount, total));
    if (order.contactPhone && !order.contactPhone->isEmpty())
        row.buttons.append({.id = kPhoneButton, .text = ltr(*order.contactPhone)});
    switch (stepOf(order)) {
    // A lab order on its way gets no delivered button, so its record cannot be started from this
    // list.
    case DeliveryStep::OnTheWay:
        if (!order.isLab())
            row.buttons.append({.id = kDeliveredButton, .text = u"سلّمت الطلب"_s});
        break;
    case DeliveryStep::Delivered:
        row.trailing = u"سُلِّم"_s;
        row.trailingColor = Colors::success;
        row.trailingBold = true;
        break;
    case DeliveryStep::Preparing:
        row.trailing = u"ما زال قيد التجهيز"_s;
        row.trailingColor = muted;
        break;
    case DeliveryStep::Other:
        break;
    }
    return row;
}

} // namespace deliveries_screen

using deliveries_screen::deliveriesProvider;

DeliveriesScreen::DeliveriesScreen(kit::ProviderContainer& container, qint64 facilityId,
                                   const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"توصيلاتي"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"deliveriesScreen"_s);
    auto* view = AsyncView<Deliveries>::watching(
        container, deliveriesProvider(facilityId),
        [this](const Deliveries& deliveries) { return buildPage(deliveries); }, this);
    // A reload changes the rows of the list on screen, which keeps its scroll position and the
    // buttons that are busy.
    view->setUpdater([this](QWidget*, const Deliveries& deliveries) {
        // The list is held by a QPointer and reads as null before the first page is built and
        // after that page is deleted. Returning false then says that there was nothing to update
        // in place.
        if (!list_)
            return false;
        show(deliveries);
        return true;
    });
    setBody(view);
    // The callback holds the container and the id instead of the screen, so it does not depend on
    // the screen's lifetime.
    addRefresh([c = QPointer<kit::ProviderContainer>(&container), facilityId] {
        return deliveries_screen::reloadDeliveries(c, facilityId);
    });
}

QWidget* DeliveriesScreen::buildPage(const Deliveries& deliveries) {
    auto* page = new QWidget;
    page->setObjectName(u"deliveriesPage"_s);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new BodyColumn(700, BodyColumn::Scrolling::No, page);
    top->column()->setContentsMargins(16, 16, 16, 0);
    QFrame* cash = card(u"cashTodayCard"_s, top);
    auto* cashRow = new QHBoxLayout(cash);
    cashRow->setContentsMargins(16, 14, 16, 14);
    cashRow->setSpacing(12);
    cashRow->addWidget(iconLabel(u"payments"_s, Colors::success, 24, cash));
    cash_ = textLabel({}, u"cashToday"_s, cash, {16, QFont::DemiBold});
    cashRow->addWidget(cash_, 1);
    top->column()->addWidget(cash);
    none_ = textLabel(u"لا توجد توصيلات."_s, u"noDeliveries"_s, top);
    none_->setAlignment(Qt::AlignCenter);
    none_->setContentsMargins(0, 24, 0, 0);
    top->column()->addWidget(none_);
    layout->addWidget(top);

    list_ = new OfficeRowList(u"deliveriesList"_s, 700, page);
    connect(list_, &OfficeRowList::buttonPressed, this, &DeliveriesScreen::pressed);
    // One record per press, also across a reload: the delivery runs under its order's key on
    // the page until its dialog and its request have ended.
    const QPointer<DeliveriesScreen> self(this);
    // The action's name contains the order's id, such as "order-delivered-42", so different orders
    // have separate actions. The second function looks the order up when it is called, not when
    // the button is bound, and so finds it in the latest answer.
    list_->bindButton(
        deliveries_screen::kDeliveredButton, kit::scopeOf(kit::ActionScope::of<ScreenPage>(this)),
        [](qint64 key) { return u"order-delivered-"_s + QString::number(key); },
        [self](qint64 key) -> kit::ActionScope::Action {
            if (!self)
                return {};
            const QList<Order>& shown = self->orders_;
            const auto order = std::find_if(shown.cbegin(), shown.cend(),
                                            [key](const Order& o) { return o.id == key; });
            // An order that a reload has taken off the list yields an empty action.
            if (order == shown.cend())
                return {};
            // The order is captured by value, because a reload replaces orders_ while the dialog
            // may still be open.
            return [self, order = *order] { return delivered(self, order); };
        });
    layout->addWidget(list_, 1);
    // This comes last because show writes to the cash label, the empty notice and the list, which
    // must all exist by now.
    show(deliveries);
    return page;
}

void DeliveriesScreen::show(const Deliveries& deliveries) {
    // The lookup list changes together with the rows, so a button's id is searched among the
    // orders on screen.
    orders_ = deliveries.orders;
    cash_->setText(u"النقدية معك اليوم: "_s + Fmt::money(deliveries.cashToday));
    const bool empty = deliveries.orders.isEmpty();
    none_->setVisible(empty);
    list_->setVisible(!empty);
    QList<Keyed<Order>> records;
    records.reserve(deliveries.orders.size());
    for (const Order& order : deliveries.orders)
        records.append({order.id, order});
    // A row's texts (money and dates through ICU) are made when it is first shown; layout
    // measures its outline, whose number of lines decides its height.
    list_->setRecords(
        std::move(records),
        RowBuilding<Order, OfficeRow>{.build =
                                          [muted = mutedColor(list_)](const Order& order, qint64) {
                                              return deliveries_screen::deliveryRow(order, muted);
                                          },
                                      .outline =
                                          [](const Order& order, qint64) {
                                              OfficeRow outline;
                                              // The address and the money line are there for every
                                              // order, and the due time makes a third: 3 lines
                                              // with scheduledFor, otherwise 2. The texts stay
                                              // empty, as only their number is wanted here.
                                              outline.lines.resize(order.scheduledFor ? 3 : 2);
                                              return outline;
                                          }});
}

void DeliveriesScreen::pressed(qint64 orderId, const QString& buttonId) {
    const auto order = std::find_if(orders_.cbegin(), orders_.cend(),
                                    [orderId](const Order& o) { return o.id == orderId; });
    if (order == orders_.cend())
        return;
    // The delivered button's id is left alone here, since its work runs through the action bound
    // in buildPage.
    if (buttonId != deliveries_screen::kPhoneButton || !order->contactPhone)
        return;
    // The number is set as the path and not parsed as part of a whole address, so "0100" becomes
    // tel:0100.
    QUrl link;
    link.setScheme(u"tel"_s);
    link.setPath(*order->contactPhone);
    container_.read(urlOpenerProvider)->open(link);
}

// The function is static and takes a weak pointer and its own copy of the order, since the screen
// can close at either wait. After each one self is tested before it is used.
QCoro::Task<> DeliveriesScreen::delivered(QPointer<DeliveriesScreen> self, Order order) {
    if (!self)
        co_return;
    AskFieldsOptions options;
    options.confirmLabel = u"تأكيد الاستلام"_s;
    options.initial = {{u"cash"_s, deliveries_screen::proposedCash(order)}};
    options.numbers = {u"cash"_s};
    OrderedTexts fields;
    fields.set(u"cash"_s, u"المبلغ النقدي الذي استلمته"_s);
    QString title = u"تسليم "_s + ltr(order.code);
    const std::optional<OrderedTexts> typed =
        co_await askFields(self, std::move(fields), std::move(title), std::move(options));
    // A cancelled dialog gives no fields and ends here with nothing sent, unlike an empty amount,
    // which goes on as 0.
    if (!typed || !self)
        co_return;
    // No cash taken goes as 0; a typo must not record the delivery with no cash.
    const QString text = typed->value(u"cash"_s);
    const std::optional<double> cash = text.isEmpty() ? 0.0 : lenientDouble(Json(toStd(text)));
    if (!cash) {
        showInfo(self, u"اكتب المبلغ المحصّل بالأرقام."_s);
        // An unreadable amount ends the run before any request; the member has to press the button
        // again to enter it anew.
        co_return;
    }
    // These are copied out of the screen before the request, so that the invalidation at the end
    // still works when the screen has closed meanwhile.
    const QPointer<kit::ProviderContainer> container(&self->container_);
    const qint64 facilityId = self->facilityId_;
    std::exception_ptr failure;
    try {
        const auto orders = container->read(providerOrderRepositoryProvider(facilityId));
        co_await orders->delivered(order.id, *cash);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        showError(self, failure);
    // This runs after a failure as well, so the rows follow what the server holds and not what was
    // attempted here.
    if (container)
        container->invalidate(deliveriesProvider(facilityId));
}

} // namespace zuvo
