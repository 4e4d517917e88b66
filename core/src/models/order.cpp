/*
 * Turns an order's JSON object into an Order and answers questions about the result. Reading has
 * two stages: UnsettledOrder::fromJson fills the fields but keeps the four date-times as sent, and
 * settle reads those and gives up the finished order. Order::fromJson runs both at once, while a
 * long list goes through OrderListReader on several threads and then through settled on one. The
 * address and the keys without a field stay as JSON text, which the address methods and the
 * raw-key getters parse again at each call.
 */
#include "core/src/models/order.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/shared_texts.h"

#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace zuvo {

namespace {

// The list under key; a missing key, null or any other value reads as no list.
const Json* listAt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value && value->is_array() ? value : nullptr;
}

// An absent list gives an empty one, so the callers need no check of their own. When the list is
// there, read turns each element into a T.
template <class T, class Read> QList<T> readList(const Json& obj, std::string_view key, Read read) {
    const Json* list = listAt(obj, key);
    return list ? readAll<QList<T>>(*list, read) : QList<T>{};
}

// The text form of an address part; empty when the part is missing.
QString part(const Json& address, std::string_view key) {
    const Json* value = field(address, key);
    return value ? textForm(*value) : QString();
}

const QString comma = QStringLiteral(u"، ");

// The order's address object, read again from its text; an empty object without one.
Json addressOf(const Order& order) {
    // Text that does not parse also ends as an empty object, in which part finds no key, so the
    // address methods then return nothing instead of failing.
    return order.address ? parseJson(*order.address).value_or(Json::object()) : Json::object();
}

// One copy of each text that repeats down a list of orders (tests, kinds, the patient's details,
// notes): a long list holds thousands of orders whose texts are mostly the same.
void shareTexts(Order& o, SharedTexts& texts) {
    // Called twice for an order of a long list: by OrderListReader with the texts of one thread,
    // then by settled with those of the whole list. The code, the address and rawText are left
    // out, as is the provider.
    texts.share(o.notes);
    texts.share(o.contactPhone);
    texts.share(o.providerNote);
    texts.share(o.rejectionReason);
    texts.share(o.source);
    texts.share(o.referredBy);
    const auto shareFile = [&texts](OrderAttachment& file) {
        texts.share(file.kind);
        texts.share(file.mime);
        texts.share(file.url);
    };
    for (OrderItem& item : o.items) {
        texts.share(item.name);
        texts.share(item.unit);
    }
    for (OrderLine& line : o.requestItems)
        texts.share(line.name);
    for (OrderAttachment& file : o.attachments)
        shareFile(file);
    for (OrderResult& result : o.results) {
        texts.share(result.title);
        texts.share(result.recordDate);
        for (OrderAttachment& file : result.files)
            shareFile(file);
    }
    if (Patient* p = o.patient ? &*o.patient : nullptr) {
        texts.share(p->relation);
        texts.share(p->name);
        texts.share(p->gender);
        texts.share(p->birthDate);
        texts.share(p->bloodType);
        texts.share(p->emergencyPhone);
        for (QStringList* list :
             {&p->allergies, &p->chronicConditions, &p->surgeries, &p->currentMedications})
            texts.share(*list);
    }
}

// The keys of an order that fromJson reads into fields of their own.
constexpr std::string_view readKeys[] = {
    "id",
    "code",
    "type",
    "status",
    "fulfilment",
    "created_at",
    "notes",
    "substitutes",
    "address",
    "contact_phone",
    "scheduled_for",
    "items_total",
    "delivery_fee",
    "total",
    "provider_note",
    "rejection_reason",
    "cancelled_by",
    "respond_by",
    "quote_expires_at",
    "items",
    "request_items",
    "attachments",
    "results",
    "provider",
    "patient",
    "paid_amount",
    "pending_amount",
    "prescription",
    "courier_id",
    "source",
    "discount",
    "referred_by",
    "company_share",
    "contract",
    "patient_pays",
    "reviewed",
};

// The keys of obj that no field holds, as sent. An inbox holds thousands of orders: a second
// copy of what the fields hold would cost as much as the fields.
Json unread(Json& obj) {
    // Moves the values out of obj, so nothing may read obj's values afterwards. An object with
    // "id" and "handed_to" yields one with "handed_to" alone. A key that gets a field of its own
    // belongs in readKeys, or it is stored twice; a key that a getter takes from raw() must stay
    // out of readKeys, or that getter finds nothing.
    Json rest = Json::object();
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(std::begin(readKeys), std::end(readKeys), it.key()) == std::end(readKeys))
            rest[it.key()] = std::move(it.value());
    return rest;
}

} // namespace

