// Reading a page of 1,000 orders as the inbox receives it: the JSON text parsed alone, parsed
// then read into Order records (and freed), parsed and read a slice at a time on the thread pool
// as a long answer is, the reading and freeing of the records, and the freeing alone. Prints the
// times and the ratio of the first two. Target: reading into records adds at most as much again as
// the parse (a ratio of at most 2); the figures are google benchmark's mean of its repetitions.

#include "bench/bench_orders.h"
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

constexpr int pageSize = 1000;

const std::string& pageText() {
    static const std::string text = [] {
        const QDateTime now = QDateTime::currentDateTime();
        Json data = Json::array();
        for (int i = 0; i < pageSize; ++i)
            data.push_back(bench::newOrder(
                i, now, {.firstId = 50'000, .status = i % 5 ? "pending" : "quoted", .full = true}));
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
