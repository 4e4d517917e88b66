/*
 * Turns the JSON rows of laboratory results into LabValue records without refusing a row for a
 * missing or odd key. LabValue::listFrom hands its rows to LabValue::fromJson, which reads each
 * key on its own, so one bad key leaves the others intact. Status and flag texts pass through name
 * tables that fall back to other.
 */
#include "core/src/models/lab_value.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/wire_names.h"

namespace zuvo {

namespace {

// Keeps an absent key apart from an empty text: a missing unit gives nullopt, while a unit sent as
// "" gives an empty QString.
std::optional<QString> textIfPresent(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

} // namespace

ValueFlag valueFlagOf(const QString& text) {
    static constexpr std::array<Named<ValueFlag>, 7> names{{
        {ValueFlag::normal, u"normal"},
        {ValueFlag::low, u"low"},
        {ValueFlag::high, u"high"},
        {ValueFlag::critical, u"critical"},
        {ValueFlag::abnormal, u"abnormal"},
        {ValueFlag::review, u"review"},
        {ValueFlag::unjudged, u"unjudged"},
    }};
    return valueOf(names, text, ValueFlag::other);
}

ValueStatus valueStatusOf(const QString& text) {
    static constexpr std::array<Named<ValueStatus>, 2> names{{
        {ValueStatus::draft, u"draft"},
        {ValueStatus::approved, u"approved"},
    }};
    return valueOf(names, text, ValueStatus::other);
}

LabValue LabValue::fromJson(const Json& value) {
    LabValue v;
    v.id = lenientInt(value, "id");
    v.test = textOf(value, "test");
    v.value = textOf(value, "value");
    v.unit = textIfPresent(value, "unit");
    v.status = valueStatusOf(textOf(value, "status"));
    v.flagText = textOf(value, "flag");
    // Both forms are kept: an unlisted flag such as "odd" gives ValueFlag::other here while
    // flagText still holds "odd".
    v.flag = valueFlagOf(v.flagText);
    if (const Json* details = field(value, "details")) {
        // Set before the shape check, so details sent as plain text still mark a culture, with
        // antibiotics absent. Details sent as {} give an antibiotics list that is present but
        // empty.
        v.culture = true;
        if (details->is_object()) {
            QList<Antibiotic> antibiotics;
            const Json* list = field(*details, "antibiotics");
            if (list && list->is_array())
                for (const Json& entry : *list)
                    antibiotics.append({textOf(entry, "name"), textOf(entry, "result")});
            v.antibiotics = std::move(antibiotics);
        }
    }
    v.previous = textIfPresent(value, "previous");
    v.previousOn = textOf(value, "previous_on");
    v.deltaPercent = textIfPresent(value, "delta_percent");
    v.refLow = textIfPresent(value, "ref_low");
    v.refHigh = textOf(value, "ref_high");
    v.criticalNote = textIfPresent(value, "critical_note");
    return v;
}

std::vector<LabValue> LabValue::listFrom(const std::vector<Json>& rows) {
    return readAll<std::vector<LabValue>>(rows, [](const Json& row) { return fromJson(row); });
}

} // namespace zuvo
