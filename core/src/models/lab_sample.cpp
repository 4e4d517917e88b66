/*
 * Reads the samples of an order, holding each status both as an enumerator to decide by and as the
 * text that was sent. listFrom applies fromJson to each row, and fromJson leaves the mapping to
 * sampleStatusOf.
 */
#include "core/src/models/lab_sample.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/wire_names.h"

namespace zuvo {

SampleStatus sampleStatusOf(const QString& text) {
    static constexpr std::array<Named<SampleStatus>, 5> names{{
        {SampleStatus::collected, u"collected"},
        {SampleStatus::received, u"received"},
        {SampleStatus::processing, u"processing"},
        {SampleStatus::done, u"done"},
        {SampleStatus::rejected, u"rejected"},
    }};
    // An empty text also gives other, so a sample without a status does not pass for collected.
    return valueOf(names, text, SampleStatus::other);
}

LabSample LabSample::fromJson(const Json& value) {
    LabSample sample;
    sample.id = lenientInt(value, "id");
    sample.code = textOf(value, "code");
    if (const Json* kind = field(value, "kind"))
        sample.kind = textForm(*kind);
    sample.statusText = textOf(value, "status");
    // Parses the text stored just above, so the two lines must keep their order.
    sample.status = sampleStatusOf(sample.statusText);
    // A missing reason stays absent, apart from one sent as an empty text.
    if (const Json* reason = field(value, "reject_reason"))
        sample.rejectReason = textForm(*reason);
    return sample;
}

std::vector<LabSample> LabSample::listFrom(const std::vector<Json>& rows) {
    return readAll<std::vector<LabSample>>(rows, [](const Json& row) { return fromJson(row); });
}

} // namespace zuvo
