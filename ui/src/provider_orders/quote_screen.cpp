/*
 * Lets a provider price a pending order and send the quote to the patient. ProviderQuoteScreen
 * watches the order and builds the content for each record, moving one QuoteEditor along so that
 * typed input survives. The editor holds the lines, the contract decision and the fee; edits that
 * affect amounts lead to rebuild(), which recomputes the totals and the widgets that depend on
 * them, and new records come in through applyOrder(), which ends in rebuild() too. On sending,
 * send() checks the input and hands copies to deliver(), which can outlast the editor.
 */
#include "ui/src/provider_orders/quote_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/order_maps.h"
#include "core/src/providers_orders.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/validators.h"
#include "ui/src/provider_orders/auth_file_tile.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace quote_screen {

namespace {

// QPlainTextEdit has no length limit of its own, so buildNote() enforces this one by hand; the
// reason's limit is passed to its FormField.
constexpr int kNoteLength = 500;
constexpr int kReasonLength = 200;

// Drops every item of layout; its widgets go once control is back in the event loop, since the
// one that asked may be among them.
void clear(QLayout* layout) {
    // takeAt() gives up ownership of the item and returns null once the layout is empty, which
    // ends the loop. Deleting the item does not delete its widget.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The widget stays a child of its holder until the deferred deletion runs; hiding it
            // keeps it from showing beside the new tiles meanwhile.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// An order without a contract gives a default OrderContract, so callers can read its fields
// without a test of their own.
OrderContract contractOf(const Order& order) {
    return order.contract ? OrderContract::fromJson(*order.contract) : OrderContract{};
}

// An attachment without a mime type does not count as an image. Insurance cards are left out
// because the contract card shows them.
QList<OrderAttachment> photosOf(const Order& order) {
    QList<OrderAttachment> photos;
    for (const OrderAttachment& a : order.attachments)
        if (a.mime.value_or(QString()).startsWith(u"image/"_s) && a.kind != u"insurance"_s)
            photos.append(a);
    return photos;
}

} // namespace

// --- QuoteEditor ---

QuoteEditor::QuoteEditor(kit::ProviderContainer& container, OrdersContext context, Order order,
                         QPointer<kit::Router> router, QWidget* parent)
    : QWidget(parent), container_(&container), context_(std::move(context)),
      order_(std::move(order)), router_(std::move(router)), w_(OrderWording::of(context_.type)) {
    setObjectName(u"quoteEditor"_s);
    // An order without items, such as a photographed prescription, starts with one blank line, so
    // the editor opens with a card to fill in.
    if (order_.items.isEmpty()) {
        lines_.push_back(std::make_shared<QuoteLine>());
    } else {
        for (const OrderItem& item : order_.items)
            lines_.push_back(std::make_shared<QuoteLine>(QuoteLine::fromItem(item)));
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes, this);
    QVBoxLayout* column = body->column();
    buildPhotos(column);
    buildLines(column);
    buildContract(column);
    buildNote(column);
    column->addStretch();
    outer->addWidget(body, 1);
    outer->addWidget(divider(this));
    outer->addWidget(buildPanel());

    // The cards need the layout made by buildLines(), and updateRemovers() needs the cards it is
    // to update. applyOrder() comes last: it ends in rebuild(), which writes to widgets of the
    // contract card and of the panel, so all of them must exist by then.
    for (const auto& line : lines_)
        addCard(line);
    updateRemovers();
    applyOrder();
}

// Makes only the frame; applyOrder() fills it and hides it when there are no photos. The
// FlowLayout sits on a holder of its own, which becomes the parent of the tiles.
void QuoteEditor::buildPhotos(QVBoxLayout* column) {
    photos_ = new QWidget(this);
    auto* photoColumn = new QVBoxLayout(photos_);
    photoColumn->setContentsMargins(0, 0, 0, 0);
    photoColumn->setSpacing(8);
    photoColumn->addWidget(
        textLabel(w_.photosTitle(), u"photosTitle"_s, photos_, {.weight = QFont::DemiBold}));
    auto* photoHolder = new QWidget(photos_);
    photoTiles_ = new FlowLayout(photoHolder, 8);
    photoColumn->addWidget(photoHolder);
    column->addWidget(photos_);
}

void QuoteEditor::buildLines(QVBoxLayout* column) {
    hint_ = textLabel(w_.quoteHint(), u"quoteHint"_s, this, {.pixelSize = 12});
    column->addWidget(hint_);

    auto* cardHolder = new QWidget(this);
    cardList_ = new QVBoxLayout(cardHolder);
    cardList_->setContentsMargins(0, 0, 0, 0);
    cardList_->setSpacing(12);
    column->addWidget(cardHolder);

    auto* adders = new QHBoxLayout;
    adders->setSpacing(8);
    auto* add = textButton(u"إضافة صنف"_s, u"addLineButton"_s, this, u"add"_s);
    connect(add, &QPushButton::clicked, this, [this] { addLine(false); });
    adders->addWidget(add);
    // Only a pharmacy can propose a substitute; the flag set by addLine(true) gives the new card
    // its mark and its label.
    if (!w_.isLab()) {
        auto* substitute =
            textButton(u"اقتراح بديل"_s, u"addSubstituteButton"_s, this, u"swap_horiz"_s);
        connect(substitute, &QPushButton::clicked, this, [this] { addLine(true); });
        adders->addWidget(substitute);
    }
    adders->addStretch();
    column->addLayout(adders);

    fee_ = new FormField({.key = u"deliveryFee"_s,
                          .label = w_.feeLabel() + u" (ج.م)"_s,
                          .icon = u"local_shipping"_s,
                          .amount = true},
                         this);
    // The text is set before the signal is connected, because rebuild() uses the contract card and
    // the panel, which are built after this.
    fee_->setText(amountText(order_.deliveryFee));
    connect(fee_, &FormField::textChanged, this, [this] { rebuild(); });
    column->addWidget(fee_);
}

void QuoteEditor::buildContract(QVBoxLayout* column) {
    contract_ = card(u"contractCard"_s, this);
    auto* contractColumn = new QVBoxLayout(contract_);
    contractColumn->setContentsMargins(14, 12, 14, 12);
    contractColumn->setSpacing(8);
    contractName_ = textLabel({}, u"contractName"_s, contract_, {.weight = QFont::Bold});
    contractColumn->addWidget(contractName_);
    contractDetail_ = textLabel({}, u"contractDetail"_s, contract_);
    contractColumn->addWidget(contractDetail_);
    insurance_ = new QWidget(contract_);
    insuranceTiles_ = new FlowLayout(insurance_, 8);
    contractColumn->addWidget(insurance_);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(8);
    accept_ =
        chip(u"قبول التعاقد"_s, u"check"_s, ChipIcon::Always, u"acceptContractButton"_s, contract_);
    reject_ = chip(u"رفض"_s, u"close"_s, ChipIcon::Always, u"rejectContractButton"_s, contract_);
    // A click only reports the choice: choose() updates decision_, and rebuild() then sets the
    // checked state of both buttons from it. That keeps them exclusive and still allows both to be
    // off.
    for (auto [button, value] : {std::pair{accept_, ContractDecision::accept},
                                 std::pair{reject_, ContractDecision::reject}}) {
        connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
        segments->addWidget(button);
    }
    segments->addStretch();
    contractColumn->addLayout(segments);
    reason_ = new FormField({.key = u"contractReason"_s,
                             .label = u"سبب الرفض (يصل للمريض)"_s,
                             .maxLength = kReasonLength},
                            contract_);
    reason_->hide();
    contractColumn->addWidget(reason_);
    column->addWidget(contract_);
}

void QuoteEditor::buildNote(QVBoxLayout* column) {
    QLabel* noteLabel = textLabel(u"ملاحظة للمريض (اختياري)"_s, u"noteLabel"_s, this);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(u"quoteNote"_s);
    note_->setTabChangesFocus(true);
    noteLabel->setBuddy(note_);
    fitToLines(note_, 2);
    connect(note_, &QPlainTextEdit::textChanged, this, [this] {
        // characterCount() includes the final paragraph separator, hence the - 1. With 503
        // characters in the note, the cursor selects from position 500 to the end and removes 3.
        // The removal fires textChanged again, and that nested call returns here.
        if (note_->document()->characterCount() - 1 <= kNoteLength)
            return;
        QTextCursor excess(note_->document());
        excess.setPosition(kNoteLength);
        excess.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        excess.removeSelectedText();
    });
    auto* noteBlock = new QVBoxLayout;
    noteBlock->setSpacing(4);
    noteBlock->addWidget(noteLabel);
    noteBlock->addWidget(note_);
    column->addLayout(noteBlock);
}

QWidget* QuoteEditor::buildPanel() {
    auto* panel = new BodyColumn(700, BodyColumn::Scrolling::No, this);
    panel->setObjectName(u"quotePanel"_s);
    // The page's actions: messages show above it.
    panel->setProperty(kPageBottomBar, true);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QVBoxLayout* panelColumn = panel->column();
    panelColumn->setContentsMargins(16, 12, 16, 16);
    panelColumn->setSpacing(8);
    coverRow_ = new QWidget(panel);
    coverRow_->setObjectName(u"coverRow"_s);
    auto* coverLine = new QHBoxLayout(coverRow_);
    coverLine->setContentsMargins(0, 0, 0, 0);
    coverLine->addWidget(textLabel(u"يتحمّله التعاقد"_s, u"coverLabel"_s, coverRow_), 1);
    coverAmount_ = textLabel({}, u"coverAmount"_s, coverRow_, {.wrap = false});
    coverLine->addWidget(coverAmount_);
    panelColumn->addWidget(coverRow_);
    auto* patientLine = new QHBoxLayout;
    patientLine->addWidget(textLabel(u"الإجمالي على المريض (نقدًا)"_s, u"patientLabel"_s, panel,
                                     {.weight = QFont::DemiBold}),
                           1);
    patientAmount_ =
        textLabel({}, u"patientAmount"_s, panel,
                  {.pixelSize = 18, .weight = QFont::Bold, .color = w_.accent(), .wrap = false});
    patientLine->addWidget(patientAmount_);
    panelColumn->addLayout(patientLine);
    // The button expects a task from its callback, and send() returns one on every path, also when
    // it refuses.
    send_ = new BusyButton(
        u"إرسال العرض للمريض"_s, [this] { return send(); }, w_.accent(), panel);
    send_->setObjectName(u"sendButton"_s);
    send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    send_->setMinimumHeight(52);
    panelColumn->addWidget(send_);
    return panel;
}

// Only the order is replaced: the lines, the fee field, the note and the decision stay as the user
// left them, even if the new record lists other items.
void QuoteEditor::setOrder(Order order) {
    order_ = std::move(order);
    applyOrder();
}

// Copies the lines as they are now, so later typing does not change a quote that is already on its
// way.
QList<QuoteLine> QuoteEditor::lines() const {
    QList<QuoteLine> lines;
    for (const auto& line : lines_)
        lines.append(*line);
    return lines;
}

// The line joins lines_ before updateRemovers() runs, so adding a second line makes the delete
// button appear on the first card too.
void QuoteEditor::addLine(bool substitute) {
    auto line = std::make_shared<QuoteLine>();
    line->substitute = substitute;
    lines_.push_back(line);
    addCard(line);
    updateRemovers();
    rebuild();
}

void QuoteEditor::addCard(const std::shared_ptr<QuoteLine>& line) {
    // The card and lines_ share one QuoteLine, so what is typed into the card is what lines()
    // reads. The card has no parent until addWidget() puts it into the holder; shown before that,
    // it would open as a window of its own.
    auto* card = new LineCard(line, w_, [this] { rebuild(); });
    cardList_->addWidget(card);
    card->show();
    cards_.emplace_back(card);
}

// Runs inside the card's own delete callback. The reference is to the copy held by that callback,
// not to an element of lines_, so it stays valid after the erase. The card leaves cards_ before
// updateRemovers(), which keeps the running callback from being replaced, and deleteLater() keeps
// the card alive until the click has been handled.
void QuoteEditor::removeLine(const std::shared_ptr<QuoteLine>& line) {
    std::erase(lines_, line);
    for (auto it = cards_.begin(); it != cards_.end(); ++it) {
        if (*it && (*it)->line() == line) {
            LineCard* card = *it;
            cards_.erase(it);
            // The card's own delete button asked for this.
            cardList_->removeWidget(card);
            card->hide();
            card->deleteLater();
            break;
        }
    }
    updateRemovers();
    rebuild();
}

void QuoteEditor::updateRemovers() {
    // At least one line has to remain. With two lines both cards can be deleted; once one is gone,
    // the last card gets an empty callback and loses its delete button.
    const bool removable = lines_.size() >= 2;
    for (const auto& card : cards_) {
        if (!card)
            continue;
        std::shared_ptr<QuoteLine> line = card->line();
        card->setRemove(removable ? std::function<void()>([this, line] { removeLine(line); })
                                  : std::function<void()>());
    }
}

void QuoteEditor::choose(ContractDecision decision) {
    // A second click on the chosen button takes the decision back: accept then accept leaves none,
    // accept then reject leaves reject.
    if (decision_ == decision)
        decision_.reset();
    else
        decision_ = decision;
    rebuild();
}

void QuoteEditor::applyOrder() {
    const QList<OrderAttachment> photos = photosOf(order_);
    // Tiles are remade only when the list differs, so a newer record with the same photos keeps
    // the images already on show. The insurance cards below follow the same rule.
    if (photos != shownPhotos_) {
        shownPhotos_ = photos;
        clear(photoTiles_);
        for (const OrderAttachment& photo : photos) {
            auto* image = new AuthImage(*container_, photo.id, 100, photoTiles_->parentWidget());
            image->setObjectName(u"requestPhoto"_s);
            photoTiles_->addWidget(image);
            image->show();
        }
    }
    photos_->setVisible(!photos.isEmpty());
    // The hint tells the provider to read the request and enter its items, so it shows only when
    // the order lists none.
    hint_->setVisible(order_.items.isEmpty());
    fee_->setVisible(order_.hasDeliveryFee());

    // The texts are filled in even without a contract, from default values; rebuild() shows the
    // card only while the contract is pending.
    const OrderContract contract = contractOf(order_);
    contractName_->setText(u"على تعاقد: "_s + rtl(contract.name));
    QString detail = u"رقم العضوية "_s + ltr(contract.memberNo);
    if (contract.grade)
        detail += u" · "_s + rtl(*contract.grade);
    detail += u" · خصم "_s + amountText(contract.discountPercent) + u"% · تحمّل "_s +
              amountText(contract.coverPercent) + u"%"_s;
    contractDetail_->setText(detail);
    const QList<OrderAttachment> cards = order_.insuranceCards();
    if (cards != shownCards_) {
        shownCards_ = cards;
        clear(insuranceTiles_);
        for (const OrderAttachment& a : cards) {
            auto* tile = new AuthFileTile(*container_, a.id, a.mime, 100, insurance_);
            tile->setObjectName(u"insuranceCard"_s);
            insuranceTiles_->addWidget(tile);
            tile->show();
        }
    }
    insurance_->setVisible(!cards.isEmpty());
    rebuild();
}

void QuoteEditor::rebuild() {
    // Text that does not read counts as 0. For an order without a delivery fee the hidden field is
    // ignored, whatever it holds, by way of the local fee.
    feeValue_ = parseAmount(fee_->text()).value_or(0);
    const double fee = order_.hasDeliveryFee() ? feeValue_ : 0;
    contractPending_ = order_.contractStatus() == ContractStatus::pending;
    // A decision left from a contract that is no longer pending counts for nothing.
    std::optional<ContractShare> accepted;
    // Discount and cover enter the totals only after accept; while the contract is undecided or
    // rejected, the totals are worked out without them.
    if (contractPending_ && decision_ == ContractDecision::accept)
        accepted =
            ContractShare{contractOf(order_).discountPercent, contractOf(order_).coverPercent};
    totals_ = quoteTotals(lines(), fee, accepted);

    contract_->setVisible(contractPending_);
    accept_->setChecked(decision_ == ContractDecision::accept);
    reject_->setChecked(decision_ == ContractDecision::reject);
    // Following the decision alone is enough, as the field sits inside the contract card and is
    // hidden along with it.
    reason_->setVisible(decision_ == ContractDecision::reject);
    coverRow_->setVisible(totals_.cover > 0 || totals_.discount > 0);
    coverAmount_->setText(Fmt::money(totals_.cover));
    patientAmount_->setText(Fmt::money(totals_.patientAmount));
}

QCoro::Task<> QuoteEditor::send() {
    // Brings feeValue_ and contractPending_ up to date before the checks below read them.
    rebuild();
    const QList<QuoteLine> quoted = lines();
    // This method is not a coroutine: the first failed check shows its message and returns at
    // once, and nothing is sent.
    const auto refuse = [this](const QString& message) {
        showInfo(this, message);
        return readyTask();
    };
    if (const std::optional<QString> problem = quoteProblem(quoted))
        return refuse(*problem);
    // The checks of the decision apply only while there is a contract to decide on.
    if (contractPending_ && !decision_)
        return refuse(u"راجع الكارنيه واختر قبول التعاقد أو رفضه."_s);
    // Trimmed first, so that blanks do not count towards the three characters a rejection needs.
    const QString reason = reason_->text().trimmed();
    if (contractPending_ && decision_ == ContractDecision::reject && reason.size() < 3)
        return refuse(u"اكتب سبب رفض التعاقد ليعرفه المريض."_s);
    const bool withFee = order_.hasDeliveryFee();
    if (withFee && feeValue_ < 0)
        return refuse(u"يجب أن تكون الرسوم رقمًا صحيحًا."_s);

    std::optional<ContractReply> contract;
    // decision_ is certain to hold a value here, because a pending contract without a decision was
    // refused above.
    if (contractPending_)
        contract = ContractReply{*decision_, reason};
    // An order without a delivery fee passes on no fee at all, which is distinct from a fee of 0.
    std::optional<double> fee;
    if (withFee)
        fee = feeValue_;
    return deliver(this, container_, router_, context_.orders, order_.id, quoted,
                   std::move(contract), fee, note_->toPlainText());
}

// Works from its parameters alone, because the editor, the container or the router may be
// destroyed during the await. The guarded pointers turn null in that case, while the shared
// repository pointer and the copied values live on in the coroutine's frame.
QCoro::Task<> QuoteEditor::deliver(QPointer<QuoteEditor> self,
                                   QPointer<kit::ProviderContainer> container,
                                   QPointer<kit::Router> router,
                                   std::shared_ptr<ProviderOrderRepository> repo, qint64 orderId,
                                   QList<QuoteLine> lines, std::optional<ContractReply> contract,
                                   std::optional<double> fee, QString note) {
    std::exception_ptr failure;
    try {
        co_await repo->quote(orderId, std::move(lines), std::move(contract), fee, std::move(note));
    } catch (...) {
        // Held beyond the catch block, since showError() takes it further down.
        failure = std::current_exception();
    }
    // The pointer test covers a container that was deleted, isDisposed() one that still exists but
    // has been shut down.
    const auto refresh = [&container] {
        if (container && !container->isDisposed())
            refreshProviderOrders(*container);
    };
    if (failure) {
        // Left meanwhile: nothing more to do.
        if (!self)
            co_return;
        showError(self, failure);
        refresh();
        co_return;
    }
    // After a successful quote the orders are refreshed even if the editor has gone, since other
    // screens may show them too. self is tested afterwards, which also covers an editor that went
    // away during the refresh.
    refresh();
    if (!self)
        co_return;
    showInfo(self, u"تم إرسال العرض للمريض."_s);
    if (!router)
        co_return;
    // Goes back to the page below if there is one; a screen opened directly has none and moves to
    // the order list instead.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/orders"_s);
}

} // namespace quote_screen

