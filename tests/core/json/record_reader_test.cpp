/*
 * Checks how JSON text is parsed and dumped, and how values are read out of it by strict readers,
 * which throw RecordError, and lenient ones, which answer nullopt. The tests parse a literal, hand
 * the whole value or an object and a key to a reader, and compare the result or expect the throw.
 * Tables of cases stream the key or the JSON text, so a failure names its row. The date cases also
 * rest on the process time zone, which a global environment sets before the first test runs.
 */
#include "core/src/json/record_reader.h"

#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>

using namespace zuvo;

namespace {

// Local time must differ from UTC, or the zone cases prove nothing.
class CairoTime : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("TZ", "Africa/Cairo");
        // The C library takes its zone from TZ when tzset runs, so the variable has to be set
        // first.
        tzset();
    }
};
// Initialising this constant registers the environment before main can start the tests. GoogleTest
// takes ownership of the object and deletes it, so nothing here may.
const auto* const cairoTime = ::testing::AddGlobalTestEnvironment(new CairoTime);

using zuvo::test::parsed;

} // namespace

TEST(JsonText, ParsesEveryKindOfAnswerAndKeepsKeyOrder) {
    // The keys are out of alphabetical order on both levels. A map that sorts would give alpha,
    // mid, zeta outside and put b before y inside.
    const Json object = parsed(R"({"zeta":1,"alpha":{"y":2,"b":3},"mid":null})");
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(object["alpha"].begin().key(), "y");
    EXPECT_TRUE(object["mid"].is_null());

    EXPECT_TRUE(parsed("[1,2]").is_array());
    EXPECT_EQ(parsed(R"("نص")"), Json("نص"));
    // The parser keeps 2 and 2.0 apart as number types. requireInt, lenientInt and textForm build
    // on that difference, so it must survive parsing.
    EXPECT_TRUE(parsed("2").is_number_integer());
    EXPECT_TRUE(parsed("2.0").is_number_float());
    EXPECT_TRUE(parsed("null").is_null());

    // A failed parse gives an empty result and no exception. Text after a complete value is a
    // failure too, so "{} trailing" does not count as an empty object.
    EXPECT_FALSE(parseJson(""));
    EXPECT_FALSE(parseJson("{\"a\":"));
    EXPECT_FALSE(parseJson("<html></html>"));
    EXPECT_FALSE(parseJson("{} trailing"));
}

TEST(JsonText, DumpKeepsOrderNullsAndArabicText) {
    // A default Json is null and turns into an object when the first key is assigned. Keys are
    // then written in the order of these assignments.
    Json body;
    body["name"] = "تحليل";
    body["quantity"] = 2;
    body["unit_price"] = 2.0;
    body["note"] = nullptr;
    EXPECT_EQ(dumpJson(body),
              QByteArray(R"({"name":"تحليل","quantity":2,"unit_price":2.0,"note":null})"));
}

TEST(RecordReader, RequireIntTakesOnlyJsonIntegers) {
    // big is 2^53 + 1, the first whole number a double cannot hold: read by way of a double it
    // would come back as 9007199254740992. huge is 2^64 - 1, which the parser can hold as unsigned
    // but which does not fit a signed 64-bit result, where it would wrap to -1.
    const Json obj = parsed(R"({"id":7,"big":9007199254740993,"real":2.0,"text":"7","nul":null,
                               "huge":18446744073709551615})");
    EXPECT_EQ(requireInt(obj, "id"), 7);
    EXPECT_EQ(requireInt(obj, "big"), 9007199254740993LL);
    // 2.0 is refused although it is whole, and "7" although it is made of digits. Null, a missing
    // key and an integer out of range end in the same exception type, so a caller has one thing to
    // catch.
    for (const char* key : {"real", "text", "nul", "missing", "huge"})
        EXPECT_THROW(requireInt(obj, key), RecordError) << key;
    // A value that is not an object fails in the same way as a missing key, and not with the JSON
    // library's own exception.
    EXPECT_THROW(requireInt(parsed("[1]"), "id"), RecordError);
}

