/*
 * Checks the laboratory's order providers against a scripted server: which facility is selected,
 * which repositories belong to it, and how order lists load, filter and refresh. The fixture signs
 * in first and leaves no facility selected. Tests then select one, watch providers through a
 * shared container and wait for them to settle. Recorded requests show what was really fetched, so
 * they are cleared before each step that counts them.
 */
#include "core/src/json/record_reader.h"
#include "core/src/providers_orders.h"
#include "lab/data/orders_context.h"
#include "lab/session/session_provider.h"
#include "tests/core/repositories/repository_fixture.h"
#include "tests/support/core/run_task.h"

#include <QtTest/QTest>

#include <vector>

using namespace zuvo;
using namespace zuvo::lab;
using namespace zuvo::test;

namespace {

// Keeps processing events while it waits, so pending replies can arrive, and gives up with false
// after 5000 ms.
bool waitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 5000);
}

std::vector<qint64> idsOf(const QList<Order>& orders) {
    std::vector<qint64> ids;
    for (const Order& o : orders)
        ids.push_back(o.id);
    return ids;
}

// Without a deadline the field is left out entirely, not sent as null. A deadline goes out in UTC
// with its milliseconds, so the sender's time zone does not matter.
Json orderJson(qint64 id, std::optional<QDateTime> respondBy = std::nullopt) {
    Json o = Json::object();
    o["id"] = id;
    if (respondBy)
        o["respond_by"] = toStd(respondBy->toUTC().toString(Qt::ISODateWithMs));
    return o;
}

Answer listAnswer(const std::vector<Json>& orders) {
    Json body = Json::object();
    body["data"] = Json(orders);
    return Answer::json(body);
}

// A container of the laboratory's providers on the stand-in server, with a settled session.
class OrderDataTest : public RepositoryFixture {
protected:
    // Signed in with two laboratories, 12 and 13, neither selected yet.
    void SetUp() override {
        // The answer has to be in place before the session is first read below, since signing in
        // depends on it.
        server.on(get, QStringLiteral("/me"), Answer::json(parsed(R"({"data":{"id":1,"memberships":[
            {"provider_id":12,"provider_type":"lab","provider_status":"active"},
            {"provider_id":13,"provider_type":"lab","provider_status":"active"}]}})")));
        runTask(tokens->write(QStringLiteral("t")));
        ASSERT_TRUE(waitUntil(
            [this] { return container.read(sessionProvider).status == SessionStatus::signedIn; }));
        // Drops the requests made while signing in, so later counts start from zero.
        server.clearRequests();
    }

    // Goes through the same JSON parsing as a real membership. Choosing the same facility with
    // another role gives a new session with an unchanged facility id.
    void select(qint64 facilityId, const char* role = "owner") {
        Json m = parsed(R"({"provider_type":"lab","provider_status":"active"})");
        m["provider_id"] = facilityId;
        m["role"] = role;
        container.notifier(sessionProvider).select(Membership::fromJson(m));
    }

    // Keeps p watched for the rest of the test, as a screen would.
    template <class P> void watch(const P& p) {
        // The callback is empty because only the subscription matters: as long as it is held, the
        // container does not drop the provider.
        subscriptions.push_back(container.listen(p, nullptr, [] {}));
    }

    // False means the provider was still loading at the time limit. An error counts as settled, so
    // callers check for one separately.
    template <class P> bool settles(const P& p) {
        return waitUntil([&] { return !container.read(p).isLoading(); });
    }

    // Counts GET requests to this exact path, so /provider/12 does not include
    // /provider/12/orders.
    int requestsTo(const QString& path) const { return int(server.requestsTo(get, path).size()); }

    kit::ProviderContainer container{
        {tokenStorageProvider.overrideWithValue(tokens), apiClientProvider.overrideWithValue(api)}};
    // Declared after the container, so the subscriptions end before the container they belong to
    // is destroyed.
    std::vector<kit::Subscription> subscriptions;
};

} // namespace

