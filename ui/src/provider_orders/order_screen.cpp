/*
 * One provider feeds two listeners here: the body view builds a column of cards from the order,
 * and a separate subscription keeps the bottom bar in step with the same value. Both use the same
 * key, so they show the same order. Buttons on the cards and the bar end in small private methods
 * that hand the page, the container and the orders context to shared action functions. Most of
 * those buttons hold a copy of the order they were built with, so they act on what was on screen.
 */
#include "ui/src/provider_orders/order_screen.h"

#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/eprescription_card.h"
#include "ui/src/provider_orders/order_cards.h"
#include "ui/src/provider_orders/result_upload_sheet.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace order_screen {

namespace {

// The pointer and the key are taken by value because a coroutine may outlive the lambda that
// started it. A container that is gone or disposed ends the task at once, with nothing reloaded.
QCoro::Task<> refreshOrder(QPointer<kit::ProviderContainer> container, OrderKey key) {
    if (!container || container->isDisposed())
        co_return;
    co_await container->refresh(providerOrderProvider(key));
}

} // namespace

} // namespace order_screen

using namespace order_screen;

// The parameter orders has been moved from by the time key_ and wording_ are set, so both read the
// member orders_ instead. That works because the class declares orders_ before them; moving its
// declaration below either would make them read an unset member.
ProviderOrderScreen::ProviderOrderScreen(kit::ProviderContainer& container, ExtraCard extraCard,
                                         OrdersContext orders, qint64 orderId,
                                         ResultsTool resultsTool, const kit::PageContext& page,
                                         QWidget* parent)
    : ScreenPage(u"تفاصيل الطلب"_s, page, Leading::BackOrHome, parent), container_(container),
      extraCard_(std::move(extraCard)), orders_(std::move(orders)), key_{orderId, orders_.orders},
      resultsTool_(std::move(resultsTool)), router_(page.router),
      wording_(OrderWording::of(orders_.type)) {
    setObjectName(u"providerOrderScreen"_s);
    const auto provider = providerOrderProvider(key_);
    view_ = AsyncView<Order>::watching(
        container, provider, [this](const Order& order) { return buildColumn(order); }, this);
    setBody(view_);
    addRefresh([c = QPointer<kit::ProviderContainer>(&container), key = key_] {
        return refreshOrder(c, key);
    });
    barSubscription_ = container.listen(
        provider, this, [this](const kit::AsyncValue<Order>& value) { showBar(value); }, true);
}

bool ProviderOrderScreen::_canUploadResult(const Order& order) {
    return inHand(order) || order.status == OrderStatus::completed;
}

// The bar is rebuilt only when the order or its content differs from what is on screen. The
// content also depends on the current time, so an unchanged order can still get a new bar when its
// value arrives again later.
void ProviderOrderScreen::showBar(const kit::AsyncValue<Order>& value) {
    if (!value.hasValue()) {
        // Forgetting the order matters: if the same order came back later, it would compare equal
        // and the page would stay without a bar.
        barOrder_.reset();
        setBottomBar(nullptr);
        return;
    }
    const Order& order = *value.value();
    const BarContent content = BarContent::of(order, wording_, QDateTime::currentDateTime());
    // The same order offering the same keeps its bar, so a reload does not end a busy step.
    if (barOrder_ && *barOrder_ == order && barContent_ == content)
        return;
    barOrder_ = order;
    barContent_ = content;
    // The handlers copy the order, since the reference points into a value that belongs to the
    // caller and may be gone when a button is pressed.
    ActionHandlers handlers;
    handlers.price = [this, order] { _price(order); };
    handlers.reject = [this, order] { _reject(order); };
    // This handler returns the task of the step, so its caller can wait for the end. If the page
    // is already gone it returns readyTask() and touches nothing.
    handlers.advance = [guard = QPointer<ProviderOrderScreen>(this), order] {
        return guard ? guard->_advance(order) : readyTask();
    };
    QWidget* bar = actionsBar(content, wording_, handlers, this);
    setBottomBar(bar);
    if (bar)
        bar->show(); // at once, not when the layout gets round to it
}