TEST(RecordReader, TextKeysMustHoldTextWhenPresent) {
    const Json obj = parsed(R"({"name":"علي","empty":"","number":5,"nul":null,"list":[]})");
    EXPECT_EQ(optText(obj, "name"), QStringLiteral(u"علي"));
    // Qt compares a null and an empty QString as equal, so this shows that the optional holds a
    // value, not which of the two it holds. An empty text is present; a missing key and a null are
    // not.
    EXPECT_EQ(optText(obj, "empty"), QString());
    EXPECT_EQ(optText(obj, "missing"), std::nullopt);
    EXPECT_EQ(optText(obj, "nul"), std::nullopt);
    // The default stands in for an absent text only. An empty text that was sent is kept as it is.
    EXPECT_EQ(textOr(obj, "missing", QStringLiteral(u"pending")), QStringLiteral(u"pending"));
    EXPECT_EQ(textOr(obj, "empty", QStringLiteral(u"pending")), QString());
    EXPECT_THROW(optText(obj, "number"), RecordError);
    // The wrong type throws even where a default is at hand, so a malformed record is not hidden
    // behind it.
    EXPECT_THROW(textOr(obj, "list", {}), RecordError);
    EXPECT_EQ(requireText(obj, "name"), QStringLiteral(u"علي"));
    EXPECT_THROW(requireText(obj, "missing"), RecordError);
    EXPECT_THROW(requireText(obj, "number"), RecordError);
}

TEST(RecordReader, FlagsTellExactBooleansFromLookAlikes) {
    const Json obj = parsed(
        R"({"t":true,"f":false,"textTrue":"true","textFalse":"false","one":1,"zero":0,"nul":null})");
    // The two tests are not each other's opposite: both answer false for whatever is not a JSON
    // boolean, such as "true", 1, null or a missing key. Replacing one by the negation of the
    // other would change six of the eight rows.
    struct Case {
        const char* key;
        bool exactlyTrue;
        bool exactlyFalse;
    };
    for (const Case& c :
         {Case{"t", true, false}, Case{"f", false, true}, Case{"textTrue", false, false},
          Case{"textFalse", false, false}, Case{"one", false, false}, Case{"zero", false, false},
          Case{"nul", false, false}, Case{"missing", false, false}}) {
        EXPECT_EQ(isExactlyTrue(obj, c.key), c.exactlyTrue) << c.key;
        EXPECT_EQ(isExactlyFalse(obj, c.key), c.exactlyFalse) << c.key;
    }
    // The default is the reverse of the stored value, so a reader that ignored the key would fail
    // here.
    EXPECT_EQ(boolOr(obj, "f", true), false);
    EXPECT_EQ(boolOr(obj, "missing", true), true);
    EXPECT_EQ(boolOr(obj, "nul", true), true);
    // Unlike the exact tests above, the bool readers throw on a text or a number. Only an absent
    // or null key is let through.
    EXPECT_THROW(boolOr(obj, "textTrue", true), RecordError);
    EXPECT_THROW(optBool(obj, "one"), RecordError);
}

TEST(RecordReader, ObjectsAndListsOfObjects) {
    const Json obj = parsed(R"({"o":{"a":1},"n":null,"t":"x","l":[{"id":1},{"id":2}],
                               "mixed":[{"id":1},3],"empty":[],"notList":{"id":1}})");
    EXPECT_EQ(optObject(obj, "o"), parsed(R"({"a":1})"));
    EXPECT_EQ(optObject(obj, "n"), std::nullopt);
    EXPECT_EQ(optObject(obj, "missing"), std::nullopt);
    // A text under the key separates the two readers: optObject throws, while looseObject treats
    // it as if nothing were there.
    EXPECT_THROW(optObject(obj, "t"), RecordError);
    EXPECT_EQ(looseObject(obj, "t"), std::nullopt);
    EXPECT_EQ(looseObject(obj, "o"), parsed(R"({"a":1})"));
    EXPECT_EQ(requireObject(obj, "o"), parsed(R"({"a":1})"));
    EXPECT_THROW(requireObject(obj, "missing"), RecordError);

    const auto rows = objectList(obj, "l");
    // Stops the test on a wrong size, so that rows[1] below is not read out of bounds.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["id"], 2);
    EXPECT_TRUE(objectList(obj, "missing").empty());
    EXPECT_TRUE(objectList(obj, "n").empty());
    EXPECT_TRUE(objectList(obj, "empty").empty());
    // One entry that is not an object refuses the whole list; the good entries are not returned
    // without it. A lone object is not taken as a list of one either.
    EXPECT_THROW(objectList(obj, "mixed"), RecordError);
    EXPECT_THROW(objectList(obj, "notList"), RecordError);
    // The required form differs in the missing key, which it refuses. An empty list is a present
    // value and passes.
    EXPECT_THROW(requireObjectList(obj, "missing"), RecordError);
    EXPECT_EQ(requireObjectList(obj, "empty").size(), 0u);
}

