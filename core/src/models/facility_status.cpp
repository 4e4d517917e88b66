/*
 * Maps a facility's status between wire text and enumerator through one table used in both
 * directions. A text outside the table is stored beside the value other, so that text() can still
 * return it.
 */
#include "core/src/models/facility_status.h"

#include "core/src/models/wire_names.h"

namespace zuvo {

namespace {

constexpr std::array<Named<FacilityStatus::Value>, 5> statusNames{{
    {FacilityStatus::pending, u"pending"},
    {FacilityStatus::active, u"active"},
    {FacilityStatus::incomplete, u"incomplete"},
    {FacilityStatus::rejected, u"rejected"},
    {FacilityStatus::suspended, u"suspended"},
}};

} // namespace

FacilityStatus FacilityStatus::parse(const QString& text) {
    FacilityStatus status(valueOf(statusNames, text, other));
    // Known statuses leave other_ empty, so a parsed status equals one made from its enumerator.
    if (status.value_ == other)
        status.other_ = text;
    return status;
}

QString FacilityStatus::text() const {
    return value_ == other ? other_ : nameOf(statusNames, value_);
}

} // namespace zuvo
