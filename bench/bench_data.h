#pragma once

// Large answers of the stand-in server, as the web API sends them, for the benchmarks and the
// sweep: the laboratory's catalogues, results, quality control, companies, chat and the office
// lists. Orders are in bench_orders.h (newOrder) and bench_app.h (orderPage).

#include "bench/bench_support.h"
#include "core/src/json/json.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QDateTime>

#include <string>

namespace bench {

using zuvo::Json;
using zuvo::test::Answer;

// Puts the row's number after a shared text, so that rows built from one name still differ: "TSH"
// and 4 give "TSH 4".
inline std::string numbered(const char* text, int i) {
    return std::string(text) + " " + std::to_string(i);
}

// Test names, Arabic and Latin, as a laboratory names them.
inline const char* testName(int i) {
    // The order matters: labTests keeps a table of units in the same order, so an entry moved or
    // added here needs the same change there.
    static const char* names[] = {"صورة دم كاملة", "سكر صائم", "وظائف كبد", "Vitamin D",
                                  "TSH",           "Ferritin", "مزرعة بول", "دهون ثلاثية"};
    // Names repeat after eight, so 1 and 9 share one; i must not be negative, or the index would
    // fall before the table.
    return names[i % 8];
}

// The desk's catalogue: tests (every fiftieth unpriced), panels and ten companies with a grade.
inline Answer deskCatalog(int tests, int panels) {
    // An unpriced test keeps its price key with null in it, whereas labTests leaves the key out.
    // Test 49 costs 99, test 50 has null, and test 301 costs 51 again.
    Json rows = Json::array();
    for (int i = 1; i <= tests; ++i)
        rows.push_back({{"id", i},
                        {"name", numbered(testName(i), i)},
                        {"code", "T" + std::to_string(i)},
                        {"aliases", Json::array({"test " + std::to_string(i)})},
                        {"price", i % 50 ? Json(50 + i % 300) : Json()}});
    // Panel prices are sent as strings ("301" for the first) and test prices as numbers, so a
    // reader of this answer meets both forms.
    Json bundles = Json::array();
    for (int i = 1; i <= panels; ++i)
        bundles.push_back({{"id", i},
                           {"name", numbered("باقة", i)},
                           {"code", "P" + std::to_string(i)},
                           {"price", std::to_string(300 + i)}});
    // Grade A covers 90 percent where its company covers 80, so a reader that ignores the grade
    // gets a different figure.
    Json companies = Json::array();
    for (int i = 1; i <= 10; ++i)
        companies.push_back({{"id", i},
                             {"name", numbered("شركة", i)},
                             {"discount_percent", 10},
                             {"cover_percent", 80},
                             {"grades", Json::array({{{"name", "A"}, {"cover_percent", 90}}})}});
    // The three lists stand at the top level under their own names, not under "data" as in the
    // other answers here.
    return Answer::json(Json{{"tests", rows}, {"panels", bundles}, {"companies", companies}});
}

// The test catalogue (ranges by sex and for children, discounts, critical limits, unavailable
// tests); version changes the price of every test whose id ends in 7, as a save would.
inline Answer labTests(int n, int version = 0) {
    // Runs parallel to the names in testName, both indexed by i % 8: TSH at 4 gets mIU/L. The
    // empty entry belongs to the culture, which has no unit.
    const char* units[] = {"g/dL", "mg/dL", "U/L", "ng/mL", "mIU/L", "ng/mL", "", "mg/dL"};
    Json tests = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json t{{"id", i}, {"name", numbered(testName(i), i)}};
        // Looks at the first character, so for the empty unit the key is left out instead of being
        // sent as an empty string.
        if (*units[i % 8])
            t["unit"] = units[i % 8];
        if (i % 3 == 0) {
            // Three ids per test, in steps of ten, never collide: test 3 has 31, 32 and 33, test 6
            // has 61, 62 and 63. The children's range is bounded by age and names no sex.
            t["ranges"] = Json::array(
                {Json{{"id", i * 10 + 1}, {"sex", "male"}, {"low", 13}, {"high", 17}},
                 Json{{"id", i * 10 + 2}, {"sex", "female"}, {"low", 12}, {"high", 15.5}},
                 Json{{"id", i * 10 + 3}, {"age_max", 12}, {"low", 11}, {"high", 14}}});
        } else {
            // A test has either the list of ranges or this single pair, never both.
            t["ref_low"] = 70;
            t["ref_high"] = 110;
        }
        // Independent of the kind of range above: test 4 has critical limits beside a single pair,
        // test 12 beside a list of ranges.
        if (i % 4 == 0) {
            t["critical_low"] = 40;
            t["critical_high"] = 400;
        }
        // Every fortieth test has none of the three price keys.
        if (i % 40 != 0) {
            // Test 7 costs 57 at version 0 and 59 at version 2, while test 8 stays at 58. Two
            // answers of the same n therefore differ only in the price and final price of the
            // tests ending in 7.
            const int price = 50 + i % 300 + (i % 10 == 7 ? version : 0);
            t["price"] = price;
            t["discount_percent"] = i % 5 == 0 ? 10 : 0;
            // Both arms of the choice become double, so the final price is a floating-point number
            // even without a discount: 57.0 for test 7, and about 49.5 for test 5, which costs 55
            // less ten percent.
            t["final_price"] = i % 5 == 0 ? price * 0.9 : price;
        }
        t["code"] = "T" + std::to_string(i);
        // One plain string here, where deskCatalog sends an array of aliases.
        t["aliases"] = "test " + std::to_string(i);
        // The other tests do not carry the key at all, so its absence has to be read as available.
        if (i % 17 == 0)
            t["is_available"] = false;
        tests.push_back(std::move(t));
    }
    return Answer::json(Json{{"data", tests}});
}

