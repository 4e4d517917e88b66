// The sweep's rows of the money screens: the payments inbox with many payments (a share of them
// with a proof image, fetched only for the cards in view) and with a handful, so that the two
// first frames can be compared, the payment accounts, the price list and the contracts.

#include "bench/sweep/sweep_rows.h"
#include "core/src/providers_office.h"
#include "kit/state/provider_container.h"
#include "ui/src/money/contracts_screen.h"
#include "ui/src/money/money_screens.h"
#include "ui/src/money/payment_accounts_screen.h"
#include "ui/src/money/payments_inbox_screen.h"
#include "ui/src/money/price_list_screen.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

// Both inbox rows build their page here, so what sets them apart is the number of payments in the
// answer: 2000 against 8.
zuvo::PaymentsInboxScreen* inbox(kit::ProviderContainer& c, const kit::PageContext& page) {
    return new zuvo::PaymentsInboxScreen(c, kLab, true, page);
}

// Names the provider without a lab id, unlike the accounts and price list reloads, which pass
// kLab. The page argument stays unnamed because nothing here needs the widget.
void reloadPayments(QWidget*, kit::ProviderContainer& c) {
    c.invalidate(zuvo::money_screens::paymentsProvider);
}

// Makes one row per list size, so that the short and the long contracts list share the same page,
// answer and reload. n is captured by value because fill runs after this function has returned;
// name is kept as a bare pointer, so pass a string literal.
Row contractsRow(const char* name, int n) {
    return {
        .name = name,
        .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
            return new zuvo::ContractsScreen(c, kLab, page);
        },
        .fill =
            [n](Server& s) {
                Json rows = Json::array();
                // Every fourth company is inactive, starting with the first: with n = 50 that is i
                // = 0, 4, ... 48, 13 of them, and the balances run from 0 to 490.
                for (int i = 0; i < n; ++i)
                    rows.push_back({{"id", i + 1},
                                    {"name", "شركة " + std::to_string(i + 1)},
                                    {"is_active", i % 4 != 0},
                                    {"discount_percent", 10},
                                    {"cover_percent", 80},
                                    {"balance", i * 10}});
                // The 12 in this path is kLab written out; the two have to change together, or the
                // screen asks for a path that has no answer.
                s.get(u"/provider/12/lab-companies"_s, Answer::json(Json{{"data", rows}}));
            },
        .shows = u"contractsList"_s,
        .reload = [](QWidget*,
                     kit::ProviderContainer& c) { c.invalidate(zuvo::contractsProvider(kLab)); }};
}

// Nothing reads this constant by name: constructing it is what adds the rows to the sweep.
const Rows moneyRows{{
    {.name = "payments inbox (2000, 100 proofs)",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return inbox(c, page);
     },
     .fill =
         [](Server& s) { s.get(u"/provider/12/payments"_s, Answer::json(incomingPayments(2000))); },
     .shows = u"paymentsList"_s,
     .reload = reloadPayments},
    {.name = "payments inbox (8)",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return inbox(c, page);
     },
     .fill =
         [](Server& s) { s.get(u"/provider/12/payments"_s, Answer::json(incomingPayments(8))); },
     .shows = u"paymentsList"_s,
     .reload = reloadPayments},
    {.name = "payment accounts",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::PaymentAccountsScreen(c, kLab, page);
     },
     .fill =
         [](Server& s) {
             Json rows = Json::array();
             // The number is joined on without padding, so the accounts run from "01000" to
             // "010019" and differ in length.
             for (int i = 0; i < 20; ++i)
                 rows.push_back({{"id", i + 1},
                                 {"kind", "wallet"},
                                 {"label", "محفظة"},
                                 {"account", "0100" + std::to_string(i)},
                                 {"is_active", true}});
             s.get(u"/provider/12/payment-accounts"_s, Answer::json(Json{{"data", rows}}));
             // A second answer, the provider's own record, filled with the deposit percentage
             // alone. The reload below invalidates the accounts list and does not name this
             // record.
             s.get(u"/provider/12"_s, Answer::json(Json{{"data", {{"deposit_percent", 25}}}}));
         },
     .shows = u"accountsList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::money_screens::accountsProvider(kLab));
         }},
    {.name = "price list",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::PriceListScreen(c, kLab, page);
     },
     .fill =
         [](Server& s) {
             Json rows = Json::array();
             // Prices run from 50 to 99, and the 25 services with an even i are active, so both
             // states alternate down the list.
             for (int i = 0; i < 50; ++i)
                 rows.push_back({{"id", i + 1},
                                 {"kind", "procedure"},
                                 {"name", "خدمة " + std::to_string(i + 1)},
                                 {"price", 50 + i},
                                 {"is_active", i % 2 == 0}});
             s.get(u"/provider/12/services"_s, Answer::json(Json{{"data", rows}}));
         },
     .shows = u"servicesList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::money_screens::servicesProvider(kLab));
         }},
    contractsRow("contracts", 50),
    contractsRow("contracts 2000", 2000),
}};

} // namespace
