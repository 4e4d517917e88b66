// The sweep's rows of the stock and the leads: long painted lists, each beside a short one, so
// that the long list's first frame can be held against the short one's.

#include "bench/sweep/sweep_rows.h"
#include "ui/src/stock/crm_screen.h"
#include "ui/src/stock/supplies_screen.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

Answer supplies(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i},
                        {"name", "مستلزم " + std::to_string(i)},
                        {"unit", "علبة"},
                        {"min_qty", i % 7},
                        {"stock", (i * 13) % 90},
                        {"low", i % 11 == 0}});
    return Answer::json(Json{{"data", rows}});
}

Row suppliesRow(const char* name, int n) {
    return {.name = name,
            .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
                return new zuvo::SuppliesScreen(c, kLab, true, true, page);
            },
            .fill =
                [n](Server& s) {
                    s.get(u"/provider/12/supplies"_s, supplies(n));
                    s.get(u"/provider/12/supplies/report"_s,
                          Answer::json(Json{{"data", Json::object()}}));
                },
            .shows = u"suppliesList"_s};
}

Row leadsRow(const char* name, int n) {
    return {.name = name,
            .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
                return new zuvo::CrmScreen(c, kLab, true, page);
            },
            .fill =
                [n](Server& s) {
                    s.get(u"/provider/12/crm/leads"_s, Answer::json(crmLeads(n)));
                    s.get(u"/provider/12/crm/stats"_s,
                          Answer::json(Json{{"data", Json{{"total", n}}}}));
                },
            .shows = u"leadsList"_s};
}

const Rows marketRows{{
    suppliesRow("supplies 8", 8),
    suppliesRow("supplies 2000", 2000),
    leadsRow("leads 8", 8),
    leadsRow("leads 5000", 5000),
}};

} // namespace
