/*
 * Checks which requests the facility's money repository sends and how it reads the answers that
 * come back. The first test hands a table to the fixture's runCases, each row pairing a deferred
 * call with the verb, path, query and body it must produce. The second sets answers on the
 * fixture's server and compares the values returned, and the third expects a RecordError when data
 * has the wrong shape. Rows need one common task type, so the small coroutines at the top await a
 * call and let its result go.
 */
#include "core/src/json/record_reader.h"
#include "core/src/repositories/facility_money_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

// Gives a call with a Json result the plain task type that the tables hold. An exception thrown by
// the call still passes out through the co_await, which the wrong-shape test depends on.
QCoro::Task<> dropped(QCoro::Task<Json> call) {
    // The task is a parameter by value, so the coroutine frame owns it until the await ends; a
    // reference would dangle as soon as the lambda that made the call returned.
    co_await std::move(call);
}

QCoro::Task<> droppedRows(QCoro::Task<std::vector<Json>> call) {
    co_await std::move(call);
}

QCoro::Task<> droppedRecords(QCoro::Task<QList<IncomingPayment>> call) {
    co_await std::move(call);
}

class FacilityMoneyRepositoryTest : public RepositoryFixture {
protected:
    // This id is the 12 in each expected path below. The api it uses belongs to the base class and
    // so exists before this member is built.
    FacilityMoneyRepository money{api, 12};
};

} // namespace

TEST_F(FacilityMoneyRepositoryTest, EachCallSendsItsRequestWithTheBodyUnchanged) {
    // The nulls are part of what is checked: the expected bodies carry them, so a save that
    // dropped null keys would not match.
    const Json account = parsed(R"({"kind":"cash","label":"نقدًا","account":null,"holder":null,
                                    "instructions":null})");
    // A last field of {} is left at its default, while "{}" is an empty JSON object: confirm(7)
    // has the first, reject(7) the second. A reason of two spaces goes out untrimmed, and an empty
    // status behaves like none. The optional id of a save picks the verb and path: without it a
    // POST to payment-accounts, with 3 a PATCH to payment-accounts/3.
    const std::vector<RequestCase> cases = {
        {"pending payments",
         [&] { return droppedRows(money.payments(q("pending"))); },
         get,
         q("/provider/12/payments"),
         q("status=pending"),
         {}},
        {"pending payments read as records",
         [&] { return droppedRecords(money.paymentRecords(q("pending"))); },
         get,
         q("/provider/12/payments"),
         q("status=pending"),
         {}},
        {"an empty status sends no query",
         [&] { return droppedRows(money.payments(q(""))); },
         get,
         q("/provider/12/payments"),
         std::nullopt,
         {}},
        {"no status",
         [&] { return droppedRows(money.payments()); },
         get,
         q("/provider/12/payments"),
         std::nullopt,
         {}},
        {"confirm",
         [&] { return dropped(money.confirm(7)); },
         post,
         q("/provider/12/payments/7/confirm"),
         std::nullopt,
         {}},
        {"reject without a reason", [&] { return dropped(money.reject(7)); }, post,
         q("/provider/12/payments/7/reject"), std::nullopt, "{}"},
        {"reject with spaces as the reason", [&] { return dropped(money.reject(7, q("  "))); },
         post, q("/provider/12/payments/7/reject"), std::nullopt, R"({"reason":"  "})"},
        {"refund",
         [&] { return dropped(money.refund(7)); },
         post,
         q("/provider/12/payments/7/refund"),
         std::nullopt,
         {}},
        {"accounts",
         [&] { return droppedRows(money.accounts()); },
         get,
         q("/provider/12/payment-accounts"),
         std::nullopt,
         {}},
        {"new account", [&] { return dropped(money.saveAccount(account)); }, post,
         q("/provider/12/payment-accounts"), std::nullopt,
         R"({"kind":"cash","label":"نقدًا","account":null,"holder":null,"instructions":null})"},
        {"changed account", [&] { return dropped(money.saveAccount(account, 3)); }, patch,
         q("/provider/12/payment-accounts/3"), std::nullopt,
         R"({"kind":"cash","label":"نقدًا","account":null,"holder":null,"instructions":null})"},
        {"delete account",
         [&] { return dropped(money.deleteAccount(3)); },
         del,
         q("/provider/12/payment-accounts/3"),
         std::nullopt,
         {}},
        {"services",
         [&] { return droppedRows(money.services()); },
         get,
         q("/provider/12/services"),
         std::nullopt,
         {}},
        {"new service",
         [&] { return dropped(money.saveService(parsed(R"({"kind":"visit","price":0})"))); }, post,
         q("/provider/12/services"), std::nullopt, R"({"kind":"visit","price":0})"},
        {"changed service",
         [&] { return dropped(money.saveService(parsed(R"({"is_active":false})"), 4)); }, patch,
         q("/provider/12/services/4"), std::nullopt, R"({"is_active":false})"},
        {"delete service",
         [&] { return dropped(money.deleteService(4)); },
         del,
         q("/provider/12/services/4"),
         std::nullopt,
         {}},
        {"profile",
         [&] { return dropped(money.profile()); },
         get,
         q("/provider/12"),
         std::nullopt,
         {},
         R"({"data":{}})"},
        {"update profile",
         [&] { return dropped(money.updateProfile(parsed(R"({"lat":30.5,"lng":31.25})"))); }, patch,
         q("/provider/12"), std::nullopt, R"({"lat":30.5,"lng":31.25})"},
    };
    // The lambdas capture account and the fixture by reference, so they have to run before this
    // scope ends.
    runCases(cases);
}

