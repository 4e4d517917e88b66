#pragma once

#include "core/src/json/json.h"
#include "core/src/json/json_list.h"
#include "core/src/models/facility.h"
#include "core/src/models/facility_type.h"
#include "core/src/models/order_enums.h"
#include "core/src/models/patient.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <memory>
#include <optional>

namespace zuvo {

// An optional part of a record that is mostly absent, kept on the heap: a list of thousands of
// records pays a pointer for it where it is absent instead of its whole size. Copies are deep,
// as an optional's are.
template <class T> class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional(std::nullopt_t) {}
    HeapOptional(T value) : value_(std::make_unique<T>(std::move(value))) {}
    HeapOptional(const HeapOptional& other)
        : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    HeapOptional(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(const HeapOptional& other) {
        if (this != &other)
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    HeapOptional& operator=(HeapOptional&&) noexcept = default;

    explicit operator bool() const { return value_ != nullptr; }
    bool has_value() const { return value_ != nullptr; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }

    bool operator==(const HeapOptional& other) const {
        return value_ && other.value_ ? *value_ == *other.value_ : value_ == other.value_;
    }

private:
    std::unique_ptr<T> value_;
};

// A file of an order: a photo of the request, an insurance card, a result file.
struct OrderAttachment {
    qint64 id = 0;
    QString kind = QStringLiteral("file"); // "insurance", "result", "file", ...
    std::optional<QString> mime;
    std::optional<QString> url; // files are fetched by id, see ZuvoConfig::attachmentUrl

    static OrderAttachment fromJson(const Json& obj);

    bool operator==(const OrderAttachment&) const = default;
};

// A line as the facility priced it.
struct OrderItem {
    qint64 id = 0;
    QString name;
    qint64 quantity = 1;
    std::optional<QString> unit;
    std::optional<double> unitPrice;
    bool available = true;
    bool isSubstitute = false;
    bool removedByPatient = false;
    double lineTotal = 0;

    static OrderItem fromJson(const Json& obj);

    bool operator==(const OrderItem&) const = default;
};

// A line as the patient asked for it.
struct OrderLine {
    QString name;
    qint64 quantity = 1;

    static OrderLine fromJson(const Json& obj);

    bool operator==(const OrderLine&) const = default;
};

// Result files uploaded for an order.
struct OrderResult {
    qint64 id = 0;
    QString title;
    QString recordDate; // as the server sends it
    QList<OrderAttachment> files;

    static OrderResult fromJson(const Json& obj);

    bool operator==(const OrderResult&) const = default;
};

// An order sent to the facility. Reading fails with RecordError where a key is required or
// strictly typed; every other value that does not parse takes its default.
struct Order {
    qint64 id = 0;
    QString code;
    FacilityType type = FacilityType::pharmacy;
    OrderStatus status = OrderStatus::pending;
    Fulfilment fulfilment = Fulfilment::delivery;
    // Absent when the server sends none or no date: the time of reading would make two reads
    // of the same answer differ.
    std::optional<QDateTime> createdAt;
    std::optional<QString> notes;
    Substitutes substitutes = Substitutes::ask;
    // The address object as its compact JSON text: thousands of orders hold one each, and the
    // object's tree costs several times its text. Read by the address methods below.
    std::optional<QByteArray> address;
    std::optional<QString> contactPhone;
    std::optional<QDateTime> scheduledFor;
    std::optional<double> itemsTotal;
    double deliveryFee = 0;
    std::optional<double> total;
    std::optional<QString> providerNote;
    std::optional<QString> rejectionReason;
    std::optional<CancelledBy> cancelledBy;
    std::optional<QDateTime> respondBy;
    std::optional<QDateTime> quoteExpiresAt;
    QList<OrderItem> items;
    QList<OrderLine> requestItems;
    QList<OrderAttachment> attachments;
    QList<OrderResult> results;
    HeapOptional<Facility> provider; // absent from the facility's own lists
    std::optional<Patient> patient;
    double paidAmount = 0;
    double pendingAmount = 0;
    std::optional<Json> prescription; // an object
    std::optional<qint64> courierId;
    QString source = QStringLiteral("app");
    double discount = 0;
    std::optional<QString> referredBy;
    double companyShare = 0;
    std::optional<Json> contract; // an object
    std::optional<double> patientPays;
    bool reviewed = false;
    // The order object as the server sent it, for keys not named above, as its compact JSON
    // text: a list holds thousands of orders, and the object's tree costs many times its text.
    QByteArray rawText;
    // The object read again from rawText.
    Json raw() const;

    // Takes the object by value: a caller may move it in. UnsettledOrder::fromJson, settled.
    static Order fromJson(Json obj);

    bool isQuoted() const;
    // Completed, rejected, expired or cancelled.
    bool isFinal() const;
    // Accepted, preparing or dispatched: the facility is working on it.
    bool inHand() const;
    // Rejected, expired or cancelled: ended without being completed.
    bool isClosed() const;
    bool isLab() const; // a laboratory or a radiology centre
    bool hasDeliveryFee() const;
    QList<OrderAttachment> insuranceCards() const;
    // The contract's status, absent without a contract or a status text.
    std::optional<ContractStatus> contractStatus() const;
    std::optional<QString> landmark() const;
    // Street, building, area, city.
    QString addressText() const;
    // Street, building, floor, apartment, area, city, with their Arabic labels.
    QString fullAddress() const;

    // Keys of the raw record; the text ones throw RecordError when the key holds no text.
    std::optional<QDateTime> handedOverAt() const;
    std::optional<QString> updatedBy() const;
    std::optional<QString> registeredBy() const;
    std::optional<QDateTime> resultNotifiedAt() const;
    std::optional<QString> handedTo() const;
    std::optional<QString> resultDelivery() const;
    std::optional<QDateTime> readyAt() const;

    bool operator==(const Order&) const = default;
};

// A date-time of an order as sent, until it is read: a text of an ISO date-time's length held in
// place, so that orders read on the pool's threads leave no blocks of theirs to be freed on the
// thread that reads the dates; a longer text as its JSON value. Only texts can hold a date.
class SentDate {
public:
    SentDate() = default;
    explicit SentDate(const Json& value);
    // lenientDate of the value sent.
    std::optional<QDateTime> read() const;

private:
    static constexpr int kHeld = 40;
    std::array<char, kHeld> text_{};
    signed char size_ = -1; // -1: no text held in place
    Json longer_;           // a text longer than kHeld
};

// An order read but for its four date-times, kept as sent. Each date-time is a look-up of the
// local zone behind one lock for the whole process: a long list reads the rest of its orders on
// many threads at once and the date-times after, on one.
struct UnsettledOrder {
    Order order;
    std::array<SentDate, 4> dates; // created_at, scheduled_for, respond_by, quote_expires_at

    static UnsettledOrder fromJson(Json obj);
    Order settle() &&;
};

// Reads the orders of one long list as UnsettledOrder::fromJson does, on any number of threads
// at once, each thread sharing the texts its orders repeat as it reads them: a copy is freed
// while it is the newest block and its memory goes to the next order, where copies freed after
// the whole read would leave thousands of holes among the orders that the process keeps
// resident. One reader per list: its copies hold the shared texts until the last one goes.
class OrderListReader {
public:
    OrderListReader();
    UnsettledOrder operator()(Json obj) const;

private:
    struct Texts;
    std::shared_ptr<Texts> texts_;
};

// The orders of a list read apart (readListInSlices), their date-times read on the calling
// thread; none when the list failed, which the list's reader then reports.
ListRead<Order> settled(ListRead<UnsettledOrder> list);

} // namespace zuvo