TEST(OrderGroupTest, LabelsAndStatusesInTabOrder) {
    struct Case {
        OrderGroup group;
        QString label;
        QStringList statuses;
    };
    const std::vector<Case> cases = {
        {OrderGroup::fresh, QStringLiteral(u"جديدة"), {QStringLiteral("pending")}},
        {OrderGroup::waiting, QStringLiteral(u"بانتظار المريض"), {QStringLiteral("quoted")}},
        {OrderGroup::active,
         QStringLiteral(u"جارية"),
         {QStringLiteral("accepted"), QStringLiteral("preparing"), QStringLiteral("dispatched")}},
        {OrderGroup::past,
         QStringLiteral(u"سابقة"),
         {QStringLiteral("completed"), QStringLiteral("rejected"), QStringLiteral("expired"),
          QStringLiteral("cancelled")}},
    };
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(OrderGroup::all().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Comparing position by position fixes the order of the groups as well as their contents.
        EXPECT_EQ(OrderGroup(OrderGroup::all()[i]), cases[i].group);
        EXPECT_EQ(cases[i].group.label(), cases[i].label);
        EXPECT_EQ(cases[i].group.statuses(), cases[i].statuses);
    }
}

TEST_F(OrderDataTest, LabIdFollowsOnlyTheSelectedFacility) {
    int idChanges = 0;
    int contextChanges = 0;
    int sessionChanges = 0;
    // The three subscriptions must live to the end of the test, or their counters would stop.
    auto a = container.listen(labIdProvider, nullptr, [&] { ++idChanges; });
    auto b = container.listen(ordersContextProvider, nullptr, [&] { ++contextChanges; });
    auto c = container.listen(sessionProvider, nullptr, [&] { ++sessionChanges; });

    // With no facility selected the id is 0, and the context still holds an orders repository, for
    // facility 0.
    EXPECT_EQ(container.read(labIdProvider), 0);
    EXPECT_EQ(container.read(ordersContextProvider).orders->facilityId(), 0);

    select(12);
    EXPECT_EQ(container.read(labIdProvider), 12);
    EXPECT_EQ(idChanges, 1);
    EXPECT_EQ(contextChanges, 1);

    select(12, "manager"); // a new session, the same facility
    // Both selections changed the session, but the id stayed at 12, so what depends only on the id
    // must not be notified again.
    EXPECT_EQ(sessionChanges, 2);
    EXPECT_EQ(idChanges, 1);
    EXPECT_EQ(contextChanges, 1);

    container.notifier(sessionProvider).switchFacility();
    EXPECT_EQ(container.read(labIdProvider), 0);
    // The two changes are 0 to 12 and 12 back to 0.
    EXPECT_EQ(idChanges, 2);
}

TEST_F(OrderDataTest, SwitchingBetweenTwoFacilitiesReusesTheirRepositories) {
    // Held for the whole test, so the context provider stays alive across the switches.
    watch(ordersContextProvider);
    select(12);
    const OrdersContext first = container.read(ordersContextProvider);
    EXPECT_EQ(first.type, FacilityType::lab);
    EXPECT_EQ(first.orders->base(), QStringLiteral("/provider/12/orders"));
    EXPECT_EQ(first.provider->facilityId(), 12);
    // The context must share the repository that the provider gives for facility 12, not build a
    // second one.
    EXPECT_EQ(first.orders, container.read(providerOrderRepositoryProvider(12)));

    select(13);
    const OrdersContext second = container.read(ordersContextProvider);
    EXPECT_NE(second.orders, first.orders);
    EXPECT_NE(second.provider, first.provider);

    select(12);
    // The repositories are compared by identity, so equality here shows that coming back to a
    // facility finds its earlier ones.
    EXPECT_EQ(container.read(ordersContextProvider), first);
    select(13);
    EXPECT_EQ(container.read(ordersContextProvider), second);
}

