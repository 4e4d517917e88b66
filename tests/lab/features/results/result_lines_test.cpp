/*
 * Checks how result rows from the server turn into the lines shown on the results page, without a
 * screen or a server. The parameterized test parses one JSON row, passes it through
 * LabValue::listFrom() and resultLines() with a given access, and compares the title, subtitle,
 * chip, colour and tap action of the first line. A smaller test covers resultFacts(), which sums
 * up the statuses of a list of rows. The last one feeds in rows of unexpected shapes and checks
 * that each still yields a line.
 */
#include "core/src/theme/colors.h"
#include "lab/features/results/lab_screens.h"
#include "lab/features/results/results_section.h"
#include "tests/support/core/qt_printers.h"
#include "ui/src/common/ltr.h"

#include <gtest/gtest.h>

namespace zuvo::lab {
namespace {

using namespace Qt::StringLiterals;
using Tap = ResultLine::Tap;

// The result is unwrapped without a check, so the texts passed in have to be valid JSON.
Json parse(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

// The cases show what the two flags allow. The first lets a critical call be recorded, which the
// technician may do and the receptionist may not; the second lets an approved value be amended,
// which only the owner may do here.
const ResultsAccess kTechnician{true, false};
const ResultsAccess kOwner{true, true};
const ResultsAccess kReceptionist{false, false};

struct LineCase {
    const char* name;
    const char* row;
    ResultsAccess access;
    QString title;
    // Made of parts joined by " · ", such as the previous result and then the normal range. A part
    // with nothing to say is left out along with its separator, except for the antibiotics of a
    // culture.
    QString subtitle;
    // Known flags have a fixed Arabic wording. An unknown one shows its own text, even when it is
    // a number, and a missing one leaves the chip empty.
    QString chip;
    // Critical and abnormal give the error colour; low, high, review and unjudged give the warning
    // one. The success colour covers normal and also whatever is unknown or missing.
    QColor colour;
    // CriticalCall goes with a critical or abnormal draft that has no critical_note, for someone
    // who may record the call. Amend goes with an approved row that has no details, for someone
    // who may amend. A note already recorded does not stand in the way of an amendment.
    Tap tap;
    // A second row beside it: a draft keeps "all approved" from holding.
    bool withDraft = false;
};

// Lets GoogleTest print the case by name; without it a failure would show the struct as bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ResultLineTest, TitleSubtitleChipAndTap) {
    const LineCase& c = GetParam();
    std::vector<Json> rows{parse(c.row)};
    // The draft goes behind the row under test, so the first line is still the one the case
    // describes.
    if (c.withDraft)
        rows.push_back(parse(R"({"id": 99, "test": "X", "value": 1, "status": "draft"})"));
    const QList<ResultLine> lines = resultLines(LabValue::listFrom(rows), c.access);
    // Has to stop the test here, as front() on an empty list is undefined.
    ASSERT_FALSE(lines.isEmpty());
    const ResultLine& line = lines.front();
    EXPECT_EQ(line.title, c.title);
    EXPECT_EQ(line.subtitle, c.subtitle);
    EXPECT_EQ(line.chip, c.chip);
    EXPECT_EQ(line.colour, c.colour);
    // Compared as numbers so that a failure prints readable values for the enum.
    EXPECT_EQ(int(line.tap), int(c.tap));
}

// The start shared by most titles. The test's name and its value carry separate direction marks,
// so the value is appended as its own ltr() piece.
const QString kCbc = rtl(u"CBC"_s) + u": "_s;

// In the first case the subtitle takes date and difference from the row: previous 11, now 12.5,
// and delta_percent 13.6 printed as given. In the second, previous 4 has neither, so the brackets
// stay empty and the difference is dropped, while a range with only a lower limit ends in its
// dash. Values given as text and as numbers print alike. The hint to amend and the tap are decided
// separately: a draft beside the row removes the hint but keeps the tap, and an approved culture
// keeps the hint but has no tap.
INSTANTIATE_TEST_SUITE_P(
    Flags, ResultLineTest,
    ::testing::Values(
        LineCase{"normal_with_history_and_range",
                 R"({"id": 1, "test": "CBC", "value": 12.5, "unit": "g/dL", "flag": "normal",
                     "status": "draft", "ref_low": 12, "ref_high": 16, "previous": "11",
                     "previous_on": "2026-11-01", "delta_percent": 13.6})",
                 kOwner, kCbc + ltr(u"12.5 g/dL"_s),
                 u"السابق "_s + ltr(u"11"_s) + u" ("_s + ltr(u"2026-11-01"_s) + u") فرق "_s +
                     ltr(u"13.6"_s) + u"% · الطبيعي "_s + ltr(u"12 – 16"_s),
                 u"طبيعي"_s, Colors::success, Tap::None},
        // Absent dates and upper limits print nothing, never "null".
        LineCase{"low_without_date_or_upper_limit",
                 R"({"id": 1, "test": "CBC", "value": "3", "flag": "low", "status": "draft",
                     "previous": 4, "previous_on": null, "ref_low": 3.5})",
                 kOwner, kCbc + ltr(u"3"_s),
                 u"السابق "_s + ltr(u"4"_s) + u" () · الطبيعي "_s + ltr(u"3.5 – "_s), u"منخفض"_s,
                 Colors::warning, Tap::None},
        LineCase{"high",
                 R"({"id": 1, "test": "CBC", "value": 20, "flag": "high", "status": "draft"})",
                 kOwner, kCbc + ltr(u"20"_s), u""_s, u"مرتفع"_s, Colors::warning, Tap::None},
        LineCase{"critical_unreported_for_the_bench",
                 R"({"id": 1, "test": "CBC", "value": 2, "flag": "critical", "status": "draft"})",
                 kTechnician, kCbc + ltr(u"2"_s), u"اضغط وسجّل من أُبلغ"_s, u"حرج"_s, Colors::error,
                 Tap::CriticalCall},
        // The desk cannot record the call: no hint to tap, and the row does nothing.
        LineCase{"critical_unreported_for_the_desk",
                 R"({"id": 1, "test": "CBC", "value": 2, "flag": "critical", "status": "draft"})",
                 kReceptionist, kCbc + ltr(u"2"_s), u""_s, u"حرج"_s, Colors::error, Tap::None},
        LineCase{"critical_reported",
                 R"({"id": 1, "test": "CBC", "value": 2, "flag": "critical", "status": "draft",
                     "critical_note": "د. سامي بالهاتف"})",
                 kTechnician, kCbc + ltr(u"2"_s), u"أُبلغ: "_s + rtl(u"د. سامي بالهاتف"_s), u"حرج"_s,
                 Colors::error, Tap::None},
        // The hint belongs to critical alone, the call to abnormal too.
        LineCase{"abnormal_unreported",
                 R"({"id": 1, "test": "CBC", "value": "+", "flag": "abnormal", "status": "draft"})",
                 kTechnician, kCbc + ltr(u"+"_s), u""_s, u"غير طبيعي"_s, Colors::error,
                 Tap::CriticalCall},
        LineCase{"review",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": "review", "status": "draft"})",
                 kOwner, kCbc + ltr(u"1"_s), u""_s, u"يحتاج إلى مراجعة"_s, Colors::warning,
                 Tap::None},
        LineCase{"unjudged",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": "unjudged", "status": "draft"})",
                 kOwner, kCbc + ltr(u"1"_s), u""_s, u"من غير مدى"_s, Colors::warning, Tap::None},
        LineCase{"unknown_flag_shows_its_text_in_green",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": "borderline", "status": "draft"})",
                 kOwner, kCbc + ltr(u"1"_s), u""_s, u"borderline"_s, Colors::success, Tap::None},
        LineCase{"flag_that_is_not_text",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": 3, "status": "draft"})", kOwner,
                 kCbc + ltr(u"1"_s), u""_s, u"3"_s, Colors::success, Tap::None},
        LineCase{"all_approved_for_a_reviewer",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": "normal", "status": "approved"})",
                 kOwner, kCbc + ltr(u"1"_s), u"اضغط للتصحيح"_s, u"طبيعي"_s, Colors::success,
                 Tap::Amend},
        LineCase{"approved_for_a_technician",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": "normal", "status": "approved"})",
                 kTechnician, kCbc + ltr(u"1"_s), u""_s, u"طبيعي"_s, Colors::success, Tap::None},
        // "Tap to amend" needs every row approved; the amendment needs only this one.
        LineCase{"approved_beside_a_draft",
                 R"({"id": 1, "test": "CBC", "value": 1, "flag": "normal", "status": "approved"})",
                 kOwner, kCbc + ltr(u"1"_s), u""_s, u"طبيعي"_s, Colors::success, Tap::Amend, true},
        LineCase{"critical_reported_and_approved_for_a_reviewer",
                 R"({"id": 1, "test": "CBC", "value": 2, "flag": "critical", "status": "approved",
                     "critical_note": "هاتف"})",
                 kOwner, kCbc + ltr(u"2"_s), u"أُبلغ: "_s + rtl(u"هاتف"_s), u"حرج"_s, Colors::error,
                 Tap::Amend},
        LineCase{"critical_reported_and_approved_for_a_technician",
                 R"({"id": 1, "test": "CBC", "value": 2, "flag": "critical", "status": "approved",
                     "critical_note": "هاتف"})",
                 kTechnician, kCbc + ltr(u"2"_s), u"أُبلغ: "_s + rtl(u"هاتف"_s), u"حرج"_s,
                 Colors::error, Tap::None},
        // An approved culture shows the hint but cannot be amended.
        LineCase{"approved_culture",
                 R"({"id": 1, "test": "مزرعة بول", "value": "نمو", "flag": "abnormal",
                     "status": "approved", "critical_note": "تم",
                     "details": {"antibiotics": [{"name": "Amoxicillin", "result": "S"},
                                                 {"name": "Ciprofloxacin", "result": "R"}]}})",
                 kOwner, rtl(u"مزرعة بول"_s) + u": "_s + ltr(u"نمو"_s),
                 ltr(u"Amoxicillin: S"_s) + u"، "_s + ltr(u"Ciprofloxacin: R"_s) +
                     u" · اضغط للتصحيح"_s,
                 u"غير طبيعي"_s, Colors::error, Tap::None},
        // A details map always gives its part, empty when it lists no antibiotics.
        LineCase{"culture_without_antibiotics",
                 R"({"id": 1, "test": "CBC", "value": "0", "flag": "normal", "status": "draft",
                     "details": {"antibiotics": "none"}, "ref_low": 1, "ref_high": 2})",
                 kOwner, kCbc + ltr(u"0"_s), u" · الطبيعي "_s + ltr(u"1 – 2"_s), u"طبيعي"_s,
                 Colors::success, Tap::None},
        LineCase{"missing_flag", R"({"id": 1, "test": "CBC", "value": 1, "status": "draft"})",
                 kReceptionist, kCbc + ltr(u"1"_s), u""_s, u""_s, Colors::success, Tap::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultFacts, AllApprovedNeedsRowsAndEveryRowApproved) {
    // An "every row" check holds by itself for an empty list, so the case without rows needs its
    // own expectation.
    EXPECT_FALSE(resultFacts({}).allApproved);
    // A row with nothing but a status is enough here, since the facts checked depend only on that.
    const LabValue approved = LabValue::fromJson(parse(R"({"status": "approved"})"));
    const LabValue draft = LabValue::fromJson(parse(R"({"status": "draft"})"));
    // With one row of each kind both "any" facts hold at once, so neither may be taken as the
    // opposite of the other.
    const ResultFacts both = resultFacts({approved, draft});
    EXPECT_FALSE(both.allApproved);
    EXPECT_TRUE(both.anyApproved);
    EXPECT_TRUE(both.anyDraft);
    EXPECT_TRUE(resultFacts({approved, approved}).allApproved);
}

} // namespace
} // namespace zuvo::lab

