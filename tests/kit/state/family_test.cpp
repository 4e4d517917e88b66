/*
 * Tests provider families, where a call with a key names one member and equal keys name the same
 * one. The builders count into the global probe, so a test can tell a shared member from a new
 * build. The tests look members up by plain and record keys, then invalidate or dispose one member
 * or a whole family and check that the others are left alone.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using kit_test::turnEventLoop;
using kit_test::waitUntil;

struct Repository {
    int facility = 0;
};

enum class Group { Fresh, Waiting };

// A record key: equal when its fields are equal (the repository by identity).
struct OrdersKey {
    Group group = Group::Fresh;
    // Compared by pointer, so two repositories of the same facility make different keys. Each copy
    // of the key also shares ownership of the repository.
    std::shared_ptr<Repository> repo;
    bool operator==(const OrdersKey&) const = default;
};

// Replaced by the fixture before each test, so the counts below start at zero.
struct Probe {
    std::map<int, int> builds; // per facility id
    int ordersBuilds = 0;
    int profileLoads = 0;
    std::unique_ptr<kit_test::FakeLoads<int>> loads;
};
Probe probe;

const kit::ProviderFamily<std::shared_ptr<Repository>, int> repositoryProvider{
    [](kit::Ref&, int facility) {
        ++probe.builds[facility];
        return std::make_shared<Repository>(Repository{facility});
    }};

const kit::AsyncProviderFamily<int, OrdersKey> ordersProvider{[](kit::Ref&, const OrdersKey&) {
    ++probe.ordersBuilds;
    return probe.loads->next();
}};

// Never awaits, so its load needs no help from the test, and it takes nothing from FakeLoads. Its
// builds show in profileLoads and not in started().
const kit::AsyncProviderFamily<int, std::shared_ptr<Repository>> profileProvider{
    [](kit::Ref&, const std::shared_ptr<Repository>& repo) -> QCoro::Task<int> {
        ++probe.profileLoads;
        co_return repo->facility;
    }};

class FamilyTest : public kit_test::ProbeFixture<Probe, probe> {};

TEST_F(FamilyTest, OneMemberPerKey) {
    const auto seven = container.read(repositoryProvider(7));
    const auto eight = container.read(repositoryProvider(8));

    // Compares pointers, so a second build would fail here even with an equal facility.
    EXPECT_EQ(container.read(repositoryProvider(7)), seven);
    EXPECT_NE(seven, eight);
    EXPECT_EQ(seven->facility, 7);
    EXPECT_EQ(eight->facility, 8);
    EXPECT_EQ(probe.builds, (std::map<int, int>{{7, 1}, {8, 1}}));
}

TEST_F(FamilyTest, RecordKeysCompareByTheirFields) {
    const auto repo = container.read(repositoryProvider(1));
    const auto other = container.read(repositoryProvider(2));
    struct Case {
        OrdersKey key;
        int buildsAfter;
    };
    // The counts are running totals: 1 for the first key, still 1 for its equal, 2 when the group
    // differs, 3 when only the repository differs.
    const Case cases[] = {
        {{Group::Fresh, repo}, 1},
        {{Group::Fresh, repo}, 1}, // an equal record made afresh: the same member
        {{Group::Waiting, repo}, 2},
        {{Group::Fresh, other}, 3},
    };
    // Keeps every member watched until the end, so a repeated key meets a live member.
    std::vector<kit::Subscription> subscriptions;
    for (const auto& c : cases) {
        subscriptions.push_back(container.listen(ordersProvider(c.key), nullptr, [] {}));
        EXPECT_EQ(probe.ordersBuilds, c.buildsAfter);
    }
}

TEST_F(FamilyTest, InvalidatingAFamilyReloadsEveryMemberAndNothingElse) {
    const auto repo = container.read(repositoryProvider(1));
    const OrdersKey fresh{Group::Fresh, repo};
    const OrdersKey waiting{Group::Waiting, repo};
    auto a = container.listen(ordersProvider(fresh), nullptr, [] {});
    auto b = container.listen(ordersProvider(waiting), nullptr, [] {});
    auto c = container.listen(profileProvider(repo), nullptr, [] {});
    // Indexes follow the order of listening: load 0 is the fresh member's, load 1 the waiting
    // member's.
    probe.loads->succeed(0, 10);
    probe.loads->succeed(1, 20);
    ASSERT_TRUE(waitUntil([&] {
        return !container.read(ordersProvider(fresh)).isLoading() &&
               !container.read(ordersProvider(waiting)).isLoading();
    }));

    container.invalidate(ordersProvider);

    // Two first loads plus one reload for each of the two members.
    EXPECT_EQ(probe.loads->started(), 4);
    for (const auto& key : {fresh, waiting}) {
        const auto& value = container.read(ordersProvider(key));
        EXPECT_TRUE(value.isRefreshing());
    }
    // The member keeps its own earlier data while it refreshes; a mix-up between members would
    // show 10.
    EXPECT_EQ(*container.read(ordersProvider(waiting)).value(), 20);
    EXPECT_EQ(probe.profileLoads, 1) << "another family reloaded";

    // Passing a member rather than the family limits the reload to that key, so the orders loads
    // stay at 4.
    container.invalidate(profileProvider(repo));
    EXPECT_EQ(probe.profileLoads, 2);
    EXPECT_EQ(probe.loads->started(), 4) << "one member invalidated the whole family";
}

// Both members have one listener each. Closing the first and turning the event loop must drop that
// member alone, with the second still holding its value, the facility number 2.
TEST_F(FamilyTest, MembersAreDisposedOneByOne) {
    const auto one = container.read(repositoryProvider(1));
    const auto two = container.read(repositoryProvider(2));
    auto a = container.listen(profileProvider(one), nullptr, [] {});
    auto b = container.listen(profileProvider(two), nullptr, [] {});

    a.close();
    turnEventLoop();

    EXPECT_FALSE(container.exists(profileProvider(one)));
    EXPECT_TRUE(container.exists(profileProvider(two)));
    EXPECT_EQ(*container.read(profileProvider(two)).value(), 2);
}

} // namespace
