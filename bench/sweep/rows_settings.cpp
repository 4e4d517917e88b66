// The sweep's rows of the settings tab and what it opens: the deliveries, support and the staff
// member's own data.

#include "bench/sweep/sweep_rows.h"
#include "kit/state/provider_container.h"
#include "lab/session/session_provider.h"
#include "ui/src/my_data/my_data_screen.h"
#include "ui/src/office/deliveries_screen.h"
#include "ui/src/support/support_screen.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

// Settings opens by its route, while the other rows push a page they build themselves. Settings,
// deliveries and own data give no reload of their own.
const Rows settingsRows{{
    {.name = "settings",
     .location = u"/settings"_s,
     .fill = [](Server& s) { s.get(u"/provider/12"_s, labProfile(kLab)); },
     .shows = u"profileCard"_s}, // the form the profile fills is below the fold
    {.name = "deliveries",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::DeliveriesScreen(c, kLab, page);
     },
     .fill =
         [](Server& s) {
             // Read once, so that all 2000 orders are dated from the same moment.
             const QDateTime now = QDateTime::currentDateTime();
             Json orders = Json::array();
             for (int i = 0; i < 2000; ++i) {
                 Json o = newOrder(i, now);
                 // newOrder gives a new order; these changes turn it into one out for delivery,
                 // which no longer carries respond_by.
                 o["status"] = "dispatched";
                 o["fulfilment"] = "delivery";
                 o.erase("respond_by");
                 orders.push_back(std::move(o));
             }
             // The day's cash is a fixed figure beside the list, not a sum of the orders.
             s.get(u"/provider/12/my-deliveries"_s,
                   Answer::json(Json{{"cash_today", 120.5}, {"data", orders}}));
         },
     .shows = u"deliveriesList"_s},
    {.name = "support",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         // Takes no lab id, and its answer is scripted under a path without one.
         return new zuvo::SupportScreen(c, page);
     },
     .fill = [](Server& s) { s.get(u"/support"_s, supportTickets(500)); },
     .shows = u"ticketList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::support_screen::ticketsProvider);
         }},
    {.name = "own data",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         // The user comes from the session, which is why fill scripts nothing. Without a signed-in
         // user the page gets a default AppUser instead of an empty value being dereferenced. The
         // callback is a coroutine that finishes at once, so calling it changes nothing.
         const auto& user = c.read(zuvo::lab::sessionProvider).user;
         return new zuvo::MyDataScreen(
             c, user ? *user : zuvo::AppUser{}, []() -> QCoro::Task<> { co_return; }, page);
     },
     .fill = [](Server&) {},
     .shows = u"emailRow"_s},
}};

} // namespace
