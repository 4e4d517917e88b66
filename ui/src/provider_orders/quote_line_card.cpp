/*
 * Builds and runs the card that edits one quote line, and holds the two conversions between
 * amounts and field text. The card shares its QuoteLine with whoever made it, and that line holds
 * the state: the widgets are filled from it once, then write each edit straight back. After an
 * edit that affects amounts, refresh() brings the card's own widgets in step and changed_ lets the
 * owner recompute. The rows must exist before startFromLine() and refresh() run, as both use their
 * widgets.
 */
#include "ui/src/provider_orders/quote_line_card.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/validators.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zuvo::quote_screen {

std::optional<double> parseAmount(const QString& text) {
    return decimalNumber(text);
}

QString amountText(double x) {
    // Infinity and NaN have no useful field text and become 0.
    if (!std::isfinite(x))
        return u"0"_s;
    // The 'f' format keeps large amounts out of exponent form. Zero has its own answer, which
    // covers -0.0 as well, since the two compare equal.
    if (x == std::floor(x))
        return x == 0 ? u"0"_s : QString::number(x, 'f', 0);
    return QString::number(x, 'f', QLocale::FloatingPointShortest);
}

// initialName_ is read through line_, not through the parameter, which has been moved from by
// then; this works because line_ is declared first. It is a copy, so editing the name does not
// touch it.
LineCard::LineCard(std::shared_ptr<QuoteLine> line, OrderWording wording,
                   std::function<void()> changed, QWidget* parent)
    : QFrame(parent), line_(std::move(line)), w_(wording), changed_(std::move(changed)),
      initialName_(line_->name) {
    setObjectName(u"lineCard"_s);
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    if (!initialName_.isEmpty())
        column->addWidget(textLabel(u"المريض طلب: "_s + rtl(initialName_), u"requestedName"_s, this,
                                    {.weight = QFont::Bold}));

    addNameRow(column);
    // Without a stepper, minus_, plus_ and quantity_ stay null, as lineTotal_ does in
    // addPriceRow(); refresh() tests for that.
    if (!w_.isLab())
        addStepper(column);
    addPriceRow(column);
    startFromLine();
    refresh();
}

void LineCard::addNameRow(QVBoxLayout* column) {
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    if (line_->substitute) {
        QLabel* mark = iconLabel(u"swap_horiz"_s, Colors::orange, 24, this);
        mark->setObjectName(u"substituteMark"_s);
        nameRow->addWidget(mark, 0, Qt::AlignBottom);
    }
    name_ = new FormField({.key = u"lineName"_s,
                           .label = line_->substitute ? u"اسم البديل المقترح"_s : w_.itemName()},
                          this);
    nameRow->addWidget(name_, 1);
    delete_ = iconButton(u"delete_outline"_s, u"حذف الصنف"_s, u"deleteLineButton"_s, this);
    delete_->hide();
    connect(delete_, &QToolButton::clicked, this, [this] {
        if (remove_)
            remove_();
    });
    nameRow->addWidget(delete_, 0, Qt::AlignBottom);
    column->addLayout(nameRow);
}

void LineCard::addStepper(QVBoxLayout* column) {
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(4);
    minus_ = iconButton(u"remove"_s, {}, u"decreaseQuantity"_s, this);
    quantity_ = textLabel({}, u"lineQuantity"_s, this, {.weight = QFont::Bold});
    quantity_->setWordWrap(false);
    quantity_->setAlignment(Qt::AlignCenter);
    quantity_->setMinimumWidth(28);
    plus_ = iconButton(u"add"_s, {}, u"increaseQuantity"_s, this);
    stepper->addWidget(minus_);
    stepper->addWidget(quantity_);
    stepper->addWidget(plus_);
    stepper->addStretch();
    column->addLayout(stepper);
    // The new quantity is not checked here: refresh() keeps the limits by disabling a button at
    // its end of the range, so it has to run after each step.
    for (auto [button, step] : {std::pair{minus_, -1}, std::pair{plus_, 1}})
        connect(button, &QToolButton::clicked, this, [this, step] {
            line_->quantity += step;
            refresh();
            changed_();
        });
}

void LineCard::addPriceRow(QVBoxLayout* column) {
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(12);
    price_ = new FormField({.key = u"linePrice"_s,
                            .label = w_.isLab() ? u"السعر"_s : u"سعر الوحدة"_s,
                            .amount = true,
                            .suffix = u"ج.م"_s},
                           this);
    price_->setFixedWidth(130);
    priceRow->addWidget(price_);
    available_ = chip(w_.isLab() ? u"متاح"_s : u"متوفر"_s, u"check"_s, ChipIcon::WhenSelected,
                      u"availableChip"_s, this);
    priceRow->addWidget(available_, 0, Qt::AlignBottom);
    priceRow->addStretch();
    column->addLayout(priceRow);

    if (!w_.isLab()) {
        lineTotal_ = textLabel({}, u"lineTotal"_s, this, {.pixelSize = 12});
        column->addWidget(lineTotal_);
    }
}

void LineCard::startFromLine() {
    // The fields start from the line; nothing of this reaches the editor as a change.
    name_->setText(line_->name);
    // A line without a price starts with an empty field, which keeps it distinct from one priced
    // at 0.
    price_->setText(line_->unitPrice ? amountText(*line_->unitPrice) : QString());
    available_->setChecked(line_->available);

    connect(name_, &FormField::textChanged, this,
            [this](const QString& typed) { line_->name = typed; });
    // Text that does not read clears the price rather than keeping the last good one, and
    // refresh() then hides the line total.
    connect(price_, &FormField::textChanged, this, [this](const QString& typed) {
        line_->unitPrice = parseAmount(typed);
        refresh();
        changed_();
    });
    connect(available_, &QPushButton::toggled, this, [this](bool on) {
        line_->available = on;
        refresh();
        changed_();
    });
}

void LineCard::setRemove(std::function<void()> remove) {
    remove_ = std::move(remove);
    // An empty function converts to false, so passing one hides the button again.
    delete_->setVisible(static_cast<bool>(remove_));
}

void LineCard::refresh() {
    price_->setEnabled(line_->available);
    if (minus_) {
        // Keeps the steps within 1 to 99: minus works from 2 up and so stops at 1, plus works up
        // to 98 and so stops at 99.
        minus_->setEnabled(line_->quantity >= 2);
        plus_->setEnabled(line_->quantity <= 98);
        quantity_->setText(Fmt::n(static_cast<double>(line_->quantity)));
    }
    if (lineTotal_) {
        // A price of 12.5 at quantity 3 shows 37.5. A line switched off keeps its price, so its
        // total comes back when it is switched on again.
        const bool shown = line_->available && line_->unitPrice;
        lineTotal_->setVisible(shown);
        if (shown)
            lineTotal_->setText(u"الإجمالي "_s +
                                Fmt::money(*line_->unitPrice * double(line_->quantity)));
    }
}

} // namespace zuvo::quote_screen
