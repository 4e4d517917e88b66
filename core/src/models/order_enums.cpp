/*
 * Converts the closed value sets of an order between wire text and enumerator. One table per type
 * serves both directions: parse() looks a text up in it, and text() looks the enumerator up.
 * `other` has no row in these tables; it is the fallback handed to the lookup, after which parse()
 * keeps the raw text in other_ so that text() can return it. wireName() goes one way only, from a
 * decision to the text that is sent.
 */
#include "core/src/models/order_enums.h"

#include "core/src/models/wire_names.h"

namespace zuvo {

namespace {

// The row count is spelled out, so adding a row without raising it does not compile. A status that
// has an enumerator but no row here would parse as `other`.
constexpr std::array<Named<OrderStatus::Value>, 9> statusNames{{
    {OrderStatus::pending, u"pending"},
    {OrderStatus::quoted, u"quoted"},
    {OrderStatus::accepted, u"accepted"},
    {OrderStatus::preparing, u"preparing"},
    {OrderStatus::dispatched, u"dispatched"},
    {OrderStatus::completed, u"completed"},
    {OrderStatus::rejected, u"rejected"},
    {OrderStatus::expired, u"expired"},
    {OrderStatus::cancelled, u"cancelled"},
}};

constexpr std::array<Named<Fulfilment::Value>, 4> fulfilmentNames{{
    {Fulfilment::delivery, u"delivery"},
    {Fulfilment::homeVisit, u"home_visit"},
    {Fulfilment::pickup, u"pickup"},
    {Fulfilment::branchVisit, u"branch_visit"},
}};

constexpr std::array<Named<ContractStatus::Value>, 3> contractNames{{
    {ContractStatus::pending, u"pending"},
    {ContractStatus::accepted, u"accepted"},
    {ContractStatus::rejected, u"rejected"},
}};

constexpr std::array<Named<Substitutes::Value>, 3> substitutesNames{{
    {Substitutes::ask, u"ask"},
    {Substitutes::yes, u"yes"},
    {Substitutes::no, u"no"},
}};

constexpr std::array<Named<CancelledBy::Value>, 2> cancelledByNames{{
    {CancelledBy::provider, u"provider"},
    {CancelledBy::system, u"system"},
}};

} // namespace

// For example, "quoted" becomes the enumerator and leaves other_ empty, while "ready" has no row
// and becomes `other` with "ready" kept. The defaulted operator== compares both members, so two
// unknown statuses are equal only when their texts are.
OrderStatus OrderStatus::parse(const QString& text) {
    OrderStatus status(valueOf(statusNames, text, other));
    if (status.value_ == other)
        status.other_ = text;
    return status;
}

QString OrderStatus::text() const {
    return value_ == other ? other_ : nameOf(statusNames, value_);
}

Fulfilment Fulfilment::parse(const QString& text) {
    Fulfilment fulfilment(valueOf(fulfilmentNames, text, other));
    if (fulfilment.value_ == other)
        fulfilment.other_ = text;
    return fulfilment;
}

QString Fulfilment::text() const {
    return value_ == other ? other_ : nameOf(fulfilmentNames, value_);
}

ContractStatus ContractStatus::parse(const QString& text) {
    ContractStatus status(valueOf(contractNames, text, other));
    if (status.value_ == other)
        status.other_ = text;
    return status;
}

QString ContractStatus::text() const {
    return value_ == other ? other_ : nameOf(contractNames, value_);
}

Substitutes Substitutes::parse(const QString& text) {
    Substitutes answer(valueOf(substitutesNames, text, other));
    if (answer.value_ == other)
        answer.other_ = text;
    return answer;
}

QString Substitutes::text() const {
    return value_ == other ? other_ : nameOf(substitutesNames, value_);
}

// "patient" has no row, so it reads as `other` with that text kept. A default-constructed
// CancelledBy is also `other` but holds no text, so the two objects compare unequal, although each
// equals the enumerator.
CancelledBy CancelledBy::parse(const QString& text) {
    CancelledBy by(valueOf(cancelledByNames, text, other));
    if (by.value_ == other)
        by.other_ = text;
    return by;
}

QString CancelledBy::text() const {
    return value_ == other ? other_ : nameOf(cancelledByNames, value_);
}

// Everything but accept is sent as "reject", so a further decision would need its own branch here.
QString wireName(ContractDecision decision) {
    return decision == ContractDecision::accept ? QStringLiteral("accept")
                                                : QStringLiteral("reject");
}

} // namespace zuvo
