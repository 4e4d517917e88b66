#include "ui/src/provider_orders/quote_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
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
#include "ui/src/provider_orders/order_data.h"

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

constexpr int kNoteLength = 500;
constexpr int kReasonLength = 200;
const QColor kSubstituteMark = QColor::fromRgba(0xFFFF7A59);

QLabel* text(const QString& content, const QString& objectName, QWidget* parent,
             QFont::Weight weight = QFont::Normal, int pixelSize = 0) {
    return textLabel(content, objectName, parent, {.pixelSize = pixelSize, .weight = weight});
}

void paint(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QToolButton* iconButton(const QString& iconName, const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icon(iconName, parent->palette().color(QPalette::ButtonText)));
    button->setIconSize({22, 22});
    return button;
}

// A selectable pill. Its icon shows always, or only while it is selected (a check mark).
enum class IconShows { Always, WhenSelected };
QPushButton* chip(const QString& label, const QString& iconName, IconShows shows,
                  const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setProperty("chip", true);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize({18, 18});
    // Outlined while not selected, so that it reads as a control.
    button->setStyleSheet(u"QPushButton { border: 1px solid palette(mid); }"
                          u"QPushButton:checked { border-color: transparent; }"_s);
    const QIcon mark = icon(iconName, button->palette().color(QPalette::ButtonText), 18);
    if (shows == IconShows::Always)
        button->setIcon(mark);
    else
        QObject::connect(button, &QPushButton::toggled, button,
                         [button, mark](bool on) { button->setIcon(on ? mark : QIcon()); });
    return button;
}

// Amounts start where the line starts, as the rest of the form does, although digits alone
// would run left to right.
void alignToStart(QLineEdit* edit) {
    const Qt::Alignment start =
        edit->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    edit->setAlignment(Qt::AlignAbsolute | start | Qt::AlignVCenter);
}

// Drops every item of layout; its widgets go once control is back in the event loop, since the
// one that asked may be among them.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The currency after the typed amount, inside the end of the edit.
class Suffix : public QLabel {
public:
    Suffix(const QString& text, QLineEdit* edit) : QLabel(text, edit), edit_(edit) {
        setObjectName(u"suffix"_s);
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        paint(this, mutedColor(edit));
        edit->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange ||
             event->type() == QEvent::StyleChange || event->type() == QEvent::Polish))
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void place() {
        const int width = sizeHint().width();
        const int gap = 12;
        const bool rtl = edit_->layoutDirection() == Qt::RightToLeft;
        QMargins margins = edit_->textMargins();
        margins.setLeft(rtl ? width + 4 : 0);
        margins.setRight(rtl ? 0 : width + 4);
        edit_->setTextMargins(margins);
        const int y = (edit_->height() - sizeHint().height()) / 2;
        move(rtl ? gap : edit_->width() - gap - width, y);
        resize(width, sizeHint().height());
    }

    QLineEdit* edit_;
};

double percent(const std::optional<Json>& contract, std::string_view key) {
    return contract ? lenientDouble(*contract, key).value_or(0) : 0;
}

QString contractText(const std::optional<Json>& contract, std::string_view key) {
    const Json* value = contract ? field(*contract, key) : nullptr;
    return value ? textForm(*value) : QString();
}

QList<OrderAttachment> photosOf(const Order& order) {
    QList<OrderAttachment> photos;
    for (const OrderAttachment& a : order.attachments)
        if (a.mime.value_or(QString()).startsWith(u"image/"_s) && a.kind != u"insurance"_s)
            photos.append(a);
    return photos;
}

QCoro::Task<> nothing() {
    co_return;
}

} // namespace

std::optional<double> _parse(const QString& text) {
    return lenientDouble(Json(toStd(asciiDigits(text.trimmed()))));
}

QString _money(double x) {
    if (!std::isfinite(x))
        return u"0"_s;
    if (x == std::floor(x))
        return x == 0 ? u"0"_s : QString::number(x, 'f', 0);
    return QString::number(x, 'f', QLocale::FloatingPointShortest);
}

