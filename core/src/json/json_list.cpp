#include "core/src/json/json_list.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <limits>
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

// How a scan of the start of a text ended: what it looked for is there, the text ends before
// it (more may come), or the text is no answer that this scan may take apart.
enum class Scan { Found, Cut, Bad };

// The member of an object's text at i (space before it skipped): its name, and i moved to the
// start of its value. An escaped name might read as the key: such a text is Bad, for the whole
// parse to decide.
Scan memberStart(QByteArrayView text, qsizetype& i, QByteArrayView& name) {
    i = skipSpace(text, i);
    if (i >= text.size())
        return Scan::Cut;
    if (text[i] != '"')
        return Scan::Bad;
    const qsizetype nameEnd = textEnd(text, i);
    if (nameEnd < 0)
        return Scan::Cut;
    name = text.sliced(i + 1, nameEnd - i - 2);
    if (name.contains('\\'))
        return Scan::Bad;
    i = skipSpace(text, nameEnd);
    if (i >= text.size())
        return Scan::Cut;
    if (text[i] != ':')
        return Scan::Bad;
    i = skipSpace(text, i + 1);
    return i >= text.size() ? Scan::Cut : Scan::Found;
}

// The elements of the list whose '[' is at open, up to count of them: Found once count are
// there or the list has closed (its ']' at closeAt then, else -1). An element counts once the
// comma or bracket after it is there, so that a number is never cut short.
Scan listElements(QByteArrayView text, qsizetype open, std::size_t count,
                  std::vector<QByteArrayView>& elements, qsizetype& closeAt) {
    closeAt = -1;
    qsizetype at = skipSpace(text, open + 1);
    if (at >= text.size())
        return Scan::Cut;
    if (text[at] == ']') {
        closeAt = at;
        return Scan::Found;
    }
    while (elements.size() < count) {
        const qsizetype end = valueEnd(text, at);
        if (end < 0)
            return Scan::Cut;
        if (end == at)
            return Scan::Bad;
        const qsizetype after = skipSpace(text, end);
        if (after >= text.size())
            return Scan::Cut;
        if (text[after] != ',' && text[after] != ']')
            return Scan::Bad;
        elements.push_back(text.sliced(at, end - at));
        if (text[after] == ']') {
            closeAt = after;
            return Scan::Found;
        }
        if (elements.size() == count)
            break;
        at = skipSpace(text, after + 1);
        if (at >= text.size())
            return Scan::Cut;
        if (text[at] == ']')
            return Scan::Bad; // a comma before the end
    }
    return Scan::Found;
}

// Elements parsed (and read) apart, a slice at a time: an order costs some tens of microseconds
// to parse and read, so a slice is a few milliseconds of work.
constexpr std::size_t kSlice = 100;

} // namespace

namespace {

// The members of the object whose '{' is at open, up to its '}' (closeAt): where the value of
// the member named key starts and ends (-1 when there is none). False when the object cannot be
// taken apart so, or names key twice.
bool memberOf(QByteArrayView text, qsizetype open, QByteArrayView key, qsizetype& found,
              qsizetype& foundEnd, qsizetype& closeAt) {
    found = foundEnd = -1;
    for (qsizetype i = open + 1;;) {
        QByteArrayView name;
        if (memberStart(text, i, name) != Scan::Found)
            return false;
        const qsizetype end = valueEnd(text, i);
        if (end < 0)
            return false;
        if (name == key) {
            if (found >= 0)
                return false;
            found = i;
            foundEnd = end;
        }
        i = skipSpace(text, end);
        if (i >= text.size())
            return false;
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] != '}')
            return false;
        closeAt = i;
        return true;
    }
}

QByteArrayView viewOf(std::string_view key) {
    return {key.data(), qsizetype(key.size())};
}

} // namespace

