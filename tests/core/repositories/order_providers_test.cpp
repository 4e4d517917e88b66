/*
 * Reads the repository providers from a container whose API client is replaced by the fixture's,
 * checking that a facility id keeps one instance across reads and that the repositories send their
 * requests through that client.
 */
#include "core/src/providers_orders.h"
#include "tests/core/repositories/repository_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

class OrderProvidersTest : public RepositoryFixture {
protected:
    kit::ProviderContainer container{{apiClientProvider.overrideWithValue(api)}};
};

} // namespace

TEST_F(OrderProvidersTest, OneRepositoryPerFacilityForTheWholeRun) {
    const auto first = container.read(providerOrderRepositoryProvider(12));
    const auto other = container.read(providerOrderRepositoryProvider(13));
    // Running the pending events first gives a deferred disposal the chance to happen, so the
    // equal instance read next shows that the entry for 12 was kept and not rebuilt.
    QCoreApplication::processEvents(); // nothing is dropped when unwatched
    EXPECT_EQ(container.read(providerOrderRepositoryProvider(12)), first);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->base(), QStringLiteral("/provider/12/orders"));
    EXPECT_EQ(other->base(), QStringLiteral("/provider/13/orders"));

    const auto profile = container.read(providerRepositoryProvider(12));
    EXPECT_EQ(container.read(providerRepositoryProvider(12)), profile);
    EXPECT_NE(container.read(providerRepositoryProvider(13)), profile);
    EXPECT_EQ(profile->facilityId(), 12);

    const auto registration = container.read(registrationRepositoryProvider);
    EXPECT_EQ(container.read(registrationRepositoryProvider), registration);
}

TEST_F(OrderProvidersTest, RepositoriesUseTheContainersClient) {
    // The answer exists only on the fixture's server, so reading id 4 back shows the override
    // reached the repository.
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/13/orders/4"),
              Answer::json(parsed(R"({"data":{"id":4}})")));
    EXPECT_EQ(runTask(container.read(providerOrderRepositoryProvider(13))->show(4)).id, 4);
    EXPECT_EQ(onlyRequest().path, QStringLiteral("/provider/13/orders/4"));
}
