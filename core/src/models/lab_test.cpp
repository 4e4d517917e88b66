/*
 * Wraps the JSON row of one laboratory test and reads its keys on demand. The row is kept whole
 * and the accessors read row_ anew on each call, with nothing cached. Reference ranges come parsed
 * from ranges() and raw from rangeList(), and editedRanges gives positions in that list for women
 * and children. labTestsOf makes the tests from an answer.
 */
#include "core/src/models/lab_test.h"

#include "core/src/json/record_reader.h"

#include <QtCore/QStringList>

namespace zuvo {

namespace {

// Keeps a missing key apart from one that holds an empty text.
std::optional<QString> textIf(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? std::optional<QString>(textForm(*value)) : std::nullopt;
}

LabTest::Range rangeOf(const Json& entry) {
    LabTest::Range range;
    // An entry that is no map is marked, not dropped: dropping it would shift the positions that
    // editedRanges returns against those in rangeList().
    range.isMap = entry.is_object();
    // Any other text, or a value that is no text, leaves the range's default sex.
    if (const Json* sex = field(entry, "sex"); sex && sex->is_string()) {
        if (*sex == "female")
            range.sex = LabTest::Range::Sex::Female;
        else if (*sex == "male")
            range.sex = LabTest::Range::Sex::Male;
    }
    range.low = textIf(entry, "low");
    range.high = textIf(entry, "high");
    range.ageMax = textIf(entry, "age_max");
    return range;
}

} // namespace

LabTest::LabTest() : row_(Json::object()) {}

LabTest::LabTest(Json row) : row_(std::move(row)) {}

std::optional<qint64> LabTest::id() const {
    return lenientInt(row_, "id");
}

// Keeps the JSON type: for an id sent as the text "7", id() gives the number 7 and this gives the
// text.
Json LabTest::sentId() const {
    const Json* id = field(row_, "id");
    return id ? *id : Json();
}

QString LabTest::idText() const {
    return textOf(row_, "id");
}

QString LabTest::name() const {
    return textOf(row_, "name");
}

std::optional<QString> LabTest::unit() const {
    return textIf(row_, "unit");
}

std::optional<QString> LabTest::refLow() const {
    return textIf(row_, "ref_low");
}

std::optional<QString> LabTest::refHigh() const {
    return textIf(row_, "ref_high");
}

std::optional<QString> LabTest::criticalLow() const {
    return textIf(row_, "critical_low");
}

std::optional<QString> LabTest::criticalHigh() const {
    return textIf(row_, "critical_high");
}

std::optional<QString> LabTest::price() const {
    return textIf(row_, "price");
}

std::optional<QString> LabTest::finalPrice() const {
    return textIf(row_, "final_price");
}

QString LabTest::expected() const {
    return textOf(row_, "expected");
}

QString LabTest::code() const {
    return textOf(row_, "code");
}

QString LabTest::aliases() const {
    // One text of names separated by commas; a list of names is read into that text.
    if (const Json* aliases = field(row_, "aliases"); aliases && aliases->is_array()) {
        QStringList names;
        for (const Json& name : *aliases)
            names.append(textForm(name));
        // A list of "Hb" and "HGB" becomes "Hb, HGB".
        return names.join(QStringLiteral(", "));
    }
    return textOf(row_, "aliases");
}

double LabTest::discountPercent() const {
    // A discount that does not read counts as 0 here, while discountText() still gives what was
    // sent.
    return lenientDouble(row_, "discount_percent").value_or(0.0);
}

QString LabTest::discountText() const {
    return textOf(row_, "discount_percent");
}

bool LabTest::available() const {
    // Takes an explicit false, so a row without the key counts as available.
    return !isExactlyFalse(row_, "is_available");
}

std::vector<LabTest::Range> LabTest::ranges() const {
    const Json* list = field(row_, "ranges");
    if (!list || !list->is_array())
        return {};
    return readAll<std::vector<Range>>(*list, [](const Json& entry) { return rangeOf(entry); });
}

Json LabTest::rangeList() const {
    const Json* list = field(row_, "ranges");
    // A copy with the entries as sent, including keys that Range does not hold; a missing list
    // gives an empty array, never null.
    return list && list->is_array() ? *list : Json::array();
}

LabTest::EditedRanges LabTest::editedRanges() const {
    EditedRanges found;
    const std::vector<Range> all = ranges();
    // The first match of each sort wins: for male, female, a range with age_max, female, women is
    // 1 and children is 2.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Range& range = all[i];
        if (!range.isMap)
            continue;
        // An age limit alone makes a child's range, whatever the sex, so a female range with
        // age_max is never taken for the women's one.
        const bool child = range.ageMax.has_value();
        if (child && !found.children)
            found.children = i;
        if (!child && !found.women && range.sex == Range::Sex::Female)
            found.women = i;
    }
    return found;
}

std::vector<LabTest> labTestsOf(const Json& answer) {
    // Each row is moved into its test, which then owns it and does not depend on the answer. A
    // malformed list raises RecordError.
    return readAll<std::vector<LabTest>>(objectList(answer, "data"),
                                         [](Json&& row) { return LabTest(std::move(row)); });
}

} // namespace zuvo
