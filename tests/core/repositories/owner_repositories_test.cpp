/*
 * Checks the requests of the integration and owner repositories through tables of cases, and their
 * handling of answers through separate tests. A table row pairs a call with the method, path,
 * query and body it should produce, and runCases works through the rows. The remaining tests
 * replace the answer of one route repeatedly and look at the value returned or the RecordError
 * thrown.
 */
#include "core/src/json/record_reader.h"
#include "core/src/repositories/connect_repository.h"
#include "core/src/repositories/owner_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class OwnerRepositoriesTest : public RepositoryFixture {
protected:
    // Both repositories share the fixture's client and facility 12, so their paths start alike and
    // their requests reach the same server.
    ConnectRepository connect{api, 12};
    OwnerRepository owner{api, 12};
};

TEST_F(OwnerRepositoriesTest, IntegrationCallsSendTheirRequests) {
    const QString keys = QStringLiteral("/provider/12/connect/keys");
    const QString hooks = QStringLiteral("/provider/12/connect/webhooks");
    // The calls return different types, and dropping<T>, given the result type of the call, lets
    // them share one list. A row ends with the expected body, empty for none. The two creations
    // add an answer of their own, because they fail unless it holds the key or secret they return.
    // Pausing and resuming are one call whose flag is sent as is_active.
    const std::vector<RequestCase> cases = {
        {"keys",
         dropping<QList<ApiKeyItem>>([&] { return connect.keys(); }),
         get,
         keys,
         std::nullopt,
         {}},
        {"new key", dropping<QString>([&] { return connect.createKey(q("الكاشير")); }), post, keys,
         std::nullopt, R"({"name":"الكاشير"})", R"({"key":"zk_live_1"})"},
        {"revoke",
         dropping<Json>([&] { return connect.revokeKey(7); }),
         del,
         keys + u"/7"_s,
         std::nullopt,
         {}},
        {"webhooks",
         dropping<QList<WebhookItem>>([&] { return connect.webhooks(); }),
         get,
         hooks,
         std::nullopt,
         {}},
        {"new webhook",
         dropping<QString>([&] { return connect.createWebhook(q("https://lab.example/hook")); }),
         post, hooks, std::nullopt, R"({"url":"https://lab.example/hook"})",
         R"({"secret":"whsec_1"})"},
        {"pause", dropping<Json>([&] { return connect.setWebhookActive(3, false); }), patch,
         hooks + u"/3"_s, std::nullopt, R"({"is_active":false})"},
        {"resume", dropping<Json>([&] { return connect.setWebhookActive(3, true); }), patch,
         hooks + u"/3"_s, std::nullopt, R"({"is_active":true})"},
        {"delete",
         dropping<Json>([&] { return connect.deleteWebhook(3); }),
         del,
         hooks + u"/3"_s,
         std::nullopt,
         {}},
        {"test",
         dropping<Json>([&] { return connect.testWebhook(3); }),
         post,
         hooks + u"/3/test"_s,
         std::nullopt,
         {}},
        {"deliveries",
         dropping<QList<WebhookDeliveryItem>>([&] { return connect.deliveries(3); }),
         get,
         hooks + u"/3/deliveries"_s,
         std::nullopt,
         {}},
    };
    runCases(cases);
}

TEST_F(OwnerRepositoriesTest, OwnerCallsSendTheirRequests) {
    // The query is given only where one is expected: the month for payroll, and from before to for
    // the accounts. A branch with nothing filled in still sends its six keys as empty strings,
    // neither null nor left out.
    const std::vector<RequestCase> cases = {
        {"payroll",
         dropping<PayrollMonth>([&] { return owner.payroll(q("2026-03")); }),
         get,
         QStringLiteral("/provider/12/payroll"),
         QueryPairs{{u"month"_s, u"2026-03"_s}},
         {}},
        {"pay with a note", dropping<Json>([&] {
             // The values are positional: month, base, bonus, deduction, note, paid. Here the
             // bonus is 150.5 and the deduction 0, while the next case has 0 and 40, so swapping
             // the two would show in the body.
             return owner.savePayroll(5, {q("2026-03"), 3000, 150.5, 0, q("شهر كامل"), true});
         }),
         put, QStringLiteral("/provider/12/payroll/5"), std::nullopt,
         R"({"month":"2026-03","base":3000.0,"bonus":150.5,"deduction":0.0,"note":"شهر كامل","paid":true})"},
        {"save without a note", dropping<Json>([&] {
             // A note of nullopt drops its key, but zero amounts and a false paid flag are still
             // sent.
             return owner.savePayroll(5, {q("2025-12"), 2500, 0, 40, std::nullopt, false});
         }),
         put, QStringLiteral("/provider/12/payroll/5"), std::nullopt,
         R"({"month":"2025-12","base":2500.0,"bonus":0.0,"deduction":40.0,"paid":false})"},
        {"branches",
         dropping<Branches>([&] { return owner.branches(); }),
         get,
         QStringLiteral("/provider/12/branches"),
         std::nullopt,
         {}},
        {"empty branch", dropping<Json>([&] { return owner.addBranch({}); }), post,
         QStringLiteral("/provider/12/branches"), std::nullopt,
         R"({"name_ar":"","phone":"","city":"","area":"","address":"","license_number":""})"},
        {"accounts",
         dropping<BranchAccounts>(
             [&] { return owner.branchAccounts(q("2026-03-01"), q("2026-03-17")); }),
         get,
         QStringLiteral("/provider/12/branches/accounts"),
         QueryPairs{{u"from"_s, u"2026-03-01"_s}, {u"to"_s, u"2026-03-17"_s}},
         {}},
    };
    runCases(cases);
}

TEST_F(OwnerRepositoriesTest, CreationsHandBackTheSecretFromTheTopOfTheAnswer) {
    // The key appears twice with different values; getting zk_live_abc and not "other" shows that
    // only the top level is read.
    server.on(post, QStringLiteral("/provider/12/connect/keys"),
              Answer::json(parsed(R"({"key":"zk_live_abc","data":{"key":"other"}})")));
    EXPECT_EQ(runTask(connect.createKey(q("x"))), q("zk_live_abc"));
    server.on(post, QStringLiteral("/provider/12/connect/webhooks"),
              Answer::json(parsed(R"({"secret":"whsec_xyz"})")));
    EXPECT_EQ(runTask(connect.createWebhook(q("https://a.example"))), q("whsec_xyz"));
    // An answer without its secret, or with one that is not text, fails the creation.
    for (const char* body : {R"({"data":{"key":"k"}})", R"({"key":5})", R"({})"}) {
        // Setting the route again replaces the previous answer, so the loop can go on with one
        // path. The first body has a key only inside data, which must not be used as a fallback.
        server.on(post, QStringLiteral("/provider/12/connect/keys"), Answer::json(parsed(body)));
        EXPECT_THROW(runTask(connect.createKey(q("x"))), RecordError) << body;
    }
}

TEST_F(OwnerRepositoriesTest, ListsWithoutTheirDataListFail) {
    // In turn: no data, an object instead of a list, and a list whose entry is not an object. None
    // of them may pass as an empty list, which would look like a facility without keys.
    for (const char* body : {R"({})", R"({"data":{"id":1}})", R"({"data":[1]})"}) {
        server.on(get, QStringLiteral("/provider/12/connect/keys"), Answer::json(parsed(body)));
        EXPECT_THROW(runTask(connect.keys()), RecordError) << body;
    }
}

} // namespace