OrderAttachment OrderAttachment::fromJson(const Json& obj) {
    OrderAttachment a;
    a.id = requireInt(obj, "id");
    a.kind = textOr(obj, "kind", QStringLiteral("file"));
    a.mime = optText(obj, "mime");
    a.url = optText(obj, "url");
    return a;
}

OrderItem OrderItem::fromJson(const Json& obj) {
    OrderItem item;
    item.id = requireInt(obj, "id");
    item.name = textOr(obj, "name");
    // A line without a readable quantity counts as one unit, while a missing unit price stays
    // absent, so it can be told from a price of 0.
    item.quantity = lenientInt(obj, "quantity").value_or(1);
    item.unit = optText(obj, "unit");
    item.unitPrice = lenientDouble(obj, "unit_price");
    item.available = boolOr(obj, "available", true);
    item.isSubstitute = isExactlyTrue(obj, "is_substitute");
    item.removedByPatient = isExactlyTrue(obj, "removed_by_patient");
    item.lineTotal = lenientDouble(obj, "line_total").value_or(0);
    return item;
}

OrderLine OrderLine::fromJson(const Json& obj) {
    // No key of a request line is required, so without this check an element that is no object
    // would have no required key to stop it.
    if (!obj.is_object())
        throw RecordError("\"request_items\" must be a list of objects");
    OrderLine line;
    if (const Json* name = field(obj, "name"))
        line.name = textForm(*name);
    line.quantity = lenientInt(obj, "quantity").value_or(1);
    return line;
}

OrderResult OrderResult::fromJson(const Json& obj) {
    OrderResult r;
    r.id = requireInt(obj, "id");
    r.title = textOr(obj, "title");
    r.recordDate = textOr(obj, "record_date");
    r.files = readList<OrderAttachment>(obj, "files", [](const Json& file) {
        // A result file lacking them is of kind "result" with an empty url.
        OrderAttachment a = OrderAttachment::fromJson(file);
        // Tests the object as sent, not a.kind: OrderAttachment::fromJson has already put "file"
        // there for a missing kind, which would look the same as a "file" that was really sent.
        if (!field(file, "kind"))
            a.kind = QStringLiteral("result");
        if (!field(file, "url"))
            a.url = QStringLiteral("");
        return a;
    });
    return r;
}

// Both stages run on the calling thread, which suits a single order; a list is better read through
// OrderListReader and settled.
Order Order::fromJson(Json obj) {
    return UnsettledOrder::fromJson(std::move(obj)).settle();
}

// Owns obj, so that the last step can take it apart. The order of the steps matters in two places:
// the type is read before the provider that may borrow it, and rawText is filled last.
UnsettledOrder UnsettledOrder::fromJson(Json obj) {
    UnsettledOrder read;
    Order& o = read.order;
    // A date-time is read from its value alone, and never fails: kept now, read in settle.
    const auto later = [&obj](std::string_view key) {
        // The value is passed on whatever its type, since SentDate itself drops all but texts.
        const auto found = obj.find(key);
        return found == obj.end() ? SentDate() : SentDate(*found);
    };
    o.id = requireInt(obj, "id");
    o.code = textOr(obj, "code");
    o.type = FacilityType::parse(optText(obj, "type"));
    o.status = OrderStatus::parse(textOr(obj, "status", QStringLiteral("pending")));
    o.fulfilment = Fulfilment::parse(textOr(obj, "fulfilment", QStringLiteral("delivery")));
    read.dates[0] = later("created_at");
    o.notes = optText(obj, "notes");
    o.substitutes = Substitutes::parse(textOr(obj, "substitutes", QStringLiteral("ask")));
    // An address of another type is dropped without failing the order, and the address methods
    // then behave as if none had been sent.
    if (const Json* address = field(obj, "address"); address && address->is_object())
        o.address = dumpJson(*address);
    o.contactPhone = optText(obj, "contact_phone");
    read.dates[1] = later("scheduled_for");
    o.itemsTotal = lenientDouble(obj, "items_total");
    o.deliveryFee = lenientDouble(obj, "delivery_fee").value_or(0);
    o.total = lenientDouble(obj, "total");
    o.providerNote = optText(obj, "provider_note");
    o.rejectionReason = optText(obj, "rejection_reason");
    // Parsed only when a text was sent, so that an order nobody cancelled keeps an absent
    // cancelledBy instead of whatever parse makes of an empty text.
    if (const std::optional<QString> by = optText(obj, "cancelled_by"))
        o.cancelledBy = CancelledBy::parse(*by);
    read.dates[2] = later("respond_by");
    read.dates[3] = later("quote_expires_at");
    o.items = readList<OrderItem>(obj, "items", OrderItem::fromJson);
    o.requestItems = readList<OrderLine>(obj, "request_items", OrderLine::fromJson);
    o.attachments = readList<OrderAttachment>(obj, "attachments", OrderAttachment::fromJson);
    o.results = readList<OrderResult>(obj, "results", OrderResult::fromJson);
    // Needs o.type, set above: the provider's own type wins when sent, and the order's type
    // replaces it only when the key is missing.
    if (const Json* provider = field(obj, "provider"); provider && provider->is_object()) {
        // The order's own type stands in for a missing one; set afterwards, it spares a copy.
        o.provider = Facility::fromJson(*provider);
        if (!field(*provider, "type"))
            o.provider->type = o.type;
    }
    if (const Json* patient = field(obj, "patient"); patient && patient->is_object())
        o.patient = Patient::fromJson(*patient);
    o.paidAmount = lenientDouble(obj, "paid_amount").value_or(0);
    o.pendingAmount = lenientDouble(obj, "pending_amount").value_or(0);
    o.prescription = optObject(obj, "prescription");
    o.courierId = lenientInt(obj, "courier_id");
    o.source = textOr(obj, "source", QStringLiteral("app"));
    o.discount = lenientDouble(obj, "discount").value_or(0);
    o.referredBy = optText(obj, "referred_by");
    o.companyShare = lenientDouble(obj, "company_share").value_or(0);
    o.contract = looseObject(obj, "contract");
    o.patientPays = lenientDouble(obj, "patient_pays");
    o.reviewed = isExactlyTrue(obj, "reviewed");
    // Must stay the last read: unread empties the values it takes out of obj.
    o.rawText = dumpJson(unread(obj));
    return read;
}

