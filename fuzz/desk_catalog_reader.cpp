// DeskCatalog::fromJson with its look-ups and the search keys.
#include "core/src/models/desk_catalog.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Called outside readsOrRefuses, so even a RecordError escapes here and is a finding: the
    // catalogue has to read from any JSON value.
    const DeskCatalog catalog = DeskCatalog::fromJson(*input);
    checkCopyEqual(catalog);
    for (const QList<CatalogRow>* rows : {&catalog.tests, &catalog.panels})
        for (const CatalogRow& row : *rows) {
            FUZZ_CHECK(!row.price || std::isfinite(*row.price));
            // Compared by id and kind, not by address: when two rows share both, find may give
            // either one and the check still holds.
            const CatalogRow* found = catalog.find(row.kind, row.id);
            FUZZ_CHECK(found && found->id == row.id && found->kind == row.kind);
            FUZZ_CHECK(row.matches(QString()));
            FUZZ_CHECK(row.matches(row.nameKey));
        }
    for (const Json& company : catalog.companies)
        FUZZ_CHECK(company.is_object());
    return 0;
}