TEST_F(FacilityMoneyRepositoryTest, AnswersAreReadByTheirShape) {
    // Rows: the maps under data, none when it is absent or null.
    server.queue(get, q("/provider/12/services"),
                 Answer::json(parsed(R"({"data":[{"id":1},{"id":2}]})")));
    EXPECT_EQ(runTask(money.services()).size(), 2u);
    // A missing list and a null one both count as no rows; data of another kind is an error, as
    // the next test shows.
    for (const char* none : {R"({})", R"({"data":null})"}) {
        server.queue(get, q("/provider/12/services"), Answer::json(parsed(none)));
        EXPECT_TRUE(runTask(money.services()).empty()) << none;
    }
    // The whole answer of a change; the record under data of the profile.
    server.on(post, q("/provider/12/payments/7/confirm"),
              Answer::json(parsed(R"({"message":"ok"})")));
    EXPECT_EQ(runTask(money.confirm(7)), parsed(R"({"message":"ok"})"));
    server.queue(get, q("/provider/12"), Answer::json(parsed(R"({"data":{"lat":0}})")));
    // The zero has to survive as a value and not be taken for a missing latitude.
    EXPECT_EQ(runTask(money.profile()), parsed(R"({"lat":0})"));
}

TEST_F(FacilityMoneyRepositoryTest, DataOfTheWrongShapeIsATypeErrorNotAnApiFailure) {
    // The call is stored, not started: its request must go out only after the loop has set the
    // answer for the path.
    struct Case {
        const char* name;
        QString path;
        const char* answer;
        std::function<QCoro::Task<>()> call;
    };
    // One bad row spoils the whole list: {"id":1} followed by "x" throws instead of giving one
    // record. The profile is stricter than the lists, as an answer of {} is an error there but an
    // empty list for rows.
    const std::vector<Case> cases = {
        {"rows as an object", q("/provider/12/payment-accounts"), R"({"data":{"id":1}})",
         [&] { return droppedRows(money.accounts()); }},
        {"rows holding a number", q("/provider/12/payments"), R"({"data":[1]})",
         [&] { return droppedRows(money.payments(q("pending"))); }},
        {"payment records as an object", q("/provider/12/payments"), R"({"data":{"id":1}})",
         [&] { return droppedRecords(money.paymentRecords(q("pending"))); }},
        {"payment records holding a text", q("/provider/12/payments"), R"({"data":[{"id":1},"x"]})",
         [&] { return droppedRecords(money.paymentRecords()); }},
        {"a profile without data", q("/provider/12"), R"({})",
         [&] { return dropped(money.profile()); }},
        {"a profile as a list", q("/provider/12"), R"({"data":[]})",
         [&] { return dropped(money.profile()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share the payments path, so the answer is set anew on each pass, before
        // the call is made.
        server.on(get, c.path, Answer::json(parsed(c.answer)));
        EXPECT_THROW(runTask(c.call()), RecordError);
    }
}
