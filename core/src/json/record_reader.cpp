/*
 * Reads typed values out of parsed JSON. Apart from the moving requireObject(), the readers that
 * take a key start at field(), which folds "not an object", "no such key" and null into one
 * nullptr. Strict readers then turn a wrong shape into a RecordError through fail(), while lenient
 * ones give back an empty result. Numbers and dates written as text are scanned by Cursor, one
 * piece of code for UTF-8 bytes and UTF-16 units. Cursors and the pointers from field() and
 * mapsOf() point into the caller's data, which must outlive them.
 */
#include "core/src/json/record_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace zuvo {

namespace {

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw RecordError("\"" + std::string(key) + "\" must be " + expected);
}

QString text(const Json& value) {
    return toQString(value.get_ref<const std::string&>());
}

// The unsigned test comes first because is_number_integer() also holds for unsigned values, and
// get<qint64>() would wrap one above 9223372036854775807 into a negative number. Reals fall
// through to absent, even whole ones such as 2.0.
std::optional<qint64> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

// A cursor over the code units of a text: UTF-8 bytes or UTF-16 units. Only ASCII matters to the
// readers below; any other unit matches nothing.
template <class Unit> class Cursor {
public:
    Cursor(const Unit* begin, const Unit* end) : at_(begin), end_(end) {}

    bool atEnd() const { return at_ == end_; }
    const Unit* position() const { return at_; }

    // A mismatch leaves the cursor where it was, so callers can probe for optional parts one after
    // another.
    bool take(char c) {
        if (atEnd() || code(*at_) != uchar(c))
            return false;
        ++at_;
        return true;
    }
    // The one of chars that comes next, taken; 0 when none does.
    char takeOneOf(std::string_view chars) {
        for (const char c : chars) {
            if (take(c))
                return c;
        }
        return 0;
    }
    // A run of ASCII digits; its length.
    qsizetype takeDigits() {
        const Unit* start = at_;
        while (!atEnd() && isDigit(*at_))
            ++at_;
        return at_ - start;
    }
    // Exactly count digits, as a number.
    std::optional<int> takeNumber(int count) {
        // Checking the length up front lets the loop read without testing for the end. After a
        // non-digit the cursor stays past the digits already read, so callers must give up rather
        // than try another form from there.
        if (end_ - at_ < count)
            return std::nullopt;
        int number = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            if (!isDigit(*at_))
                return std::nullopt;
            // "2024" builds up as 2, 20, 202, 2024. The callers ask for at most four digits, so
            // the int cannot overflow.
            number = number * 10 + int(code(*at_) - '0');
        }
        return number;
    }

private:
    // Compares through the unsigned type, so that a UTF-8 byte such as 0xD9 counts as 217 and not
    // as a negative char.
    static auto code(Unit unit) { return std::make_unsigned_t<Unit>(unit); }
    static bool isDigit(Unit unit) { return code(unit) >= '0' && code(unit) <= '9'; }

    const Unit* at_;
    const Unit* end_;
};

// The text without the ASCII white space around it (tab, line feed, vertical tab, form feed,
// carriage return, space).
Cursor<char> asciiTrimmed(const std::string& text) {
    // The range from '\t' to '\r' covers codes 9 to 13, the five control characters among the
    // white space.
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && isSpace(*begin))
        ++begin;
    while (end != begin && isSpace(end[-1]))
        --end;
    // The cursor points into text itself, so text has to stay alive and unchanged while it is
    // used. A text of nothing but white space gives a cursor that is at its end at once.
    return {begin, end};
}