TEST(RecordReader, TextForm) {
    struct Case {
        const char* json;
        QString form;
    };
    // Text comes out without its JSON quotes, and a number as its JSON spelling: 2.0 stays "2.0".
    // Null gives an empty text, not the word null.
    for (const Case& c : {Case{"5", QStringLiteral(u"5")}, Case{"-12", QStringLiteral(u"-12")},
                          Case{"2.0", QStringLiteral(u"2.0")}, Case{"2.5", QStringLiteral(u"2.5")},
                          Case{R"("شارع 9")", QStringLiteral(u"شارع 9")}, Case{R"("")", QString()},
                          Case{"true", QStringLiteral(u"true")}, Case{"null", QString()}})
        EXPECT_EQ(textForm(parsed(c.json)), c.form) << c.json;
}

TEST(RecordReader, LenientInt) {
    struct Case {
        const char* json;
        std::optional<qint64> value;
    };
    // A text may carry one sign and ASCII white space around decimal digits, so "\t3\n" is 3, but
    // a no-break space refuses it. JSON numbers must be integers by type: 2.0 and 1e2 both parse
    // as floating point and are refused. The range ends are exact, since -2^63 is read while 2^63,
    // one past the maximum, gives nullopt and does not wrap.
    for (const Case& c : {Case{"3", 3},
                          Case{R"("3")", 3},
                          Case{R"(" 42 ")", 42},
                          Case{R"("-7")", -7},
                          Case{R"("+7")", 7},
                          Case{"0", 0},
                          Case{"2.0", {}},
                          Case{"2.5", {}},
                          Case{R"("2.5")", {}},
                          Case{R"("x")", {}},
                          Case{R"("")", {}},
                          Case{R"("3 4")", {}},
                          Case{R"("0x10")", {}},
                          Case{"true", {}},
                          Case{"[]", {}},
                          Case{R"("99999999999999999999")", {}},
                          Case{"1e2", {}},
                          Case{R"("+-3")", {}},
                          Case{R"("-")", {}},
                          Case{R"("\t3\n")", 3},
                          Case{R"("\u00a03")", {}},
                          Case{R"("-9223372036854775808")", std::numeric_limits<qint64>::min()},
                          Case{R"("9223372036854775808")", {}}})
        EXPECT_EQ(lenientInt(parsed(c.json)), c.value) << c.json;

    // The form that takes a key gives nullopt for null and for a missing key alike.
    const Json obj = parsed(R"({"q":"3","n":null})");
    EXPECT_EQ(lenientInt(obj, "q"), 3);
    EXPECT_EQ(lenientInt(obj, "n"), std::nullopt);
    EXPECT_EQ(lenientInt(obj, "missing"), std::nullopt);
}

TEST(RecordReader, LenientDouble) {
    struct Case {
        const char* json;
        std::optional<double> value;
    };
    // The text must be a plain decimal number to its end, with at least one digit: ".5" and "5."
    // pass, "." does not, and an exponent needs digits. Names such as nan and inf are refused, and
    // so are values a double cannot hold: 1e999 does not become infinity, nor 1e-400 zero. Results
    // are compared exactly, so "0.1" has to give the double nearest to it.
    for (const Case& c : {Case{"12", 12.0},          Case{"12.5", 12.5},
                          Case{R"("12.5")", 12.5},   Case{R"("  -3.25 ")", -3.25},
                          Case{R"("+4")", 4.0},      Case{R"("1e3")", 1000.0},
                          Case{R"("2.5E-1")", 0.25}, Case{R"(".5")", 0.5},
                          Case{R"("5.")", 5.0},      Case{R"("abc")", {}},
                          Case{R"("")", {}},         Case{R"("nan")", {}},
                          Case{R"("NaN")", {}},      Case{R"("inf")", {}},
                          Case{R"("Infinity")", {}}, Case{R"("-inf")", {}},
                          Case{R"("1e999")", {}},    Case{R"("1,5")", {}},
                          Case{R"("١٢")", {}},       Case{R"("12abc")", {}},
                          Case{"true", {}},          Case{"{}", {}},
                          Case{R"("+-4")", {}},      Case{R"("-.5")", -0.5},
                          Case{R"(".")", {}},        Case{R"("1e")", {}},
                          Case{R"("1e+")", {}},      Case{R"("5.e1")", 50.0},
                          Case{R"("0.1")", 0.1},     Case{R"("1e-400")", {}},
                          Case{R"("\t7\r\n")", 7.0}, Case{R"("7\u00a0")", {}}})
        EXPECT_EQ(lenientDouble(parsed(c.json)), c.value) << c.json;
}

