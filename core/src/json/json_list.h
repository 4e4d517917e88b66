#pragma once

// Long lists parsed from an answer's JSON text a slice at a time: the list's elements are found
// by one pass over the text, then parsed apart on Qt's thread pool, or parsed and read into
// records there element by element.

#include "core/src/json/json.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zuvo {

// Where a list stands in an answer's object: its key at the top level ("data"), or the keys of
// the objects that lead to it ({"data", "employees"}: the list under "employees" in the object
// under "data"). The keys are literals, kept as views; a path of more than kMaxDepth keys is
// empty, and an empty path finds no list. Trivially destroyed, so that a default argument of
// this type inside a co_await expression stays safe under GCC 12 (which destroys it twice).
class ListPath {
public:
    static constexpr std::size_t kMaxDepth = 4;

    ListPath(const char* key) : ListPath({std::string_view(key)}) {}
    ListPath(std::string_view key) : ListPath({key}) {}
    ListPath(std::initializer_list<std::string_view> keys) {
        if (keys.size() > kMaxDepth)
            return;
        std::ranges::copy(keys, keys_.begin());
        size_ = keys.size();
    }
    std::span<const std::string_view> keys() const { return {keys_.data(), size_}; }

private:
    std::array<std::string_view, kMaxDepth> keys_{};
    std::size_t size_ = 0;
};

// The list at path in a JSON object's text: each element's text, and the object itself with that
// list left empty. Parsing the whole text gives that object with the elements' values in the list.
// Absent when the text is no such object or the list cannot be told apart safely (no list at path,
// a key twice or written with escapes, text after the object, a text that does not parse): the
// caller then reads the whole text. A list longer than kMaxListElements throws ListTooLong.
struct ListInText {
    Json rest;
    std::vector<QByteArrayView> elements; // into the text given
};
std::optional<ListInText> findList(QByteArrayView text, const ListPath& path);

// The most elements of one list read apart: far more than any facility's list holds, and far
// fewer than the near-empty elements that fit in an answer (each of which costs a record).
inline constexpr std::size_t kMaxListElements = 100'000;
class ListTooLong : public std::runtime_error {
public:
    ListTooLong() : std::runtime_error("list longer than kMaxListElements") {}
};

// The first elements of the list at path in a JSON object's text, from the start of that text
// while the rest is still to come: Found with the first count elements (all of
// them when the list is shorter), each the text findList gives for it in the whole text, which
// begins so (as long as findList takes that text apart); More while the start holds fewer of
// them and the list goes on; Never when the start already shows that the list cannot be told
// apart this way (no object, another value at path, an escaped name, a NUL byte, lists nested
// too deep, an element followed by neither a comma nor the list's end).
struct ListStart {
    enum State { More, Found, Never } state = More;
    std::vector<QByteArrayView> elements; // into the text given
};
ListStart listStart(QByteArrayView head, const ListPath& path, std::size_t count);

// The answer that the first elements of a list (listStart) make alone: the objects of path, the
// last holding those elements' values as its list. Absent when an element does not parse.
std::optional<Json> headAnswer(const std::vector<QByteArrayView>& elements, const ListPath& path);

// The text parsed as parseJson parses it, the list at path a slice of elements at a time on
// Qt's thread pool (the calling thread takes part): the same value, in a fraction of the time for
// a long list. Absent when findList does not take the text apart or an element does not parse:
// the caller then parses the whole text.
std::optional<Json> parseListInSlices(QByteArrayView text, const ListPath& path);

// Each element of the list at path parsed, then handed to take(slice, index, value) on the
// thread that parsed it, a slice at a time on Qt's thread pool (the calling thread takes part):
// an element is never held beside the others, so that it is read and freed where it was made.
// slices receives the number of slices (take's slice runs from 0 below it). The object itself,
// its list left empty, as findList gives it; absent when findList does not take the text apart
// or an element does not parse (elements already taken are then to be dropped).
std::optional<Json>
forEachInList(QByteArrayView text, const ListPath& path,
              const std::function<void(std::size_t slices)>& sliced,
              const std::function<void(std::size_t, std::size_t, Json&&)>& take);

// A long list's records read from an answer's text by readListInSlices.
template <class T> struct ListRead {
    Json rest;        // the answer, its list left empty
    QList<T> records; // the list's objects read, in order (whole only when nothing failed)
    std::optional<std::size_t> firstNonObject; // the first element that is no object (not read)
    std::optional<std::size_t> firstFailure;   // the first object whose read threw, and what
    std::exception_ptr failure;
};

namespace detail {

// The records read from a run of a list's elements, and the first element that was no object
// or whose read threw.
template <class T> struct ListSlice {
    std::vector<T> records;
    std::optional<std::size_t> nonObject, failedAt;
    std::exception_ptr failure;

    template <class Read> void take(std::size_t at, Json&& value, Read& read) {
        if (!value.is_object()) {
            if (!nonObject)
                nonObject = at;
        } else if (!failedAt) {
            try {
                records.push_back(read(std::move(value)));
            } catch (...) {
                failedAt = at;
                failure = std::current_exception();
            }
        }
        value = Json(); // freed on the thread that made it
    }
};

template <class T> ListRead<T> joined(Json rest, std::vector<ListSlice<T>>& slices) {
    ListRead<T> list;
    list.rest = std::move(rest);
    std::size_t count = 0;
    for (const ListSlice<T>& slice : slices)
        count += slice.records.size();
    list.records.reserve(qsizetype(count));
    for (ListSlice<T>& slice : slices) {
        if (!list.firstNonObject)
            list.firstNonObject = slice.nonObject;
        if (!list.firstFailure && slice.failedAt) {
            list.firstFailure = slice.failedAt;
            list.failure = slice.failure;
        }
        for (T& record : slice.records)
            list.records.append(std::move(record));
    }
    return list;
}

} // namespace detail

// The list at path read by read(Json&&) -> T, each element parsed and read on one thread of
// the pool, a slice at a time: the records of parsing the text whole and reading its list's
// objects in order, without the parsed list, in a fraction of the time. Absent when
// forEachInList does not take the text apart: the caller then parses the whole text. read runs
// on several threads at once: it must touch nothing but its element.
template <class T, class Read>
std::optional<ListRead<T>> readListInSlices(QByteArrayView text, const ListPath& path, Read read) {
    std::vector<detail::ListSlice<T>> slices;
    std::optional<Json> rest = forEachInList(
        text, path, [&slices](std::size_t count) { slices.resize(count); },
        [&slices, &read](std::size_t index, std::size_t at, Json&& value) {
            slices[index].take(at, std::move(value), read);
        });
    if (!rest)
        return std::nullopt;
    return detail::joined(std::move(*rest), slices);
}

// The records of the first elements of a list (listStart), read on the calling thread as
// readListInSlices reads those of the whole list; rest stays null. Absent when an element does
// not parse.
template <class T, class Read>
std::optional<ListRead<T>> readElements(const std::vector<QByteArrayView>& elements, Read read) {
    std::vector<detail::ListSlice<T>> slices(1);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::optional<Json> value = parseJson(elements[i]);
        if (!value)
            return std::nullopt;
        slices.front().take(i, std::move(*value), read);
    }
    return detail::joined(Json(), slices);
}

} // namespace zuvo