TEST(ReplyDeadlineTest, OnlyDeadlinesStrictlyLaterThanNowStay) {
    // Taken once and used both to build the deadlines and to filter, so the one-millisecond case
    // cannot drift.
    const QDateTime now = QDateTime::currentDateTime();
    QList<Order> orders;
    for (const std::optional<QDateTime>& deadline :
         {std::optional<QDateTime>(now), std::optional<QDateTime>(), std::optional(now.addMSecs(1)),
          std::optional(now.addSecs(-60))}) {
        Order o;
        // Ids follow the order of the deadlines: 1 is exactly now, 2 has none, 3 is one
        // millisecond later and 4 a minute earlier.
        o.id = orders.size() + 1;
        o.respondBy = deadline;
        orders.append(o);
    }
    // A deadline equal to now has already passed, so 1 goes along with 4. An order without a
    // deadline stays.
    EXPECT_EQ(idsOf(withinReplyDeadline(orders, now)), (std::vector<qint64>{2, 3}));
}

TEST_F(OrderDataTest, OnlyFreshOrdersAreFilteredByTheirDeadline) {
    const auto repo = container.read(providerOrderRepositoryProvider(12));
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = QStringLiteral("/provider/12/orders");
    // The server gives the same four orders whatever statuses are asked for, so a difference
    // between the groups can come only from filtering on the client. Orders 1 and 4 are past their
    // deadline, 2 has none and 3 has a day left.
    server.on(get, path,
              listAnswer({orderJson(1, now.addSecs(-5)), orderJson(2), orderJson(3, now.addDays(1)),
                          orderJson(4, now.addSecs(-3600))}));
    struct Case {
        OrderGroup group;
        std::vector<qint64> ids;
    };
    const std::vector<Case> cases = {
        {OrderGroup::fresh, {2, 3}},
        {OrderGroup::waiting, {1, 2, 3, 4}},
        {OrderGroup::active, {1, 2, 3, 4}},
        {OrderGroup::past, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Needed on each pass, because onlyRequest below expects a single recorded request.
        server.clearRequests();
        const QList<Order> orders =
            runTask(container.future(providerOrdersProvider({c.group, repo})));
        EXPECT_EQ(idsOf(orders), c.ids) << c.group.label().toStdString();
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.path, path);
        // The statuses travel as one comma-joined value: the active group asks for
        // accepted,preparing,dispatched.
        EXPECT_EQ(request.query.value(0).second, c.group.statuses().join(u','));
    }
}

TEST_F(OrderDataTest, RefreshReloadsWatchedOrderDataButNotTheProfile) {
    select(12);
    const OrdersContext context = container.read(ordersContextProvider);
    server.on(get, QStringLiteral("/provider/12/orders"), listAnswer({orderJson(1)}));
    server.on(get, QStringLiteral("/provider/12/orders/5"),
              Answer::json(parsed(R"({"data":{"id":5}})")));
    server.on(get, QStringLiteral("/provider/12/dashboard"),
              Answer::json(parsed(R"({"data":{"orders_pending":1}})")));
    server.on(get, QStringLiteral("/provider/12"),
              Answer::json(parsed(R"({"data":{"id":12,"name":"Lab"}})")));

    // Provider keys include the repository, so the same group or order id in another facility is a
    // separate entry.
    const OrdersKey fresh{OrderGroup::fresh, context.orders};
    const OrderKey order{5, context.orders};
    watch(providerOrdersProvider(fresh));
    watch(providerOrderProvider(order));
    watch(providerDashboardProvider(context.provider));
    watch(providerProfileProvider(context.provider));
    // All four must finish loading before the requests are cleared, or a late first load would be
    // counted as part of the refresh.
    ASSERT_TRUE(settles(providerOrdersProvider(fresh)));
    ASSERT_TRUE(settles(providerOrderProvider(order)));
    ASSERT_TRUE(settles(providerDashboardProvider(context.provider)));
    ASSERT_TRUE(settles(providerProfileProvider(context.provider)));
    // Read once and no longer watched: dropped, so not reloaded.
    runTask(container.future(providerOrdersProvider({OrderGroup::past, context.orders})));
    // Gives the container a turn to drop the list that nobody watches.
    QCoreApplication::processEvents();
    ASSERT_FALSE(container.exists(providerOrdersProvider({OrderGroup::past, context.orders})));
    server.clearRequests();

    refreshProviderOrders(container);
    // Checked before any events run: the refresh marks watched data as reloading at once, while
    // the profile is left alone.
    EXPECT_TRUE(container.read(providerOrderProvider(order)).isRefreshing());
    EXPECT_TRUE(container.read(providerDashboardProvider(context.provider)).isRefreshing());
    EXPECT_FALSE(container.read(providerProfileProvider(context.provider)).isLoading());
    EXPECT_TRUE(waitUntil([&] {
        return requestsTo(QStringLiteral("/provider/12/orders/5")) == 1 &&
               requestsTo(QStringLiteral("/provider/12/dashboard")) == 1 &&
               requestsTo(QStringLiteral("/provider/12/orders")) == 1;
    }));
    ASSERT_TRUE(settles(providerOrderProvider(order)));
    ASSERT_TRUE(settles(providerDashboardProvider(context.provider)));
    EXPECT_EQ(container.read(providerOrderProvider(order)).value()->id, 5);
    EXPECT_EQ(requestsTo(QStringLiteral("/provider/12")), 0);
    // One request each for the fresh list, order 5 and the dashboard. A fourth would mean that the
    // past list had been loaded again.
    EXPECT_EQ(server.requests().size(), 3) << "the dropped list stays dropped";
}

