/*
 * Checks the life of a notifier object: when it reports a change, what survives a rebuild, and
 * when it is destroyed. State changes either through setState(), called by the notifier's own
 * methods or directly, or through build(), which runs again when a watched provider changes.
 * ScaledNotifier uses both paths, so the tests can tell a value it set itself from one that
 * build() computed. Both container listeners and the Qt signal changed are observed.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Session {
    int user = 0;
    bool signedIn = false;
    bool operator==(const Session&) const = default;
};

class SessionNotifier : public kit::Notifier<Session> {
public:
    Session build(kit::Ref&) override { return {}; }
    void signIn(int user) { setState({user, true}); }
};

class FactorNotifier : public kit::Notifier<int> {
public:
    int build(kit::Ref&) override { return 1; }
    void set(int value) { setState(value); }
};

const kit::NotifierProvider<FactorNotifier> factorProvider;

// Built from another provider, and changed by its own method as well.
class ScaledNotifier : public kit::Notifier<int> {
public:
    int build(kit::Ref& ref) override {
        ++builds;
        return ref.watch(factorProvider) * 100;
    }
    void bump() { setState(state() + 1); }
    // Uses ref() after build() has returned, and reads without watching, so calling it adds no
    // dependency.
    int factorNow() { return ref().read(factorProvider); }

    int builds = 0;
};

const kit::NotifierProvider<SessionNotifier> sessionProvider;
const kit::NotifierProvider<ScaledNotifier> scaledProvider;
const kit::NotifierProvider<ScaledNotifier> disposableScaledProvider{kit::Lifetime::AutoDispose};

TEST(NotifierProviderTest, NotifiesListenersAndSignalOnlyWhenTheStateDiffers) {
    struct Case {
        Session next;
        bool notifies;
    };
    // The state starts as {0, false}, so the second case writes an equal value and must stay
    // silent. The third differs in signedIn alone, which shows that the whole struct is compared.
    const Case cases[] = {{{7, true}, true}, {{0, false}, false}, {{0, true}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next.user << "/" << c.next.signedIn);
        kit::ProviderContainer container;
        auto& notifier = container.notifier(sessionProvider);
        std::vector<Session> seen;
        int signals = 0;
        auto s = container.listen(sessionProvider, nullptr,
                                  [&](const Session& v) { seen.push_back(v); });
        QObject::connect(&notifier, &kit::NotifierBase::changed, [&] { ++signals; });

        notifier.setState(c.next);

        EXPECT_EQ(container.read(sessionProvider), c.next);
        EXPECT_EQ(seen.size(), c.notifies ? 1u : 0u);
        EXPECT_EQ(signals, c.notifies ? 1 : 0);
        if (c.notifies) {
            EXPECT_EQ(seen.front(), c.next);
        }
    }
}

TEST(NotifierProviderTest, OutsideAContainerItStillSignals) {
    SessionNotifier notifier;
    int signals = 0;
    QObject::connect(&notifier, &kit::NotifierBase::changed, [&] { ++signals; });

    notifier.signIn(3);
    // An equal state a second time, so the signal count stays at 1 even without a container to
    // compare for it.
    notifier.signIn(3);

    EXPECT_EQ(notifier.state(), (Session{3, true}));
    EXPECT_EQ(signals, 1);
}

TEST(NotifierProviderTest, RebuildKeepsTheObjectAndRunsBuildAgain) {
    kit::ProviderContainer container;
    auto* notifier = &container.notifier(scaledProvider);
    std::vector<int> seen;
    auto s = container.listen(scaledProvider, nullptr, [&](int v) { seen.push_back(v); });
    notifier->bump();
    EXPECT_EQ(container.read(scaledProvider), 101);

    // The factor is watched, so this reruns build() on the same object: 2 * 100 = 200. The bump
    // that had made 101 out of 100 is lost, as build() replaces the state rather than adjusting
    // it.
    container.notifier(factorProvider).set(2);

    EXPECT_EQ(&container.notifier(scaledProvider), notifier);
    EXPECT_EQ(notifier->builds, 2);
    EXPECT_EQ(container.read(scaledProvider), 200) << "build() replaces the state";
    EXPECT_EQ(seen, (std::vector<int>{101, 200}));
    EXPECT_EQ(notifier->factorNow(), 2);
}

TEST(NotifierProviderTest, AutoDisposedNotifierIsDestroyedWithItsProvider) {
    kit::ProviderContainer container;
    auto s = container.listen(disposableScaledProvider, nullptr, [] {});
    // A QPointer turns null when its object is destroyed, so the test can watch for that without
    // touching a dead object.
    QPointer<ScaledNotifier> notifier = &container.notifier(disposableScaledProvider);

    s.close();
    ASSERT_TRUE(kit_test::waitUntil([&] { return notifier.isNull(); }));

    // Must come before the read below, which creates the provider again and gives 1 * 100 from the
    // default factor.
    EXPECT_FALSE(container.exists(disposableScaledProvider));
    EXPECT_EQ(container.read(disposableScaledProvider), 100) << "built afresh";
}

} // namespace
