// The sweep's rows of the laboratory's own screens: the desk and what it opens, results,
// the catalogue, quality control, companies and a statement.

#include "bench/sweep/sweep_rows.h"
#include "core/src/providers_screens.h"
#include "kit/state/provider_container.h"
#include "lab/features/catalog/lab_catalog_screen.h"
#include "lab/features/companies/companies_data.h"
#include "lab/features/companies/company_statement_screen.h"
#include "lab/features/companies/lab_companies_screen.h"
#include "lab/features/desk/desk_catalog.h"
#include "lab/features/desk/worklist_screen.h"
#include "lab/features/qc/lab_qc_screen.h"
#include "lab/features/results/lab_screens.h"
#include "ui/src/market/panels_screen.h"
#include "ui/src/market/shift_screen.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

// One size for the desk, the catalogue, quality control and the panels, so that these rows grow
// together. The panels row passes it to both of its answers, which keeps its panels and its tests
// built for the same number of tests.
constexpr int kTests = 1500;

namespace screens = zuvo::lab::lab_screens;

// A reload of what the screens that have no refresh button of their own show, as a save or an
// approval on them starts it.
template <class P> auto invalidating(const P& provider) {
    // The closure keeps a reference, not a copy, so the provider must live as long as the rows do.
    // A provider made on the spot, such as one for a certain order, would be gone before the
    // reload runs; the results row therefore makes its providers inside its own lambda.
    return [&provider](QWidget*, kit::ProviderContainer& c) { c.invalidate(provider); };
}

// Adapts reloadAll, which takes a pointer to the container, to the parameters of a row's reload.
// The companies and the company statement both use it.
void reloadCompanies(QWidget*, kit::ProviderContainer& c) {
    zuvo::lab::companies_screen::reloadAll(&c);
}

const Rows labRows{{
    {.name = "desk",
     .location = u"/desk"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/lab-desk/catalog"_s, deskCatalog(kTests, 100)); },
     .shows = u"catalogList"_s,
     .reload = invalidating(zuvo::lab::desk_screen::catalogProvider)},
    {.name = "results",
     .location = u"/lab-results/55"_s,
     .fill =
         [](Server& s) {
             // The order number 55 appears in the location, in both addresses and in the reload
             // below. They must stay the same, or the screen would ask for an order that has no
             // answer here.
             s.get(u"/provider/12/orders/55/values"_s, resultValues(150, 40, false));
             s.get(u"/provider/12/orders/55/samples"_s, samples());
         },
     .shows = u"resultsList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             // Values and samples come from two answers with a provider each, so both are
             // invalidated; with one left out, the reload would renew only half of the screen's
             // data.
             c.invalidate(screens::valuesProvider(55));
             c.invalidate(screens::samplesProvider(55));
         }},
    {.name = "catalogue",
     .location = u"/lab-tests"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/lab-tests"_s, labTests(kTests)); },
     .shows = u"catalogTests"_s,
     .reload = invalidating(screens::testsProvider)},
    {.name = "quality control",
     .location = u"/lab-qc"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/lab-qc"_s, qcOverview(kTests)); },
     .shows = u"qcResolveList"_s,
     .reload = invalidating(screens::qcProvider)},
    {.name = "companies",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::lab::LabCompaniesScreen(c, page);
     },
     .fill =
         [](Server& s) {
             // Companies and referrers have an address each, and both get 200 entries.
             s.get(u"/provider/12/lab-companies"_s, labCompanies(200));
             s.get(u"/provider/12/lab-referrals"_s, labReferrers(200));
         },
     .shows = u"companyRows"_s,
     .reload = reloadCompanies},
    {.name = "company statement",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         // The 7 is the company's id and has to match the one in the address filled below.
         return new zuvo::lab::CompanyStatementScreen(c, 7, page);
     },
     .fill =
         [](Server& s) { s.get(u"/provider/12/lab-companies/7"_s, companyStatement(500, 2000)); },
     .shows = u"statementLines"_s,
     .reload = reloadCompanies},
    {.name = "worklist",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::lab::WorklistScreen(c, page);
     },
     .fill = [](Server& s) { s.get(u"/provider/12/lab-worklist"_s, worklist(2000)); },
     .shows = u"worklistGroup"_s},
    {.name = "shift",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::ShiftScreen(c, kLab, true, page);
     },
     .fill =
         [](Server& s) {
             // The open shift and the past ones are separate answers. The row looks for the past
             // shifts, so that is the list given a large size.
             s.get(u"/provider/12/shift"_s, openShift());
             s.get(u"/provider/12/shifts"_s, pastShifts(500));
         },
     .shows = u"pastShifts"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             // The past shifts have a provider of their own, for this laboratory, so invalidating
             // getProvider alone would not name it.
             c.invalidate(zuvo::getProvider);
             c.invalidate(zuvo::shift_screen::pastShiftsProvider(kLab));
         }},
    {.name = "panels",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::PanelsScreen(c, kLab, page);
     },
     .fill =
         [](Server& s) {
             s.get(u"/provider/12/lab-panels"_s, labPanels(100, kTests));
             s.get(u"/provider/12/lab-tests"_s, labTests(kTests));
         },
     .shows = u"panelsList"_s,
     .reload = invalidating(zuvo::getProvider)},
}};

} // namespace
