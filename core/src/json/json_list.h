#pragma once

// Long lists parsed from an answer's JSON text a slice at a time: the list's elements are found
// by one pass over the text, then parsed apart on Qt's thread pool.

#include "core/src/json/json.h"

#include <QtCore/QByteArrayView>

#include <optional>
#include <string_view>
#include <vector>

namespace zuvo {

// The list under key at the top level of a JSON object's text: each element's text, and the
// object itself with that list left empty. Parsing the whole text gives that object with the
// elements' values in the list. Absent when the text is no such object or the list cannot be
// told apart safely (no list under key, the key twice or written with escapes, text after the
// object, a text that does not parse): the caller then reads the whole text.
struct ListInText {
    Json rest;
    std::vector<QByteArrayView> elements; // into the text given
};
std::optional<ListInText> findList(QByteArrayView text, std::string_view key);

// The text parsed as parseJson parses it, the list under key a slice of elements at a time on
// Qt's thread pool (the calling thread takes part): the same value, in a fraction of the time for
// a long list. Absent when findList does not take the text apart or an element does not parse:
// the caller then parses the whole text.
std::optional<Json> parseListInSlices(QByteArrayView text, std::string_view key);

} // namespace zuvo