// A SharedTexts for each thread that reads: none is shared between threads, and the lock is
// taken once an order, to find the thread's own.
struct OrderListReader::Texts {
    QMutex lock;
    std::unordered_map<Qt::HANDLE, SharedTexts> byThread; // its elements stay where they are

    // The returned reference is used after the lock is released. That works because a rehash of an
    // unordered_map does not move its elements, and because each thread asks only for the entry
    // under its own id; the lock guards the look-up and insertion alone.
    SharedTexts& mine() {
        const QMutexLocker locked(&lock);
        return byThread[QThread::currentThreadId()];
    }
};

OrderListReader::OrderListReader() : texts_(std::make_shared<Texts>()) {}

// Can be const and run on several threads because the changing state sits behind texts_, which
// copies of the reader share. When fromJson throws, no text of that order is shared.
UnsettledOrder OrderListReader::operator()(Json obj) const {
    UnsettledOrder read = UnsettledOrder::fromJson(std::move(obj));
    shareTexts(read.order, texts_->mine());
    return read;
}

// Leaves one of three states: nothing held (size_ is -1 and longer_ null) for a value that is no
// text, the bytes in place, or the JSON value in longer_. "2024-05-01T10:00:00Z" has 20 bytes and
// is held in place with size_ 20; a text of 41 bytes goes to longer_. The length must fit a signed
// char, so kHeld cannot grow past 127.
SentDate::SentDate(const Json& value) {
    if (!value.is_string())
        return;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() <= std::size_t(kHeld)) {
        std::copy(text.begin(), text.end(), text_.begin());
        size_ = static_cast<signed char>(text.size());
    } else
        longer_ = value;
}

std::optional<QDateTime> SentDate::read() const {
    // Rebuilds a JSON text from the held bytes, so that short and long texts go through the same
    // lenientDate. The length comes from size_, as text_ has no terminator when all 40 bytes are
    // used.
    if (size_ >= 0)
        return lenientDate(Json(std::string(text_.data(), std::size_t(size_))));
    return longer_.is_null() ? std::nullopt : lenientDate(longer_);
}

// The indexes must match those that fromJson fills: swapping two would put a date in the wrong
// field without any error. The order is moved out, so this is called once, on an object that is no
// longer needed.
Order UnsettledOrder::settle() && {
    order.createdAt = dates[0].read();
    order.scheduledFor = dates[1].read();
    order.respondBy = dates[2].read();
    order.quoteExpiresAt = dates[3].read();
    return std::move(order);
}

ListRead<Order> settled(ListRead<UnsettledOrder> list) {
    ListRead<Order> orders;
    orders.rest = std::move(list.rest);
    orders.firstNonObject = list.firstNonObject;
    orders.firstFailure = list.firstFailure;
    orders.failure = list.failure;
    // A failed list returns no records, even if some were read, but its failure details are
    // already copied above for the caller to report.
    if (list.firstNonObject || list.failure)
        return orders;
    orders.records.reserve(list.records.size());
    // Each reading thread shared texts only within its own orders, so a note repeated across 4
    // threads may still have 4 copies. This second pass over the whole list brings them down to
    // one.
    SharedTexts texts;
    for (UnsettledOrder& order : list.records) {
        orders.records.append(std::move(order).settle());
        shareTexts(orders.records.back(), texts);
    }
    return orders;
}

