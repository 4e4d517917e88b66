#include "ui/src/office/deliveries_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_orders.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The statuses this screen tells apart.
enum class DeliveryStep { Preparing, OnTheWay, Delivered, Other };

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

// Isolated data alone has no direction of its own: keep it at the line's start.
QLabel* startAligned(QLabel* label) {
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

namespace deliveries_screen {

QCoro::Task<> reloadDeliveries(QPointer<kit::ProviderContainer> container, qint64 facilityId) {
    if (container)
        co_await container->refresh(deliveriesProvider(facilityId));
}

const kit::AsyncProviderFamily<Deliveries, qint64> deliveriesProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return ref.watch(deliveryRepositoryProvider(facilityId))->myDeliveries();
    }};

QString proposedCash(const Order& order) {
    return QString::number(order.total.value_or(0) - order.paidAmount, 'f', 2);
}

} // namespace deliveries_screen

using deliveries_screen::deliveriesProvider;

DeliveriesScreen::DeliveriesScreen(kit::ProviderContainer& container, qint64 facilityId,
                                   const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"توصيلاتي"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"deliveriesScreen"_s);
    setBody(AsyncView<Deliveries>::watching(
        container, deliveriesProvider(facilityId),
        [this](const Deliveries& deliveries) { return buildList(deliveries); }, this));
    addRefresh([c = QPointer<kit::ProviderContainer>(&container), facilityId] {
        return deliveries_screen::reloadDeliveries(c, facilityId);
    });
}

QWidget* DeliveriesScreen::buildList(const Deliveries& deliveries) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"deliveriesList"_s);
    QVBoxLayout* column = list->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    QFrame* cash = card(u"cashTodayCard"_s, list);
    auto* cashRow = new QHBoxLayout(cash);
    cashRow->setContentsMargins(16, 14, 16, 14);
    cashRow->setSpacing(12);
    cashRow->addWidget(iconLabel(u"payments"_s, Colors::success, 24, cash));
    cashRow->addWidget(textLabel(u"النقدية معك اليوم: "_s + Fmt::money(deliveries.cashToday),
                                 u"cashToday"_s, cash, {16, QFont::DemiBold}),
                       1);
    column->addWidget(cash);

    if (deliveries.orders.isEmpty()) {
        QLabel* none = textLabel(u"لا توجد توصيلات."_s, u"noDeliveries"_s, list);
        none->setAlignment(Qt::AlignCenter);
        column->addSpacing(24);
        column->addWidget(none);
    }
    for (const Order& order : deliveries.orders)
        column->addWidget(orderCard(order, list));
    column->addStretch(1);
    return list;
}

QWidget* DeliveriesScreen::orderCard(const Order& order, QWidget* parent) {
    QFrame* frame = card(u"deliveryCard"_s, parent);
    auto* lines = new QVBoxLayout(frame);
    lines->setContentsMargins(16, 14, 16, 14);
    lines->setSpacing(6);
    const QString name = order.patient ? order.patient->name : QString();
    lines->addWidget(startAligned(
        textLabel(ltr(order.code) + u" · "_s + (name.isEmpty() ? QString() : rtl(name)),
                  u"deliveryTitle"_s, frame, {0, QFont::Bold})));
    lines->addWidget(textLabel(order.addressText(), u"deliveryAddress"_s, frame));
    if (order.contactPhone && !order.contactPhone->isEmpty()) {
        QPushButton* phone =
            textButton(ltr(*order.contactPhone), u"deliveryPhone"_s, frame, u"phone"_s);
        QPointer<kit::ProviderContainer> container(&container_);
        connect(phone, &QPushButton::clicked, frame, [container, number = *order.contactPhone] {
            if (!container)
                return;
            QUrl link;
            link.setScheme(u"tel"_s);
            link.setPath(number);
            container->read(urlOpenerProvider)->open(link);
        });
        lines->addWidget(phone, 0, Qt::AlignLeading);
    }
    if (order.scheduledFor)
        lines->addWidget(textLabel(u"الميعاد: "_s + Fmt::dateTime(*order.scheduledFor),
                                   u"deliverySchedule"_s, frame));
    const double total = order.total.value_or(0);
    lines->addWidget(textLabel(Fmt::money(total) + u" · "_s +
                                   paymentLine(order.paidAmount, order.pendingAmount, total),
                               u"deliveryMoney"_s, frame, {0, QFont::Normal, mutedColor(frame)}));
    switch (stepOf(order)) {
    case DeliveryStep::OnTheWay:
        if (!order.isLab()) {
            const QPointer<DeliveriesScreen> self(this);
            auto* done = new BusyButton(
                u"سلّمت الطلب"_s, [self, order] { return _delivered(self, order); }, std::nullopt,
                frame);
            done->setObjectName(u"deliveredButton"_s);
            lines->addWidget(done, 0, Qt::AlignLeading);
        }
        break;
    case DeliveryStep::Delivered:
        lines->addWidget(
            textLabel(u"سُلِّم"_s, u"deliveryDone"_s, frame, {0, QFont::DemiBold, Colors::success}));
        break;
    case DeliveryStep::Preparing:
        lines->addWidget(textLabel(u"ما زال قيد التجهيز"_s, u"deliveryPreparing"_s, frame,
                                   {0, QFont::Normal, mutedColor(frame)}));
        break;
    case DeliveryStep::Other:
        break;
    }
    return frame;
}

QCoro::Task<> DeliveriesScreen::_delivered(QPointer<DeliveriesScreen> self, Order order) {
    AskFieldsOptions options;
    options.confirmLabel = u"تأكيد الاستلام"_s;
    options.initial = {{u"cash"_s, deliveries_screen::proposedCash(order)}};
    options.numbers = {u"cash"_s};
    OrderedTexts fields;
    fields.set(u"cash"_s, u"المبلغ النقدي الذي استلمته"_s);
    QString title = u"تسليم "_s + ltr(order.code);
    const std::optional<OrderedTexts> typed =
        co_await askFields(self, std::move(fields), std::move(title), std::move(options));
    if (!typed || !self)
        co_return;
    // No cash taken goes as 0; a typo must not record the delivery with no cash.
    const QString text = typed->value(u"cash"_s);
    const std::optional<double> cash = text.isEmpty() ? 0.0 : lenientDouble(Json(toStd(text)));
    if (!cash) {
        showInfo(self, u"اكتب المبلغ المحصّل بالأرقام."_s);
        co_return;
    }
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
    if (container)
        container->invalidate(deliveriesProvider(facilityId));
}

} // namespace zuvo