// The sequence of calls is the sequence on screen, and each optional card carries its own
// condition, so a card can be moved without changing when it shows.
QWidget* ProviderOrderScreen::buildColumn(const Order& order) {
    auto* body = new BodyColumn(700);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 8, 16, 32);
    column->setSpacing(8);
    const auto section = [&](const QString& title) {
        column->addWidget(new SectionTitle(title, 4, body));
    };

    column->addWidget(header(order, body));
    if (order.isClosed())
        column->addWidget(closedNote(order, body));

    section(u"المريض"_s);
    column->addWidget(patientCard(
        order,
        [guard = QPointer<ProviderOrderScreen>(this)](const QString& phone) {
            if (guard)
                guard->copyPhone(phone);
        },
        body));

    if (order.prescription) {
        section(prescriptionTitle(order));
        column->addWidget(
            new EPrescriptionCard(EPrescription::fromJson(*order.prescription), body));
    }

    section(u"الطلب"_s);
    if (QWidget* request = requestCard(container_, order, wording_, body))
        column->addWidget(request);

    // Calling an empty std::function throws, hence the outer test; the inner one covers an order
    // for which the function gives no card.
    if (extraCard_) {
        if (QWidget* extra = extraCard_(order))
            column->addWidget(extra);
    }

    // Either amount is enough: nothing paid and 50 pending still shows the card.
    if (order.paidAmount > 0 || order.pendingAmount > 0)
        column->addWidget(prepaymentCard(order, body));

    if (anyPriced(order)) {
        section(u"عرض السعر"_s);
        column->addWidget(quoteCard(order, wording_, body));
    }

    if (inHand(order))
        column->addWidget(cancelButton([this, order] { _cancel(order); }, body), 0,
                          Qt::AlignLeading);

    if (order.contract) {
        section(u"التعاقد"_s);
        column->addWidget(contractSection(container_, order, body));
    }

    section(wording_.visitTitle());
    column->addWidget(deliveryCard(order, wording_, body));

    // Orders in hand that go to the patient (the fulfilments that carry the delivery fee).
    if (order.hasDeliveryFee() && inHand(order))
        column->addWidget(
            new AssignCourierTile(container_, orders_.provider->facilityId(), order, body));

    if (_canUploadResult(order)) {
        section(u"النتيجة"_s);
        column->addWidget(resultsCard(
            container_, order, [this, order] { _upload(order); }, body));
        // The tool and the id are copied into the callback, so it does not reach back into the
        // page.
        if (resultsTool_) {
            column->addWidget(resultsToolCard(
                wording_, [tool = resultsTool_, id = order.id] { tool(id); }, body));
        }
    }
    // The stretch takes the spare height, which keeps a short column at the top.
    column->addStretch(1);
    return body;
}

// Order 42 opens /orders/42/quote. The router is held by a guarded pointer, so the button does
// nothing once the router is destroyed.
void ProviderOrderScreen::_price(const Order& order) {
    if (router_)
        kit::detach(router_->push(u"/orders/%1/quote"_s.arg(order.id)));
}

void ProviderOrderScreen::_reject(const Order& order) {
    kit::detach(rejectOrder(this, container_, orders_, order));
}

QCoro::Task<> ProviderOrderScreen::_advance(const Order& order) {
    return advanceOrder(this, container_, orders_, order);
}

void ProviderOrderScreen::_cancel(const Order& order) {
    kit::detach(cancelOrder(this, container_, orders_, order));
}

void ProviderOrderScreen::_upload(const Order& order) {
    kit::detach(showResultUploadSheet(this, container_, orders_, order));
}

void ProviderOrderScreen::copyPhone(const QString& phone) {
    QGuiApplication::clipboard()->setText(phone);
    showInfo(this, u"تم نسخ الرقم."_s);
}

} // namespace zuvo
