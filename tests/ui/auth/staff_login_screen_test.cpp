/*
 * Drives the staff login screen, configured here for a lab, against a scripted server and checks
 * what the user sees, what the login callback receives and what goes over the wire. The fixture
 * builds the screen with callbacks that record instead of navigating: the login callback notes the
 * texts in typed and then either fails with failWith or hands over to the real session notifier.
 * Tests fill the two fields, start a sign-in by button or Enter, and wait for the session status
 * or the button's busy state. Delayed answers keep a request open long enough to look at the
 * screen in between.
 */
#include "ui/src/auth/staff_login_screen.h"

#include "core/src/theme/colors.h"
#include "tests/lab/session/session_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/message_bar.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace std::chrono_literals;

const QString kLoginPath = QStringLiteral("/auth/login");

class StaffLoginScreenTest : public SessionFixture {
protected:
    void SetUp() override { open(); }
    // Separate from SetUp so that a test can build a second screen after a restart. It insists on
    // a signed-out session first, because the sign-in tests wait for signedIn and would pass at
    // once on a session that was already there.
    void open() {
        ASSERT_EQ(restored().status, SessionStatus::signedOut);
        StaffLoginConfig config;
        config.title = QStringLiteral(u"زوفو لاب");
        config.subtitle = QStringLiteral(u"استقبل طلبات التحاليل وسعّرها وارفع النتائج");
        config.logoVariant = QStringLiteral("lab");
        config.accent = Colors::accent;
        // Not a coroutine itself: it records the texts right when the screen calls it, then passes
        // on the task of one of the two branches. typed therefore counts the attempts that got
        // past the screen, even those that never become a request.
        config.login = [this](QString email, QString password) -> QCoro::Task<> {
            typed.emplace_back(email, password);
            if (failWith)
                return failWithTask(failWith);
            return notifier().login(std::move(email), std::move(password));
        };
        config.registerLabel = QStringLiteral(u"تسجيل معمل");
        config.push = [this](QString location) { pushed << location; };
        screen = std::make_unique<StaffLoginScreen>(std::move(config));
        screen->resize(500, 900);
        screen->show();
    }
    // Destroys the screen while typed, failWith and pushed still exist. Its callbacks write to
    // them through this, and as members declared after screen they would otherwise be destroyed
    // before it.
    void TearDown() override { screen.reset(); }

    // The unreachable co_return is what makes this a coroutine. The exception is thus stored in
    // the task and reaches the screen when it awaits the login, as a real failure would, instead
    // of being thrown out of the callback.
    static QCoro::Task<> failWithTask(std::exception_ptr error) {
        std::rethrow_exception(error);
        co_return;
    }

    FormField* field(const char* key) const {
        return screen->findChild<FormField*>(QString::fromLatin1(key));
    }
    BusyButton* signIn() const {
        return screen->findChild<BusyButton*>(QStringLiteral("signInButton"));
    }
    void fill(const QString& email, const QString& password) {
        ASSERT_TRUE(typeText(field("email")->input(), email));
        ASSERT_TRUE(typeText(field("password")->input(), password));
    }
    // A hidden bar counts as empty, so text left in it from an earlier message is not mistaken for
    // one on show.
    QString barText() const {
        MessageBar* bar = MessageBar::of(screen.get());
        return bar->isVisible() ? bar->text() : QString();
    }

    std::unique_ptr<StaffLoginScreen> screen;
    std::vector<std::pair<QString, QString>> typed;
    // While null, logins go through the session notifier; once set, they fail with this and send
    // no request.
    std::exception_ptr failWith;
    QStringList pushed;
};