// "2024-01-31" or "2024-01-31T22:30[:00[.123456]]" with "Z", "+02:00", "+0200", "+02" or no zone,
// a space allowed for the "T" and before the zone; the whole text, already trimmed.
template <class Unit> std::optional<QDateTime> isoDate(Cursor<Unit> in) {
    const auto year = in.takeNumber(4);
    if (!year || !in.take('-'))
        return std::nullopt;
    const auto month = in.takeNumber(2);
    if (!month || !in.take('-'))
        return std::nullopt;
    const auto day = in.takeNumber(2);
    if (!day)
        return std::nullopt;
    // A date such as 2024-02-30 is not refused here: it makes an invalid QDate, which both the
    // date-only branch and the final check below test for.
    const QDate date(*year, *month, *day);
    if (in.atEnd()) {
        if (!date.isValid())
            return std::nullopt;
        // The day's first moment: where the clocks skip midnight the day starts an hour later.
        const QDateTime start = date.startOfDay();
        return start.isValid() ? std::optional(start) : std::nullopt;
    }

    if (!in.takeOneOf("Tt "))
        return std::nullopt;
    const auto hour = in.takeNumber(2);
    if (!hour || !in.take(':'))
        return std::nullopt;
    const auto minute = in.takeNumber(2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    int millis = 0;
    if (in.take(':')) {
        const auto seconds = in.takeNumber(2);
        if (!seconds)
            return std::nullopt;
        second = *seconds;
        if (in.takeOneOf(".,")) {
            // Fractions finer than a millisecond are dropped.
            const Unit* digits = in.position();
            const qsizetype count = in.takeDigits();
            if (count == 0)
                return std::nullopt;
            // Missing places count as zero: ".5" runs 5, 50, 500, while ".123456" stops at 123.
            for (qsizetype i = 0; i < 3; ++i)
                millis = millis * 10 + (i < count ? int(digits[i] - '0') : 0);
        }
    }
    in.take(' ');
    enum class Zone { local, utc, offset } zone = Zone::local;
    int offset = 0;
    if (in.takeOneOf("Zz")) {
        zone = Zone::utc;
    } else if (const char sign = in.takeOneOf("+-")) {
        const auto hours = in.takeNumber(2);
        if (!hours)
            return std::nullopt;
        std::optional<int> minutes = 0;
        // A colon, or anything left over after the hours, commits to two minute digits. "+02" ends
        // here with 0 minutes, "+02:00" and "+0200" read them, and "+02:" fails.
        if (in.take(':') || !in.atEnd())
            minutes = in.takeNumber(2);
        if (!minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        zone = Zone::offset;
        // In seconds: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
        offset = (sign == '-' ? -1 : 1) * (*hours * 3600 + *minutes * 60);
    }
    if (!in.atEnd())
        return std::nullopt;

    const QTime time(*hour, *minute, second, millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (zone == Zone::local) {
        const QDateTime local(date, time);
        return local.isValid() ? std::optional(local) : std::nullopt;
    }
    // Straight from the instant to local time: one look-up of the local zone, none for the offset.
    const qint64 utc = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(offset) * 1000;
    // The written date and time were read as if they were UTC and the offset then taken off, so
    // 22:30 at +02:00 is the instant 20:30 UTC. For "Z" the offset is 0.
    return QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime);
}

// Copies the elements out. A single element that is no object fails the whole list, under the key
// of the list, where mapsOf() would skip it.
std::vector<Json> objectsOf(const Json& list, std::string_view key) {
    if (!list.is_array())
        fail(key, "a list");
    std::vector<Json> objects;
    objects.reserve(list.size());
    for (const Json& element : list) {
        if (!element.is_object())
            fail(key, "a list of objects");
        objects.push_back(element);
    }
    return objects;
}

} // namespace

QString textOf(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? textForm(*value) : QString();
}

const Json* field(const Json& obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    const auto found = obj.find(key);
    if (found == obj.end() || found->is_null())
        return nullptr;
    // Points at the value inside obj, so it must not be used once obj is destroyed or changed.
    return &*found;
}

qint64 requireInt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        fail(key, "an integer");
    // A whole number beyond the range of qint64 is absent here too, so it fails with the same
    // message as a wrong type.
    const auto number = integerOf(*value);
    if (!number)
        fail(key, "an integer");
    return *number;
}

QString requireText(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_string())
        fail(key, "a text");
    return text(*value);
}

std::optional<QString> optText(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "a text");
    return text(*value);
}

// The fallback stands in only for a missing key or null; a value of another type still throws from
// optText().
QString textOr(const Json& obj, std::string_view key, const QString& fallback) {
    return optText(obj, key).value_or(fallback);
}

std::optional<bool> optBool(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(key, "true or false");
    return value->get<bool>();
}

bool boolOr(const Json& obj, std::string_view key, bool fallback) {
    return optBool(obj, key).value_or(fallback);
}

bool isExactlyTrue(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    // The type is tested before the value is taken, because get<bool>() throws on anything that is
    // not a boolean. So this reader answers false for a wrong type instead of failing.
    return value && value->is_boolean() && value->get<bool>();
}

bool isExactlyFalse(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value && value->is_boolean() && !value->get<bool>();
}

std::optional<Json> optObject(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(key, "an object");
    // Copies the whole object, nested values included, so the result does not depend on obj.
    return *value;
}

Json requireObject(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_object())
        fail(key, "an object");
    return *value;
}

