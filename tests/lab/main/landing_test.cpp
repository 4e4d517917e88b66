/*
 * Starts the application over four stored states and checks the page, session status, error and
 * stored token it ends with. Each row makes a fresh harness, prepares the server's answer to GET
 * /me, starts the token's read, shows the application and has the sign-in page built in advance.
 * Waiting then lets the session settle, and the route either takes that page or leaves it hidden.
 * The order matters: the page has to be built before the session leaves its loading status. A
 * second test holds the storage read back and watches the route build its own page.
 */
#include "core/src/providers.h"
#include "kit/platform/color_scheme.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/pages/session_pages.h"
#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/gated_storage.h"
#include "tests/support/core/locked_storage.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

using namespace zuvo;
using namespace zuvo::test;

namespace {

enum class Stored { nothing, acceptedToken, refusedToken, lockedKeychain };

// Finds the page by object name. A page that exists but is hidden, or sits under a hidden parent,
// counts as not shown, which is how the page built ahead stays out of the answer until the route
// takes it.
bool shows(const QWidget& window, const QString& page) {
    const QWidget* found = window.findChild<QWidget*>(page);
    return found && found->isVisible();
}

} // namespace

// The program's start as labMain makes it: the token's read started ahead, then the application
// built in a window, and the sign-in page built and laid out while the session restores; it lands
// on the page and the session that the stored state calls for, the sign-in page being the one
// built ahead (showing the session's error), and one it did not land on is let go.
TEST(StoredStateLandingTest, EachStoredStateLandsOnItsPageAndSession) {
    const QString signIn = QStringLiteral("staffLoginScreen");
    struct Case {
        const char* name;
        Stored stored;
        QString page;
        SessionStatus status;
        std::optional<QString> error;
        bool tokenKept;
    };
    const Case cases[] = {
        {"no token", Stored::nothing, signIn, SessionStatus::signedOut, std::nullopt, false},
        {"a token the server accepts", Stored::acceptedToken, QStringLiteral("shellScreen"),
         SessionStatus::signedIn, std::nullopt, true},
        {"a token the server refuses", Stored::refusedToken, signIn, SessionStatus::signedOut,
         std::nullopt, false},
        {"a keychain that cannot be read", Stored::lockedKeychain, signIn, SessionStatus::signedOut,
         QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kit::Override> overrides;
        // Just this row replaces the secure storage; the others run on what the harness provides.
        if (c.stored == Stored::lockedKeychain)
            overrides.push_back(secureStorageProvider.overrideWithValue(
                std::shared_ptr<kit::SecureStorage>(std::make_shared<LockedStorage>())));
        AppHarness app(std::move(overrides));
        if (c.stored == Stored::acceptedToken || c.stored == Stored::refusedToken)
            app.storeToken(QStringLiteral("stored-token"));
        app.server().on(method("GET"), QStringLiteral("/me"),
                        c.stored == Stored::refusedToken ? errorAnswer(401)
                                                         : userAnswer(memberUser("owner")));
        auto& container = app.container();
        container.read(secureStorageProvider)->readAhead(AppHarness::tokenKey);
        // Declared after the harness and so destroyed before it: the widgets inside were given the
        // container and must not outlive it.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new lab::ZuvoLabApp(
            container, std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light), &window));
        window.resize(1000, 700);
        window.show();
        // Guards the point of the test: if the session had already settled here, the page below
        // would no longer be built ahead of it.
        ASSERT_EQ(container.read(lab::sessionProvider).status, SessionStatus::loading);
        const std::shared_ptr<lab::LoginPageAhead> ahead =
            container.read(lab::loginPageAheadProvider);
        ahead->build(container, &window);
        ahead->layOut();
        // A QPointer turns null when its widget is deleted, so the checks below can tell a hidden
        // page from one that is gone.
        const QPointer<StaffLoginScreen> built = window.findChild<StaffLoginScreen*>();
        ASSERT_TRUE(built);
        EXPECT_FALSE(built->isVisible());

        ASSERT_TRUE(waitUntil([&] { return shows(window, c.page); }))
            << "never showed " << c.page.toStdString();
        // Checked again because the wait ran in between: landing on either page must not have
        // deleted the one built ahead.
        ASSERT_TRUE(built);
        if (c.page == signIn) {
            EXPECT_FALSE(ahead->holds()) << "taken by the route";
            EXPECT_TRUE(built->isVisible()) << "the page shown is the one built ahead";
            const auto* notice = built->findChild<QWidget*>(QStringLiteral("loginNotice"));
            const auto* text = built->findChild<QLabel*>(QStringLiteral("loginNoticeText"));
            ASSERT_TRUE(notice && text);
            // For the unreadable keychain the notice is visible and carries the error's text; for
            // the other sign-in rows it is hidden and its text is empty.
            EXPECT_EQ(notice->isVisible(), c.error.has_value());
            EXPECT_EQ(text->text(), c.error.value_or(QString()));
        } else {
            EXPECT_FALSE(built->isVisible());
            // No events are processed between this call and the next check, so the page must be
            // deleted by the time drop returns.
            ahead->drop();
            EXPECT_FALSE(built) << "let go once the session landed elsewhere";
        }
        const StaffSession session = container.read(lab::sessionProvider);
        EXPECT_EQ(session.status, c.status);
        EXPECT_EQ(session.error, c.error);
        if (c.status == SessionStatus::signedIn) {
            ASSERT_TRUE(session.membership);
            // Nothing in this test selects a facility, so the session must have made provider 12
            // current by itself.
            EXPECT_EQ(session.membership->providerId, 12);
        }
        // The locked row is left out because its override puts another storage in place of the
        // harness's; its tokenKept value is not compared.
        if (c.stored != Stored::lockedKeychain) {
            EXPECT_EQ(app.storedToken().has_value(), c.tokenKept);
        }
        EXPECT_FALSE(shows(window, QStringLiteral("spinnerPage")));
    }
}

// Nothing built ahead (a later sign-in page, the tests' own start): the route builds its page.
TEST(StoredStateLandingTest, WithNothingBuiltAheadTheRouteBuildsTheSignInPage) {
    auto storage = std::make_shared<GatedStorage>();
    AppHarness app(
        {secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(storage))});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new lab::ZuvoLabApp(
        app.container(), std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light), &window));
    window.show();
    // The session's read has reached the gated storage and hangs there, so the session cannot
    // settle until finishRead is called.
    ASSERT_TRUE(waitUntil([&] { return bool(storage->waiting); }));
    EXPECT_FALSE(window.findChild<StaffLoginScreen*>());
    storage->finishRead();
    ASSERT_TRUE(waitUntil([&] { return shows(window, QStringLiteral("staffLoginScreen")); }));
}
