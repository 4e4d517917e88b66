#pragma once

// Shared pieces of the fuzz targets: turning the input into a JSON answer, and the checks.

#include "core/src/json/json.h"
#include "core/src/json/record_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zuvo::fuzz {

// A failed invariant is a finding: say which and stop, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__,           \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The input as the API client would decode it: absent when it is no JSON (or nests too deep).
inline std::optional<Json> jsonOf(const std::uint8_t* data, std::size_t size) {
    return parseJson(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
}

// Runs a reader that may refuse its input only with a RecordError; any other exception escapes
// and is a finding. True when the reader gave a record.
template <class Read> bool readsOrRefuses(Read&& read) {
    try {
        read();
        return true;
    } catch (const RecordError&) {
        return false;
    }
}

// A record compares equal to its copy (no NaN, nothing compared by address).
template <class Record> void checkCopyEqual(const Record& record) {
    const Record copy = record;
    FUZZ_CHECK(copy == record);
}

} // namespace zuvo::fuzz
