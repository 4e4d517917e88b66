#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

// The records of the money screens: incoming payments, payment accounts, the services of the
// price list and what the screens read of the facility's own record. Every reader is lenient:
// a value that does not read is absent, and a row never fails for a key of another type.
namespace zuvo {

// How a patient pays. An unknown kind keeps its wire text, so that an editor sends it back.
enum class PaymentKind { cash, instapay, wallet, bank, other };
PaymentKind paymentKindOf(const QString& wire);
QString paymentKindWire(PaymentKind kind);
// "نقدًا", "إنستاباي", "محفظة", "إيداع / تحويل بنكي"; empty for other.
QString paymentKindLabel(PaymentKind kind);
// The label of the account field ("عنوان إنستاباي", ...); empty for cash and other.
QString paymentAccountFieldLabel(PaymentKind kind);
inline constexpr PaymentKind kPaymentKinds[] = {PaymentKind::cash, PaymentKind::instapay,
                                                PaymentKind::wallet, PaymentKind::bank};

enum class PaymentStatus { pending, confirmed, rejected, refunded, other };
PaymentStatus paymentStatusOf(const QString& wire);
QString paymentStatusWire(PaymentStatus status);
// "بانتظار التأكيد", "مؤكدة", "لم تصل", "اترّدت"; empty for other.
QString paymentStatusLabel(PaymentStatus status);
inline constexpr PaymentStatus kPaymentFilters[] = {
    PaymentStatus::pending, PaymentStatus::confirmed, PaymentStatus::rejected,
    PaymentStatus::refunded};

// One payment of the inbox.
struct IncomingPayment {
    std::optional<qint64> id; // lenient; without it the payment offers no action
    PaymentStatus status = PaymentStatus::other;
    std::optional<double> amount;   // a number or a numeric text
    std::optional<QString> account; // the text form, when present
    PaymentKind kind = PaymentKind::other;
    std::optional<QString> patient;
    bool forOrder = false; // `payable_type` is exactly "order"; anything else is a booking
    QString payableId;     // the text form of `payable_id`
    std::optional<QDateTime> createdAt;
    std::optional<QString> reference;
    bool refundDue = false; // exactly true
    std::optional<QString> rejectReason;
    std::optional<qint64> proofId; // lenient integer

    static IncomingPayment fromJson(const Json& row);
    bool operator==(const IncomingPayment&) const = default;
};
QList<IncomingPayment> paymentsOf(const std::vector<Json>& rows);

// One way patients pay the facility.
struct PaymentAccount {
    std::optional<qint64> id;
    QString kindText; // `kind` as text, "instapay" when absent: what the editor starts from
    PaymentKind kind = PaymentKind::other;        // the kind sent; other (no label) when absent
    QString label, account, holder, instructions; // as text, empty when absent
    bool accountIsText = false; // the subtitle takes `account` and `holder` only when texts
    bool holderIsText = false;
    bool active = false; // `is_active` exactly true

    static PaymentAccount fromJson(const Json& row);
    bool operator==(const PaymentAccount&) const = default;
};
QList<PaymentAccount> paymentAccountsOf(const std::vector<Json>& rows);

// The kinds of the price list.
enum class ServiceKind { visit, procedure, treatment, test, other };
ServiceKind serviceKindOf(const QString& wire);
QString serviceKindWire(ServiceKind kind);
// "كشف", "إجراء", "علاج / جلسة", "تحليل", "أخرى"; empty for a kind the list does not know.
QString serviceKindLabel(const QString& wire);
inline constexpr ServiceKind kServiceKinds[] = {ServiceKind::visit, ServiceKind::procedure,
                                                ServiceKind::treatment, ServiceKind::test,
                                                ServiceKind::other};

// One priced service of the facility.
struct PricedService {
    std::optional<qint64> id;
    QString kindText;      // `kind` as text, "procedure" when absent: what the editor starts from
    bool kindSent = false; // the list labels only a kind that was sent
    QString name;
    QString priceText;           // the text form of `price`, empty when absent
    std::optional<double> price; // that text read as a number
    bool active = false;         // `is_active` exactly true

    static PricedService fromJson(const Json& row);
    bool operator==(const PricedService&) const = default;
};
QList<PricedService> servicesOf(const std::vector<Json>& rows);

// The deposit share of the facility's record: `deposit_percent` as text read as an integer; 0
// when it is absent, null or not an integer text (12.5).
int depositShare(const Json& profile);
// What the money screens show of the facility's record: the deposit share (as depositShare) and
// whether a position is stored (as hasPosition).
struct FacilityMoneyProfile {
    int depositShare = 0;
    bool hasPosition = false;
    bool operator==(const FacilityMoneyProfile&) const = default;
};
FacilityMoneyProfile moneyProfileOf(const Json& profile);
// 0, 10, 20, 25, 30, 50 and 100 with current among them, ascending, each once.
QList<int> depositChoices(int current);
// Whether the record holds the facility's position: `lat` present and not null (0 counts).
bool hasPosition(const Json& profile);

} // namespace zuvo