std::optional<ListInText> findList(QByteArrayView text, const ListPath& path) {
    // The whole text is refused as its parse would refuse it. The parser reads a NUL byte as the
    // end of its input, so an element cut at one would parse where the whole text does not: such
    // a text is left to the whole parse.
    if (nestsTooDeep(text) || text.contains('\0') || path.keys().empty())
        return std::nullopt;
    const qsizetype size = text.size();
    qsizetype at = skipSpace(text, 0);
    if (at >= size || text[at] != '{')
        return std::nullopt;
    qsizetype open = -1;  // the list's '['
    qsizetype close = -1; // its ']'
    qsizetype objectEnd = -1;
    for (std::size_t level = 0; level < path.keys().size(); ++level) {
        const bool last = level + 1 == path.keys().size();
        qsizetype found = -1;
        qsizetype foundEnd = -1;
        qsizetype closeAt = -1;
        if (!memberOf(text, at, viewOf(path.keys()[level]), found, foundEnd, closeAt) || found < 0)
            return std::nullopt;
        // The top object ends the text; an object on the path ends where its value does.
        if (level == 0 ? skipSpace(text, closeAt + 1) != size : closeAt != objectEnd - 1)
            return std::nullopt;
        if (text[found] != (last ? '[' : '{') || text[foundEnd - 1] != (last ? ']' : '}'))
            return std::nullopt;
        if (last) {
            open = found;
            close = foundEnd - 1;
        } else {
            at = found;
            objectEnd = foundEnd;
        }
    }

    ListInText found;
    qsizetype closeAt = -1;
    if (listElements(text, open, kMaxListElements + 1, found.elements, closeAt) != Scan::Found)
        return std::nullopt;
    if (found.elements.size() > kMaxListElements)
        throw ListTooLong();
    if (closeAt != close)
        return std::nullopt;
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

ListStart listStart(QByteArrayView head, const ListPath& path, std::size_t count) {
    ListStart start;
    const std::span<const std::string_view> keys = path.keys();
    qsizetype i = skipSpace(head, 0);
    if (i >= head.size())
        return start;
    if (head[i] != '{' || keys.empty()) {
        start.state = ListStart::Never;
        return start;
    }
    std::size_t level = 0; // the key of the path looked for in the object being read
    Scan scan = Scan::Found;
    for (++i;;) {
        QByteArrayView name;
        scan = memberStart(head, i, name);
        if (scan != Scan::Found)
            break;
        if (name == viewOf(keys[level])) {
            if (level + 1 < keys.size()) {
                // Into the object on the path: its members next.
                if (head[i] != '{') {
                    scan = Scan::Bad;
                    break;
                }
                ++level;
                ++i;
                continue;
            }
            if (head[i] != '[') {
                scan = Scan::Bad;
                break;
            }
            qsizetype closeAt = -1;
            scan = listElements(head, i, count, start.elements, closeAt);
            break;
        }
        const qsizetype end = valueEnd(head, i);
        if (end < 0) {
            scan = Scan::Cut;
            break;
        }
        i = skipSpace(head, end);
        if (i >= head.size()) {
            scan = Scan::Cut;
            break;
        }
        if (head[i] != ',') {
            scan = Scan::Bad; // the object ends without the list, or is no object
            break;
        }
        ++i;
    }
    if (scan == Scan::Found) {
        // As findList refuses the whole text: a NUL byte or lists nested too deep before the
        // last element's end are in the whole text too.
        const QByteArrayView scanned = start.elements.empty()
                                           ? head
                                           : head.first(start.elements.back().data() +
                                                        start.elements.back().size() - head.data());
        if (!nestsTooDeep(scanned) && !scanned.contains('\0')) {
            start.state = ListStart::Found;
            return start;
        }
        scan = Scan::Bad;
    }
    start.elements.clear();
    start.state = scan == Scan::Cut ? ListStart::More : ListStart::Never;
    return start;
}

std::optional<Json>
forEachInList(QByteArrayView text, const ListPath& path,
              const std::function<void(std::size_t slices)>& sliced,
              const std::function<void(std::size_t, std::size_t, Json&&)>& take) {
    std::optional<ListInText> list = findList(text, path);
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
    if (slices.size() > 1) {
        // Read from a pool thread, the slices need a thread beside it: on a one-core machine
        // the pool has a single thread, which would wait for itself.
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->releaseThread();
        QtConcurrent::blockingMap(slices, parse);
        pool->reserveThread();
    } else if (!slices.empty())
        parse(slices.front());
    if (!std::ranges::all_of(slices, &Slice::parsed))
        return std::nullopt;
    return std::move(list->rest);
}

std::optional<Json> parseListInSlices(QByteArrayView text, const ListPath& path) {
    std::vector<std::vector<Json>> slices;
    std::optional<Json> rest = forEachInList(
        text, path, [&slices](std::size_t count) { slices.resize(count); },
        [&slices](std::size_t slice, std::size_t, Json&& value) {
            slices[slice].push_back(std::move(value));
        });
    if (!rest)
        return std::nullopt;
    Json* values = &*rest;
    for (const std::string_view key : path.keys())
        values = &(*values)[std::string(key)];
    for (std::vector<Json>& slice : slices)
        for (Json& value : slice)
            values->push_back(std::move(value));
    return rest;
}

std::optional<Json> headAnswer(const std::vector<QByteArrayView>& elements, const ListPath& path) {
    Json answer = Json::array();
    for (const QByteArrayView element : elements) {
        std::optional<Json> value = parseJson(element);
        if (!value)
            return std::nullopt;
        answer.push_back(std::move(*value));
    }
    const std::span<const std::string_view> keys = path.keys();
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        Json object = Json::object();
        object[std::string(*key)] = std::move(answer);
        answer = std::move(object);
    }
    return answer;
}

} // namespace zuvo