// --- ProviderQuoteScreen ---

ProviderQuoteScreen::ProviderQuoteScreen(kit::ProviderContainer& container, OrdersContext context,
                                         qint64 orderId, const kit::PageContext& page,
                                         QWidget* parent)
    : ScreenPage(u"تسعير الطلب"_s, page, Leading::BackOrHome, parent), container_(container),
      context_(std::move(context)), router_(page.router) {
    setObjectName(u"providerQuoteScreen"_s);
    // build() can run again with a newer record while an editor exists, so it has to handle both
    // the first call and later ones.
    setBody(AsyncView<Order>::watching(container,
                                       providerOrderProvider(OrderKey{orderId, context_.orders}),
                                       [this](const Order& order) { return build(order); }));
}

QWidget* ProviderQuoteScreen::build(const Order& order) {
    // This can happen while the user is still typing. Clearing editor_ means that a later pending
    // record starts a fresh editor instead of using the old one.
    if (order.status != OrderStatus::pending) {
        // The editor goes with the content it sits in, and its state with it.
        editor_ = nullptr;
        return new EmptyState(u"info_outline"_s, u"تغيّرت حالة الطلب، لا يمكن تسعيره الآن."_s);
    }
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!editor_) {
        editor_ = new quote_screen::QuoteEditor(container_, context_, order, router_, holder);
        layout->addWidget(editor_);
        return holder;
    }
    // A newer record of the pending order: the same editor moves into the new content, so what
    // was typed stays, and so does the keyboard focus.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!editor_->isAncestorOf(focused))
        focused = nullptr;
    // addWidget() takes the editor out of the old content, so it is not deleted along with it.
    // Changing the parent hides a widget, hence the show().
    editor_->setOrder(order);
    layout->addWidget(editor_);
    editor_->show();
    // The new holder is not in the page yet, so the focus is given back on a later turn of the
    // event loop. The widget is also the timer's context: if it is deleted first, the call is
    // dropped.
    if (focused)
        QTimer::singleShot(0, focused, [focused] {
            if (focused)
                focused->setFocus();
        });
    return holder;
}

} // namespace zuvo
