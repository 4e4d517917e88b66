/*
 * Decides what a provider can do with an order, builds the widgets for it and runs the chosen
 * action. BarContent::of maps the order's status and deadline to a kind, and actionsBar turns that
 * kind into a note or buttons wired to the caller's handlers. rejectOrder, advanceOrder and
 * cancelOrder each start a coroutine that asks the user where needed, sends the request and then
 * refreshes the provider's orders. For closed orders, closedNote shows the reason. The widgets
 * hold no order state, so they have to be built anew when the order changes.
 */
#include "ui/src/provider_orders/order_actions.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/facility/tinted_box.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zuvo::order_screen {

namespace {

const QString kReasonHint = u"السبب (يصل إلى المريض)"_s;

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(u"barNote"_s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A context without the facility's orders cannot cancel one.
class NoFacility : public std::logic_error {
public:
    NoFacility() : std::logic_error("the order context has no facility") {}
};

// The actions' coroutines hold the page and the container through QPointers: the page may close
// and a test may drop its container while a dialog or a request is awaited.
using Page = QPointer<QWidget>;
using Container = QPointer<kit::ProviderContainer>;

QCoro::Task<> doReject(Page page, Container container, OrdersContext orders, Order order) {
    const std::optional<QString> reason = co_await askForReason(
        page, u"رفض الطلب"_s, kReasonHint, u"رفض الطلب"_s, /*requiredReason=*/true);
    // A dismissed dialog ends the action here: nothing is sent and nothing is refreshed.
    if (!reason)
        co_return;
    std::exception_ptr failure;
    try {
        co_await orders.orders->reject(order.id, *reason);
    } catch (...) {
        failure = std::current_exception();
    }
    if (page) {
        if (failure)
            showError(page, failure);
        else
            showInfo(page, u"تم رفض الطلب وإبلاغ المريض."_s);
    }
    // Runs after a failure too, and also when the page has closed meanwhile, because other screens
    // may still show this order.
    if (container)
        refreshProviderOrders(*container);
}

QCoro::Task<> doAdvance(Page page, Container container, OrdersContext orders, Order order) {
    const bool dispatched = order.status == OrderStatus::dispatched;
    // Force is sent only when a dispatched order would be completed without a result, and the user
    // confirms exactly that below. A dispatched order with one result asks the ordinary question
    // and sends false; an order in an earlier status sends false even though it has no results.
    const bool force = dispatched && order.results.isEmpty();
    if (dispatched) {
        // A missing total counts as 0 in the question; the request itself carries no amount.
        const double total = order.total.value_or(0);
        const QString question = OrderWording::of(orders.type).completionQuestion(order);
        bool confirmed = false;
        if (force)
            confirmed = co_await confirmDialog(
                page,
                u"لم ترفع نتيجة للمريض بعد. هل تكمل على أي حال؟ (سيُسجَّل الطلب مكتملًا بإجمالي "_s +
                    Fmt::money(total) + u")"_s,
                u"أكمل بدون نتيجة"_s, question, /*danger=*/true);
        else
            confirmed = co_await confirmDialog(
                page,
                u"سيُسجَّل الطلب مكتملًا بإجمالي "_s + Fmt::money(total) + u" ("_s +
                    paymentLine(order.paidAmount, order.pendingAmount, total) + u")."_s,
                u"تأكيد"_s, question, /*danger=*/false);
        // Only completing a dispatched order can stop here; the other steps are sent without a
        // question.
        if (!confirmed)
            co_return;
    }
    std::exception_ptr failure;
    try {
        co_await orders.orders->advance(order.id, force);
    } catch (...) {
        failure = std::current_exception();
    }
    // Success shows no message of its own; the refreshed order is the answer.
    if (failure && page)
        showError(page, failure);
    if (container)
        refreshProviderOrders(*container);
}

QCoro::Task<> doCancel(Page page, Container container, OrdersContext orders, Order order) {
    const std::shared_ptr<ProviderOrderRepository> repository = orders.orders;
    const qint64 orderId = order.id;
    // A plain function that returns a task, not a coroutine: its captures are needed only during
    // the call, and NoFacility is thrown by the call itself, before there is a task to await. The
    // captured shared_ptr keeps the repository alive while the dialog is open.
    auto send = [repository, orderId](QString reason) -> QCoro::Task<> {
        if (!repository)
            throw NoFacility();
        return repository->cancel(orderId, std::move(reason));
    };
    const bool done = co_await runWithReason(page, send, kReasonHint, cancelTitle(order));
    // Unlike reject and advance, this refreshes only when runWithReason reports success.
    if (done && container)
        refreshProviderOrders(*container);
}

} // namespace

BarContent BarContent::of(const Order& order, const OrderWording& wording, const QDateTime& now) {
    if (order.status == OrderStatus::pending) {
        // The comparison is strict: with a deadline of 12:00 the order is still pending at
        // 12:00:00 and expired just after. An order without a deadline stays pending. The result
        // holds only for the given now, so the caller has to ask again for the bar to change as
        // time passes.
        if (order.respondBy && *order.respondBy < now)
            return {Kind::expired, {}};
        return {Kind::pending, {}};
    }
    if (order.status == OrderStatus::quoted)
        return {Kind::quoted, {}};
    // Reached by every status other than pending and quoted; the wording decides whether a next
    // step exists. Without a label the default content is returned, for which actionsBar builds no
    // bar.
    if (const std::optional<QString> label = wording.nextLabel(order))
        return {Kind::next, *label};
    return {};
}

QWidget* actionsBar(const BarContent& content, const OrderWording& wording,
                    const ActionHandlers& handlers, QWidget* parent) {
    // Callers must expect nullptr here and add nothing to their layout.
    if (content.kind == BarContent::Kind::none)
        return nullptr;

    auto* bar = new QFrame(parent);
    bar->setObjectName(u"orderActions"_s);
    const QPalette palette = bar->palette();
    setPanelLook(bar, {.fill = palette.color(QPalette::Light),
                       .line = palette.color(QPalette::Mid),
                       .lineAt = PanelLine::Top});
    auto* outer = new QHBoxLayout(bar);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(0);

    // At most 700 wide, centred: past that width the stretches on both sides take the rest.
    auto* inner = new QWidget(bar);
    inner->setMaximumWidth(700);
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    outer->addStretch(1);
    // The factor 1000 against 1 and 1 gives the content nearly all the width until its maximum
    // stops it. With 1000 pixels inside the margins it gets 700 and each side 150; with 468 it
    // gets about 467.
    outer->addWidget(inner, 1000);
    outer->addStretch(1);

    switch (content.kind) {
    case BarContent::Kind::expired:
        row->addWidget(note(u"انتهت المهلة، سيُلغى تلقائيًا"_s, inner));
        break;
    case BarContent::Kind::pending: {
        QPushButton* price = filledButton(u"سعّر الطلب"_s, u"priceButton"_s, inner);
        setButtonAccent(price, wording.accent());
        // connect copies the handler and ties it to the button, so the handlers object need not
        // outlive this call.
        QObject::connect(price, &QPushButton::clicked, price, handlers.price);
        QPushButton* reject = outlinedButton(u"رفض"_s, u"rejectButton"_s, inner);
        setButtonAccent(reject, Colors::error);
        QObject::connect(reject, &QPushButton::clicked, reject, handlers.reject);
        for (QPushButton* button : {price, reject})
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Two parts to one: of 700 pixels, 8 go to the spacing, leaving about 461 for the price
        // button and 231 for the reject button.
        row->addWidget(price, 2);
        row->addWidget(reject, 1);
        break;
    }
    case BarContent::Kind::quoted:
        row->addWidget(note(u"أُرسِل العرض للمريض، بانتظار موافقته."_s, inner));
        break;
    case BarContent::Kind::next: {
        auto* next = new BusyButton(content.nextLabel, handlers.advance, wording.accent(), inner);
        next->setObjectName(u"advanceButton"_s);
        next->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(next);
        break;
    }
    // Not reached, since this kind has already returned nullptr above.
    case BarContent::Kind::none:
        break;
    }
    return bar;
}

QCoro::Task<> rejectOrder(QWidget* context, kit::ProviderContainer& container, OrdersContext orders,
                          Order order) {
    // The references become QPointers here, before the coroutine can suspend, and the order and
    // its context are moved into it. The coroutine therefore depends on nothing the caller owns;
    // advanceOrder and cancelOrder do the same.
    return doReject(context, &container, std::move(orders), std::move(order));
}

QCoro::Task<> advanceOrder(QWidget* context, kit::ProviderContainer& container,
                           OrdersContext orders, Order order) {
    return doAdvance(context, &container, std::move(orders), std::move(order));
}

QString cancelTitle(const Order& order) {
    // Only money already paid changes the title; a pending amount does not. With 50 paid the title
    // names that sum and says it goes back to the patient, with 0 it is the short form.
    if (order.paidAmount > 0) {
        // Fmt::moneyOr takes a pointer to a Json value, so the amount is wrapped in a local that
        // lives until the text is built.
        const Json paid(order.paidAmount);
        return u"إلغاء الطلب: ما دُفع عند الشباك ("_s + Fmt::moneyOr(&paid) +
               u") يُردّ للمريض ويُخصم من الخزنة"_s;
    }
    return u"إلغاء الطلب"_s;
}

QCoro::Task<> cancelOrder(QWidget* context, kit::ProviderContainer& container, OrdersContext orders,
                          Order order) {
    return doCancel(context, &container, std::move(orders), std::move(order));
}

QPushButton* cancelButton(std::function<void()> cancel, QWidget* parent) {
    QPushButton* button = textButton(u"إلغاء الطلب"_s, u"cancelOrderButton"_s, parent, u"cancel"_s);
    button->setIcon(icon(u"cancel"_s, Colors::error, 18));
    setButtonAccent(button, Colors::error);
    QObject::connect(button, &QPushButton::clicked, button, std::move(cancel));
    return button;
}

// Meant for closed orders only: whatever is neither rejected nor expired is worded as a
// cancellation, without a look at the status.
QString closedNoteText(const Order& order) {
    const QString reason = order.rejectionReason.value_or(QString());
    if (order.status == OrderStatus::rejected)
        return reason.isEmpty() ? u"اتّرفض الطلب."_s : u"سبب الرفض: "_s + reason;
    if (order.status == OrderStatus::expired)
        return u"انتهى الطلب دون اكتماله (لم يردّ أحد، أو لم يوافق المريض على العرض في وقته)."_s;
    // An absent canceller counts as other, and everything but provider and system falls through to
    // the patient's text at the end. The stored reason is shown only for a rejection and for a
    // cancellation by the facility.
    const CancelledBy by = order.cancelledBy.value_or(CancelledBy::other);
    if (by == CancelledBy::provider)
        return reason.isEmpty() ? u"ألغت المنشأة الطلب."_s
                                : u"ألغت المنشأة الطلب. السبب: "_s + reason;
    if (by == CancelledBy::system)
        return u"أُلغي الطلب تلقائيًا."_s;
    return u"المريض ألغى الطلب."_s;
}

QWidget* closedNote(const Order& order, QWidget* parent) {
    QFrame* box = tintedBox(u"closedNote"_s, Colors::error, 0.08, 12, parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(iconLabel(u"info"_s, Colors::error, 20, box), 0, Qt::AlignTop);
    auto* text = new QLabel(closedNoteText(order), box);
    text->setObjectName(u"closedNoteText"_s);
    // The reason is free text; as plain text, something like "<b>" in it appears as typed instead
    // of being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return box;
}

QPushButton* uploadResultButton(const Order& order, std::function<void()> upload, QWidget* parent) {
    // Radiology has its own colour; every other facility type gets the accent.
    const QColor colour =
        order.type == FacilityType::radiology ? Colors::radiology : Colors::accent;
    QPushButton* button =
        outlinedButton(order.results.isEmpty() ? u"رفع نتيجة"_s : u"رفع نتيجة أخرى"_s,
                       u"uploadResultButton"_s, parent);
    button->setIcon(icon(u"upload"_s, colour, 20));
    setButtonAccent(button, colour);
    // With the button as context object, the connection and the stored callback go away together
    // with it.
    QObject::connect(button, &QPushButton::clicked, button, std::move(upload));
    return button;
}

} // namespace zuvo::order_screen
