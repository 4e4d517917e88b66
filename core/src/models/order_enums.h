#pragma once

#include <QtCore/QString>

// The closed sets of the order records, each read once from its wire text. A known text becomes
// its enumerator; any other text reads as `other` and keeps the text as sent, so that it can
// still be shown. Compare with the enumerators (status == OrderStatus::quoted) or switch on
// value(); text() gives the wire text back for display and requests.
namespace zuvo {

class OrderStatus {
public:
    enum Value {
        pending,
        quoted,
        accepted,
        preparing,
        dispatched,
        completed,
        rejected,
        expired,
        cancelled,
        other
    };

    OrderStatus(Value value = pending) : value_(value) {}
    static OrderStatus parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const OrderStatus&) const = default;

private:
    Value value_;
    QString other_; // the text of an unknown value
};

// How the order reaches the patient.
class Fulfilment {
public:
    enum Value { delivery, homeVisit, pickup, branchVisit, other };

    Fulfilment(Value value = delivery) : value_(value) {}
    static Fulfilment parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const Fulfilment&) const = default;

private:
    Value value_;
    QString other_;
};

// Where the company contract an order falls under stands.
class ContractStatus {
public:
    enum Value { pending, accepted, rejected, other };

    ContractStatus(Value value = pending) : value_(value) {}
    static ContractStatus parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const ContractStatus&) const = default;

private:
    Value value_;
    QString other_;
};

// The patient's answer on substitutes.
class Substitutes {
public:
    enum Value { ask, yes, no, other };

    Substitutes(Value value = ask) : value_(value) {}
    static Substitutes parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const Substitutes&) const = default;

private:
    Value value_;
    QString other_;
};

// Who cancelled an order.
class CancelledBy {
public:
    enum Value { provider, system, other };

    CancelledBy(Value value = other) : value_(value) {}
    static CancelledBy parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const CancelledBy&) const = default;

private:
    Value value_;
    QString other_;
};

// The facility's decision on a pending contract, as the quote sends it.
enum class ContractDecision { accept, reject };
// "accept" or "reject".
QString wireName(ContractDecision decision);

} // namespace zuvo