// The rows share one screen, so a null also proves that the message of the row before has gone:
// row three expects no password error right after row two set one. Spaces alone count as empty in
// both fields.
TEST_F(StaffLoginScreenTest, InvalidFieldsShowTheirMessagesAndSendNothing) {
    struct Case {
        const char16_t* email;
        const char16_t* password;
        const char16_t* emailMessage; // null: none
        const char16_t* passwordMessage;
    } const cases[] = {
        {u"", u"", u"اكتب البريد الإلكتروني", u"اكتب كلمة المرور"},
        {u"   ", u"    ", u"اكتب البريد الإلكتروني", u"اكتب كلمة المرور"},
        {u"staff.lab.eg", u"secret", u"البريد الإلكتروني غير صحيح", nullptr},
        {u"staff@lab.eg", u"   ", nullptr, u"اكتب كلمة المرور"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.email).toStdString());
        fill(QString::fromUtf16(c.email), QString::fromUtf16(c.password));
        ASSERT_TRUE(click(signIn()));
        const auto message = [](const char16_t* text) {
            return text ? std::optional<QString>(QString::fromUtf16(text)) : std::nullopt;
        };
        EXPECT_EQ(field("email")->error(), message(c.emailMessage));
        EXPECT_EQ(field("password")->error(), message(c.passwordMessage));
    }
    // Checked after all the rows: validation stops the attempt before the login callback, not
    // merely before the request.
    EXPECT_TRUE(typed.empty());
    EXPECT_TRUE(requestsTo("POST", kLoginPath).isEmpty());
}

// The 200 ms delay leaves the request open while the busy state is read. The callback gets both
// texts with their outer spaces, yet the request carries the trimmed email, so the trimming
// belongs to the login behind the callback and not to the screen.
TEST_F(StaffLoginScreenTest, SignsInWithTheTextsAsTypedWhileTheButtonSpins) {
    app().server().on(method("POST"), kLoginPath,
                      loginAnswer("new-token", userJson(1, {membershipJson(4)})).after(200ms));
    fill(QStringLiteral("  staff@lab.eg "), QStringLiteral(" pass word "));
    ASSERT_TRUE(click(signIn()));
    EXPECT_TRUE(signIn()->isBusy());

    ASSERT_TRUE(waitUntil([&] { return session().status == SessionStatus::signedIn; }));
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].first, QStringLiteral("  staff@lab.eg "));
    EXPECT_EQ(typed[0].second, QStringLiteral(" pass word "));
    const auto sent = requestsTo("POST", kLoginPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json->at("email"), "staff@lab.eg");
    EXPECT_TRUE(waitUntil([&] { return !signIn()->isBusy(); }));
    EXPECT_EQ(barText(), QString());
}

TEST_F(StaffLoginScreenTest, EnterInThePasswordSubmitsWithoutTheSpinner) {
    app().server().on(method("POST"), kLoginPath,
                      loginAnswer("new-token", userJson(1, {membershipJson(4)})).after(200ms));
    fill(QStringLiteral("staff@lab.eg"), QStringLiteral("secret"));
    QTest::keyClick(field("password")->input(), Qt::Key_Return);
    // Waiting for the request first makes the next check meaningful: the sign-in is under way and
    // its answer still held back, and the button does not spin.
    ASSERT_TRUE(waitUntil([&] { return !requestsTo("POST", kLoginPath).isEmpty(); }));
    EXPECT_FALSE(signIn()->isBusy());
    EXPECT_TRUE(waitUntil([&] { return session().status == SessionStatus::signedIn; }));
}

TEST_F(StaffLoginScreenTest, OneSignInAtATimeHoweverItIsStarted) {
    // Both actions look up their widget when they run, not when the table is built, because each
    // case replaces the screen.
    const auto enter = [this] { QTest::keyClick(field("password")->input(), Qt::Key_Return); };
    // A mouse click as the user makes it, also on a busy (disabled) button.
    const auto press = [this] { QTest::mouseClick(signIn(), Qt::LeftButton); };
    struct Case {
        const char* name;
        std::function<void()> first;
        std::function<void()> second;
    } const cases[] = {
        {"Enter twice", enter, enter},
        {"Enter, then the button", enter, press},
        {"the button, then Enter", press, enter},
        {"the button twice", press, press},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old screen goes before the session it works with is restarted. The case before ended
        // signed in, and open() requires a signed-out session; the counts below also start from
        // nothing again.
        screen.reset();
        typed.clear();
        restart();
        open();
        app().server().on(method("POST"), kLoginPath,
                          loginAnswer("new-token", userJson(1, {membershipJson(4)})).after(300ms));
        fill(QStringLiteral("staff@lab.eg"), QStringLiteral("secret"));
        c.first();
        // The second attempt must fall inside the first one's 300 ms. Started before the request
        // is out, or after the answer, it would not show that the two exclude each other.
        ASSERT_TRUE(waitUntil([&] { return !requestsTo("POST", kLoginPath).isEmpty(); }));
        c.second();
        ASSERT_TRUE(waitUntil([&] { return session().status == SessionStatus::signedIn; }));
        EXPECT_EQ(requestsTo("POST", kLoginPath).size(), 1);
        // One entry means that the second attempt was stopped before the callback, not just before
        // the server.
        EXPECT_EQ(typed.size(), 1u);
    }
}

