/*
 * Follows one sign-in page from being built early to being shown or dropped. For each stored state
 * the application is shown, the page is built and laid out while the session is loading, and a
 * wait lets the session land. A landing on sign-in must show that same widget, with the session's
 * error if there is one; a landing on the shell must leave it hidden until drop deletes it. The
 * last test skips the early build and expects the route to make the page. The pointer kept in
 * built is what ties the page shown to the page built.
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

// The lookup is by object name and asks for visibility too, so a page that was built but not yet
// shown does not satisfy a wait.
bool shows(const QWidget& window, const QString& page) {
    const QWidget* found = window.findChild<QWidget*>(page);
    return found && found->isVisible();
}

} // namespace

// The sign-in page built while the stored token is read, as labMain does: the session lands on
// that very page, which shows the session's error; a session that lands elsewhere never shows it.
TEST(LoginPageAheadTest, TheSessionLandsOnThePageBuiltAheadOrElsewhereWithoutIt) {
    struct Case {
        const char* name;
        Stored stored;
        bool signIn;
        // Serves twice: as the session's expected error and as the text expected in the page's
        // notice. Absent means no error, a hidden notice and an empty text.
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"no token", Stored::nothing, true, std::nullopt},
        {"a token the server accepts", Stored::acceptedToken, false, std::nullopt},
        {"a token the server refuses", Stored::refusedToken, true, std::nullopt},
        {"a keychain that cannot be read", Stored::lockedKeychain, true,
         QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kit::Override> overrides;
        if (c.stored == Stored::lockedKeychain)
            overrides.push_back(secureStorageProvider.overrideWithValue(
                std::shared_ptr<kit::SecureStorage>(std::make_shared<LockedStorage>())));
        // Each row gets its own harness, so a token or an answer set for one row does not reach
        // the next.
        AppHarness app(std::move(overrides));
        if (c.stored == Stored::acceptedToken || c.stored == Stored::refusedToken)
            app.storeToken(QStringLiteral("stored-token"));
        app.server().on(method("GET"), QStringLiteral("/me"),
                        c.stored == Stored::refusedToken ? errorAnswer(401)
                                                         : userAnswer(memberUser("owner")));
        auto& container = app.container();
        // Declared after the harness, so the window and the widgets using the container are
        // destroyed before the container is.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new lab::ZuvoLabApp(
            container, std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light), &window));
        window.resize(1000, 700);
        window.show();
        // Built and laid out while the session still restores.
        ASSERT_EQ(container.read(lab::sessionProvider).status, SessionStatus::loading);
        const std::shared_ptr<lab::LoginPageAhead> ahead =
            container.read(lab::loginPageAheadProvider);
        // Build comes before layOut, which works on the page that build made. The page is a
        // descendant of the window from here on, since findChild below looks for it there.
        ahead->build(container, &window);
        ahead->layOut();
        const QPointer<StaffLoginScreen> built = window.findChild<StaffLoginScreen*>();
        ASSERT_TRUE(built);
        EXPECT_FALSE(built->isVisible());

        const QString page =
            c.signIn ? QStringLiteral("staffLoginScreen") : QStringLiteral("shellScreen");
        ASSERT_TRUE(waitUntil([&] { return shows(window, page); }))
            << "never showed " << page.toStdString();
        // The error is compared for the signed-in row too, where it has to be absent.
        EXPECT_EQ(container.read(lab::sessionProvider).error, c.notice);
        if (c.signIn) {
            EXPECT_FALSE(ahead->holds()) << "taken by the route";
            ASSERT_TRUE(built);
            EXPECT_TRUE(built->isVisible()) << "the page shown is the one built ahead";
            const auto* notice = built->findChild<QWidget*>(QStringLiteral("loginNotice"));
            const auto* text = built->findChild<QLabel*>(QStringLiteral("loginNoticeText"));
            ASSERT_TRUE(notice && text);
            // With no token stored, notice is absent, so the widget must be hidden and the label
            // empty. With the locked keychain both the visibility and the wording are checked.
            EXPECT_EQ(notice->isVisible(), c.notice.has_value());
            EXPECT_EQ(text->text(), c.notice.value_or(QString()));
        } else {
            // The page outlives a landing elsewhere: it stays hidden and allocated until someone
            // calls drop, which then deletes it at once, as the null pointer after the call shows.
            ASSERT_TRUE(built);
            EXPECT_FALSE(built->isVisible());
            ahead->drop();
            EXPECT_FALSE(built) << "let go once the session landed elsewhere";
        }
    }
}

// Nothing built ahead (a later sign-in page, the tests' own start): the route builds its page.
TEST(LoginPageAheadTest, WithNothingBuiltAheadTheRouteBuildsThePage) {
    auto storage = std::make_shared<GatedStorage>();
    AppHarness app(
        {secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(storage))});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new lab::ZuvoLabApp(
        app.container(), std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light), &window));
    window.show();
    // Waiting for the held read first makes the next check meaningful: the session is known to be
    // stuck in the middle of its restore, not merely slow to begin.
    ASSERT_TRUE(waitUntil([&] { return bool(storage->waiting); }));
    EXPECT_FALSE(window.findChild<StaffLoginScreen*>());
    // Lets the held read complete; the wait after it covers both the session settling and the
    // route building its page.
    storage->finishRead();
    ASSERT_TRUE(waitUntil([&] { return shows(window, QStringLiteral("staffLoginScreen")); }));
}
