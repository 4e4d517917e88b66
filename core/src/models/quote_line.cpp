/*
 * Turns order items into editable quote lines, then checks, prices and serialises them. fromItem
 * keeps the starting name beside the editable one, which lets toJson undo a doubled name. The
 * pricing functions and toJson read a missing price as 0, so quoteProblem is the step that tells a
 * missing price from a free line; none of them calls it, and the caller has to.
 */
#include "core/src/models/quote_line.h"

#include <algorithm>

namespace zuvo {

QuoteLine QuoteLine::fromItem(const OrderItem& item) {
    QuoteLine line;
    line.requestedName = item.name;
    line.name = item.name;
    line.quantity = item.quantity;
    line.unitPrice = item.unitPrice;
    line.available = item.available;
    line.substitute = item.isSubstitute;
    return line;
}

// Undoes a name that an edit wrote twice ("CBC CBC" for "CBC").
QString QuoteLine::cleanName() const {
    const QString n = name.trimmed();
    const QString o = requestedName.value_or(QString()).trimmed();
    if (o.isEmpty())
        return n;
    // Only an exact doubling with one space or none is folded: for "CBC", both "CBCCBC" and "CBC
    // CBC" become "CBC", while "CBC CBC 2" stays as typed.
    if (n == o + o || n == o + u' ' + o)
        return o;
    return n;
}

Json QuoteLine::toJson() const {
    Json line = Json::object();
    line["name"] = toStd(cleanName());
    line["quantity"] = quantity;
    line["unit_price"] = unitPrice.value_or(0.0);
    line["available"] = available;
    line["is_substitute"] = substitute;
    return line;
}

double quoteTotal(const QList<QuoteLine>& lines, double deliveryFee) {
    double total = 0;
    for (const QuoteLine& line : lines) {
        if (line.available)
            total += line.unitPrice.value_or(0) * double(line.quantity);
    }
    return total + deliveryFee;
}

QuoteTotals quoteTotals(const QList<QuoteLine>& lines, double deliveryFee,
                        const std::optional<ContractShare>& accepted) {
    QuoteTotals totals;
    totals.total = quoteTotal(lines, deliveryFee);
    if (accepted) {
        // Taking the fee back out keeps it clear of the percentages. With lines of 200, a fee of
        // 10, a 10% discount and 50% cover, the total is 210, the discount 20, the cover 90 (half
        // of 180) and the patient pays 100.
        const double lineSum = totals.total - deliveryFee;
        totals.discount = (lineSum * accepted->discountPercent) / 100;
        totals.cover = ((lineSum - totals.discount) * accepted->coverPercent) / 100;
    }
    totals.patientAmount = totals.total - totals.discount - totals.cover;
    return totals;
}

// The checks run from the whole quote down to single lines, and the first failure is the one
// reported. Names are required on unavailable lines too, prices only on available ones.
std::optional<QString> quoteProblem(const QList<QuoteLine>& lines) {
    if (lines.isEmpty())
        return QStringLiteral(u"أضف صنفًا واحدًا على الأقل.");
    if (std::any_of(lines.begin(), lines.end(),
                    [](const QuoteLine& l) { return l.name.trimmed().isEmpty(); }))
        return QStringLiteral(u"يجب أن يكون لكل صنف اسم.");
    const auto firstAvailable =
        std::find_if(lines.begin(), lines.end(), [](const QuoteLine& l) { return l.available; });
    if (firstAvailable == lines.end())
        return QStringLiteral(u"يجب أن يكون هناك صنف متاح على الأقل، أو ارفض الطلب.");
    // Every line before firstAvailable is unavailable and needs no price, so the scan can start
    // there. A price of 0 is accepted; a missing or negative one is not.
    for (auto it = firstAvailable; it != lines.end(); ++it) {
        if (it->available && (!it->unitPrice || *it->unitPrice < 0))
            return QStringLiteral(u"اكتب سعر ") + it->name.trimmed() + u'.';
    }
    return std::nullopt;
}

} // namespace zuvo