namespace zuvo::lab {
namespace {

// Rows of shapes the page does not expect are shown as far as they read, never refused.
TEST(ResultLinesOfOddShapes, ReadLeniently) {
    // The first row has an id given as text, no test name, an object as its value and a list as
    // its flag. The second is no object at all, and the third has a fractional id and details that
    // are a list.
    const std::vector<Json> rows{
        parse(R"({"id": "12", "test": null, "value": {"a": 1}, "flag": ["critical"],
                  "details": {"antibiotics": [5, {"name": 7}, {"result": "S"}]}})"),
        parse(R"([1, 2])"),
        parse(R"({"id": 2.5, "test": "CBC", "status": "approved", "details": [1]})"),
    };
    // Both access flags are on and the third row is approved, so a missing tap there can only come
    // from its details.
    const QList<ResultLine> lines = resultLines(LabValue::listFrom(rows), {true, true});
    // No row may be dropped, not even the one that is an array, and the indexes below need all
    // three.
    ASSERT_EQ(lines.size(), 3);
    // An id given as text is read as its number.
    EXPECT_EQ(lines[0].key, 12);
    // A flag that is not text appears as its JSON text and does not count as the word critical
    // inside it.
    EXPECT_EQ(lines[0].chip, u"[\"critical\"]"_s);
    // Each antibiotic prints as name, colon, result, with whatever is missing left blank: 5 gives
    // ": ", the name 7 alone gives "7: " and the result S alone gives ": S".
    EXPECT_EQ(lines[0].subtitle, ltr(u": "_s) + u"، "_s + ltr(u"7: "_s) + u"، "_s + ltr(u": S"_s));
    // A row without a usable id gets a negative key, which cannot clash with a positive id. 2.5 is
    // treated as no id and is not rounded.
    EXPECT_LT(lines[1].key, 0);
    EXPECT_LT(lines[2].key, 0);
    // The made-up keys differ from each other too, so two rows without an id can still be told
    // apart.
    EXPECT_NE(lines[1].key, lines[2].key);
    // A details value that is no map still marks a culture: it cannot be amended.
    EXPECT_EQ(int(lines[2].tap), int(ResultLine::Tap::None));
}

} // namespace
} // namespace zuvo::lab
