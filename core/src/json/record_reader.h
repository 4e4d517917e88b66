#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Readers that turn web API objects into records. Strict readers raise RecordError on a bad
// shape; lenient readers turn a value that does not parse into absent.
namespace zuvo {

// A record whose JSON does not have the shape it must have. Not an ApiException, so screens show
// the generic error text for it.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value under key; nullptr when obj is not an object, lacks the key or holds null there.
const Json* field(const Json& obj, std::string_view key);

// --- strict readers ---

// A required JSON integer (2.0, "2", a missing key and null all fail).
qint64 requireInt(const Json& obj, std::string_view key);
// A required text.
QString requireText(const Json& obj, std::string_view key);
// Text when present; absent for a missing key or null; any other value fails.
std::optional<QString> optText(const Json& obj, std::string_view key);
QString textOr(const Json& obj, std::string_view key, const QString& fallback = {});
// true or false when present; any other value fails.
std::optional<bool> optBool(const Json& obj, std::string_view key);
bool boolOr(const Json& obj, std::string_view key, bool fallback);
// Exactly JSON true (the text "true" or 1 does not count).
bool isExactlyTrue(const Json& obj, std::string_view key);
// Exactly JSON false (a missing key, null, 0 or "false" does not count).
bool isExactlyFalse(const Json& obj, std::string_view key);
// An object, or absent for a missing key or null; any other value fails.
std::optional<Json> optObject(const Json& obj, std::string_view key);
// A required object.
Json requireObject(const Json& obj, std::string_view key);
// As above, moved out of obj rather than copied.
Json requireObject(Json&& obj, std::string_view key);
// A list whose elements are all objects; a missing key or null reads as empty.
std::vector<Json> objectList(const Json& obj, std::string_view key);
// As objectList, but the list must be there.
std::vector<Json> requireObjectList(const Json& obj, std::string_view key);
// The maps of the list under key, in order, without a copy; anything else in it is skipped, and
// a value that is no list reads as none.
QList<const Json*> mapsOf(const Json& obj, std::string_view key);

// Each of rows (a list of maps, a JSON list, ...) read by read, in order, into a List (QList or
// std::vector); rows given as an rvalue are moved from.
template <class List, class Rows, class Read> List readAll(Rows&& rows, Read read) {
    List out;
    out.reserve(static_cast<decltype(out.size())>(std::size(rows)));
    for (auto& row : rows) {
        if constexpr (std::is_rvalue_reference_v<Rows&&>)
            out.push_back(read(std::move(row)));
        else
            out.push_back(read(row));
    }
    return out;
}

// --- lenient readers ---

// An object when the value is one; anything else reads as absent.
std::optional<Json> looseObject(const Json& obj, std::string_view key);

// Text form of a value: a text as it is, 5 -> "5", 2.0 -> "2.0", true -> "true", null -> "".
QString textForm(const Json& value);
// The text form of the value under key; empty when it is absent or null.
QString textOf(const Json& obj, std::string_view key);

// The text form parsed as a decimal integer: 3 and " 3" and "-3" read; 2.0, 2.5, "x" do not.
std::optional<qint64> lenientInt(const Json& value);
std::optional<qint64> lenientInt(const Json& obj, std::string_view key);

// A number, or a text of digits with optional sign, point and exponent and surrounding spaces.
// nan and inf never read.
std::optional<double> lenientDouble(const Json& value);
std::optional<double> lenientDouble(const Json& obj, std::string_view key);

// An ISO 8601 date or date-time in local time: "2024-01-31", "2024-01-31T22:30[:00[.123456]]"
// with "Z", "+02:00", "+0200", "+02" or no zone (local). A space may stand for the "T".
std::optional<QDateTime> lenientDate(const Json& value);
std::optional<QDateTime> lenientDate(const Json& obj, std::string_view key);
// The same of a text the server sent, once taken out of its JSON value.
std::optional<QDateTime> lenientDate(QStringView text);

} // namespace zuvo