TEST(RecordReader, LenientDateReadsIsoTextsIntoLocalTime) {
    // Expected moments are built as epoch milliseconds, once from UTC fields and once from local
    // ones, so the comparison does not depend on the zone a date is shown in.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
    };
    const auto local = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
    };
    struct Case {
        const char* json;
        std::optional<qint64> epochMs;
    };
    // The offset is taken off to reach UTC: 22:30 at +02:00 is 20:30Z, and 22:30 at -0130 is
    // 00:00Z on 1 February. A text with no zone is local time. The two autumn rows both show 23:30
    // on a Cairo clock, an hour apart, so only the epoch tells them apart. On 26 April the clocks
    // go from 00:00 to 01:00, which at +03:00 is 22:00Z the day before. Here, unlike in the number
    // readers, no-break and ideographic spaces at the ends are trimmed.
    for (const Case& c : {
             Case{R"("2024-01-31T22:30:00Z")", utc(2024, 1, 31, 22, 30, 0)},
             Case{R"("2024-01-31T22:30:00.123456Z")", utc(2024, 1, 31, 22, 30, 0, 123)},
             Case{R"("2024-01-31T22:30:00.5Z")", utc(2024, 1, 31, 22, 30, 0, 500)},
             Case{R"("2024-01-31T22:30:00+02:00")", utc(2024, 1, 31, 20, 30, 0)},
             Case{R"("2024-01-31T22:30:00-0130")", utc(2024, 2, 1, 0, 0, 0)},
             Case{R"("2024-01-31T01:00:00+02")", utc(2024, 1, 30, 23, 0, 0)},
             Case{R"("2024-01-31T22:30:00")", local(2024, 1, 31, 22, 30, 0)},
             Case{R"("2024-01-31T22:30")", local(2024, 1, 31, 22, 30, 0)},
             Case{R"("2024-01-31 22:30:15.250")", local(2024, 1, 31, 22, 30, 15, 250)},
             Case{R"("2024-01-31")", local(2024, 1, 31, 0, 0, 0)},
             Case{R"("2024-01-31t22:30z")", utc(2024, 1, 31, 22, 30, 0)},
             Case{R"("2024-01-31T22:30:00,25 Z")", utc(2024, 1, 31, 22, 30, 0, 250)},
             Case{R"("2024-01-31T22:30 +02")", utc(2024, 1, 31, 20, 30, 0)},
             Case{R"(" \t2024-01-31T22:30Z\n")", utc(2024, 1, 31, 22, 30, 0)},
             Case{R"("\u00a02024-01-31T22:30Z\u3000")", utc(2024, 1, 31, 22, 30, 0)},
             // Either side of the autumn fold, and across the spring gap, in Cairo.
             Case{R"("2024-10-31T20:30:00Z")", utc(2024, 10, 31, 20, 30, 0)},
             Case{R"("2024-10-31T21:30:00Z")", utc(2024, 10, 31, 21, 30, 0)},
             Case{R"("2024-04-25T22:30:00Z")", utc(2024, 4, 25, 22, 30, 0)},
             // A day whose midnight the clocks skip still reads, as its first hour.
             Case{R"("2024-04-26")", utc(2024, 4, 25, 22, 0, 0)},
             Case{R"("2024-01-31T22:30+02:0")", {}},
             Case{R"("2024-01-31T22:30+020")", {}},
             Case{R"("2024-01-31T22:30:00.")", {}},
             Case{R"("2024-01-31T22:30:00ZZ")", {}},
             Case{R"("2024-01-31T")", {}},
             Case{R"("2024-01-31T22:30:60")", {}},
             Case{R"("2024-01-31T22:30+02:60")", {}},
             Case{R"("٢٠٢٤-01-31")", {}},
             Case{R"("2024-02-30")", {}},
             Case{R"("2024-01-31T25:00:00")", {}},
             Case{R"("2024-01-31T22:30:00+25:00")", {}},
             Case{R"("31/01/2024")", {}},
             Case{R"("not a date")", {}},
             Case{R"("")", {}},
             Case{"20240131", {}},
             Case{"true", {}},
         }) {
        const auto date = lenientDate(parsed(c.json));
        // Once this holds, a date that was read also has an expected value, so epochMs can be
        // dereferenced further down.
        ASSERT_EQ(date.has_value(), c.epochMs.has_value()) << c.json;
        // A text taken out of its value reads as the value does.
        if (const Json value = parsed(c.json); value.is_string()) {
            EXPECT_EQ(lenientDate(toQString(value.get_ref<const std::string&>())), date) << c.json;
        }
        if (!date)
            continue;
        EXPECT_EQ(date->toMSecsSinceEpoch(), *c.epochMs) << c.json;
        // The result is in local time even when the text named UTC or an offset; the moment stays
        // and only its presentation changes.
        EXPECT_EQ(date->timeSpec(), Qt::LocalTime) << c.json;
    }
    EXPECT_EQ(lenientDate(parsed(R"({"d":null})"), "d"), std::nullopt);
}