TEST_F(OrderDataTest, AReloadingListKeepsItsEarlierData) {
    const auto repo = container.read(providerOrderRepositoryProvider(12));
    const QString path = QStringLiteral("/provider/12/orders");
    const OrdersKey key{OrderGroup::waiting, repo};
    // Queued answers are used one per request, in this order: the first load, a refresh that
    // succeeds, a server error and a page with a malformed order.
    server.queue(get, path, listAnswer({orderJson(1)}));
    server.queue(get, path, listAnswer({orderJson(1), orderJson(2)}));
    server.queue(get, path, Answer::json(parsed(R"({"message":"خطأ"})"), 500));
    server.queue(get, path, listAnswer({orderJson(1), parsed(R"({"id":"7"})")})); // one bad order

    // Needed for the refreshes below to load again, since an unwatched list would be dropped.
    watch(providerOrdersProvider(key));
    ASSERT_TRUE(settles(providerOrdersProvider(key)));
    // Reads the container on each call, so every check sees the state at that moment instead of
    // one captured earlier.
    const auto& list = [&]() -> const kit::AsyncValue<QList<Order>>& {
        return container.read(providerOrdersProvider(key));
    };
    EXPECT_EQ(idsOf(*list().value()), (std::vector<qint64>{1}));

    refreshProviderOrders(container);
    // While the second answer is on its way, the list reports both that it is refreshing and the
    // value it already had.
    EXPECT_TRUE(list().isRefreshing());
    ASSERT_TRUE(list().hasValue());
    EXPECT_EQ(idsOf(*list().value()), (std::vector<qint64>{1}));
    ASSERT_TRUE(settles(providerOrdersProvider(key)));
    EXPECT_EQ(idsOf(*list().value()), (std::vector<qint64>{1, 2}));

    refreshProviderOrders(container);
    ASSERT_TRUE(settles(providerOrdersProvider(key)));
    // An error and a value can be present together: the failed reload adds the error without
    // clearing orders 1 and 2.
    ASSERT_TRUE(list().hasError());
    EXPECT_THROW(std::rethrow_exception(list().error()), ApiException);
    EXPECT_EQ(idsOf(*list().value()), (std::vector<qint64>{1, 2}));

    refreshProviderOrders(container);
    ASSERT_TRUE(settles(providerOrdersProvider(key)));
    ASSERT_TRUE(list().hasError());
    // Order 7 has its id as a string, which the record reader refuses. The valid order 1 beside it
    // is not shown alone.
    EXPECT_THROW(std::rethrow_exception(list().error()), RecordError) << "the whole page fails";
    // Still the result of the last successful load, even after two failures in a row.
    EXPECT_EQ(idsOf(*list().value()), (std::vector<qint64>{1, 2}));
}