// An order's result values across tests: flags of every kind, earlier values, critical notes
// and a few cultures.
inline Answer resultValues(int n, int tests, bool approved) {
    // Picked by position and not worked out from the value: row 5 is critical although its 15.5
    // lies between the limits 10 and 99.
    const char* flags[] = {"normal", "normal", "high", "low", "normal", "critical", "review"};
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) {
        // tests must not be zero. When it is less than n the test number repeats, and the analyte
        // number in the name keeps the rows apart: with 10 tests, rows 3 and 13 are both of test
        // 3.
        const int test = i % tests;
        Json row = {{"id", i},
                    {"test", "تحليل " + std::to_string(test) + " / Analyte " + std::to_string(i)},
                    {"value", std::to_string(10 + i % 90) + "." + std::to_string(i % 10)},
                    {"unit", "mg/dL"},
                    {"flag", flags[i % 7]},
                    {"status", approved ? "approved" : "draft"},
                    {"ref_low", 10},
                    {"ref_high", 99}};
        // The earlier value, its date and the change are each taken from i alone, so the
        // percentage does not follow from the two values. Row 12 has 22.2 now, 21 before, on
        // 2026-11-04, and a change of 12. The day stays within 1 to 9, which the fixed zero before
        // it relies on.
        if (i % 3 == 0) {
            row["previous"] = std::to_string(9 + i % 80);
            row["previous_on"] = "2026-11-0" + std::to_string(1 + i % 9);
            row["delta_percent"] = i % 40;
        }
        // 5 is the place of "critical" in flags, so the note falls on exactly the critical rows;
        // reordering flags would part the two.
        if (i % 7 == 5)
            row["critical_note"] = "اتصال بالطبيب المعالج";
        // A culture lists one antibiotic of each result, S and R.
        if (i % 50 == 0)
            row["details"] = {{"antibiotics",
                               {{{"name", "Amoxicillin"}, {"result", "S"}},
                                {{"name", "Ciprofloxacin"}, {"result", "R"}}}}};
        rows.push_back(std::move(row));
    }
    return Answer::json(Json{{"data", rows}});
}

// An order's samples, one in each step.
inline Answer samples() {
    Json rows = Json::array();
    // The loop counts from 1 for the ids, hence the i - 1 when it picks a status.
    const char* statuses[] = {"collected", "processing", "done"};
    for (int i = 1; i <= 3; ++i)
        rows.push_back(
            {{"id", i}, {"code", "S-00" + std::to_string(i)}, {"status", statuses[i - 1]}});
    return Answer::json(Json{{"data", rows}});
}