// The failure set through failWith has to stay the last case: nothing clears it, and a case after
// it would never reach the server. That case also shows that an unknown exception gives the
// general sentence and not its own text, "socket closed".
TEST_F(StaffLoginScreenTest, AFailureShowsItsMessageAndKeepsTheTexts) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString shown;
    } const cases[] = {
        {"the server's message",
         [this] {
             app().server().on(method("POST"), kLoginPath,
                               errorAnswer(422, "بيانات الدخول غير صحيحة"));
         },
         QStringLiteral(u"بيانات الدخول غير صحيحة")},
        {"an account of another app",
         [this] {
             // The server accepts this login, but the membership is of a pharmacy and the screen
             // is for a lab. The session ends signed out, so the logout path has an answer ready
             // too.
             app().server().on(method("POST"), kLoginPath,
                               loginAnswer("t", userJson(1, {membershipJson(4, "pharmacy")})));
             app().server().on(method("POST"), QStringLiteral("/auth/logout"),
                               Answer::json(Json::object()));
         },
         notifier().wrongAppMessage},
        {"any other failure",
         [this] { failWith = std::make_exception_ptr(std::runtime_error("socket closed")); },
         QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the message of the case before, which could otherwise pass for this one's.
        MessageBar::of(screen.get())->dismiss();
        c.arrange();
        fill(QStringLiteral("staff@lab.eg"), QStringLiteral("secret"));
        ASSERT_TRUE(click(signIn()));
        ASSERT_TRUE(waitUntil([&] { return !signIn()->isBusy(); }));
        EXPECT_EQ(barText(), c.shown);
        EXPECT_EQ(MessageBar::of(screen.get())->background(), Colors::error);
        EXPECT_EQ(field("email")->text(), QStringLiteral("staff@lab.eg"));
        EXPECT_EQ(field("password")->text(), QStringLiteral("secret"));
        EXPECT_EQ(session().status, SessionStatus::signedOut);
        // The wrong-app message goes to the bar, not to the notice.
        EXPECT_EQ(session().error, std::nullopt);
    }
}

// The email typed before the notice appears must survive both its showing and its hiding, so
// setError may not rebuild or clear the form.
TEST_F(StaffLoginScreenTest, TheNoticeFollowsTheSessionsError) {
    auto* notice = findByName(screen.get(), QStringLiteral("loginNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    field("email")->setText(QStringLiteral("kept@lab.eg"));
    screen->setError(QStringLiteral(u"تعذّر الاتصال بالسيرفر."));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("loginNoticeText"))->text(),
              QStringLiteral(u"تعذّر الاتصال بالسيرفر."));
    screen->setError(std::nullopt);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(field("email")->text(), QStringLiteral("kept@lab.eg"));
}

// push only records the location, so the screen stays and the second link can be clicked right
// after the first. The register link is found by the label given in the config.
TEST_F(StaffLoginScreenTest, TheLinksOpenTheirPagesAboveThisOne) {
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"نسيت كلمة المرور؟"))));
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"تسجيل معمل"))));
    EXPECT_EQ(pushed,
              (QStringList{QStringLiteral("/forgot-password"), QStringLiteral("/register")}));
    EXPECT_NE(findByText<QLabel>(screen.get(), QStringLiteral(u"زوفو لاب")), nullptr);
    EXPECT_NE(findByText<QLabel>(screen.get(),
                                 QStringLiteral(u"استقبل طلبات التحاليل وسعّرها وارفع النتائج")),
              nullptr);
}

} // namespace
} // namespace zuvo
