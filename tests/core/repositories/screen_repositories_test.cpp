/*
 * Drives the market, delivery, provider order, account and link repositories over HTTP and
 * compares what the server received with what each call must send. Most of it is one table that
 * runCases works through: a canned answer is set, the call runs, then its method, path, query and
 * body are compared. Some cases also store the call's result in a local of the test, which is
 * checked once the whole table has run. The other tests cover the paths used for cached reads and
 * the answers that a shift closing must reject.
 */
#include "core/src/json/record_reader.h"
#include "core/src/repositories/account_repository.h"
#include "core/src/repositories/api_reads.h"
#include "core/src/repositories/delivery_repository.h"
#include "core/src/repositories/link_repository.h"
#include "core/src/repositories/market_repository.h"
#include "core/src/repositories/provider_order_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

// Gives a task with a double result the Task<> type that RequestCase::call needs. The task is
// taken by value, so this coroutine's frame owns it until the await has finished.
QCoro::Task<> dropped(QCoro::Task<double> call) {
    co_await std::move(call);
}

// The base class is constructed first, so api already exists when these initialisers run, and all
// the repositories share that one client. The 12 is the number expected after /provider/ in the
// paths; the account and link paths carry none.
class ScreenRepositoriesTest : public RepositoryFixture {
protected:
    MarketRepository market{api, 12};
    DeliveryRepository deliveries{api, 12};
    ProviderOrderRepository orders{api, 12};
    AccountRepository account{api};
    LinkRepository links{api};
};

} // namespace

