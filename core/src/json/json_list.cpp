#include "core/src/json/json_list.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <string>

namespace zuvo {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipSpace(QByteArrayView text, qsizetype i) {
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// One past the closing quote of the text whose opening quote is at i; -1 when it does not end.
qsizetype textEnd(QByteArrayView text, qsizetype i) {
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i; // the escaped character cannot end the text
        else if (text[i] == '"')
            return i + 1;
    }
    return -1;
}

// One past the value that starts at i: a text, brackets to the one that closes them, or a word
// up to the next delimiter; -1 when it does not end. Only finds the value's extent: the parse
// of its text checks it.
qsizetype valueEnd(QByteArrayView text, qsizetype i) {
    const char first = text[i];
    if (first == '"')
        return textEnd(text, i);
    if (first == '{' || first == '[') {
        int depth = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = textEnd(text, i);
                if (i < 0)
                    return -1;
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return -1;
    }
    while (i < text.size() && !isSpace(text[i]) && text[i] != ',' && text[i] != '}' &&
           text[i] != ']' && text[i] != ':')
        ++i;
    return i;
}

// Elements parsed (and read) apart, a slice at a time: an order costs some tens of microseconds
// to parse and read, so a slice is a few milliseconds of work.
constexpr std::size_t kSlice = 100;

} // namespace

std::optional<ListInText> findList(QByteArrayView text, std::string_view key) {
    // The whole text is refused as its parse would refuse it. The parser reads a NUL byte as the
    // end of its input, so an element cut at one would parse where the whole text does not: such
    // a text is left to the whole parse.
    if (nestsTooDeep(text) || text.contains('\0'))
        return std::nullopt;
    const qsizetype size = text.size();
    qsizetype i = skipSpace(text, 0);
    if (i >= size || text[i] != '{')
        return std::nullopt;
    qsizetype open = -1;  // the list's '['
    qsizetype close = -1; // its ']'
    const QByteArrayView wanted(key.data(), qsizetype(key.size()));
    for (++i;;) {
        i = skipSpace(text, i);
        if (i >= size || text[i] != '"')
            return std::nullopt;
        const qsizetype nameEnd = textEnd(text, i);
        if (nameEnd < 0)
            return std::nullopt;
        const QByteArrayView name = text.sliced(i + 1, nameEnd - i - 2);
        // An escaped name might read as the key: the whole parse decides then.
        if (name.contains('\\'))
            return std::nullopt;
        i = skipSpace(text, nameEnd);
        if (i >= size || text[i] != ':')
            return std::nullopt;
        i = skipSpace(text, i + 1);
        if (i >= size)
            return std::nullopt;
        const qsizetype end = valueEnd(text, i);
        if (end < 0)
            return std::nullopt;
        if (name == wanted) {
            if (open >= 0 || text[i] != '[' || text[end - 1] != ']')
                return std::nullopt;
            open = i;
            close = end - 1;
        }
        i = skipSpace(text, end);
        if (i >= size)
            return std::nullopt;
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] != '}')
            return std::nullopt;
        break;
    }
    if (open < 0 || skipSpace(text, i + 1) != size)
        return std::nullopt;

    ListInText found;
    qsizetype at = skipSpace(text, open + 1);
    while (at < close) {
        const qsizetype end = valueEnd(text, at);
        if (end < 0 || end > close || end == at)
            return std::nullopt;
        found.elements.push_back(text.sliced(at, end - at));
        at = skipSpace(text, end);
        if (at == close)
            break;
        if (text[at] != ',')
            return std::nullopt;
        at = skipSpace(text, at + 1);
        if (at >= close)
            return std::nullopt; // a comma before the end
    }
    // The rest, its list empty, is parsed as it is: everything around the list is checked so.
    QByteArray rest;
    rest.reserve(open + 1 + size - close);
    rest.append(text.first(open + 1));
    rest.append(text.sliced(close));
    std::optional<Json> object = parseJson(rest);
    if (!object || !object->is_object())
        return std::nullopt;
    found.rest = std::move(*object);
    return found;
}

std::optional<Json>
forEachInList(QByteArrayView text, std::string_view key,
              const std::function<void(std::size_t slices)>& sliced,
              const std::function<void(std::size_t, std::size_t, Json&&)>& take) {
    std::optional<ListInText> list = findList(text, key);
    if (!list)
        return std::nullopt;
    struct Slice {
        std::size_t index = 0;
        bool parsed = true;
    };
    const std::vector<QByteArrayView>& elements = list->elements;
    std::vector<Slice> slices((elements.size() + kSlice - 1) / kSlice);
    for (std::size_t i = 0; i < slices.size(); ++i)
        slices[i].index = i;
    sliced(slices.size());
    const auto parse = [&elements, &take](Slice& slice) {
        const std::size_t end = std::min(elements.size(), (slice.index + 1) * kSlice);
        for (std::size_t i = slice.index * kSlice; i < end; ++i) {
            std::optional<Json> value = parseJson(elements[i]);
            if (!value) {
                slice.parsed = false;
                return;
            }
            take(slice.index, i, std::move(*value));
        }
    };
    if (slices.size() > 1)
        QtConcurrent::blockingMap(slices, parse);
    else if (!slices.empty())
        parse(slices.front());
    if (!std::ranges::all_of(slices, &Slice::parsed))
        return std::nullopt;
    return std::move(list->rest);
}

std::optional<Json> parseListInSlices(QByteArrayView text, std::string_view key) {
    std::vector<std::vector<Json>> slices;
    std::optional<Json> rest = forEachInList(
        text, key, [&slices](std::size_t count) { slices.resize(count); },
        [&slices](std::size_t slice, std::size_t, Json&& value) {
            slices[slice].push_back(std::move(value));
        });
    if (!rest)
        return std::nullopt;
    Json& values = (*rest)[std::string(key)];
    for (std::vector<Json>& slice : slices)
        for (Json& value : slice)
            values.push_back(std::move(value));
    return rest;
}

} // namespace zuvo