// --- _LineCard ---

_LineCard::_LineCard(std::shared_ptr<QuoteLine> line, OrderWording wording,
                     std::function<void()> changed, QWidget* parent)
    : QFrame(parent), line_(std::move(line)), w_(wording), changed_(std::move(changed)),
      initialName_(line_->name) {
    setObjectName(u"lineCard"_s);
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    if (!initialName_.isEmpty())
        column->addWidget(
            text(u"المريض طلب: "_s + initialName_, u"requestedName"_s, this, QFont::Bold));

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    if (line_->substitute) {
        QLabel* mark = iconLabel(u"swap_horiz"_s, kSubstituteMark, 24, this);
        mark->setObjectName(u"substituteMark"_s);
        nameRow->addWidget(mark, 0, Qt::AlignBottom);
    }
    name_ = new FormField({.key = u"lineName"_s,
                           .label = line_->substitute ? u"اسم البديل المقترح"_s : w_.itemName()},
                          this);
    nameRow->addWidget(name_, 1);
    delete_ = iconButton(u"delete_outline"_s, u"deleteLineButton"_s, this);
    delete_->setToolTip(u"حذف الصنف"_s);
    delete_->hide();
    connect(delete_, &QToolButton::clicked, this, [this] {
        if (remove_)
            remove_();
    });
    nameRow->addWidget(delete_, 0, Qt::AlignBottom);
    column->addLayout(nameRow);

    if (!w_.isLab()) {
        auto* stepper = new QHBoxLayout;
        stepper->setSpacing(4);
        minus_ = iconButton(u"remove"_s, u"decreaseQuantity"_s, this);
        quantity_ = text({}, u"lineQuantity"_s, this, QFont::Bold);
        quantity_->setWordWrap(false);
        quantity_->setAlignment(Qt::AlignCenter);
        quantity_->setMinimumWidth(28);
        plus_ = iconButton(u"add"_s, u"increaseQuantity"_s, this);
        stepper->addWidget(minus_);
        stepper->addWidget(quantity_);
        stepper->addWidget(plus_);
        stepper->addStretch();
        column->addLayout(stepper);
        for (auto [button, step] : {std::pair{minus_, -1}, std::pair{plus_, 1}})
            connect(button, &QToolButton::clicked, this, [this, step] {
                line_->quantity += step;
                refresh();
                changed_();
            });
    }

    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(12);
    price_ = new FormField(
        {.key = u"linePrice"_s, .label = w_.isLab() ? u"السعر"_s : u"سعر الوحدة"_s}, this);
    price_->setFixedWidth(130);
    price_->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    alignToStart(price_->input());
    new Suffix(u"ج.م"_s, price_->input());
    priceRow->addWidget(price_);
    available_ = chip(w_.isLab() ? u"متاح"_s : u"متوفر"_s, u"check"_s, IconShows::WhenSelected,
                      u"availableChip"_s, this);
    priceRow->addWidget(available_, 0, Qt::AlignBottom);
    priceRow->addStretch();
    column->addLayout(priceRow);

    if (!w_.isLab()) {
        lineTotal_ = text({}, u"lineTotal"_s, this, QFont::Normal, 12);
        column->addWidget(lineTotal_);
    }

    // The fields start from the line; nothing of this reaches the editor as a change.
    name_->setText(line_->name);
    price_->setText(line_->unitPrice ? _money(*line_->unitPrice) : QString());
    available_->setChecked(line_->available);

    connect(name_, &FormField::textChanged, this,
            [this](const QString& typed) { line_->name = typed; });
    connect(price_, &FormField::textChanged, this, [this](const QString& typed) {
        line_->unitPrice = _parse(typed);
        refresh();
        changed_();
    });
    connect(available_, &QPushButton::toggled, this, [this](bool on) {
        line_->available = on;
        refresh();
        changed_();
    });
    refresh();
}

void _LineCard::setRemove(std::function<void()> remove) {
    remove_ = std::move(remove);
    delete_->setVisible(static_cast<bool>(remove_));
}

