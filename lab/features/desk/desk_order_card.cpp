/*
 * Builds the card with which desk staff handle one order: its payment state, action buttons,
 * removable tests and, for an order registered at the desk, the visit card. The session and
 * facility listeners call rebuild, which replaces the whole content. Button callbacks capture
 * copies instead of the card, because a rebuild can delete the buttons while a dialog or request
 * is still pending. Payment, adding, removing and the claim code pass through _run, which performs
 * the office call, shows a failure if the page still exists, and then refreshes the order data.
 */
#include "lab/features/desk/desk_order_card.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/providers_office.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "lab/data/orders_context.h"
#include "lab/features/desk/desk_card_buttons.h"
#include "lab/features/desk/desk_catalog.h"
#include "lab/features/desk/desk_visit_card.h"
#include "lab/session/session_provider.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/desk_extras/choice_chips.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

namespace {

// What an action does to which order: a card rebuilt while it runs finds it by this.
QString actionKey(qint64 orderId, const QString& what) {
    // Order 12 with "pay" gives "desk order 12 pay", so the same action on two orders has two
    // keys. A removal also puts the item id into what, which keeps the rows of one order apart.
    return u"desk order "_s + QString::number(orderId) + u' ' + what;
}

// The order's status as the panel tells it apart.
enum class Stage { InHand, Dispatched, Completed, Other };

// Accepted and preparing count as one stage because the card treats them alike. A status not
// listed here becomes Other, and rebuild then shows no card at all.
Stage stageOf(const Order& order) {
    switch (order.status.value()) {
    case OrderStatus::accepted:
    case OrderStatus::preparing:
        return Stage::InHand;
    case OrderStatus::dispatched:
        return Stage::Dispatched;
    case OrderStatus::completed:
        return Stage::Completed;
    default:
        return Stage::Other;
    }
}

bool fromDesk(const Order& order) {
    return order.source == u"desk";
}

struct Payment {
    double amount = 0;
    QString method;
};

// "تحصيل": the amount (the remaining one proposed once the dialog shows) and the method.
QCoro::Task<std::optional<Payment>> askPayment(QWidget* context, double remaining) {
    // The context is needed only to find the parent window. It is not touched after the dialog has
    // been awaited, so it may disappear in the meantime; callers check their own page pointer
    // afterwards.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(u"payDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, u"تحصيل"_s);
    FieldOptions options;
    options.key = u"amount"_s;
    options.label = u"المبلغ"_s;
    auto* amount = new FormField(std::move(options), dialog);
    amount->setObjectName(u"amount"_s);
    // The hint only suggests a keyboard and does not restrict what can be typed, so the confirm
    // handler still has to parse the text.
    amount->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout.content->addWidget(amount);
    QList<ChoiceChips::Option> chipsOptions;
    for (const desk_order_card::PayMethod& method : desk_order_card::payMethods())
        chipsOptions.append({method.key, method.label});
    auto* methods = new ChoiceChips(chipsOptions, u"method_"_s, {}, dialog);
    methods->setObjectName(u"methods"_s);
    // The key has to be one of those in payMethods for a chip to start out chosen. The confirm
    // handler falls back to the same key when nothing is selected.
    methods->setSelected(u"cash"_s);
    layout.content->addWidget(methods);
    QPushButton* back = textButton(u"رجوع"_s, u"backButton"_s, dialog);
    QPushButton* confirm = filledButton(u"استلمت"_s, u"confirmButton"_s, dialog);
    layout.actions->addWidget(back);
    layout.actions->addWidget(confirm);

    // An error belongs to the text it was raised for, so any edit clears it.
    QObject::connect(amount, &FormField::textChanged, amount,
                     [amount] { amount->setServerError(std::nullopt); });
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    // Shared between the confirm handler and this coroutine, which reads it after the dialog has
    // finished. It stays empty until a valid amount has been confirmed.
    auto payment = std::make_shared<std::optional<Payment>>();
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, amount, methods, payment] {
        const QString typed = amount->text().trimmed();
        // Empty text gets its own message; unreadable text, zero and negative amounts share the
        // next one. Both paths return without accepting, so the dialog stays open for a
        // correction.
        if (typed.isEmpty()) {
            amount->setServerError(u"اكتب المبلغ."_s);
            return;
        }
        const std::optional<double> value = decimalNumber(typed);
        if (!value || *value <= 0) {
            amount->setServerError(u"اكتب مبلغ صحيح أكبر من صفر."_s);
            return;
        }
        *payment = Payment{*value, methods->selected().value_or(u"cash"_s)};
        dialog->accept();
    });
    // Once the dialog is on screen, and only when nothing was typed yet.
    QMetaObject::invokeMethod(
        dialog,
        [amount, remaining] {
            // Two decimals in fixed notation: 149.5 is proposed as 149.50. The proposal is
            // ordinary text that the user can replace with a smaller amount for a part payment.
            if (amount->text().isEmpty())
                amount->setText(QString::number(remaining, 'f', 2));
        },
        Qt::QueuedConnection);
    const int result = co_await runModal(dialog);
    // The confirm handler stores the payment before it accepts, so the value is there by the time
    // Accepted is seen. Going back yields no value, which _pay takes as a cancel.
    co_return result == QDialog::Accepted ? *payment : std::nullopt;
}

