/*
 * Tests kit::Latest, which follows an async provider and holds on to its last data while the
 * provider reloads or fails. One test takes it through a success, a failed reload and a second
 * success, counting the change callbacks.
 */
#include "kit/state/latest.h"

#include "tests/kit/state/fake_loads.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kit_test::FakeLoads;
using kit_test::waitUntil;

std::unique_ptr<FakeLoads<int>> loads;

const kit::AsyncProvider<int> numberProvider{[](kit::Ref&) { return loads->next(); }};

class LatestTest : public ::testing::Test {
protected:
    void SetUp() override { loads = std::make_unique<FakeLoads<int>>(); }
    void TearDown() override {
        // Loads are ended while the container is still there to receive them. The loads go last
        // because the provider's builder takes them from this global.
        loads->finishAll();
        container.reset();
        loads.reset();
    }

    std::unique_ptr<kit::ProviderContainer> container = std::make_unique<kit::ProviderContainer>();
};

TEST_F(LatestTest, KeepsTheLastDataThroughReloadsAndFailedOnes) {
    QObject context;
    kit::Latest<int> latest;
    int changes = 0;
    latest.watch(*container, numberProvider, &context, [&] { ++changes; });
    EXPECT_EQ(changes, 1) << "told of the value it finds";
    EXPECT_FALSE(latest);
    EXPECT_EQ(latest.value_or(-1), -1);

    loads->succeed(0, 5);
    ASSERT_TRUE(waitUntil([&] { return latest.has_value(); }));
    EXPECT_EQ(*latest, 5);
    EXPECT_EQ(changes, 2);

    container->invalidate(numberProvider);
    EXPECT_EQ(*latest, 5) << "kept while it reloads";
    loads->fail(1, "no connection");
    // The value stays 5, so the callback count is what shows the failure has arrived: it was 2
    // after the first data, and the reload and its failure bring it to 4.
    ASSERT_TRUE(waitUntil([&] { return changes == 4; }));
    EXPECT_EQ(*latest, 5) << "kept after a failed reload";

    container->invalidate(numberProvider);
    loads->succeed(2, 7);
    ASSERT_TRUE(waitUntil([&] { return *latest == 7; }));
}

} // namespace
