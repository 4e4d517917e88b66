/*
 * Reads payments, payment accounts, priced services and a facility's deposit settings, and maps
 * their kinds and statuses between enum, wire text and Arabic label. The wire functions are the
 * single source of the payment and service codes: the reverse lookups compare against them and
 * fall back to other. Records are read leniently, one row at a time, and the payment list reader
 * also shares repeated texts between its rows.
 */
#include "core/src/models/money_records.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/shared_texts.h"

#include <algorithm>
#include <climits>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> textWhenPresent(const Json& row, std::string_view key) {
    if (const Json* value = field(row, key))
        return textForm(*value);
    return std::nullopt;
}

// Works for any record type with a static fromJson that takes one row, so such lists need no loop
// of their own.
template <class Record> QList<Record> recordsOf(const std::vector<Json>& rows) {
    return readAll<QList<Record>>(rows, [](const Json& row) { return Record::fromJson(row); });
}

} // namespace

// Searches kPaymentKinds, so a new kind must be added to that list as well as to paymentKindWire,
// or its text will read as other.
PaymentKind paymentKindOf(const QString& wire) {
    for (const PaymentKind kind : kPaymentKinds)
        if (paymentKindWire(kind) == wire)
            return kind;
    return PaymentKind::other;
}

QString paymentKindWire(PaymentKind kind) {
    switch (kind) {
    case PaymentKind::cash:
        return u"cash"_s;
    case PaymentKind::instapay:
        return u"instapay"_s;
    case PaymentKind::wallet:
        return u"wallet"_s;
    case PaymentKind::bank:
        return u"bank"_s;
    case PaymentKind::other:
        // There is no wire text for other, so an unknown kind turned back into text is empty and
        // does not restore what the server sent.
        break;
    }
    return {};
}

QString paymentKindLabel(PaymentKind kind) {
    switch (kind) {
    case PaymentKind::cash:
        return u"نقدًا"_s;
    case PaymentKind::instapay:
        return u"إنستاباي"_s;
    case PaymentKind::wallet:
        return u"محفظة"_s;
    case PaymentKind::bank:
        return u"إيداع / تحويل بنكي"_s;
    case PaymentKind::other:
        break;
    }
    return {};
}

// Names the input that holds the account's number or address. Cash has no such input, so its label
// is empty.
QString paymentAccountFieldLabel(PaymentKind kind) {
    switch (kind) {
    case PaymentKind::instapay:
        return u"عنوان إنستاباي"_s;
    case PaymentKind::wallet:
        return u"رقم المحفظة"_s;
    case PaymentKind::bank:
        return u"رقم الحساب / IBAN"_s;
    case PaymentKind::cash:
    case PaymentKind::other:
        break;
    }
    return {};
}

// Matches against kPaymentFilters, the same list that serves as the filters; a status left out of
// it reads as other.
PaymentStatus paymentStatusOf(const QString& wire) {
    for (const PaymentStatus status : kPaymentFilters)
        if (paymentStatusWire(status) == wire)
            return status;
    return PaymentStatus::other;
}

QString paymentStatusWire(PaymentStatus status) {
    switch (status) {
    case PaymentStatus::pending:
        return u"pending"_s;
    case PaymentStatus::confirmed:
        return u"confirmed"_s;
    case PaymentStatus::rejected:
        return u"rejected"_s;
    case PaymentStatus::refunded:
        return u"refunded"_s;
    case PaymentStatus::other:
        break;
    }
    return {};
}

QString paymentStatusLabel(PaymentStatus status) {
    switch (status) {
    case PaymentStatus::pending:
        return u"بانتظار التأكيد"_s;
    case PaymentStatus::confirmed:
        return u"مؤكدة"_s;
    case PaymentStatus::rejected:
        return u"لم تصل"_s;
    case PaymentStatus::refunded:
        return u"اترّدت"_s;
    case PaymentStatus::other:
        break;
    }
    return {};
}

namespace {

// texts: shared across the payments of one list, whose statuses, kinds, accounts and patients
// repeat.
IncomingPayment paymentOf(const Json& row, SharedTexts& texts) {
    // Status, account, kind and patient go through texts because they repeat between rows; the
    // reference and the reject reason are read directly.
    IncomingPayment p;
    p.id = lenientInt(row, "id");
    p.status = paymentStatusOf(texts.of(row, "status"));
    p.amount = lenientDouble(row, "amount");
    p.account = texts.present(row, "account");
    p.kind = paymentKindOf(texts.of(row, "kind"));
    p.patient = texts.present(row, "patient");
    const Json* type = field(row, "payable_type");
    // The type is checked before get, which throws on a value that is no string. Only the exact
    // text "order" counts.
    p.forOrder = type && type->is_string() && type->get<std::string>() == "order";
    p.payableId = textOf(row, "payable_id");
    p.createdAt = lenientDate(row, "created_at");
    p.reference = textWhenPresent(row, "reference");
    p.refundDue = isExactlyTrue(row, "refund_due");
    p.rejectReason = textWhenPresent(row, "reject_reason");
    p.proofId = lenientInt(row, "proof_id");
    return p;
}

} // namespace

