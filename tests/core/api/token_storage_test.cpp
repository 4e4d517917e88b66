/*
 * Checks how a token store caches what it reads from secure storage. The fixture's tests compare
 * the storage's own call counts with the answers, so a read served from the cache shows as a count
 * that stays the same. The race test uses a storage that holds a read open until finishRead(),
 * which lets a clear or a write slip in between its start and its end.
 */
#include "core/src/api/token_storage.h"
#include "kit/platform/fake_secure_storage.h"
#include "tests/support/core/gated_storage.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::test;

namespace {

struct Counts {
    int reads;
    int writes;
    int removes;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{reads " << c.reads << ", writes " << c.writes << ", removes " << c.removes
               << "}";
}

class TokenStorageTest : public ::testing::Test {
protected:
    Counts counts() const { return {storage->reads(), storage->writes(), storage->removes()}; }
    std::optional<QString> read() { return runTask(tokens.read()); }

    std::shared_ptr<kit::FakeSecureStorage> storage = std::make_shared<kit::FakeSecureStorage>();
    // Declared after storage because members are initialised in that order and this one is built
    // from it.
    TokenStorage tokens{storage};
};

} // namespace

TEST_F(TokenStorageTest, DefaultKeyAndOwnKey) {
    EXPECT_EQ(TokenStorage::defaultKey, QStringLiteral("zuvo.token.app"));
    EXPECT_EQ(tokens.key(), TokenStorage::defaultKey);

    TokenStorage lab(storage, QStringLiteral("zuvo.token.lab"));
    runTask(lab.write(QStringLiteral("lab-token")));
    EXPECT_EQ(storage->values.value(QStringLiteral("zuvo.token.lab")), QStringLiteral("lab-token"));
    EXPECT_FALSE(storage->values.contains(TokenStorage::defaultKey));
}

TEST_F(TokenStorageTest, ReadCachesOnlyWhatItFinds) {
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(counts(), (Counts{2, 0, 0})) << "nothing found, nothing cached";

    storage->values.insert(TokenStorage::defaultKey, QString());
    EXPECT_EQ(read(), std::nullopt) << "an empty text is no token";
    // The counts are running totals for one test: two reads above and this one make 3. An empty
    // stored text is not cached either, or the next read would miss "stored".
    EXPECT_EQ(counts(), (Counts{3, 0, 0}));

    storage->values.insert(TokenStorage::defaultKey, QStringLiteral("stored"));
    EXPECT_EQ(read(), QStringLiteral("stored"));
    // Changed directly in the map, so the cache cannot know; the old answer and a count still at 4
    // show that the storage was not asked.
    storage->values.insert(TokenStorage::defaultKey, QStringLiteral("changed behind our back"));
    EXPECT_EQ(read(), QStringLiteral("stored"));
    EXPECT_EQ(counts(), (Counts{4, 0, 0}));
}

TEST_F(TokenStorageTest, WriteFillsTheCacheAndClearEmptiesIt) {
    runTask(tokens.write(QStringLiteral("fresh")));
    EXPECT_EQ(storage->values.value(TokenStorage::defaultKey), QStringLiteral("fresh"));
    EXPECT_EQ(read(), QStringLiteral("fresh"));
    EXPECT_EQ(read(), QStringLiteral("fresh"));
    EXPECT_EQ(counts(), (Counts{0, 1, 0})) << "two reads after a write do not touch the storage";

    runTask(tokens.clear());
    EXPECT_FALSE(storage->values.contains(TokenStorage::defaultKey));
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(counts(), (Counts{1, 1, 1})) << "a read after clear asks the storage again";
}

TEST(TokenStorageRace, ReadThatFinishesAfterAClearOrWriteDoesNotBringBackTheOldToken) {
    auto storage = std::make_shared<GatedStorage>();
    storage->values.insert(TokenStorage::defaultKey, QStringLiteral("old"));
    TokenStorage tokens(storage);

    // Starts the read and leaves it waiting at the gate, so the clear below overtakes it.
    auto pending = tokens.read();
    runTask(tokens.clear());
    storage->finishRead();
    EXPECT_EQ(runTask(std::move(pending)), std::nullopt);
    auto next = tokens.read(); // must ask the storage again, which now holds nothing
    // Shows that the late read left nothing in the cache: a cached answer would not have reached
    // the gate.
    ASSERT_TRUE(storage->waiting);
    storage->finishRead();
    EXPECT_EQ(runTask(std::move(next)), std::nullopt);

    storage->values.insert(TokenStorage::defaultKey, QStringLiteral("old"));
    auto racing = tokens.read();
    runTask(tokens.write(QStringLiteral("new")));
    storage->finishRead();
    EXPECT_EQ(runTask(std::move(racing)), QStringLiteral("new"));
    // No finishRead() goes with this read: the answer comes from the cache, which must hold the
    // written token and not the one the overtaken read was after.
    EXPECT_EQ(runTask(tokens.read()), QStringLiteral("new"));
}