bool Order::isQuoted() const {
    return status == OrderStatus::quoted;
}

// Built on isClosed, so a status added there becomes final here too.
bool Order::isFinal() const {
    return status == OrderStatus::completed || isClosed();
}

// Pending and quoted orders are neither in hand nor final, so a false here does not mean that the
// order has ended.
bool Order::inHand() const {
    return status == OrderStatus::accepted || status == OrderStatus::preparing ||
           status == OrderStatus::dispatched;
}

bool Order::isClosed() const {
    return status == OrderStatus::rejected || status == OrderStatus::expired ||
           status == OrderStatus::cancelled;
}

bool Order::isLab() const {
    return type == FacilityType::lab || type == FacilityType::radiology;
}

// Goes by the way of fulfilment and not by the amount, so it is true for a delivery whose
// deliveryFee is 0.
bool Order::hasDeliveryFee() const {
    return fulfilment == Fulfilment::delivery || fulfilment == Fulfilment::homeVisit;
}

// Matches the kind exactly and keeps the order of attachments. The cards are copies: changing them
// leaves the order as it was.
QList<OrderAttachment> Order::insuranceCards() const {
    QList<OrderAttachment> cards;
    for (const OrderAttachment& a : attachments) {
        if (a.kind == u"insurance")
            cards.append(a);
    }
    return cards;
}

std::optional<ContractStatus> Order::contractStatus() const {
    if (!contract)
        return std::nullopt;
    const Json* value = field(*contract, "status");
    // A status that is no text counts as absent here, so parse never has to choose a status for
    // it.
    if (!value || !value->is_string())
        return std::nullopt;
    return ContractStatus::parse(textForm(*value));
}

std::optional<QString> Order::landmark() const {
    if (!address)
        return std::nullopt;
    QString text = part(addressOf(*this), "landmark");
    // A missing landmark and an empty one both come back absent, so a value returned here has text
    // to show.
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QString Order::addressText() const {
    if (!address)
        return {};
    // Parsed once for all the keys, since each addressOf call parses the whole text again.
    const Json object = addressOf(*this);
    QStringList parts;
    // The order of the keys is the order of the output. Empty parts are skipped before joining, so
    // a missing building leaves no doubled comma between street and area.
    for (const std::string_view key : {"street", "building", "area", "city"}) {
        if (QString text = part(object, key); !text.isEmpty())
            parts.append(text);
    }
    return parts.join(comma);
}

QString Order::fullAddress() const {
    if (!address)
        return {};
    struct Part {
        std::string_view key;
        QString label;
    };
    // The label is added only to a part that has text, so a missing floor leaves no bare label
    // behind. A building "12" and a floor "3" alone give "عمارة 12، دور 3".
    const Part labelled[] = {
        {"street", {}},
        {"building", QStringLiteral(u"عمارة ")},
        {"floor", QStringLiteral(u"دور ")},
        {"apartment", QStringLiteral(u"شقة ")},
        {"area", {}},
        {"city", {}},
    };
    const Json object = addressOf(*this);
    QStringList parts;
    for (const Part& p : labelled) {
        if (QString text = part(object, p.key); !text.isEmpty())
            parts.append(p.label + text);
    }
    return parts.join(comma);
}

// Holds only the keys that unread left over: asking it for "status" finds nothing, as that key has
// a field. Each call parses the text again, so code that needs several keys should keep the
// returned object.
Json Order::raw() const {
    return parseJson(rawText).value_or(Json::object());
}

std::optional<QDateTime> Order::handedOverAt() const {
    return lenientDate(raw(), "handed_over_at");
}

// Read on demand, so a value of the wrong type does not stop the order from being read; the
// RecordError comes from this call instead, and a caller must be ready for it.
std::optional<QString> Order::updatedBy() const {
    return optText(raw(), "updated_by");
}

std::optional<QString> Order::registeredBy() const {
    return optText(raw(), "registered_by");
}

std::optional<QDateTime> Order::resultNotifiedAt() const {
    return lenientDate(raw(), "result_notified_at");
}

std::optional<QString> Order::handedTo() const {
    return optText(raw(), "handed_to");
}

std::optional<QString> Order::resultDelivery() const {
    return optText(raw(), "result_delivery");
}

// Like the other raw dates, a value that reads as no date comes back absent, the same as a key
// that was never sent.
std::optional<QDateTime> Order::readyAt() const {
    return lenientDate(raw(), "ready_at");
}

} // namespace zuvo