TEST_F(ScreenRepositoriesTest, EachCallSendsItsRequest) {
    std::optional<double> difference;
    Deliveries mine;
    QList<SupportTicket> tickets;
    std::optional<QString> printLink;
    std::optional<QString> fileLink;
    // Bodies are compared byte for byte, so key order and number format count: the double 150 must
    // go out as 150.0. The three updateMe cases tell apart an empty phone, sent as null, a given
    // one, sent as text, and an absent one, whose key is left out. Lambdas that are coroutines
    // read their captures through the closure stored here, so this vector has to outlive the run.
    const std::vector<RequestCase> cases = {
        {"open shift", [&] { return market.openShift(150); }, post, q("/provider/12/shift/open"),
         std::nullopt, R"({"opening":150.0})", R"({"data":{}})"},
        {"close shift with a note",
         [&]() -> QCoro::Task<> { difference = co_await market.closeShift(90.5, q("عجز")); }, post,
         q("/provider/12/shift/close"), std::nullopt, R"({"counted":90.5,"note":"عجز"})",
         R"({"data":{"difference":"-9.5"}})"},
        {"close shift without a note", [&] { return dropped(market.closeShift(0, {})); }, post,
         q("/provider/12/shift/close"), std::nullopt, R"({"counted":0.0})", R"({"data":{}})"},
        {"new panel",
         [&] {
             // The panel name is sent trimmed, while the cancel reason further down keeps its
             // outer spaces. The test ids keep the order given, 3 before 1.
             return market.addPanel({q(" كلى "), 150, {3, 1}});
         },
         post, q("/provider/12/lab-panels"), std::nullopt,
         R"({"name":"كلى","price":150.0,"test_ids":[3,1]})", R"({"data":{}})"},
        {"new panel without a price",
         [&] {
             // An absent price is still sent, as null, and an empty list of tests as [].
             return market.addPanel({q("x"), std::nullopt, {}});
         },
         post, q("/provider/12/lab-panels"), std::nullopt,
         R"({"name":"x","price":null,"test_ids":[]})", R"({"data":{}})"},
        {"delete panel",
         [&] { return market.deletePanel(5); },
         del,
         q("/provider/12/lab-panels/5"),
         std::nullopt,
         {},
         R"({"data":{}})"},
        {"my deliveries",
         [&]() -> QCoro::Task<> { mine = co_await deliveries.myDeliveries(); },
         get,
         q("/provider/12/my-deliveries"),
         std::nullopt,
         {},
         R"({"cash_today":"40","data":[]})"},
        {"assign a courier", [&] { return orders.assignCourier(7, 4); }, post,
         q("/provider/12/orders/7/assign"), std::nullopt, R"({"user_id":4})", R"({"data":{}})"},
        {"take the courier off", [&] { return orders.assignCourier(7, std::nullopt); }, post,
         q("/provider/12/orders/7/assign"), std::nullopt, R"({"user_id":null})", R"({"data":{}})"},
        {"delivered", [&] { return orders.delivered(7, 0); }, post,
         q("/provider/12/orders/7/delivered"), std::nullopt, R"({"cash_collected":0.0})",
         R"({"data":{}})"},
        {"cancel", [&] { return orders.cancel(7, q(" مكرر ")); }, post,
         q("/provider/12/orders/7/cancel"), std::nullopt, R"({"reason":" مكرر "})",
         R"({"data":{}})"},
        {"my data, the number emptied", [&] { return account.updateMe(q(" منى "), q("")); }, patch,
         q("/me"), std::nullopt, R"({"name":"منى","phone":null})", R"({"data":{}})"},
        {"my data, a new number", [&] { return account.updateMe(q("منى"), q("01012345678")); },
         patch, q("/me"), std::nullopt, R"({"name":"منى","phone":"01012345678"})",
         R"({"data":{}})"},
        {"my data, the number kept", [&] { return account.updateMe(q("منى"), std::nullopt); },
         patch, q("/me"), std::nullopt, R"({"name":"منى"})", R"({"data":{}})"},
        {"support tickets",
         [&]() -> QCoro::Task<> { tickets = co_await account.supportTickets(); },
         get,
         q("/support"),
         std::nullopt,
         {},
         R"({"data":[{"topic":"order","body":"x"}]})"},
        {"support message", [&] { return account.sendSupportTicket(q("order"), q("الطلب اتأخر")); },
         post, q("/support"), std::nullopt, R"({"topic":"order","body":"الطلب اتأخر"})",
         R"({"data":{}})"},
        {"print link",
         [&]() -> QCoro::Task<> { printLink = co_await links.printLink(q("/p/x")); },
         post,
         q("/p/x"),
         std::nullopt,
         {},
         R"({"url":"https://x.test/r"})"},
        {"file link",
         [&]() -> QCoro::Task<> { fileLink = co_await links.attachmentLink(9); },
         get,
         q("/attachments/9/link"),
         std::nullopt,
         {},
         R"({"url":5})"}};
    runCases(cases);
    // Numbers may arrive as text: "-9.5" is read as -9.5 here, and "40" as 40 below.
    EXPECT_EQ(difference, -9.5);
    EXPECT_EQ(mine.cashToday, 40);
    EXPECT_EQ(tickets, (QList<SupportTicket>{{q("order"), q("x"), std::nullopt}}));
    EXPECT_EQ(printLink, q("https://x.test/r"));
    // A link that is no text is no link.
    EXPECT_EQ(fileLink, std::nullopt);
}

TEST_F(ScreenRepositoriesTest, TheCachedReadsUseThePathsTheRepositoriesBuild) {
    EXPECT_EQ(market.shiftPath(), q("/provider/12/shift"));
    EXPECT_EQ(market.shiftsPath(), q("/provider/12/shifts"));
    EXPECT_EQ(market.panelsPath(), q("/provider/12/lab-panels"));
    EXPECT_EQ(deliveries.couriersPath(), q("/provider/12/couriers"));
    // Unlike the paths above, this is a complete URL that starts with the server's base address.
    EXPECT_EQ(links.attachmentImage(9), QUrl(server.baseUrl() + q("/attachments/9")));
    server.on(get, market.shiftPath(), Answer::json(parsed(R"({"data":null})")));
    // The read hands back the whole answer with its "data" wrapper, even when the data is null.
    const Json answer = runTask(ApiReads(api).get(market.shiftPath()));
    EXPECT_EQ(answer, parsed(R"({"data":null})"));
}

TEST_F(ScreenRepositoriesTest, AClosingWithoutTheClosedShiftFails) {
    // The data is missing, null or a list in turn, and each must throw. An empty map is accepted,
    // as the closing without a note in the table above shows, so only the map itself is required
    // and not its difference.
    for (const char* answer : {R"({})", R"({"data":null})", R"({"data":[1]})"}) {
        server.on(post, market.shiftPath() + q("/close"), Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(market.closeShift(1, {})), RecordError) << answer;
    }
}
