/*
 * Checks two things the laboratory's program is started with: the provider overrides, read through
 * a container whose keychain is a fake, and the application library, which must load and export
 * its entry point.
 */
#include "core/src/providers.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/state/provider_container.h"
#include "lab/main/lab_overrides.h"
#include "tests/support/core/run_task.h"

#include <QtCore/QLibrary>
#include <gtest/gtest.h>

#include <memory>

using namespace zuvo;
using namespace Qt::StringLiterals;

TEST(LabOverridesTest, TheOneOverrideKeepsTheTokenUnderTheLaboratorysKey) {
    std::vector<kit::Override> overrides = zuvo::lab::labOverrides();
    ASSERT_EQ(overrides.size(), 1u);
    auto storage = std::make_shared<kit::FakeSecureStorage>();
    // The system keychain stays out of the test; the override on top of it is the application's.
    overrides.push_back(
        secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(storage)));
    kit::ProviderContainer container(std::move(overrides));

    const auto tokens = container.read(tokenStorageProvider);
    EXPECT_EQ(tokens->key(), u"zuvo.token.lab"_s);
    EXPECT_EQ(container.read(apiClientProvider)->tokenStorage(), tokens)
        << "the API client reads the same storage";
    // The fake's whole map is compared afterwards, so a write under a second key fails the test
    // just as one under the wrong key does.
    test::runTask(tokens->write(u"t-1"_s));
    EXPECT_EQ(storage->values, (QHash<QString, QString>{{u"zuvo.token.lab"_s, u"t-1"_s}}));
}

TEST(AppLibraryTest, ExportsTheEntryPointTheEngineLooksFor) {
    // The directory comes from ZUVO_DATA_DIR; with the variable unset the path becomes /app.so and
    // the load is expected there.
    QLibrary app(qEnvironmentVariable("ZUVO_DATA_DIR") + u"/app.so"_s);
    ASSERT_TRUE(app.load()) << app.errorString().toStdString();
    EXPECT_TRUE(app.resolve("zuvo_app_main"));
}