void _LineCard::refresh() {
    price_->setEnabled(line_->available);
    if (minus_) {
        minus_->setEnabled(line_->quantity >= 2);
        plus_->setEnabled(line_->quantity <= 98);
        quantity_->setText(Fmt::n(static_cast<double>(line_->quantity)));
    }
    if (lineTotal_) {
        const bool shown = line_->available && line_->unitPrice;
        lineTotal_->setVisible(shown);
        if (shown)
            lineTotal_->setText(u"الإجمالي "_s +
                                Fmt::money(*line_->unitPrice * double(line_->quantity)));
    }
}

// --- _Editor ---

_Editor::_Editor(kit::ProviderContainer& container, OrdersContext context, Order order,
                 QPointer<kit::Router> router, QWidget* parent)
    : QWidget(parent), container_(&container), context_(std::move(context)),
      order_(std::move(order)), router_(std::move(router)), w_(OrderWording::of(context_.type)) {
    setObjectName(u"quoteEditor"_s);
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

    photos_ = new QWidget(this);
    auto* photoColumn = new QVBoxLayout(photos_);
    photoColumn->setContentsMargins(0, 0, 0, 0);
    photoColumn->setSpacing(8);
    photoColumn->addWidget(text(w_.photosTitle(), u"photosTitle"_s, photos_, QFont::DemiBold));
    auto* photoHolder = new QWidget(photos_);
    photoTiles_ = new FlowLayout(photoHolder, 8);
    photoColumn->addWidget(photoHolder);
    column->addWidget(photos_);

    hint_ = text(w_.quoteHint(), u"quoteHint"_s, this, QFont::Normal, 12);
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
                          .icon = u"local_shipping"_s},
                         this);
    fee_->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    alignToStart(fee_->input());
    fee_->setText(_money(order_.deliveryFee));
    connect(fee_, &FormField::textChanged, this, [this] { rebuild(); });
    column->addWidget(fee_);

    contract_ = card(u"contractCard"_s, this);
    auto* contractColumn = new QVBoxLayout(contract_);
    contractColumn->setContentsMargins(14, 12, 14, 12);
    contractColumn->setSpacing(8);
    contractName_ = text({}, u"contractName"_s, contract_, QFont::Bold);
    contractColumn->addWidget(contractName_);
    contractDetail_ = text({}, u"contractDetail"_s, contract_);
    contractColumn->addWidget(contractDetail_);
    insurance_ = new QWidget(contract_);
    insuranceTiles_ = new FlowLayout(insurance_, 8);
    contractColumn->addWidget(insurance_);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(8);
    accept_ = chip(u"قبول التعاقد"_s, u"check"_s, IconShows::Always, u"acceptContractButton"_s,
                   contract_);
    reject_ = chip(u"رفض"_s, u"close"_s, IconShows::Always, u"rejectContractButton"_s, contract_);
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

    auto* noteLabel = text(u"ملاحظة للمريض (اختياري)"_s, u"noteLabel"_s, this);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(u"quoteNote"_s);
    note_->setTabChangesFocus(true);
    noteLabel->setBuddy(note_);
    // Room for two lines inside the field's padding and border.
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 2 +
                          int(2 * note_->document()->documentMargin()) + 2 * 14 + 2);
    connect(note_, &QPlainTextEdit::textChanged, this, [this] {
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
    column->addStretch();
    outer->addWidget(body, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    paint(divider, palette().color(QPalette::Mid));
    outer->addWidget(divider);

    auto* panel = new BodyColumn(700, BodyColumn::Scrolling::No, this);
    panel->setObjectName(u"quotePanel"_s);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QVBoxLayout* panelColumn = panel->column();
    panelColumn->setContentsMargins(16, 12, 16, 16);
    panelColumn->setSpacing(8);
    coverRow_ = new QWidget(panel);
    coverRow_->setObjectName(u"coverRow"_s);
    auto* coverLine = new QHBoxLayout(coverRow_);
    coverLine->setContentsMargins(0, 0, 0, 0);
    coverLine->addWidget(text(u"يتحمّله التعاقد"_s, u"coverLabel"_s, coverRow_), 1);
    coverAmount_ = text({}, u"coverAmount"_s, coverRow_);
    coverAmount_->setWordWrap(false);
    coverLine->addWidget(coverAmount_);
    panelColumn->addWidget(coverRow_);
    auto* patientLine = new QHBoxLayout;
    patientLine->addWidget(
        text(u"الإجمالي على المريض (نقدًا)"_s, u"patientLabel"_s, panel, QFont::DemiBold), 1);
    patientAmount_ = text({}, u"patientAmount"_s, panel, QFont::Bold, 18);
    patientAmount_->setWordWrap(false);
    paint(patientAmount_, w_.accent());
    patientLine->addWidget(patientAmount_);
    panelColumn->addLayout(patientLine);
    send_ = new BusyButton(
        u"إرسال العرض للمريض"_s, [this] { return _send(); }, w_.accent(), panel);
    send_->setObjectName(u"sendButton"_s);
    send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    send_->setMinimumHeight(52);
    panelColumn->addWidget(send_);
    outer->addWidget(panel);

    for (const auto& line : lines_)
        addCard(line);
    updateRemovers();
    applyOrder();
}

void _Editor::setOrder(Order order) {
    order_ = std::move(order);
    applyOrder();
}

QList<QuoteLine> _Editor::lines() const {
    QList<QuoteLine> lines;
    for (const auto& line : lines_)
        lines.append(*line);
    return lines;
}

void _Editor::addLine(bool substitute) {
    auto line = std::make_shared<QuoteLine>();
    line->substitute = substitute;
    lines_.push_back(line);
    addCard(line);
    updateRemovers();
    rebuild();
}

void _Editor::addCard(const std::shared_ptr<QuoteLine>& line) {
    auto* card = new _LineCard(line, w_, [this] { rebuild(); });
    cardList_->addWidget(card);
    card->show();
    cards_.emplace_back(card);
}

void _Editor::removeLine(const std::shared_ptr<QuoteLine>& line) {
    std::erase(lines_, line);
    for (auto it = cards_.begin(); it != cards_.end(); ++it) {
        if (*it && (*it)->line() == line) {
            _LineCard* card = *it;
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

void _Editor::updateRemovers() {
    const bool removable = lines_.size() >= 2;
    for (const auto& card : cards_) {
        if (!card)
            continue;
        std::shared_ptr<QuoteLine> line = card->line();
        card->setRemove(removable ? std::function<void()>([this, line] { removeLine(line); })
                                  : std::function<void()>());
    }
}

void _Editor::choose(ContractDecision decision) {
    if (decision_ == decision)
        decision_.reset();
    else
        decision_ = decision;
    rebuild();
}

void _Editor::applyOrder() {
    const QList<OrderAttachment> photos = photosOf(order_);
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
    hint_->setVisible(order_.items.isEmpty());
    fee_->setVisible(order_.hasDeliveryFee());

    const std::optional<Json>& contract = order_.contract;
    contractName_->setText(u"على تعاقد: "_s + contractText(contract, "name"));
    const QString member = contractText(contract, "member_no");
    QString detail = u"رقم العضوية "_s + (member.isEmpty() ? member : ltr(member));
    if (contract && field(*contract, "grade"))
        detail += u" · "_s + contractText(contract, "grade");
    detail += u" · خصم "_s + _money(percent(contract, "discount_percent")) + u"% · تحمّل "_s +
              _money(percent(contract, "cover_percent")) + u"%"_s;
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

void _Editor::rebuild() {
    feeValue_ = _parse(fee_->text()).value_or(0);
    const double fee = order_.hasDeliveryFee() ? feeValue_ : 0;
    total_ = quoteTotal(lines(), fee);
    contractPending_ = order_.contractStatus() == ContractStatus::pending;
    discount_ = 0;
    cover_ = 0;
    // A decision left from a contract that is no longer pending counts for nothing.
    if (contractPending_ && decision_ == ContractDecision::accept) {
        discount_ = ((total_ - fee) * percent(order_.contract, "discount_percent")) / 100;
        cover_ = ((total_ - fee - discount_) * percent(order_.contract, "cover_percent")) / 100;
    }

    contract_->setVisible(contractPending_);
    accept_->setChecked(decision_ == ContractDecision::accept);
    reject_->setChecked(decision_ == ContractDecision::reject);
    reason_->setVisible(decision_ == ContractDecision::reject);
    coverRow_->setVisible(cover_ > 0 || discount_ > 0);
    coverAmount_->setText(Fmt::money(cover_));
    patientAmount_->setText(Fmt::money(patientAmount()));
}

QCoro::Task<> _Editor::_send() {
    rebuild();
    const QList<QuoteLine> quoted = lines();
    const auto refuse = [this](const QString& message) {
        showInfo(this, message);
        return nothing();
    };
    if (const std::optional<QString> problem = quoteProblem(quoted))
        return refuse(*problem);
    // The checks of the decision apply only while there is a contract to decide on.
    if (contractPending_ && !decision_)
        return refuse(u"راجع الكارنيه واختر قبول التعاقد أو رفضه."_s);
    const QString reason = reason_->text().trimmed();
    if (contractPending_ && decision_ == ContractDecision::reject && reason.size() < 3)
        return refuse(u"اكتب سبب رفض التعاقد ليعرفه المريض."_s);
    const bool withFee = order_.hasDeliveryFee();
    if (withFee && feeValue_ < 0)
        return refuse(u"يجب أن تكون الرسوم رقمًا صحيحًا."_s);

    std::optional<Json> contract;
    if (contractPending_) {
        Json entry = Json::object();
        entry["decision"] = toStd(wireName(*decision_));
        if (!reason.isEmpty())
            entry["note"] = toStd(reason);
        contract = std::move(entry);
    }
    std::optional<double> fee;
    if (withFee)
        fee = feeValue_;
    return deliver(this, container_, router_, context_.orders, order_.id, quoted,
                   std::move(contract), fee, note_->toPlainText());
}

QCoro::Task<> _Editor::deliver(QPointer<_Editor> self, QPointer<kit::ProviderContainer> container,
                               QPointer<kit::Router> router,
                               std::shared_ptr<ProviderOrderRepository> repo, qint64 orderId,
                               QList<QuoteLine> lines, std::optional<Json> contract,
                               std::optional<double> fee, QString note) {
    std::exception_ptr failure;
    try {
        co_await repo->quote(orderId, std::move(lines), std::move(contract), fee, std::move(note));
    } catch (...) {
        failure = std::current_exception();
    }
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
    refresh();
    if (!self)
        co_return;
    showInfo(self, u"تم إرسال العرض للمريض."_s);
    if (!router)
        co_return;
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
    setBody(AsyncView<Order>::watching(container,
                                       providerOrderProvider(OrderKey{orderId, context_.orders}),
                                       [this](const Order& order) { return build(order); }));
}

QWidget* ProviderQuoteScreen::build(const Order& order) {
    if (order.status != OrderStatus::pending) {
        // The editor goes with the content it sits in, and its state with it.
        editor_ = nullptr;
        return new EmptyState(u"info_outline"_s, u"تغيّرت حالة الطلب، لا يمكن تسعيره الآن."_s);
    }
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!editor_) {
        editor_ = new quote_screen::_Editor(container_, context_, order, router_, holder);
        layout->addWidget(editor_);
        return holder;
    }
    // A newer record of the pending order: the same editor moves into the new content, so what
    // was typed stays, and so does the keyboard focus.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!editor_->isAncestorOf(focused))
        focused = nullptr;
    editor_->setOrder(order);
    layout->addWidget(editor_);
    editor_->show();
    if (focused)
        QTimer::singleShot(0, focused, [focused] {
            if (focused)
                focused->setFocus();
        });
    return holder;
}

} // namespace zuvo