struct Ticked {
    QList<qint64> tests;
    QList<qint64> panels;
};

// "أضف تحاليل": one tick row per candidate; the ids in the order they were ticked.
QCoro::Task<std::optional<Ticked>> askTests(QWidget* context,
                                            QList<desk_order_card::Candidate> rows) {
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(u"addTestsDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, u"أضف تحاليل"_s);
    dialog->setFixedWidth(420);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(420);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it together with the rows.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Panels and tests are kept in separate lists because an id identifies a row only together
    // with its kind.
    auto ticked = std::make_shared<Ticked>();
    for (const auto& row : rows) {
        auto* line = new QWidget(list);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        auto* box = new QCheckBox(rtl(row.name), line);
        box->setObjectName(row.panel ? u"panelTick"_s : u"testTick"_s);
        h->addWidget(box);
        h->addStretch(1);
        h->addWidget(textLabel(ltr(row.price), u"candidatePrice"_s, line,
                               {0, QFont::Normal, mutedColor(line), false}));
        // The capture copies the candidate, so the handler does not depend on the rows parameter
        // or the loop variable.
        QObject::connect(box, &QCheckBox::toggled, box, [ticked, row](bool on) {
            QList<qint64>& ids = row.panel ? ticked->panels : ticked->tests;
            // Removing first keeps an id from appearing twice and puts a row that is ticked again
            // at the end: 5 and 8 ticked, then 5 off and on, gives 8, 5.
            ids.removeAll(row.id);
            if (on)
                ids.append(row.id);
        });
        column->addWidget(line);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    layout.content->addWidget(scroll);
    QPushButton* back = textButton(u"رجوع"_s, u"backButton"_s, dialog);
    QPushButton* add = filledButton(u"أضف"_s, u"confirmButton"_s, dialog);
    layout.actions->addWidget(back);
    layout.actions->addWidget(add);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(add, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await runModal(dialog);
    // Confirming with nothing ticked returns an empty Ticked, not a missing one. The caller has to
    // test for both.
    co_return result == QDialog::Accepted ? std::optional<Ticked>(*ticked) : std::nullopt;
}

// "كود المريض": the code, how the patient uses it, and WhatsApp when there is a phone.
QCoro::Task<> showClaimCode(QWidget* context, QPointer<kit::ProviderContainer> container,
                            QString code, std::optional<QString> phone) {
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(u"claimCodeDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, u"كود المريض"_s);
    QLabel* shown = textLabel(code, u"claimCode"_s, dialog, {26, QFont::Bold, {}, false});
    QFont font = shown->font();
    // Widens the gaps between the characters by 4 pixels so that the code is easier to read out
    // and copy by hand.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    shown->setFont(font);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keeps the code in left-to-right order inside a dialog whose other texts are Arabic.
    shown->setLayoutDirection(Qt::LeftToRight);
    shown->setAlignment(Qt::AlignCenter);
    layout.content->addWidget(shown);
    layout.content->addWidget(
        textLabel(u"يدخله في تطبيق زوفو (عندي رمز) فتصله النتيجة في ملفه. صالح 30 يومًا."_s,
                  u"claimCodeHint"_s, dialog));
    // Without a phone number there is no one to address the message to, so the button is left out;
    // the code can still be read or copied from the dialog.
    if (phone && !phone->isEmpty()) {
        QPushButton* whatsapp = textButton(u"واتساب"_s, u"whatsappButton"_s, dialog);
        QObject::connect(whatsapp, &QPushButton::clicked, dialog,
                         [dialog, container, phone = *phone, code] {
                             // The container can be gone by the time of the click, as the dialog
                             // may stay open for long. The click then does nothing.
                             if (container)
                                 openWhatsApp(*container, dialog, phone,
                                              u"نتايجك من المعمل على تطبيق زوفو. الكود: "_s + code);
                         });
        layout.actions->addWidget(whatsapp);
    }
    QPushButton* done = filledButton(u"تمام"_s, u"confirmButton"_s, dialog);
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    layout.actions->addWidget(done);
    // Nothing is returned, so it makes no difference to the caller how the dialog was closed.
    co_await runModal(dialog);
}

} // namespace

namespace desk_order_card {

// The keys and labels match those of paymentMethods in the desk catalogue code. A method added or
// renamed in one list has to be changed in the other too, or registration and later payment will
// offer different choices.
const QList<PayMethod>& payMethods() {
    static const QList<PayMethod> methods = {{u"cash"_s, u"نقدًا"_s},
                                             {u"card"_s, u"بطاقة"_s},
                                             {u"instapay"_s, u"إنستاباي"_s},
                                             {u"wallet"_s, u"محفظة"_s},
                                             {u"bank"_s, u"تحويل بنكي"_s}};
    return methods;
}

double remaining(const Order& order) {
    // A total of 500 with 200 on the company, 100 paid and 50 pending leaves 150. Pending money
    // counts as covered, so it is not asked for a second time. A missing total counts as 0, which
    // leaves nothing to collect.
    return order.total.value_or(0) - order.companyShare - order.paidAmount - order.pendingAmount;
}

bool openForPayment(const Order& order) {
    // The limit lies below one hundredth, so a real remainder of 0.01 is still open while the tiny
    // residue of floating point subtraction counts as paid.
    return remaining(order) > 0.004;
}

QList<Candidate> candidates(const DeskCatalog& catalog, const Order& order) {
    // Order items are matched to catalogue rows by exact name, not by id. A panel and a test with
    // the same name are therefore both left out once either is on the order.
    QStringList onOrder;
    for (const OrderItem& item : order.items)
        onOrder.append(item.name);
    QList<Candidate> rows;
    // Panels come before tests, as in the desk's own list. Rows without a price are left out,
    // since the desk list does not let them be ticked either.
    for (const QList<CatalogRow>* list : {&catalog.panels, &catalog.tests})
        for (const CatalogRow& row : *list)
            if (row.price && !onOrder.contains(row.name))
                rows.append({row.id, row.kind == CatalogRow::Kind::panel, row.name, row.priceText});
    return rows;
}

} // namespace desk_order_card

using namespace desk_order_card;

DeskOrderCard::DeskOrderCard(kit::ProviderContainer& container, Order order, QWidget* parent)
    : QWidget(parent), container_(container), order_(std::move(order)) {
    setObjectName(u"deskOrderCard"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until rebuild finds a role and an order status for which there is something to
    // show.
    setVisible(false);
    session_ = container.listen(
        sessionProvider, this,
        [this](const StaffSession& session) {
            std::optional<StaffRole> role;
            if (session.membership)
                role = session.membership->role;
            // A session change that keeps the role must not rebuild, because that would delete and
            // recreate every widget, the visit card included. While there is no content, rebuild
            // runs even for an unchanged role.
            if (role == role_ && content_)
                return;
            role_ = role;
            rebuild();
        },
        true);
    facility_ = container.listen(
        labIdProvider, this,
        [this](qint64 id) {
            // The office and the button callbacks are made for one facility, so a different id
            // needs new content.
            if (id == facilityId_ && content_)
                return;
            facilityId_ = id;
            rebuild();
        },
        true);
}

void DeskOrderCard::rebuild() {
    // Deleting the widget also takes it out of the layout. The pointer has to be cleared at once:
    // the listeners test it, and the next rebuild would otherwise delete it again when nothing is
    // shown this time.
    delete content_;
    content_ = nullptr;
    // The role is tested before it is dereferenced, since a session without a membership has none.
    const bool shown = role_ && access::deskRole(*role_) && stageOf(order_) != Stage::Other;
    if (shown) {
        content_ = build(facilityId_);
        layout()->addWidget(content_);
        content_->show(); // a child added to a shown panel stays hidden otherwise
    }
    setVisible(shown);
}

QWidget* DeskOrderCard::build(qint64 facilityId) {
    QFrame* frame = card(u"deskPanel"_s, this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    // Read once for this content and copied into the callbacks. A later change of facility arrives
    // through the listener, which builds new content with another office.
    const Office office = container_.read(labOfficeProvider(facilityId));
    addSummary(column, frame);
    // Adds 2 pixels to the regular spacing of 6, so the buttons stand 8 below the summary.
    column->addSpacing(8 - column->spacing());
    column->addWidget(buttons(office, frame));
    const bool desk = fromDesk(order_);
    // With a single item no remove button is offered, so the card cannot be used to empty an
    // order. Dispatched and completed orders get no such rows either.
    if (desk && stageOf(order_) == Stage::InHand && order_.items.size() >= 2)
        addItemRows(office, column, frame);
    if (desk) {
        const Container container(&container_);
        // The visit card reports back through this callback, which refreshes the orders. It
        // captures the container pointer and not the card, and tests it before use.
        column->addWidget(new DeskVisitCard(
            container_, order_, facilityId,
            [container] {
                if (container)
                    refreshProviderOrders(*container);
            },
            frame));
    }
    return frame;
}

void DeskOrderCard::addSummary(QVBoxLayout* column, QWidget* frame) const {
    QString heading = u"طلب من التطبيق"_s;
    if (fromDesk(order_)) {
        heading = u"مسجّل من الشباك"_s;
        // The referrer is added only for desk orders that have one; an order from the app keeps
        // the plain heading.
        if (order_.referredBy && !order_.referredBy->isEmpty())
            heading += u" · محوّل من "_s + rtl(*order_.referredBy);
    }
    column->addWidget(textLabel(heading, u"deskHeading"_s, frame, {0, QFont::DemiBold}));
    // Uses the same test as the pay button, so the fully paid line and that button do not appear
    // together.
    column->addWidget(openForPayment(order_)
                          ? textLabel(u"الباقي "_s + Fmt::money(remaining(order_)),
                                      u"deskPayment"_s, frame, {0, QFont::Normal, Colors::warning})
                          : textLabel(u"مدفوع بالكامل"_s, u"deskPayment"_s, frame,
                                      {0, QFont::Normal, Colors::success}));
    if (order_.companyShare > 0)
        column->addWidget(textLabel(u"على الشركة "_s + Fmt::money(order_.companyShare),
                                    u"deskCompanyShare"_s, frame));
    if (order_.discount > 0)
        column->addWidget(
            textLabel(u"خصم "_s + Fmt::money(order_.discount), u"deskDiscount"_s, frame));
}

QWidget* DeskOrderCard::buttons(const Office& office, QWidget* frame) const {
    auto* buttons = new QWidget(frame);
    buttons->setObjectName(u"deskButtons"_s);
    auto* flow = new FlowLayout(buttons, 8);
    const Container container(&container_);
    const qint64 id = order_.id;
    const bool desk = fromDesk(order_);
    // The remaining amount is captured when the card is built, so the dialog proposes the figure
    // that the card shows.
    if (openForPayment(order_))
        flow->addWidget(desk_cards::filledAction(
            u"تحصيل"_s, u"payButton"_s, u"payments"_s, actionKey(id, u"pay"_s),
            [container, office, id, left = remaining(order_)](QPointer<QWidget> page) {
                return _pay(std::move(page), container, office, id, left);
            },
            buttons));
    // Offered for every order the card shows, paid or not. The link path is worked out here, so
    // the callback needs no office.
    flow->addWidget(desk_cards::outlinedAction(
        u"إيصال"_s, u"receiptButton"_s, u"print"_s, actionKey(id, u"receipt"_s),
        [container, link = office->receiptLinkPath(id)](QPointer<QWidget> page) {
            return desk_cards::printLink(std::move(page), container, link);
        },
        buttons));
    // Other is already excluded by rebuild, so this leaves orders in hand and dispatched ones. The
    // whole order is copied because candidates needs its items.
    if (desk && stageOf(order_) != Stage::Completed)
        flow->addWidget(desk_cards::outlinedAction(
            u"تحليل"_s, u"addTestsButton"_s, u"add"_s, actionKey(id, u"add tests"_s),
            [container, office, order = order_](QPointer<QWidget> page) {
                return _addTests(std::move(page), container, office, order);
            },
            buttons));
    if (desk)
        flow->addWidget(desk_cards::outlinedAction(
            u"كود للتطبيق"_s, u"claimCodeButton"_s, u"qr_code"_s, actionKey(id, u"claim code"_s),
            [container, office, id, phone = order_.contactPhone](QPointer<QWidget> page) {
                return claimCode(std::move(page), container, office, id, phone);
            },
            buttons));
    return buttons;
}

void DeskOrderCard::addItemRows(const Office& office, QVBoxLayout* column, QWidget* frame) const {
    const Container container(&container_);
    const qint64 id = order_.id;
    for (const OrderItem& item : order_.items) {
        auto* row = new QWidget(frame);
        row->setObjectName(u"deskItem"_s);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* name = textLabel(rtl(item.name), u"deskItemName"_s, row);
        // AlignAbsolute stops Qt from mirroring the alignment in a right-to-left layout; without
        // it AlignRight would put the names on the left there.
        name->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(name, 1);
        line->addWidget(desk_cards::removeAction(
            u"احذف التحليل"_s, u"removeTestButton"_s,
            actionKey(id, u"remove test "_s + QString::number(item.id)),
            [container, office, id, item](QPointer<QWidget> page) {
                return removeTest(std::move(page), container, office, id, item);
            },
            row));
        column->addWidget(row);
    }
}

QCoro::Task<> DeskOrderCard::_run(QPointer<QWidget> page, Container container, Office office,
                                  Action action) {
    // The exception is kept instead of ending the coroutine, so that the refresh below runs after
    // a failure as well as after a success.
    std::exception_ptr failure;
    try {
        // The action is a parameter and lives in this coroutine's frame, so what it captured stays
        // valid until the awaited task has ended.
        co_await action(std::move(office));
    } catch (...) {
        failure = std::current_exception();
    }
    // When the page has gone there is nowhere to show the error and it is dropped, but the order
    // data are still refreshed.
    if (failure && page)
        showError(page, failure);
    if (container)
        refreshProviderOrders(*container);
}

QCoro::Task<> DeskOrderCard::_pay(QPointer<QWidget> page, Container container, Office office,
                                  qint64 orderId, double remaining) {
    const std::optional<Payment> payment = co_await askPayment(page, remaining);
    // Covers both a cancelled dialog and a page that disappeared while it was open. Nothing has
    // been sent at this point, so no refresh is needed.
    if (!payment || !page)
        co_return;
    // Named, not a temporary of the awaited call: this compiler may destroy such temporaries
    // twice.
    Action action = [orderId, amount = payment->amount, method = payment->method](Office office) {
        return office->payAtDesk(orderId, amount, method);
    };
    co_await _run(page, container, std::move(office), std::move(action));
}

QCoro::Task<> DeskOrderCard::_addTests(QPointer<QWidget> page, Container container, Office office,
                                       Order order) {
    // Loading the catalogue goes through the container, so unlike the other actions this one
    // cannot begin without it.
    if (!container)
        co_return;
    DeskCatalog catalog;
    try {
        // The desk's own catalogue: the one the desk holds, or loaded now.
        catalog = co_await container->future(desk_screen::catalogProvider);
    } catch (...) {
        // A failed load ends here without passing through _run, because the order has not been
        // touched and needs no refresh.
        if (page)
            showError(page, std::current_exception());
        co_return;
    }
    // Loading may have taken a while, so the page is checked again before a dialog is opened on
    // it.
    if (!page)
        co_return;
    const std::optional<Ticked> ticked = co_await askTests(page, candidates(catalog, order));
    // An empty choice is treated like a cancel; otherwise a request that adds nothing would be
    // sent.
    if (!ticked || !page || (ticked->tests.isEmpty() && ticked->panels.isEmpty()))
        co_return;
    // Only ids are sent, with tests and panels apart. They are copied out of ticked, so the action
    // does not refer to this coroutine's locals.
    Action action = [orderId = order.id, tests = ticked->tests, panels = ticked->panels](
                        Office office) { return office->addOrderTests(orderId, tests, panels); };
    co_await _run(page, container, std::move(office), std::move(action));
}

// Runs as the action inside _run: a failed request is thrown into the catch there and shown by it,
// and _run goes on to its refresh only after the dialog has closed. The code is requested even if
// the page has gone meanwhile; only the dialog depends on the page.
QCoro::Task<> DeskOrderCard::askClaimCode(Office office, QPointer<QWidget> page,
                                          Container container, qint64 orderId,
                                          std::optional<QString> phone) {
    // A named value, not a temporary of the awaited call (see the payment).
    QString text = co_await office->claimCode(orderId);
    // The order data reload once the dialog is closed.
    if (page)
        co_await showClaimCode(page, container, std::move(text), phone);
}

QCoro::Task<> DeskOrderCard::claimCode(QPointer<QWidget> page, Container container, Office office,
                                       qint64 orderId, std::optional<QString> phone) {
    // The page is captured as well as passed to _run: askClaimCode needs it for the dialog, _run
    // for showing an error.
    Action action = [page, container, orderId, phone = std::move(phone)](Office office) {
        return askClaimCode(std::move(office), page, container, orderId, phone);
    };
    co_await _run(page, container, std::move(office), std::move(action));
}

QCoro::Task<> DeskOrderCard::removeTest(QPointer<QWidget> page, Container container, Office office,
                                        qint64 orderId, OrderItem item) {
    // The name is used only for this question; the request identifies the test by its item id.
    QString title = u"حذف "_s + rtl(item.name) + u"؟"_s;
    const bool confirmed =
        co_await confirmDialog(page, u"سيُخصَم من الإجمالي."_s, u"احذف"_s, std::move(title), true);
    // A refusal, or a page closed during the question, ends here with the order unchanged.
    if (!confirmed || !page)
        co_return;
    Action action = [orderId, itemId = item.id](Office office) {
        return office->removeOrderTest(orderId, itemId);
    };
    co_await _run(page, container, std::move(office), std::move(action));
}

} // namespace zuvo::lab