IncomingPayment IncomingPayment::fromJson(const Json& row) {
    // A single row has nothing to share with, so the cache lives just for this call.
    SharedTexts texts;
    return paymentOf(row, texts);
}

QList<IncomingPayment> paymentsOf(const std::vector<Json>& rows) {
    // One cache serves the whole list and is captured by reference, so it must outlive the readAll
    // call, as it does here.
    SharedTexts texts;
    return readAll<QList<IncomingPayment>>(
        rows, [&texts](const Json& row) { return paymentOf(row, texts); });
}

PaymentAccount PaymentAccount::fromJson(const Json& row) {
    PaymentAccount a;
    a.id = lenientInt(row, "id");
    // Separates a kind that was not sent from one that is unknown. Without the key, kindText is
    // "instapay" but kind stays other; with "gold" sent, kindText is "gold" and kind is other too.
    const bool kindSent = field(row, "kind") != nullptr;
    a.kindText = kindSent ? textOf(row, "kind") : u"instapay"_s;
    a.kind = kindSent ? paymentKindOf(a.kindText) : PaymentKind::other;
    a.label = textOf(row, "label");
    a.account = textOf(row, "account");
    a.holder = textOf(row, "holder");
    a.instructions = textOf(row, "instructions");
    // The text forms above hide the JSON type: an account sent as the number 123 reads as "123",
    // and accountIsText is then false.
    const Json* account = field(row, "account");
    a.accountIsText = account && account->is_string();
    const Json* holder = field(row, "holder");
    a.holderIsText = holder && holder->is_string();
    a.active = isExactlyTrue(row, "is_active");
    return a;
}

QList<PaymentAccount> paymentAccountsOf(const std::vector<Json>& rows) {
    return recordsOf<PaymentAccount>(rows);
}

ServiceKind serviceKindOf(const QString& wire) {
    for (const ServiceKind kind : kServiceKinds)
        if (serviceKindWire(kind) == wire)
            return kind;
    return ServiceKind::other;
}

QString serviceKindWire(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::visit:
        return u"visit"_s;
    case ServiceKind::procedure:
        return u"procedure"_s;
    case ServiceKind::treatment:
        return u"treatment"_s;
    case ServiceKind::test:
        return u"test"_s;
    // Unlike PaymentKind::other, this is a real code on the wire, so "other" survives a round trip
    // while an unknown text comes back as "other".
    case ServiceKind::other:
        return u"other"_s;
    }
    return {};
}

// Takes the text rather than the enum, so an unknown kind gives an empty label instead of the one
// for "other", and the caller can tell them apart.
QString serviceKindLabel(const QString& wire) {
    static const std::pair<QString, QString> labels[] = {
        {u"visit"_s, u"كشف"_s},  {u"procedure"_s, u"إجراء"_s}, {u"treatment"_s, u"علاج / جلسة"_s},
        {u"test"_s, u"تحليل"_s}, {u"other"_s, u"أخرى"_s},
    };
    for (const auto& [kind, label] : labels)
        if (kind == wire)
            return label;
    return {};
}

PricedService PricedService::fromJson(const Json& row) {
    PricedService s;
    s.id = lenientInt(row, "id");
    // kindSent records whether kindText came from the server or is the "procedure" default.
    s.kindSent = field(row, "kind") != nullptr;
    s.kindText = s.kindSent ? textOf(row, "kind") : u"procedure"_s;
    s.name = textOf(row, "name");
    // The price is kept twice: "abc" leaves price absent while priceText still holds "abc".
    s.priceText = textOf(row, "price");
    s.price = lenientDouble(row, "price");
    s.active = isExactlyTrue(row, "is_active");
    return s;
}

QList<PricedService> servicesOf(const std::vector<Json>& rows) {
    return recordsOf<PricedService>(rows);
}

// Gives 0 when the percentage is missing or is no integer.
int depositShare(const Json& profile) {
    const Json* value = field(profile, "deposit_percent");
    if (!value)
        return 0;
    const std::optional<qint64> share = lenientInt(*value);
    // Checked before the narrowing to int: 3000000000 fits qint64 but not int, so it gives 0
    // instead of a wrapped number.
    if (!share || *share < INT_MIN || *share > INT_MAX)
        return 0;
    return int(*share);
}

FacilityMoneyProfile moneyProfileOf(const Json& profile) {
    return {depositShare(profile), hasPosition(profile)};
}

QList<int> depositChoices(int current) {
    QList<int> choices{0, 10, 20, 25, 30, 50, 100};
    // Keeps the current share selectable even when it is not a standard step: 15 gives 0, 10, 15,
    // 20, 25, 30, 50, 100. A standard value is not added twice.
    if (!choices.contains(current)) {
        choices.append(current);
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

// Looks at lat alone and only at its presence; its value is not read.
bool hasPosition(const Json& profile) {
    return field(profile, "lat") != nullptr;
}

} // namespace zuvo
