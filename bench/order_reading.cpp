// Reading a page of 1,000 orders as the inbox receives it: the JSON text parsed alone, parsed
// then read into Order records (and freed), parsed and read a slice at a time on the thread pool
// as a long answer is, the reading and freeing of the records, and the freeing alone. Prints the
// times and the ratio of the first two. Target: reading into records adds at most as much again as
// the parse (a ratio of at most 2); the figures are google benchmark's mean of its repetitions.

#include "bench/bench_support.h"
#include "core/src/json/json.h"
#include "core/src/json/json_list.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDateTime>

#include <cstdio>
#include <map>
#include <string>

using zuvo::Json;

namespace {

using bench::stamp;

constexpr int pageSize = 1000;

Json attachment(int id, const char* kind, const char* mime) {
    return Json{{"id", id},
                {"kind", kind},
                {"mime", mime},
                {"url", "https://files.example/attachments/" + std::to_string(id)},
                {"name", "scan-" + std::to_string(id) + ".jpg"},
                {"size", 184'320 + id}};
}

Json order(int i, const QDateTime& now) {
    const int id = 50'000 + i;
    Json items = Json::array();
    const char* tests[] = {"صورة دم كاملة CBC", "سكر صائم",    "وظائف كبد",
                           "وظائف كلى",         "دهون ثلاثية", "TSH"};
    for (int k = 0; k < 3 + i % 4; ++k) {
        items.push_back({{"id", id * 10 + k},
                         {"name", tests[k]},
                         {"quantity", k == 0 ? Json("2") : Json(1)},
                         {"unit", "تحليل"},
                         {"unit_price", k % 2 ? Json("120.50") : Json(85)},
                         {"available", k != 4},
                         {"is_substitute", false},
                         {"removed_by_patient", false},
                         {"line_total", 85.0 * (k + 1)}});
    }
    Json requested = Json::array();
    for (int k = 0; k < 2 + i % 3; ++k)
        requested.push_back({{"name", tests[k]}, {"quantity", 1}});
    Json results = Json::array();
    for (int k = 0; k < i % 3; ++k) {
        results.push_back(
            {{"id", id * 100 + k},
             {"title", "نتيجة التحاليل"},
             {"record_date", "2024-05-12"},
             {"files", Json::array({{{"id", id * 1000 + k}, {"mime", "application/pdf"}},
                                    attachment(id * 1000 + k + 500, "result", "image/png")})}});
    }
    return Json{
        {"id", id},
        {"code", "LAB-" + std::to_string(id)},
        {"type", "lab"},
        {"status", i % 5 ? "pending" : "quoted"},
        {"fulfilment", i % 2 ? "home_visit" : "pickup"},
        {"created_at", stamp(now.addSecs(-60 * i))},
        {"updated_at", stamp(now.addSecs(-30 * i))},
        {"notes", "المريض صائم منذ ١٢ ساعة"},
        {"substitutes", "ask"},
        {"address",
         {{"street", "شارع مصطفى النحاس"},
          {"building", 12 + i % 40},
          {"floor", "3"},
          {"apartment", 7},
          {"area", "مدينة نصر"},
          {"city", "القاهرة"},
          {"landmark", "بجوار البنك الأهلي"},
          {"lat", 30.0561 + i * 1e-5},
          {"lng", 31.3301}}},
        {"contact_phone", "01012345678"},
        {"scheduled_for", stamp(now.addSecs(3600 * (i % 48)))},
        {"items_total", "455.50"},
        {"delivery_fee", 30},
        {"total", 485.5},
        {"provider_note", nullptr},
        {"respond_by", stamp(now.addSecs(600 - i))},
        {"quote_expires_at", nullptr},
        {"items", items},
        {"request_items", requested},
        {"attachments", Json::array({attachment(id * 10, "file", "image/jpeg"),
                                     attachment(id * 10 + 1, "insurance", "image/jpeg")})},
        {"results", results},
        {"provider",
         {{"id", 12},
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
          {"payment_methods", Json::array({"cash", "card", "wallet"})}}},
        {"patient",
         {{"id", 9000 + i},
          {"relation", i % 4 ? "self" : "child"},
          {"name", "منى أحمد"},
          {"gender", "female"},
          {"birth_date", "1990-04-01"},
          {"age", 34},
          {"blood_type", "A+"},
          {"allergies", Json::array({"بنسلين"})},
          {"chronic_conditions", Json::array()},
          {"current_medications", Json::array({"ميتفورمين"})},
          {"emergency_phone", "01122334455"}}},
        {"paid_amount", "0"},
        {"pending_amount", 0},
        {"prescription",
         i % 7 ? Json(nullptr) : Json{{"doctor", "د. سامي"}, {"issued_at", "2024-05-10"}}},
        {"courier_id", i % 3 ? Json(nullptr) : Json(77)},
        {"source", i % 9 ? "app" : "desk"},
        {"discount", 0},
        {"referred_by", nullptr},
        {"company_share", "45.5"},
        {"contract", {{"id", 4}, {"status", "pending"}, {"company", "شركة التأمين"}}},
        {"patient_pays", 440},
        {"reviewed", false},
        {"ready_at", stamp(now.addSecs(86'400))},
        {"result_delivery", "whatsapp"},
        {"registered_by", "سارة"},
    };
}

const std::string& pageText() {
    static const std::string text = [] {
        const QDateTime now = QDateTime::currentDateTime();
        Json data = Json::array();
        for (int i = 0; i < pageSize; ++i)
            data.push_back(order(i, now));
        const Json body = {{"data", data},
                           {"meta", {{"current_page", 1}, {"last_page", 3}, {"total", 2400}}}};
        return body.dump();
    }();
    return text;
}

void parseOnly(benchmark::State& state) {
    const std::string& text = pageText();
    for (auto _ : state) {
        auto parsed = zuvo::parseJson(QByteArrayView(text.data(), qsizetype(text.size())));
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void parseAndRead(benchmark::State& state) {
    const std::string& text = pageText();
    for (auto _ : state) {
        auto parsed = zuvo::parseJson(QByteArrayView(text.data(), qsizetype(text.size())));
        auto page = zuvo::Paged<zuvo::Order>::fromJson(std::move(*parsed), zuvo::Order::fromJson);
        if (page.items.size() != pageSize)
            state.SkipWithError("the page did not read whole");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

// The text's orders each parsed and read on the thread pool, a slice at a time, as a long
// answer is read (readListInSlices).
void readListInSlices(benchmark::State& state) {
    const std::string& text = pageText();
    for (auto _ : state) {
        auto list = zuvo::readListInSlices<zuvo::UnsettledOrder>(
            QByteArrayView(text.data(), qsizetype(text.size())), "data",
            zuvo::UnsettledOrder::fromJson);
        auto page = zuvo::Paged<zuvo::Order>::fromList(zuvo::settled(std::move(*list)));
        if (page.items.size() != pageSize)
            state.SkipWithError("the page did not read whole");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

// fromJson, then freeing the records again as a reload frees the list it replaces, on a fresh
// copy of the parsed page each time (the copy is not timed).
void readOnly(benchmark::State& state) {
    const std::string& text = pageText();
    const Json parsed = *zuvo::parseJson(QByteArrayView(text.data(), qsizetype(text.size())));
    for (auto _ : state) {
        state.PauseTiming();
        Json copy = parsed;
        state.ResumeTiming();
        auto page = zuvo::Paged<zuvo::Order>::fromJson(std::move(copy), zuvo::Order::fromJson);
        benchmark::DoNotOptimize(page);
        page = {};
    }
}

// Freeing a page of records alone.
void freeOnly(benchmark::State& state) {
    const std::string& text = pageText();
    const Json parsed = *zuvo::parseJson(QByteArrayView(text.data(), qsizetype(text.size())));
    for (auto _ : state) {
        state.PauseTiming();
        auto page = zuvo::Paged<zuvo::Order>::fromJson(Json(parsed), zuvo::Order::fromJson);
        state.ResumeTiming();
        page = {};
        benchmark::DoNotOptimize(page);
    }
}

BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(parseAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(readListInSlices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(freeOnly)->Unit(benchmark::kMillisecond);

// The console report, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto parse = times_.find("parseOnly");
        const auto read = times_.find("parseAndRead");
        const auto records = times_.find("readOnly");
        const auto sliced = times_.find("readListInSlices");
        const auto freeing = times_.find("freeOnly");
        if (parse == times_.end() || read == times_.end())
            return;
        std::printf("\npage of %d orders, %.1f MB of JSON\n", pageSize,
                    double(pageText().size()) / 1e6);
        std::printf("parse alone:      %8.2f ms\n", parse->second);
        std::printf("parse + fromJson: %8.2f ms\n", read->second);
        bench::expectAtMost("parse + fromJson to parse alone", read->second / parse->second, 2.0,
                            "x");
        if (sliced != times_.end())
            std::printf("parsed and read in slices: %6.2f ms (%.2f x the parse)\n", sliced->second,
                        sliced->second / parse->second);
        if (records != times_.end())
            std::printf("fromJson + free:  %8.2f ms\n", records->second);
        if (freeing != times_.end())
            std::printf("free alone:       %8.2f ms\n", freeing->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return bench::exitCode();
}
