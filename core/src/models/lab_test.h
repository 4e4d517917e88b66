#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// One test of the laboratory's catalogue. It stays the map the server sent, because a save of
// the editor sends back the keys it does not know; each key the screens show is read here, its
// rule beside it. Any value reads: a value that is no map reads as a row without keys.
class LabTest {
public:
    // One entry of the test's further ranges as the screens read it.
    struct Range {
        enum class Sex { Other, Female, Male };

        bool isMap = false;            // an entry that is no map has no keys and is kept as sent
        Sex sex = Sex::Other;          // `sex`: only the texts "female" and "male" count
        std::optional<QString> low;    // `low`, its text form; absent when missing or null
        std::optional<QString> high;   // `high`, likewise
        std::optional<QString> ageMax; // `age_max`, likewise: a range for children under it

        bool operator==(const Range&) const = default;
    };

    // Where in ranges() the two ranges the editor works on are: the women's range (the first
    // map whose sex is female and that has no age_max) and the children's range (the first map
    // with an age_max, whatever its sex).
    struct EditedRanges {
        std::optional<std::size_t> women;
        std::optional<std::size_t> children;
    };

    LabTest();
    explicit LabTest(Json row);

    // The row as it came.
    const Json& json() const { return row_; }

    // `id`: its text form read as an integer ("7" too); absent otherwise.
    std::optional<qint64> id() const;
    // `id` as sent, null when it is missing: what a request names the test by.
    Json sentId() const;
    // `id` in its text form; empty when missing or null.
    QString idText() const;
    // `name` in its text form; empty when missing or null.
    QString name() const;
    // These keys in their text forms, as the server wrote them; absent when missing or null.
    std::optional<QString> unit() const;
    std::optional<QString> refLow() const;
    std::optional<QString> refHigh() const;
    std::optional<QString> criticalLow() const;
    std::optional<QString> criticalHigh() const;
    std::optional<QString> price() const;      // absent: the test has no price
    std::optional<QString> finalPrice() const; // the price after the discount
    QString expected() const;                  // empty when missing or null
    QString code() const;                      // likewise
    // `aliases`: a list of names joined with ", ", else its text form (empty when missing).
    QString aliases() const;
    // `discount_percent` read as a decimal number; 0 when missing or no number.
    double discountPercent() const;
    // `discount_percent` in its text form; empty when missing or null.
    QString discountText() const;
    // `is_available`: false only when it is exactly false.
    bool available() const;
    // `ranges`: one entry per element when it is a list, else none.
    std::vector<Range> ranges() const;
    // `ranges` as sent when it is a list; an empty list otherwise.
    Json rangeList() const;
    EditedRanges editedRanges() const;

    bool operator==(const LabTest&) const = default;

private:
    Json row_;
};

// The catalogue's rows: the maps of the list under `data`; a missing or null `data` is none.
// Anything else fails with RecordError.
std::vector<LabTest> labTestsOf(const Json& answer);

} // namespace zuvo
