#pragma once

#include "core/src/json/json.h"
#include "core/src/models/order.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// One editable line of a quote; the quote editor changes its fields in place.
struct QuoteLine {
    std::optional<QString> requestedName; // the item name the line started from
    QString name;
    qint64 quantity = 1;
    std::optional<double> unitPrice;
    bool available = true;
    bool substitute = false;

    static QuoteLine fromItem(const OrderItem& item);

    // The line as sent: name, quantity, unit_price (0 when absent), available, is_substitute.
    Json toJson() const;

    bool operator==(const QuoteLine&) const = default;

private:
    QString cleanName() const;
};

// The available lines' prices times their quantities, plus the fee.
double quoteTotal(const QList<QuoteLine>& lines, double deliveryFee);

// The percentages of a company contract that the laboratory accepts in its quote (a missing one
// counts as 0).
struct ContractShare {
    double discountPercent = 0;
    double coverPercent = 0;
};

// What a quote comes to: the lines and the fee, what the contract takes off the lines (the
// discount, then its cover of what is left) and what the patient pays.
struct QuoteTotals {
    double total = 0;
    double discount = 0;
    double cover = 0;
    double patientAmount = 0;

    bool operator==(const QuoteTotals&) const = default;
};

// quoteTotal of the lines and the fee; with an accepted contract its percentages apply to the
// lines only, never to the fee. No rounding.
QuoteTotals quoteTotals(const QList<QuoteLine>& lines, double deliveryFee,
                        const std::optional<ContractShare>& accepted);

// The Arabic text of the quote's first problem; absent when it may be sent.
std::optional<QString> quoteProblem(const QList<QuoteLine>& lines);

} // namespace zuvo