// count messages of conversation, newest first from the id newest; every twentieth with an
// image not fetched yet. first is how many newer messages the conversation has (an older page's
// place in it), which dates them and picks their bodies.
inline Answer messages(qint64 conversation, qint64 newest, int count, int first = 0) {
    // Short and long, Arabic and Latin bodies alternate, so neighbouring messages differ in length
    // and in writing direction.
    const char* bodies[] = {
        "صباح الخير، هل نتيجة تحليل السكر التراكمي جاهزة؟",
        "Good morning, the CBC report is attached.",
        "نعم، النتيجة جاهزة ويمكنك استلامها من الفرع أو تحميلها من التطبيق.",
        "شكرًا جزيلًا",
        "Please fast for 12 hours before the lipid profile test; water is fine.",
        "تمام، سأحضر غدًا الساعة التاسعة صباحًا إن شاء الله. هل أحتاج إلى إحضار الروشتة الأصلية "
        "أم تكفي صورة منها؟",
    };
    // Taken once per call, so the messages of one page lie exactly 90 seconds apart.
    const QDateTime now = QDateTime::currentDateTime();
    Json data = Json::array();
    for (int k = 0; k < count; ++k) {
        // The place counted from the conversation's newest message, while the id counts down from
        // newest. A caller asking for an older page must move both together: after 30 messages
        // from id 1000, the next page has newest 970 and first 30, and begins 45 minutes back.
        const int i = first + k;
        Json m{{"id", newest - k},
               {"conversation_id", conversation},
               {"sender_side", i % 3 ? "patient" : "provider"},
               {"body", bodies[i % 6]},
               {"attachments", Json::array()},
               {"created_at", stamp(now.addSecs(-90 * i))}};
        // The empty array set above is what this appends to, so every message has the key. The
        // image's id is the message's id plus 500,000, unique within the conversation: message 993
        // gets 500993.
        if (i % 20 == 7)
            m["attachments"].push_back(
                {{"id", 500'000 + newest - k}, {"mime", "image/jpeg"}, {"name", "scan.jpg"}});
        data.push_back(std::move(m));
    }
    return Answer::json(Json{{"data", data}});
}

// The facility's conversations, the most recent first, every third unread.
inline Answer conversations(int n) {
    const QDateTime now = QDateTime::currentDateTime();
    Json data = Json::array();
    // Conversation 1 is five minutes old and each next one five minutes older. A read conversation
    // was read at the very time of its last message; an unread one has null there.
    for (int i = 1; i <= n; ++i)
        data.push_back({{"id", i},
                        {"patient", {{"name", numbered("منى أحمد", i)}}},
                        {"last_message",
                         {{"body", "هل نتيجة تحليل السكر التراكمي جاهزة؟"},
                          {"sender_side", i % 2 ? "patient" : "provider"}}},
                        {"last_message_at", stamp(now.addSecs(-300 * i))},
                        {"provider_read_at", i % 3 ? Json(stamp(now.addSecs(-300 * i))) : Json()}});
    return Answer::json(Json{{"data", data}});
}

// Quality control: n runs over n / 2 tests at two levels, every fifteenth test out of control
// and every twentieth due.
inline Answer qcOverview(int n) {
    const char* statuses[] = {"in_control", "in_control", "warning", "in_control", "out"};
    Json runs = Json::array();
    Json out = Json::array();
    Json due = Json::array();
    for (int i = 0; i < n; ++i) {
        // Two consecutive runs share a test: runs 0 and 1 are the normal and high levels of test
        // 1. An odd n leaves the last test with its normal level only.
        const int test = 1 + i / 2;
        // Value, z and status cycle separately, so z is not computed from the value, mean and
        // deviation. The value goes from 5.0 to 5.6 and z from -2 to 2 in steps of a half.
        runs.push_back({{"test_id", test},
                        {"test", numbered(testName(test), test)},
                        {"level", i % 2 ? "high" : "normal"},
                        {"value", 5 + i % 7 * 0.1},
                        {"mean", 5},
                        {"sd", 0.2},
                        {"z", (i % 9 - 4) * 0.5},
                        {"status", statuses[i % 5]}});
        // Only the even run of each pair adds the test, so that it is listed once: test 15 comes
        // from run 28 and not again from 29. The list follows the test's number, not the status
        // "out" of its runs.
        if (i % 2 == 0 && test % 15 == 0)
            out.push_back(test);
        // Entries are objects with an id here, but bare ids in the list of tests out of control.
        // Test 60 is in both.
        if (i % 2 == 0 && test % 20 == 0)
            due.push_back({{"id", test}});
    }
    return Answer::json(Json{{"data", runs}, {"out_of_control_tests", out}, {"due_tests", due}});
}

// Every company has the same terms; the number in the name, the id and the balance tell them
// apart.
inline Answer labCompanies(int n) {
    Json data = Json::array();
    for (int i = 1; i <= n; ++i)
        data.push_back({{"id", i},
                        {"name", numbered("مصر للتأمين", i)},
                        {"discount_percent", 10},
                        {"cover_percent", 80},
                        {"balance", 500 + i}});
    return Answer::json(Json{{"data", data}});
}

// The counts wrap at different lengths, patients after 40 rows and orders after 60, while the
// total keeps growing by one per row.
inline Answer labReferrers(int n) {
    Json data = Json::array();
    for (int i = 1; i <= n; ++i)
        data.push_back({{"id", i},
                        {"name", numbered("د. أحمد سامي", i)},
                        {"patients", 3 + i % 40},
                        {"orders", 5 + i % 60},
                        {"total", 1200 + i}});
    return Answer::json(Json{{"data", data}});
}

// A company's statement: its totals, payments and the orders it shares in.
inline Answer companyStatement(int payments, int orders) {
    // The statement's totals are constants that agree with each other (120000 less 70500.5 is
    // 49499.5) but are not sums of these rows, so changing the counts leaves them as they are.
    // owed is a string, and the other two are numbers.
    Json paid = Json::array();
    for (int i = 1; i <= payments; ++i)
        paid.push_back({{"amount", 200 + i}, {"note", "شيك " + std::to_string(1000 + i)}});
    // The day is 1 to 9 and fits behind the fixed zero: order 8 is dated the 9th, order 9 the 1st
    // again.
    Json shared = Json::array();
    for (int i = 1; i <= orders; ++i)
        shared.push_back({{"code", "LB-" + std::to_string(70'000 + i)},
                          {"patient", numbered("منى أحمد", i)},
                          {"date", "2026-12-0" + std::to_string(1 + i % 9)},
                          {"member_no", "M-" + std::to_string(i)},
                          {"tests", Json::array({"CBC", testName(i)})},
                          {"share", 120 + i % 300}});
    return Answer::json(Json{{"data",
                              {{"name", "مصر للتأمين"},
                               {"owed", "120000"},
                               {"paid", 70'500.5},
                               {"balance", 49'499.5},
                               {"payments", paid},
                               {"orders", shared}}}});
}

// The worklist: orders waiting per test, about n in all, and a few of unknown test.
inline Answer worklist(int n) {
    const QDateTime now = QDateTime::currentDateTime();
    const char* statuses[] = {"accepted", "preparing", "sample_collected"};
    Json groups = Json::array();
    // Groups are filled in turn and the last takes what is left: n of 120 gives 50, 50 and 20
    // orders.
    const int perGroup = 50;
    int id = 70'000;
    for (int g = 0; g * perGroup < n; ++g) {
        Json orders = Json::array();
        // id runs on across the groups, so no order appears under two tests. The waiting time
        // starts again in each group, ten minutes more per order, up to 8 hours 10 minutes for the
        // fiftieth.
        for (int k = 0; k < perGroup && g * perGroup + k < n; ++k, ++id)
            orders.push_back({{"order_id", id},
                              {"patient", numbered("منى أحمد", id)},
                              {"code", "LB-" + std::to_string(id)},
                              {"status", statuses[k % 3]},
                              {"sample", "S-" + std::to_string(id)},
                              {"since", stamp(now.addSecs(-600 * k))}});
        groups.push_back({{"test", numbered(testName(g), g)},
                          {"sample_type", g % 2 ? "دم" : "بول"},
                          {"orders", orders}});
    }
    // Sent whatever n is, so even an n of zero answers with one order, which stands outside the
    // groups.
    Json unknown = Json::array({{{"order_id", 1}, {"patient", "هدى"}, {"status", "accepted"}}});
    return Answer::json(Json{{"data", groups}, {"unknown", unknown}});
}

// The shift that is open and n past shifts.
inline Answer openShift() {
    // The opening amount is a string and the expected one a number.
    return Answer::json(Json{{"data", {{"opening", "200"}, {"expected", 350.5}}}});
}

inline Answer pastShifts(int n) {
    Json data = Json::array();
    // Four shifts in five have the number 0 as difference; the fifth has a string. The minus sign
    // binds before the remainder, which keeps its sign: shift 5 gives "-5", shift 10 "-3" and
    // shift 35 "0".
    for (int i = 1; i <= n; ++i)
        data.push_back({{"name", i % 2 ? "منى" : "Sara"},
                        {"closed_at", "2025-03-05 21:05"},
                        {"difference", i % 5 ? Json(0) : Json(std::to_string(-i % 7))}});
    return Answer::json(Json{{"data", data}});
}

// n panels, each of a few tests of a catalogue of tests tests.
inline Answer labPanels(int n, int tests) {
    Json data = Json::array();
    // Adding 1 after the remainder keeps the ids within 1 to tests, which must not be zero. Of 100
    // tests, panel 20 takes 21, 41 and 61. The three may coincide: panel 50 takes 51 three times.
    for (int i = 1; i <= n; ++i)
        data.push_back({{"id", i},
                        {"name", numbered("باقة", i)},
                        {"price", 300 + i},
                        {"test_ids",
                         Json::array({1 + i % tests, 1 + (i * 7) % tests, 1 + (i * 13) % tests})}});
    return Answer::json(Json{{"data", data}});
}

// The member's own support tickets, half of them answered.
inline Answer supportTickets(int n) {
    const char* topics[] = {"technical", "billing", "orders", "other"};
    Json data = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json t{{"topic", topics[i % 4]},
               {"body", "لا تظهر نتيجة التحليل للمريض بعد الاعتماد، رقم الطلب " +
                            std::to_string(70'000 + i)}};
        // Odd tickets are the answered ones; the others have no reply key.
        if (i % 2)
            t["reply"] = "تم حل المشكلة، برجاء التحديث.";
        data.push_back(std::move(t));
    }
    return Answer::json(Json{{"data", data}});
}

// The laboratory's own profile, as its settings read it.
inline Answer labProfile(qint64 id) {
    // Only the id comes from the caller, and the other fields are constant. The text mixes Arabic
    // and Latin names, and its digits are Arabic-Indic.
    return Answer::json(Json{{"data",
                              {{"id", id},
                               {"type", "lab"},
                               {"name", "معمل الشفاء"},
                               {"name_en", "Al Shifa Lab"},
                               {"status", "active"},
                               {"phone", "01012345678"},
                               {"whatsapp", "01012345678"},
                               {"about", "معمل تحاليل طبية معتمد، نتائج خلال ٢٤ ساعة."},
                               {"city", "القاهرة"},
                               {"area", "مدينة نصر"},
                               {"address", "شارع مصطفى النحاس"},
                               {"response_minutes", 10},
                               {"delivers", true},
                               {"delivery_fee", 30},
                               {"min_order", 100},
                               {"is_24h", false}}}});
}

// The facility's figures of today, as its dashboard answers.
inline Answer dashboard(int pending, int inProgress) {
    // Only the two counts vary. Revenue is a string with decimals, commission a plain number.
    return Answer::json(Json{{"data",
                              {{"orders_pending", pending},
                               {"orders_in_progress", inProgress},
                               {"orders_completed_today", 1},
                               {"revenue_today", "12500.50"},
                               {"commission_unsettled", 830}}}});
}

// The office's long lists, as their answers hold them (the sweep serves them; the reading
// benchmark reads them).

inline Json punchRows(int n) {
    // Odd rows are entries and even rows exits. The hour cycles from 6 to 9, which the fixed zero
    // before it needs, so the rows are not in order of time.
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json row{{"id", i},
                 {"direction", i % 2 ? "in" : "out"},
                 {"biometric_code", std::to_string(100 + i % 300)},
                 {"punched_at", "2025-03-10T0" + std::to_string(6 + i % 4) + ":15:00Z"},
                 {"source", i % 5 ? "biometric_agent" : "csv"},
                 {"device_name", "الباب"}};
        // Every ninth punch has a code but no member. Otherwise the code is the member's id plus
        // 100, as in attendanceSummary: row 305 is member 5 with code 105.
        if (i % 9) {
            row["member_id"] = i % 300;
            row["member_name"] = numbered("موظف", i % 300);
        }
        rows.push_back(std::move(row));
    }
    return Json{{"data", rows}};
}

// employees over days: one daily row per employee and day.
inline Json attendanceSummary(int employees, int days) {
    // The employee's totals are set apart from the daily rows, which know only present and late,
    // so two days of absence are reported without a row for them. days should be from 2 to 31:
    // fewer makes the days present negative, more runs past the end of March.
    Json staff = Json::array();
    Json daily = Json::array();
    for (int e = 1; e <= employees; ++e) {
        staff.push_back(Json{{"name", numbered("موظف", e)},
                             {"present_days", days - 2},
                             {"absent_days", 2},
                             {"late_minutes", e % 40},
                             {"overtime_minutes", e % 25},
                             {"worked_hours", 8 * (days - 2)},
                             {"biometric_code", std::to_string(100 + e)}});
        // The daily list grows as the product of both arguments: 300 employees over 30 days make
        // 9,000 rows. They are tied to their employee by name alone.
        for (int d = 1; d <= days; ++d)
            daily.push_back(
                Json{{"name", numbered("موظف", e)},
                     {"date", "2025-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d)},
                     {"first_in", "08:5" + std::to_string(d % 10)},
                     {"last_out", "17:0" + std::to_string(d % 10)},
                     {"status", d % 6 ? "present" : "late"}});
    }
    return Json{{"data", Json{{"employees", staff}, {"daily", daily}}}};
}

inline Json journalEntries(int n) {
    // Each entry balances, 250 on both sides. The id counts from 1 and the entry number from
    // JV-100000, and the reversed ones start with the first entry.
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"id", i + 1},
                            {"entry_no", "JV-" + std::to_string(100000 + i)},
                            {"description", numbered("قيد يومية", i)},
                            {"entry_date", "2026-12-16"},
                            {"status", i % 5 ? "posted" : "reversed"},
                            {"source_type", "order"},
                            {"lines", Json::array({Json{{"account_code", "1100"},
                                                        {"account_name", "الخزينة"},
                                                        {"debit", 250},
                                                        {"credit", 0}},
                                                   Json{{"account_code", "4100"},
                                                        {"account_name", "إيراد التحاليل"},
                                                        {"debit", 0},
                                                        {"credit", 250}}})}});
    return Json{{"data", list}};
}

inline Json ledgerLines(int n) {
    // Line i bears the number of entry i in journalEntries. Debit and credit alternate, with 0 on
    // the other side, and the balance just rises by one per line instead of adding them up.
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"description", numbered("حركة", i)},
                            {"entry_no", "JV-" + std::to_string(100000 + i)},
                            {"date", "2026-12-16"},
                            {"debit", i % 2 ? 0 : 250},
                            {"credit", i % 2 ? 99.5 : 0},
                            {"balance", 15000 + i}});
    return Json{{"data", list}};
}

// count pending payments, one in twenty with a proof image.
inline Json incomingPayments(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        // The amount is a string from "100.50" to "999.50", starting over after 900 payments.
        // payable_id grows through orders and bookings together, so no two payments share one.
        Json p = {{"id", i + 1},
                  {"status", "pending"},
                  {"amount", std::to_string(100 + i % 900) + ".50"},
                  {"kind", i % 3 == 0 ? "wallet" : "instapay"},
                  {"patient", "مريض رقم " + std::to_string(i + 1)},
                  {"payable_type", i % 2 ? "order" : "booking"},
                  {"payable_id", 1000 + i},
                  {"created_at", "2026-03-01T10:00:00Z"},
                  {"reference", "TX" + std::to_string(50000 + i)}};
        // The first payment has a proof, then the twenty-first; their image ids are 9000 and 9020.
        // Without a proof the key is missing.
        if (i % 20 == 0)
            p["proof_id"] = 9000 + i;
        rows.push_back(std::move(p));
    }
    return Json{{"data", std::move(rows)}};
}

inline Json crmLeads(int n) {
    // With six sources and five statuses, each pairing occurs once in every 30 leads.
    static const char* sources[] = {"facebook", "instagram", "google",
                                    "tiktok",   "snapchat",  "other"};
    static const char* statuses[] = {"new", "contacted", "interested", "booked", "lost"};
    Json rows = Json::array();
    // A lead without a campaign has an empty string, not a missing key. Campaigns are on every
    // third lead, which ties them to the sources facebook and tiktok.
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i},
                        {"name", "عميل " + std::to_string(i)},
                        {"phone", "0100" + std::to_string(1000000 + i)},
                        {"source", sources[i % 6]},
                        {"campaign", i % 3 == 0 ? "رمضان" : ""},
                        {"status", statuses[i % 5]}});
    return Json{{"data", rows}};
}

} // namespace bench
