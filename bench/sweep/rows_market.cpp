// The sweep's rows of the stock, the leads, the new-panel form and the delivery zones: long painted
// lists, each beside a short one, so that the long list's first frame can be held against the short
// one's.

#include "bench/sweep/sweep_rows.h"
#include "core/src/providers_office.h"
#include "core/src/providers_screens.h"
#include "kit/async/detach.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/market/panels_screen.h"
#include "ui/src/market/zones_screen.h"
#include "ui/src/stock/crm_screen.h"
#include "ui/src/stock/supplies_screen.h"

#include <QtCore/QPointer>

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

// Ids start at 1, and each figure follows from the id. Stock steps by 13 within 90, so it does not
// repeat for 90 rows, and the least quantity runs from 0 to 6. The low flag depends on the id
// alone: item 11 has a stock of 53, a least quantity of 4 and the flag set.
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

// Builds a row for any size, so that the short and the long one differ only in name and n. The
// count is captured by value, as fill runs after this function has returned. The report address
// gets an empty object here, since the row is about the list.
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

// A report of n rows: a third expired, a third expiring, a third low.
Answer report(int n) {
    Json expired = Json::array();
    Json expiring = Json::array();
    Json low = Json::array();
    for (int i = 1; i <= n; ++i) {
        const std::string name = "مستلزم " + std::to_string(i);
        // For n = 8 the low ones are 3 and 6, the expired 1, 4 and 7, and the expiring 2, 5 and 8.
        // The conditional gives the chosen array itself, not a copy, so push_back reaches it.
        // Months run from 1 to 9 and days from 10 to 19, so the written zero and one always make a
        // real date: item 20 expires on 2027-03-10.
        if (i % 3 == 0)
            low.push_back({{"id", i}, {"name", name}, {"stock", i % 5}, {"min_qty", 5}});
        else
            (i % 3 == 1 ? expired : expiring)
                .push_back({{"id", i},
                            {"name", name},
                            {"batch_no", "B" + std::to_string(i)},
                            {"qty", i % 40},
                            {"expires_on", "2027-0" + std::to_string(1 + i % 9) + "-1" +
                                               std::to_string(i % 10)}});
    }
    return Answer::json(
        Json{{"data", {{"expired", expired}, {"expiring", expiring}, {"low_stock", low}}}});
}

// The report tab, shown first.
Row reportRow(const char* name, int n) {
    // The same screen as in suppliesRow with the sizes turned round: the supplies stay at 8 while
    // the report takes n, so the report is the long list here.
    return {.name = name,
            .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
                auto* screen = new zuvo::SuppliesScreen(c, kLab, true, true, page);
                // Chosen before the page is returned, so that the first frame is the report's and
                // not that of the tab the screen opens with.
                screen->showTab(1);
                return screen;
            },
            .fill =
                [n](Server& s) {
                    s.get(u"/provider/12/supplies"_s, supplies(8));
                    s.get(u"/provider/12/supplies/report"_s, report(n));
                },
            .shows = u"reportList"_s};
}

// The total in the stats is the same n that sizes the leads, so the figure and the list agree.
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

// The new-panel form over the catalogue, shown inside a page rather than over it.
class NewPanelPage : public zuvo::ScreenPage {
public:
    // Starts the loading and returns at once. The page has no form until the tests have arrived
    // and load has set one.
    NewPanelPage(kit::ProviderContainer& c, const kit::PageContext& page)
        : ScreenPage(u"باقة جديدة"_s, page, Leading::Back) {
        kit::detach(load(QPointer<NewPanelPage>(this), c.read(zuvo::labOfficeProvider(kLab))));
    }

private:
    // Static, with a QPointer in place of this, because the page may be destroyed while the
    // coroutine is suspended. The shared pointer keeps the repository alive for the same time.
    static QCoro::Task<> load(QPointer<NewPanelPage> self,
                              std::shared_ptr<zuvo::LabOfficeRepository> office) {
        const QList<zuvo::PanelChoice> tests = zuvo::panelChoicesOf(co_await office->tests());
        // Must come after the wait and before the form is made, as the form is given the page.
        if (!self)
            co_return;
        auto* form = new zuvo::panels_screen::NewPanelDialog(tests, self.data());
        // A dialog is a window of its own by default; the plain widget flag makes it an ordinary
        // child that can stand in the page. It is set before setBody because Qt hides a visible
        // widget when its flags change.
        form->setWindowFlags(Qt::Widget);
        self->setBody(form);
    }
};

// Only the tests are filled in, with n of them, since they are what the form is built from.
Row newPanelRow(const char* name, int n) {
    return {.name = name,
            .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
                return new NewPanelPage(c, page);
            },
            .fill = [n](Server& s) { s.get(u"/provider/12/lab-tests"_s, labTests(n)); },
            .shows = u"panelTests"_s};
}

Row zonesRow(const char* name, int n) {
    return {.name = name,
            .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
                return new zuvo::ZonesScreen(c, kLab, true, page);
            },
            .fill =
                [n](Server& s) {
                    Json rows = Json::array();
                    // Zone 15 shows how the fields fall: a fee of 25, a least order of 150 as
                    // every third zone has, "35" minutes as text, and inactive as every fifth is.
                    // Fees stay between 10 and 49.
                    for (int i = 1; i <= n; ++i)
                        rows.push_back({{"id", i},
                                        {"city", "الجيزة"},
                                        {"area", "منطقة " + std::to_string(i)},
                                        {"fee", 10 + i % 40},
                                        {"min_order", i % 3 == 0 ? 150 : 0},
                                        {"minutes", std::to_string(20 + i % 50)},
                                        {"is_active", i % 5 != 0}});
                    s.get(u"/provider/12/zones"_s, Answer::json(Json{{"data", rows}}));
                },
            .shows = u"zonesList"_s,
            .reload =
                [](QWidget*, kit::ProviderContainer& c) {
                    // Invalidates the reading of this one address, so the path must be the same as
                    // the one filled above.
                    c.invalidate(zuvo::getProvider(u"/provider/12/zones"_s));
                }};
}

// The name and the count are passed separately, so a new count needs its name changed as well.
const Rows marketRows{{
    suppliesRow("supplies 8", 8),
    suppliesRow("supplies 2000", 2000),
    reportRow("supplies report 2000", 2000),
    leadsRow("leads 8", 8),
    leadsRow("leads 5000", 5000),
    newPanelRow("new panel 8 tests", 8),
    newPanelRow("new panel 2000 tests", 2000),
    zonesRow("zones 8", 8),
    zonesRow("zones 2000", 2000),
}};

} // namespace
