// QcOverview::fromJson and QcVerdict::fromJson.
#include "core/src/models/lab_qc.h"
#include "fuzz/fuzz_support.h"

#include <QtCore/QSet>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Called outside readsOrRefuses, unlike the verdict below: an overview has to come out of
    // whatever JSON value arrives.
    const QcOverview overview = QcOverview::fromJson(*input);
    checkCopyEqual(overview);
    // Each id once, never more rows than entries, and every row named.
    FUZZ_CHECK(qsizetype(overview.outOfControl.size()) <= overview.outOfControlCount);
    QSet<qint64> ids;
    for (const QcOutOfControl& test : overview.outOfControl) {
        // The set grows row by row, so test ids 4, 7, 4 fail at the third row.
        FUZZ_CHECK(!ids.contains(test.testId));
        ids.insert(test.testId);
        FUZZ_CHECK(!test.name.isEmpty());
    }
    FUZZ_CHECK(!overview.dueCount || *overview.dueCount >= 0);
    for (const QcRun& run : overview.runs) {
        // A level read as other must be labelled with its own text, so an unknown level stays
        // visible. Known levels pass this line untested.
        FUZZ_CHECK(run.level.value() != QcLevel::other || run.level.label() == run.level.text());
        FUZZ_CHECK(QcStatus::parse(run.status.text()) == run.status);
    }
    std::optional<QcVerdict> verdict;
    if (readsOrRefuses([&] { verdict = QcVerdict::fromJson(*input); }))
        checkCopyEqual(*verdict);
    return 0;
}
