/*
 * Converts a status to and from its wire text through one table, so both directions agree. Text
 * outside the table is kept, so text() returns what parse was given.
 */
#include "core/src/models/result_status.h"

#include "core/src/models/wire_names.h"

namespace zuvo {

namespace {

constexpr std::array<Named<ResultStatus::Value>, 2> statusNames{{
    {ResultStatus::draft, u"draft"},
    {ResultStatus::approved, u"approved"},
}};

} // namespace

ResultStatus ResultStatus::parse(const QString& text) {
    ResultStatus status(valueOf(statusNames, text, other));
    // Known statuses leave other_ empty, so a parsed one equals one built from the enum value.
    if (status.value_ == other)
        status.other_ = text;
    return status;
}

QString ResultStatus::text() const {
    return value_ == other ? other_ : nameOf(statusNames, value_);
}

} // namespace zuvo
