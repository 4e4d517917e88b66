/*
 * Builds made-up laboratory orders as JSON, one per index i. newOrder() assembles the parts every
 * order has and, when shape.full is set, calls the detail helpers for longer items, results and
 * the remaining keys. Variety comes from remainders of i rather than from random numbers, and
 * nothing is kept between calls, so the same i, now and shape give the same order. Pass one now
 * for a whole batch, since the times are offsets from it.
 */
#pragma once

// Orders as the inbox receives them, for the benchmarks of the signed-in application and for
// those that link only core (the order reader's).

#include "bench/bench_support.h"
#include "core/src/json/json.h"

#include <QtCore/QDateTime>

#include <string>

namespace bench {

using zuvo::Json;

// What an order carries beyond its number.
struct OrderShape {
    // Full orders multiply the id by 1000 for result files, so firstId + i has to stay below about
    // 2.1 million to fit an int. Batches meant to coexist need ranges that don't overlap.
    int firstId = 70'000; // the id is firstId + i
    const char* status = "pending";
    // Every key the order's reader reads (substitutes, provider, results, the patient's health,
    // the contract and the rest), not only those the inbox's tile shows.
    bool full = false;
};

// The size grows with the id, so attachments differ in it: id 700,000 gives 884,320.
inline Json orderAttachment(int id, const char* kind, const char* mime) {
    return Json{{"id", id},
                {"kind", kind},
                {"mime", mime},
                {"url", "https://files.example/attachments/" + std::to_string(id)},
                {"name", "scan-" + std::to_string(id) + ".jpg"},
                {"size", 184'320 + id}};
}

namespace detail {

// Item ids are id * 10 + k with k at most 5, so neighbouring orders never share one: order 70,001
// has 700010 up to 700015 at most.
inline Json orderItems(int i, int id, bool full) {
    const char* lean[] = {"صورة دم كاملة CBC", "سكر صائم", "وظائف كبد", "وظائف كلى", "TSH"};
    const char* all[] = {"صورة دم كاملة CBC", "سكر صائم",    "وظائف كبد",
                         "وظائف كلى",         "دهون ثلاثية", "TSH"};
    // The arrays differ in length, and the pointer drops that length; the loop bound below has to
    // respect it.
    const char** tests = full ? all : lean;
    Json items = Json::array();
    // Gives 3 to 5 items from the lean list of five names, or 3 to 6 from the full list of six.
    // Raising either remainder without adding names would read past the array.
    for (int k = 0; k < 3 + i % (full ? 4 : 3); ++k) {
        // Quantities and prices come both as text and as numbers, so a reader meets both forms. In
        // a full order the fifth item (k = 4) is unavailable, which happens when i % 4 is 2 or 3.
        Json item{{"id", id * 10 + k},
                  {"name", tests[k]},
                  {"quantity", full && k == 0 ? Json("2") : Json(1)},
                  {"unit_price", k % 2 ? Json("120.50") : Json(85)},
                  {"available", !full || k != 4},
                  {"line_total", 85.0 * (k + 1)}};
        if (full) {
            item["unit"] = "تحليل";
            item["is_substitute"] = false;
            item["removed_by_patient"] = false;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Yields 0 to 2 results; when i is a multiple of 3 the array is empty but still present. The 500
// keeps image ids apart from PDF ids: order 70,001 has files 70001000 and 70001500.
inline Json orderResults(int i, int id) {
    Json results = Json::array();
    for (int k = 0; k < i % 3; ++k)
        results.push_back(
            {{"id", id * 100 + k},
             {"title", "نتيجة التحاليل"},
             {"record_date", "2024-05-12"},
             {"files",
              Json::array({{{"id", id * 1000 + k}, {"mime", "application/pdf"}},
                           orderAttachment(id * 1000 + k + 500, "result", "image/png")})}});
    return results;
}

// The id and name match the membership in labOwner(), so the order belongs to the signed-in
// laboratory.
inline Json orderProvider() {
    return {{"id", 12},
            {"name", "معمل الشفاء"},
            {"logo_url", "https://files.example/logo/12.png"},
            {"phone", "0223456789"},
            {"city", "القاهرة"},
            {"area", "مدينة نصر"},
            {"address", "٥ شارع عباس العقاد"},
            {"is_24h", false},
            {"delivers", true},
            {"delivery_fee", "30"},
            {"rating", 4.7},
            {"ratings_count", 312},
            {"payment_methods", Json::array({"cash", "card", "wallet"})}};
}

// The keys only the full order has, beyond its lists and its patient's health.
inline void addFullKeys(Json& order, int i, const QDateTime& now) {
    order["substitutes"] = "ask";
    order["provider_note"] = nullptr;
    order["quote_expires_at"] = nullptr;
    order["provider"] = orderProvider();
    order["pending_amount"] = 0;
    // Both branches are wrapped as Json because a conditional needs one common type. Order 0 and
    // every seventh after it carry a prescription.
    order["prescription"] =
        i % 7 ? Json(nullptr) : Json{{"doctor", "د. سامي"}, {"issued_at", "2024-05-10"}};
    order["courier_id"] = i % 3 ? Json(nullptr) : Json(77);
    order["source"] = i % 9 ? "app" : "desk";
    order["discount"] = 0;
    order["referred_by"] = nullptr;
    order["company_share"] = "45.5";
    order["contract"] = {{"id", 4}, {"status", "pending"}, {"company", "شركة التأمين"}};
    // Together with company_share this makes up the order's total: 440 + 45.5 = 485.5.
    order["patient_pays"] = 440;
    order["reviewed"] = false;
    order["ready_at"] = stamp(now.addSecs(86'400));
    order["result_delivery"] = "whatsapp";
    order["registered_by"] = "سارة";
}

} // namespace detail

// A new order as the inbox receives it: tests, request lines, attachments, patient, address and
// a running reply deadline; with shape.full, every key the order's reader reads.
inline Json newOrder(int i, const QDateTime& now, const OrderShape& shape = {}) {
    const int id = shape.firstId + i;
    const bool full = shape.full;
    Json requested = Json::array();
    const char* requestedTests[] = {"صورة دم كاملة CBC", "سكر صائم", "وظائف كبد", "وظائف كلى"};
    // Runs 2 to 4 times, within the four names above.
    for (int k = 0; k < 2 + i % 3; ++k)
        requested.push_back({{"name", requestedTests[k]}, {"quantity", 1}});
    Json address{{"street", "شارع مصطفى النحاس"}, {"building", 12 + i % 40},
                 {"area", "مدينة نصر"},           {"city", "القاهرة"},
                 {"lat", 30.0561 + i * 1e-5},     {"lng", 31.3301}};
    Json patient{{"id", 9000 + i},
                 {"name", "منى أحمد"},
                 {"gender", "female"},
                 {"birth_date", "1990-04-01"},
                 {"allergies", Json::array({"بنسلين"})}};
    Json attachments =
        full ? Json::array({orderAttachment(id * 10, "file", "image/jpeg"),
                            orderAttachment(id * 10 + 1, "insurance", "image/jpeg")})
             : Json::array({{{"id", id * 10}, {"kind", "file"}, {"mime", "image/jpeg"}}});
    // These keys have to be added before order is built, because address and patient are moved
    // into it and must not be used afterwards.
    if (full) {
        address["floor"] = "3";
        address["apartment"] = 7;
        address["landmark"] = "بجوار البنك الأهلي";
        patient["relation"] = i % 4 ? "self" : "child";
        patient["age"] = 34;
        patient["blood_type"] = "A+";
        patient["chronic_conditions"] = Json::array();
        patient["current_medications"] = Json::array({"ميتفورمين"});
        patient["emergency_phone"] = "01122334455";
    }
    // A higher i means an older order: i = 10 was created ten minutes before now and updated five
    // minutes before. The total is items_total plus delivery_fee, 455.50 + 30. In a full order the
    // reply deadline is 600 - i seconds away, so it lies ahead of now only while i is below 600; a
    // lean order has a whole day.
    Json order{
        {"id", id},
        {"code", "LAB-" + std::to_string(id)},
        {"type", "lab"},
        {"status", shape.status},
        {"fulfilment", i % 2 ? "home_visit" : "pickup"},
        {"created_at", stamp(now.addSecs(-60 * i))},
        {"updated_at", stamp(now.addSecs(-30 * i))},
        {"notes", "المريض صائم منذ ١٢ ساعة"},
        {"address", std::move(address)},
        {"contact_phone", "01012345678"},
        {"scheduled_for", stamp(now.addSecs(3600 * (i % 48)))},
        {"items_total", "455.50"},
        {"delivery_fee", 30},
        {"total", 485.5},
        {"respond_by", stamp(now.addSecs(full ? 600 - i : 86'400))},
        {"items", detail::orderItems(i, id, full)},
        {"request_items", std::move(requested)},
        {"attachments", std::move(attachments)},
        {"patient", std::move(patient)},
        {"paid_amount", "0"},
    };
    // A lean order lacks these keys altogether, rather than holding them as null or empty.
    if (full) {
        order["results"] = detail::orderResults(i, id);
        detail::addFullKeys(order, i, now);
    }
    return order;
}

} // namespace bench