// Does its own look-up because field() returns a pointer to const, and moving from that would
// quietly copy. A null value fails the is_object() test, just as in the copying overload.
// Afterwards obj still has the key, with null under it.
Json requireObject(Json&& obj, std::string_view key) {
    const auto found = obj.find(key); // end() when obj is no object
    if (found == obj.end() || !found->is_object())
        fail(key, "an object");
    return std::move(*found);
}

std::vector<Json> objectList(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return {};
    return objectsOf(*value, key);
}

std::vector<Json> requireObjectList(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        fail(key, "a list");
    return objectsOf(*value, key);
}

QList<const Json*> mapsOf(const Json& obj, std::string_view key) {
    QList<const Json*> maps;
    const Json* list = field(obj, key);
    if (!list || !list->is_array())
        return maps;
    for (const Json& element : *list)
        if (element.is_object())
            maps.append(&element);
    return maps;
}

std::optional<Json> looseObject(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return *value;
}

QString textForm(const Json& value) {
    if (value.is_string())
        return text(value);
    if (value.is_null())
        return {};
    // An indent of -1 keeps the output on one line. Invalid UTF-8 inside the value is replaced by
    // U+FFFD, where the default handler would throw. Lists and objects come out as their JSON
    // source.
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<qint64> lenientInt(const Json& value) {
    if (value.is_number())
        return integerOf(value); // a real such as 2.0 is not an integer
    if (!value.is_string())
        return std::nullopt;
    Cursor<char> in = asciiTrimmed(value.get_ref<const std::string&>());
    const char* start = in.position();
    in.takeOneOf("+-");
    // The whole trimmed text must be an optional sign and digits, so "", "-", "12a" and "2.0" end
    // here.
    if (in.takeDigits() == 0 || !in.atEnd())
        return std::nullopt;
    // At least one digit has been taken by now, so *start can be read. For " +7 " the trimmed text
    // is "+7" and the parse begins at the "7".
    qint64 number = 0;
    // from_chars takes a minus but no plus; only an overflow fails here.
    const char* first = *start == '+' ? start + 1 : start;
    const auto [end, error] = std::from_chars(first, in.position(), number);
    if (error != std::errc() || end != in.position())
        return std::nullopt;
    return number;
}

std::optional<qint64> lenientInt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? lenientInt(*value) : std::nullopt;
}

std::optional<double> lenientDouble(const Json& value) {
    // Integers are converted as well; beyond 2^53 they may be rounded to the nearest double.
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    // Only plain decimal notation, so "nan" and "inf" never read.
    Cursor<char> in = asciiTrimmed(value.get_ref<const std::string&>());
    const char* start = in.position();
    in.takeOneOf("+-");
    const qsizetype whole = in.takeDigits();
    const qsizetype fraction = in.take('.') ? in.takeDigits() : 0;
    // Either side of the point may be empty, but not both: "5." and ".5" go on, "." and "" do not.
    if (whole == 0 && fraction == 0)
        return std::nullopt;
    if (in.takeOneOf("eE")) {
        in.takeOneOf("+-");
        // An exponent mark needs digits after it, so "1e" is absent rather than read as 1.
        if (in.takeDigits() == 0)
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    double number = 0;
    const char* first = *start == '+' ? start + 1 : start;
    const auto [end, error] = std::from_chars(first, in.position(), number);
    // A text can have the right form and still not fit: "1e999" is out of range and reads as
    // absent.
    if (error != std::errc() || end != in.position() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> lenientDouble(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? lenientDouble(*value) : std::nullopt;
}

std::optional<QDateTime> lenientDate(const Json& value) {
    // No other JSON value has a text form that starts with a date.
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // Pure ASCII text is scanned in place, which spares building a QString for the common form.
    if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
        return isoDate(asciiTrimmed(text));
    // Trimmed as QString trims, so that a no-break space around the date does not count.
    const QString trimmed = toQString(text).trimmed();
    // The view and the cursor point into trimmed, so it has to be a named variable that lives
    // until isoDate() has returned.
    const QStringView units(trimmed);
    return isoDate(Cursor<char16_t>(units.utf16(), units.utf16() + units.size()));
}

std::optional<QDateTime> lenientDate(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? lenientDate(*value) : std::nullopt;
}

std::optional<QDateTime> lenientDate(QStringView text) {
    // Only the view is narrowed; the caller's text is neither copied nor changed.
    const QStringView trimmed = text.trimmed();
    return isoDate(Cursor<char16_t>(trimmed.utf16(), trimmed.utf16() + trimmed.size()));
}

} // namespace zuvo
