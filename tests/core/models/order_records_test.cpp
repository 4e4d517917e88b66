/*
 * Tests how orders, pages of records, the provider dashboard and the provider profile are read
 * from JSON. Most order tests go through orderWith, which adds the required id, and then check
 * fields, derived getters or a thrown RecordError. The cases separate strict keys, where a wrong
 * type fails the whole record, from lenient ones, which fall back to a default. Keys that no field
 * holds stay in the raw record, and some getters read them only when called, so their errors
 * appear later than those of fromJson.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "core/src/models/provider_dashboard.h"
#include "core/src/models/provider_profile.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace zuvo;
using namespace Qt::StringLiterals;

namespace {

using zuvo::test::parsed;

// An order with id 1 and the given further keys.
Order orderWith(const char* keys) {
    Json obj = parsed(keys);
    // Set after the parse, so an id among the given keys would be overwritten. Cases about the id
    // itself therefore call Order::fromJson directly.
    obj["id"] = 1;
    return Order::fromJson(obj);
}

// Builds the expected instant in UTC, which keeps the tests independent of the time zone of the
// machine.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

} // namespace

// Unknown wire texts map to other but keep their text, and matching is exact, so "Pending" is
// other. An order is in hand from accepted to dispatched. Rejected, expired and cancelled are
// closed, and final is those three plus completed.
TEST(OrderRecordTest, TheClosedSetsAreReadOnceAndKeepAnUnknownText) {
    struct StatusCase {
        const char* wire;
        OrderStatus::Value value;
        bool inHand, closed, final;
    } const statuses[] = {
        {"pending", OrderStatus::pending, false, false, false},
        {"quoted", OrderStatus::quoted, false, false, false},
        {"accepted", OrderStatus::accepted, true, false, false},
        {"preparing", OrderStatus::preparing, true, false, false},
        {"dispatched", OrderStatus::dispatched, true, false, false},
        {"completed", OrderStatus::completed, false, false, true},
        {"rejected", OrderStatus::rejected, false, true, true},
        {"expired", OrderStatus::expired, false, true, true},
        {"cancelled", OrderStatus::cancelled, false, true, true},
        {"on_hold", OrderStatus::other, false, false, false},
        {"Pending", OrderStatus::other, false, false, false},
    };
    for (const StatusCase& c : statuses) {
        SCOPED_TRACE(c.wire);
        // The JSON is put together by plain joining, so a wire text in this table must not contain
        // quotes or backslashes.
        const Order o = orderWith((R"({"status":")" + std::string(c.wire) + R"("})").c_str());
        EXPECT_EQ(o.status.value(), c.value);
        EXPECT_EQ(o.status.text(), QLatin1String(c.wire)) << "the wire text comes back";
        EXPECT_EQ(o.inHand(), c.inHand);
        EXPECT_EQ(o.isClosed(), c.closed);
        EXPECT_EQ(o.isFinal(), c.final);
    }
    // Both parse to other, so equality has to look at the text as well as the value.
    EXPECT_NE(OrderStatus::parse(u"on_hold"_s), OrderStatus::parse(u"paused"_s))
        << "two unknown texts are two values";

    struct FulfilmentCase {
        const char* wire;
        Fulfilment::Value value;
        // Whether the order can carry a delivery fee: true only for the two forms where someone
        // travels to the patient, and false for an unknown form.
        bool fee;
    } const fulfilments[] = {
        {"delivery", Fulfilment::delivery, true}, {"home_visit", Fulfilment::homeVisit, true},
        {"pickup", Fulfilment::pickup, false},    {"branch_visit", Fulfilment::branchVisit, false},
        {"courier", Fulfilment::other, false},
    };
    for (const FulfilmentCase& c : fulfilments) {
        SCOPED_TRACE(c.wire);
        const Order o = orderWith((R"({"fulfilment":")" + std::string(c.wire) + R"("})").c_str());
        EXPECT_EQ(o.fulfilment.value(), c.value);
        EXPECT_EQ(o.fulfilment.text(), QLatin1String(c.wire));
        EXPECT_EQ(o.hasDeliveryFee(), c.fee);
    }

    // Gives the contract status of an order whose contract holds nothing else. The result is
    // optional, since an order may have no contract.
    const auto contract = [](const char* status) {
        return orderWith((R"({"contract":{"status":")" + std::string(status) + R"("}})").c_str())
            .contractStatus();
    };
    EXPECT_EQ(contract("pending"), ContractStatus::pending);
    EXPECT_EQ(contract("accepted"), ContractStatus::accepted);
    EXPECT_EQ(contract("rejected"), ContractStatus::rejected);
    // An unknown status is present with the value other, not absent. The assert stops the test
    // before the dereference below if that ever changes.
    ASSERT_TRUE(contract("expired"));
    EXPECT_EQ(*contract("expired"), ContractStatus::other);
    EXPECT_EQ(contract("expired")->text(), u"expired"_s);
    EXPECT_EQ(wireName(ContractDecision::accept), u"accept"_s);
    EXPECT_EQ(wireName(ContractDecision::reject), u"reject"_s);
}

// A missing status reads as pending and a missing fulfilment as delivery, so an order with only an
// id already behaves like a new delivery order.
TEST(OrderRecordTest, OrderWithOnlyAnIdTakesTheDefaults) {
    const Order o = Order::fromJson(parsed(R"({"id":7})"));

    EXPECT_EQ(o.id, 7);
    EXPECT_EQ(o.code, QString());
    EXPECT_EQ(o.type, FacilityType::pharmacy);
    EXPECT_EQ(o.status, OrderStatus::pending);
    EXPECT_EQ(o.fulfilment, Fulfilment::delivery);
    EXPECT_EQ(o.createdAt, std::nullopt);
    EXPECT_EQ(o.substitutes, Substitutes::ask);
    EXPECT_EQ(o.source, QStringLiteral("app"));
    // Fees, payments and discounts default to 0, while the totals below stay empty, which keeps an
    // unknown total distinct from a total of zero.
    EXPECT_EQ(o.deliveryFee, 0);
    EXPECT_EQ(o.paidAmount, 0);
    EXPECT_EQ(o.pendingAmount, 0);
    EXPECT_EQ(o.discount, 0);
    EXPECT_EQ(o.companyShare, 0);
    EXPECT_EQ(o.itemsTotal, std::nullopt);
    EXPECT_EQ(o.total, std::nullopt);
    EXPECT_EQ(o.patientPays, std::nullopt);
    EXPECT_TRUE(o.items.isEmpty());
    EXPECT_TRUE(o.requestItems.isEmpty());
    EXPECT_TRUE(o.attachments.isEmpty());
    EXPECT_TRUE(o.results.isEmpty());
    // The joined test passes only if every one of these is empty, though a failure does not tell
    // which one was set.
    EXPECT_FALSE(o.address || o.contract || o.prescription || o.provider || o.patient);
    EXPECT_FALSE(o.notes || o.contactPhone || o.scheduledFor || o.respondBy || o.courierId);
    EXPECT_FALSE(o.reviewed);
    EXPECT_EQ(o.raw(), Json::object()) << "the id is held by its field alone";
}

// One bad nested element is enough to lose the order: an item, attachment, result or result file
// without a proper id throws just as a bad order id does.
TEST(OrderRecordTest, StrictKeysFailTheWholeReading) {
    struct Case {
        const char* name;
        const char* json;
    };
    // An id must be a JSON integer, so 2.0 and "5" both fail. The last row is 2^64 - 1, which is
    // above the largest qint64, 2^63 - 1, and must be refused instead of wrapping to a negative
    // id.
    const std::vector<Case> cases = {
        {"no id", R"({})"},
        {"null id", R"({"id":null})"},
        {"real id", R"({"id":2.0})"},
        {"text id", R"({"id":"5"})"},
        {"code not text", R"({"id":1,"code":12})"},
        {"status not text", R"({"id":1,"status":true})"},
        {"type not text", R"({"id":1,"type":3})"},
        {"notes not text", R"({"id":1,"notes":["a"]})"},
        {"prescription a text", R"({"id":1,"prescription":"rx"})"},
        {"prescription a list", R"({"id":1,"prescription":[]})"},
        {"requested line not an object", R"({"id":1,"request_items":["CBC"]})"},
        {"item without id", R"({"id":1,"items":[{"name":"CBC"}]})"},
        {"item id a text", R"({"id":1,"items":[{"id":"3"}]})"},
        {"item available as text", R"({"id":1,"items":[{"id":3,"available":"yes"}]})"},
        {"item element a number", R"({"id":1,"items":[4]})"},
        {"attachment id real", R"({"id":1,"attachments":[{"id":1.5}]})"},
        {"attachment kind not text", R"({"id":1,"attachments":[{"id":1,"kind":2}]})"},
        {"result without id", R"({"id":1,"results":[{"title":"x"}]})"},
        {"result file without id", R"({"id":1,"results":[{"id":2,"files":[{"mime":"a/b"}]}]})"},
        {"patient without id", R"({"id":1,"patient":{"name":"x"}})"},
        {"provider flag not a bool", R"({"id":1,"provider":{"id":2,"is_24h":"yes"}})"},
        {"order id too large", R"({"id":18446744073709551615})"},
    };
    // The case name is streamed because many of the texts differ by a single character.
    for (const Case& c : cases)
        EXPECT_THROW(Order::fromJson(parsed(c.json)), RecordError) << c.name;
    // The record itself must be an object; an empty array is not taken as an order without keys.
    EXPECT_THROW(Order::fromJson(Json::array()), RecordError) << "not an object";
}

// The counterpart of the strict keys: here a wrong type costs only the one value, and the rest of
// the order is still read.
TEST(OrderRecordTest, LenientKeysFallBackToTheirDefaults) {
    struct Case {
        const char* name;
        const char* json;
        // Each case brings its own check, since every row looks at a different field.
        std::function<bool(const Order&)> check;
    };
    // Whole numbers accept an integer or its text: quantity "3" gives 3, while 2.5 and 2.0 both
    // give the default 1. Amounts accept any finite number or its text, spaces and exponents
    // included, so " 1e2 " gives 100, but "nan" and "inf" count as no amount. Flags need a JSON
    // true.
    const std::vector<Case> cases = {
        {"quantity as text", R"({"items":[{"id":1,"quantity":"3"}]})",
         [](const Order& o) { return o.items[0].quantity == 3; }},
        {"quantity 2.5", R"({"items":[{"id":1,"quantity":2.5}]})",
         [](const Order& o) { return o.items[0].quantity == 1; }},
        {"quantity 2.0", R"({"items":[{"id":1,"quantity":2.0}]})",
         [](const Order& o) { return o.items[0].quantity == 1; }},
        {"unit price as text", R"({"items":[{"id":1,"unit_price":"12.5"}]})",
         [](const Order& o) { return o.items[0].unitPrice == 12.5; }},
        {"unit price of letters", R"({"items":[{"id":1,"unit_price":"abc"}]})",
         [](const Order& o) { return !o.items[0].unitPrice; }},
        {"item defaults", R"({"items":[{"id":1}]})",
         [](const Order& o) {
             // An item is available with quantity 1 unless told otherwise, and its line total is 0
             // when no price is known.
             const OrderItem& i = o.items[0];
             return i.name.isEmpty() && i.quantity == 1 && !i.unit && !i.unitPrice && i.available &&
                    !i.isSubstitute && !i.removedByPatient && i.lineTotal == 0;
         }},
        {"substitute flag as text", R"({"items":[{"id":1,"is_substitute":"true"}]})",
         [](const Order& o) { return !o.items[0].isSubstitute; }},
        {"requested line", R"({"request_items":[{"name":5,"quantity":"x"},{}]})",
         [](const Order& o) {
             // A requested line needs no key at all: the empty object still counts as a line with
             // an empty name. The number 5 as a name becomes the text "5".
             return o.requestItems.size() == 2 && o.requestItems[0].name == u"5" &&
                    o.requestItems[0].quantity == 1 && o.requestItems[1].name.isEmpty();
         }},
        {"amounts of letters", R"({"delivery_fee":"x","paid_amount":"nan","total":"inf"})",
         [](const Order& o) { return o.deliveryFee == 0 && o.paidAmount == 0 && !o.total; }},
        {"amounts as text with spaces", R"({"discount":" 1e2 ","company_share":"-3.5"})",
         [](const Order& o) { return o.discount == 100 && o.companyShare == -3.5; }},
        {"courier id as text", R"({"courier_id":"12"})",
         [](const Order& o) { return o.courierId == 12; }},
        {"courier id real", R"({"courier_id":12.0})", [](const Order& o) { return !o.courierId; }},
        {"reviewed as text", R"({"reviewed":"true"})", [](const Order& o) { return !o.reviewed; }},
        {"reviewed", R"({"reviewed":true})", [](const Order& o) { return o.reviewed; }},
        {"address a text", R"({"address":"Nasr City"})",
         [](const Order& o) { return !o.address && o.addressText().isEmpty(); }},
        {"contract a list", R"({"contract":[]})", [](const Order& o) { return !o.contract; }},
        {"patient a text", R"({"patient":"x","provider":5})",
         [](const Order& o) { return !o.patient && !o.provider; }},
        {"lists of another type", R"({"items":"x","attachments":{},"results":3})",
         [](const Order& o) { return o.items.isEmpty() && o.attachments.isEmpty(); }},
        {"unknown type", R"({"type":"Lab"})",
         [](const Order& o) { return o.type == FacilityType::pharmacy; }},
        {"null keys are missing", R"({"status":null,"notes":null,"prescription":null})",
         [](const Order& o) {
             // A null acts as if the key were not there, even for keys such as status and
             // prescription that are strict about other types.
             return o.status == OrderStatus::pending && !o.notes && !o.prescription;
         }},
    };
    // The checks index items[0] without a guard, so a case that uses it must send at least one
    // item.
    for (const Case& c : cases)
        EXPECT_TRUE(c.check(orderWith(c.json))) << c.name;
}

// Every date that can be read is held in local time, whatever offset it was sent with.
TEST(OrderRecordTest, DatesReadAsInstantsInLocalTime) {
    struct Case {
        const char* value;
        std::optional<QDateTime> expected;
    };
    // An offset is applied, so 22:30 at +02:00 is 20:30 UTC, and digits past the milliseconds are
    // cut: .123456 becomes 123 ms. A text without a zone is taken as local time, and a bare date
    // as local midnight. A day that does not exist, such as 30 February, gives none.
    const std::vector<Case> cases = {
        {"2024-01-31T22:30:00Z", utc(2024, 1, 31, 22, 30)},
        {"2024-01-31T22:30:00+02:00", utc(2024, 1, 31, 20, 30)},
        {"2024-01-31T22:30:00.123456Z",
         QDateTime(QDate(2024, 1, 31), QTime(22, 30, 0, 123), Qt::UTC)},
        {"2024-01-31 22:30:00", QDateTime(QDate(2024, 1, 31), QTime(22, 30))},
        {"2024-01-31", QDateTime(QDate(2024, 1, 31), QTime(0, 0))},
        {"31/01/2024", std::nullopt},
        {"2024-02-30", std::nullopt},
    };
    for (const Case& c : cases) {
        Json obj = parsed(R"({"id":1})");
        obj["respond_by"] = c.value;
        const Order o = Order::fromJson(obj);
        EXPECT_EQ(o.respondBy, c.expected) << c.value;
        if (o.respondBy) {
            // Needed besides the comparison above, because QDateTime equality compares instants: a
            // value left in UTC would pass it too.
            EXPECT_EQ(o.respondBy->timeSpec(), Qt::LocalTime) << c.value;
        }
    }

    // No date reads as none, so that two reads of the same answer are equal records (a reload
    // would otherwise count every such order as changed).
    for (const char* undated : {R"({"created_at":"yesterday"})", R"({"created_at":null})", "{}"}) {
        EXPECT_EQ(orderWith(undated).createdAt, std::nullopt) << undated;
        EXPECT_EQ(orderWith(undated), orderWith(undated)) << undated;
    }
    EXPECT_EQ(orderWith(R"({"created_at":"2024-01-31T22:30:00Z"})").createdAt,
              utc(2024, 1, 31, 22, 30));
}

// A date-time is kept as sent and read after the rest of its order: it reads as its value read
// alone, whatever its length and form.
TEST(OrderRecordTest, DatesKeptUntilReadAreTheirValuesReadAlone) {
    // The extra digits appended below make texts of 40 and 41 characters, so the lengths step
    // across 39 one by one.
    const std::string fraction = "2024-01-31T22:30:00.1234567891234+02:00"; // 39 characters
    // Covers padding with ordinary and non-breaking spaces, a text of 310 characters, an empty
    // text, and values that are not texts. The index of the long one is used at the end of the
    // test, so a new row belongs after it.
    const std::vector<Json> values = {
        Json(fraction),
        Json(fraction + "0"),
        Json(fraction + "00"),
        Json("  2024-01-31 22:30:00  "),
        Json("\u00A02024-01-31T22:30:00Z\u00A0"),
        Json(std::string(300, ' ') + "2024-01-31"),
        Json(""),
        Json(20240131),
        Json(nullptr),
        parsed(R"({"at":"2024-01-31"})"),
        parsed(R"(["2024-01-31"])"),
    };
    for (const Json& value : values) {
        Json obj = parsed(R"({"id":1})");
        // The same value goes into all four date keys, so a mix-up between them cannot be seen
        // here; what is tested is that each gives the same result as reading alone.
        for (const char* key : {"created_at", "scheduled_for", "respond_by", "quote_expires_at"})
            obj[key] = value;
        const Order o = Order::fromJson(obj);
        // The expected result comes from lenientDate and not from a table, so this test fixes
        // agreement between the two paths, not which texts are dates.
        const std::optional<QDateTime> alone = lenientDate(value);
        EXPECT_EQ(o.createdAt, alone) << value.dump();
        EXPECT_EQ(o.scheduledFor, alone) << value.dump();
        EXPECT_EQ(o.respondBy, alone) << value.dump();
        EXPECT_EQ(o.quoteExpiresAt, alone) << value.dump();
    }
    // Texts kept in place and texts past their room both hold dates.
    EXPECT_TRUE(lenientDate(Json(fraction)));
    // Without this check and the one above, the loop would also pass if both paths read every long
    // text as none.
    EXPECT_TRUE(lenientDate(values[5]));
}

// The short text joins street, building, area and city. The full one adds floor and apartment and
// puts a label before building, floor and apartment. Missing, null and empty parts are left out
// along with their separator.
TEST(OrderRecordTest, AddressTexts) {
    struct Case {
        const char* name;
        const char* address;
        QString text;
        QString full;
        std::optional<QString> landmark;
    };
    // In the second case the number 5 is read as text and the empty area is dropped, giving the
    // street and 5 in the short form and the street and a labelled 5 in the full one. With only a
    // floor the short text is empty while the full one still shows it. An empty landmark counts as
    // none.
    const std::vector<Case> cases = {
        {"no address", "null", {}, {}, std::nullopt},
        {"street, numeric building, empty area", R"({"street":"X","building":5,"area":""})",
         QStringLiteral(u"X، 5"), QStringLiteral(u"X، عمارة 5"), std::nullopt},
        {"every part",
         R"({"street":"شارع النصر","building":"12","floor":3,"apartment":"7","area":"مدينة نصر","city":"القاهرة","landmark":"أمام البنك"})",
         QStringLiteral(u"شارع النصر، 12، مدينة نصر، القاهرة"),
         QStringLiteral(u"شارع النصر، عمارة 12، دور 3، شقة 7، مدينة نصر، القاهرة"),
         QStringLiteral(u"أمام البنك")},
        {"only floor and a null city",
         R"({"floor":2,"city":null,"landmark":""})",
         {},
         QStringLiteral(u"دور 2"),
         std::nullopt},
        {"empty object", R"({})", {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Json obj = parsed(R"({"id":1})");
        // Replaces the whole address value, so the first case sends an explicit null, which reads
        // as no address.
        obj["address"] = parsed(c.address);
        const Order o = Order::fromJson(obj);
        EXPECT_EQ(o.addressText(), c.text) << c.name;
        EXPECT_EQ(o.fullAddress(), c.full) << c.name;
        EXPECT_EQ(o.landmark(), c.landmark) << c.name;
    }
}

// One order with every nested record, chosen so that optional keys are left out at different
// places and the fallbacks show.
TEST(OrderRecordTest, NestedRecords) {
    const Order o = orderWith(R"({
        "type": "lab",
        "provider": {"id": 9, "name": "معمل"},
        "patient": {"id": 4, "name": "منى", "age": "12"},
        "attachments": [{"id": 1, "kind": "insurance", "mime": "image/png"},
                        {"id": 2, "url": "https://x/2"},
                        {"id": 3, "kind": "insurance"}],
        "results": [{"id": 5, "title": "CBC", "record_date": "2024-02-01",
                     "files": [{"id": 6}, {"id": 7, "kind": "file", "url": "u"}]}],
        "contract": {"status": "pending", "company": "X"},
        "handover": {"files": [{"id": 6}], "kind": null}
    })");
    ASSERT_TRUE(o.provider);
    EXPECT_EQ(o.provider->id, 9);
    EXPECT_EQ(o.provider->type, FacilityType::lab) << "the order's type fills in";
    ASSERT_TRUE(o.patient);
    EXPECT_EQ(o.patient->id, 4);
    EXPECT_EQ(o.patient->age, 12);

    ASSERT_EQ(o.attachments.size(), 3);
    // The default kind depends on the place: "file" for an attachment of the order, "result" for a
    // file inside a result.
    EXPECT_EQ(o.attachments[1].kind, QStringLiteral("file"));
    EXPECT_EQ(o.attachments[1].mime, std::nullopt);
    // Filters the attachments by kind and keeps their order, so ids 1 and 3 remain. The third has
    // no mime and is still a card.
    const QList<OrderAttachment> cards = o.insuranceCards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].id, 1);
    EXPECT_EQ(cards[1].id, 3);

    ASSERT_EQ(o.results.size(), 1);
    const OrderResult& r = o.results[0];
    // The record date of a result stays the text that was sent; it is not turned into a date.
    EXPECT_EQ(r.recordDate, QStringLiteral("2024-02-01"));
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_EQ(r.files[0].kind, QStringLiteral("result"));
    EXPECT_EQ(r.files[0].url, QString());
    EXPECT_EQ(r.files[1].kind, QStringLiteral("file"));
    EXPECT_EQ(r.files[1].url, QStringLiteral("u"));
    EXPECT_EQ(o.raw(), parsed(R"({"handover":{"files":[{"id":6}],"kind":null}})"))
        << "the keys that no field holds, as sent, and only those";

    EXPECT_EQ(o.contractStatus(), ContractStatus::pending);
    // A contract status that is not a text gives none, unlike an unknown text, which gives other.
    EXPECT_EQ(orderWith(R"({"contract":{"status":3}})").contractStatus(), std::nullopt);
    EXPECT_EQ(orderWith(R"({})").contractStatus(), std::nullopt);

    const Order own = orderWith(R"({"type":"lab","provider":{"id":9,"type":"radiology"}})");
    ASSERT_TRUE(own.provider);
    EXPECT_EQ(own.provider->type, FacilityType::radiology) << "the provider's own type wins";
}

// The first row relies on the defaults: no status means pending and no fulfilment means delivery,
// so an empty order has a delivery fee. The unknown "walk_in" is not replaced by that default and
// has none.
TEST(OrderRecordTest, StatusAndTypeGetters) {
    struct Case {
        const char* json;
        bool quoted, final, lab, fee;
    };
    const std::vector<Case> cases = {
        {R"({})", false, false, false, true},
        {R"({"status":"quoted","fulfilment":"home_visit","type":"lab"})", true, false, true, true},
        {R"({"status":"completed","fulfilment":"pickup","type":"radiology"})", false, true, true,
         false},
        {R"({"status":"rejected","type":"clinic"})", false, true, false, true},
        {R"({"status":"expired"})", false, true, false, true},
        {R"({"status":"cancelled"})", false, true, false, true},
        {R"({"status":"dispatched","fulfilment":"walk_in"})", false, false, false, false},
    };
    for (const Case& c : cases) {
        const Order o = orderWith(c.json);
        EXPECT_EQ(o.isQuoted(), c.quoted) << c.json;
        EXPECT_EQ(o.isFinal(), c.final) << c.json;
        EXPECT_EQ(o.isLab(), c.lab) << c.json;
        EXPECT_EQ(o.hasDeliveryFee(), c.fee) << c.json;
    }
}

// These getters read keys that have no field of their own, straight from the raw record. Dates are
// lenient, so "soon" gives none, and a null text gives none as well.
TEST(OrderRecordTest, RawRecordGetters) {
    const Order o = orderWith(R"({
        "ready_at": "2024-03-01T10:00:00Z", "handed_over_at": "soon",
        "result_notified_at": "2024-03-02", "handed_to": "الأب", "result_delivery": "whatsapp",
        "registered_by": "سارة", "updated_by": null
    })");
    EXPECT_EQ(o.readyAt(), utc(2024, 3, 1, 10, 0));
    EXPECT_EQ(o.handedOverAt(), std::nullopt);
    EXPECT_EQ(o.resultNotifiedAt(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    EXPECT_EQ(o.handedTo(), QStringLiteral(u"الأب"));
    EXPECT_EQ(o.resultDelivery(), QStringLiteral("whatsapp"));
    EXPECT_EQ(o.registeredBy(), QStringLiteral(u"سارة"));
    EXPECT_EQ(o.updatedBy(), std::nullopt);

    // Building this order succeeds although four texts have the wrong type. The error comes only
    // when a getter is called, so a caller must be ready for RecordError there too.
    const Order odd =
        orderWith(R"({"updated_by":1,"registered_by":[],"handed_to":{},"result_delivery":true})");
    EXPECT_THROW(odd.updatedBy(), RecordError);
    EXPECT_THROW(odd.registeredBy(), RecordError);
    EXPECT_THROW(odd.handedTo(), RecordError);
    EXPECT_THROW(odd.resultDelivery(), RecordError);
}

// A page takes its items through the reader passed in and its paging from either a meta object or
// the body itself.
TEST(PagedTest, ReadsItemsAndPaging) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<qint64> ids;
        std::optional<qint64> current, last;
        // True also when the page numbers cannot be read: in the last case 1.0 is no whole number,
        // so the current page is none, yet meta is present.
        bool hasMeta;
    };
    const std::vector<Case> cases = {
        {"meta object",
         R"({"data":[{"id":3},{"id":1}],"meta":{"current_page":1,"last_page":"4"}})",
         {3, 1},
         1,
         4,
         true},
        {"paging keys in the body",
         R"({"current_page":"2","data":[{"id":5}],"last_page":2})",
         {5},
         2,
         2,
         true},
        {"no paging", R"({"data":[]})", {}, std::nullopt, std::nullopt, false},
        {"lenient page numbers",
         R"({"data":[],"meta":{"current_page":1.0}})",
         {},
         std::nullopt,
         std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        const auto page = Paged<Order>::fromJson(parsed(c.body), Order::fromJson);
        // The ids are compared as a list, which also checks that the order of the rows is kept, 3
        // before 1.
        std::vector<qint64> ids;
        for (const Order& o : page.items)
            ids.push_back(o.id);
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(page.currentPage, c.current) << c.name;
        EXPECT_EQ(page.lastPage, c.last) << c.name;
        EXPECT_EQ(page.meta.has_value(), c.hasMeta) << c.name;
        if (page.meta) {
            // Matters when the paging keys sit in the body beside the rows: the rows must not be
            // carried along a second time inside meta.
            EXPECT_FALSE(page.meta->contains("data")) << c.name;
        }
    }
}

// No page is ever read in part. A row that is not an object, or one that the item reader refuses,
// fails the whole page, and a meta that is a list fails it too.
TEST(PagedTest, DataMustBeAListOfGoodObjects) {
    const std::vector<const char*> bodies = {
        R"({})",
        R"({"data":null})",
        R"({"data":{"id":1}})",
        R"({"data":""})",
        R"({"data":[{"id":1},7]})",
        R"({"data":[{"id":1},{"id":"2"}]})", // one bad order fails the page
        R"({"data":[],"meta":[1]})",
    };
    for (const char* body : bodies)
        EXPECT_THROW(Paged<Order>::fromJson(parsed(body), Order::fromJson), RecordError) << body;
}

// Counts are lenient like other whole numbers: "2" gives 2, while "x" and 4.0 give 0. Amounts take
// decimals, so "150.5" gives 150.5.
TEST(ProviderDashboardTest, CountsAndAmounts) {
    const auto empty = ProviderDashboard::fromJson(Json::object());
    EXPECT_EQ(empty, ProviderDashboard{});
    // The only count here that can be absent, so no appointments key stays distinct from zero
    // appointments.
    EXPECT_EQ(empty.appointmentsToday, std::nullopt);
    EXPECT_EQ(empty.ordersPending, 0);

    const auto d = ProviderDashboard::fromJson(parsed(
        R"({"appointments_today":"2","orders_pending":3,"orders_in_progress":"x",
            "orders_completed_today":4.0,"revenue_today":"150.5","commission_unsettled":12})"));
    EXPECT_EQ(d.appointmentsToday, 2);
    EXPECT_EQ(d.ordersPending, 3);
    EXPECT_EQ(d.ordersInProgress, 0);
    EXPECT_EQ(d.ordersCompletedToday, 0);
    EXPECT_EQ(d.revenueToday, 150.5);
    EXPECT_EQ(d.commissionUnsettled, 12);
}

// Only the id is required. The texts are strict when present, while numbers and flags fall back to
// their defaults.
TEST(ProviderProfileTest, DefaultsNameAndStrictTexts) {
    const auto p = ProviderProfile::fromJson(parsed(R"({"id":3})"));
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.type, FacilityType::pharmacy);
    EXPECT_EQ(p.name, QString());
    EXPECT_EQ(p.status, FacilityStatus::pending);
    EXPECT_EQ(p.responseMinutes, 10);
    EXPECT_EQ(p.supplyAlertDays, 30);
    EXPECT_FALSE(p.delivers);
    EXPECT_FALSE(p.is24h);
    EXPECT_EQ(p.deliveryFee, 0);
    EXPECT_EQ(p.minOrder, 0);
    // Has three states: unset, on and off. A missing key must not read as off.
    EXPECT_EQ(p.autoConfirmBookings, std::nullopt);
    EXPECT_EQ(p.nameEn, std::nullopt);

    struct Name {
        const char* json;
        QString name;
    };
    // The Arabic name wins over the plain one when both are sent, and a null name_ar counts as
    // missing, so the plain name is used.
    const std::vector<Name> names = {
        {R"({"id":1,"name":"Lab"})", QStringLiteral("Lab")},
        {R"({"id":1,"name_ar":"معمل","name":"Lab"})", QStringLiteral(u"معمل")},
        {R"({"id":1,"name_ar":null,"name":"Lab"})", QStringLiteral("Lab")},
    };
    for (const Name& n : names)
        EXPECT_EQ(ProviderProfile::fromJson(parsed(n.json)).name, n.name) << n.json;

    // "15" and "20" read as numbers, and 2.5 days is no whole number and gives the default 30. The
    // text "yes" leaves is_24h false here, whereas the same value in the provider of an order
    // fails the reading.
    const auto terms = ProviderProfile::fromJson(parsed(
        R"({"id":1,"type":"lab","response_minutes":"15","delivers":true,"delivery_fee":"20",
            "is_24h":"yes","auto_confirm_bookings":false,"supply_alert_days":2.5})"));
    EXPECT_EQ(terms.type, FacilityType::lab);
    EXPECT_EQ(terms.responseMinutes, 15);
    EXPECT_TRUE(terms.delivers);
    EXPECT_EQ(terms.deliveryFee, 20);
    EXPECT_FALSE(terms.is24h);
    // Compared by value, since a plain truth test on the optional would ask only whether it is
    // set.
    EXPECT_EQ(terms.autoConfirmBookings, false);
    EXPECT_EQ(terms.supplyAlertDays, 30);

    // Besides a missing or textual id, each of these holds one text key with another type, which
    // is enough to refuse the profile.
    for (const char* bad : {R"({})", R"({"id":"1"})", R"({"id":1,"name_ar":5})",
                            R"({"id":1,"phone":123})", R"({"id":1,"rejection_reason":[]})"})
        EXPECT_THROW(ProviderProfile::fromJson(parsed(bad)), RecordError) << bad;
}
