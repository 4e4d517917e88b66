/*
 * Runs the password recovery page through its two steps: asking for a code, then sending that code
 * with a new password. The fixture pushes the page above a plain sign-in page and gives both
 * endpoints a default answer, which a test replaces by registering its own before it clicks. Tests
 * of the second step go through reachCodeStep, which also empties the request log, so their counts
 * start from zero. Delayed answers hold a request open while a second press, disabled buttons or
 * leaving the page are checked.
 */
#include "ui/src/auth/forgot_password_screen.h"

#include "core/src/providers.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/ui/page_fixture.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/message_bar.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>

namespace zuvo::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kForgot = u"/auth/password/forgot"_s;
const QString kReset = u"/auth/password/reset"_s;
const QString kSentInfo = u"إن كان البريد الإلكتروني مسجلًا فسيصلك كود خلال دقيقة."_s;
const QString kResetInfo = u"تم تغيير كلمة المرور، سجّل الدخول بكلمة المرور الجديدة."_s;
const QString kCodeRule = u"الكود 6 أرقام"_s;
const QString kPasswordRule = u"كلمة المرور يجب ألا تقل عن 8 أحرف"_s;

// The recovery page pushed above a sign-in page, against a stand-in server.
class ForgotPasswordTest : public PageFixture {
protected:
    void SetUp() override {
        kit::RouteTable table;
        table.routes = {
            {u"/login"_s, [](const kit::PageContext&) { return emptyPage(u"loginPage"_s); }},
            {u"/forgot-password"_s, [this](const kit::PageContext& page) -> QWidget* {
                 return new ForgotPasswordScreen(container(), page);
             }}};
        // The sign-in page lies underneath, so that closing the recovery page has somewhere to
        // land and router->location() can show it.
        start(std::move(table), QSize(500, 900), u"/login"_s);
        pushed.push_back(router->push(u"/forgot-password"_s));
        // The helpers below search inside screen(), so no test may start before the page is there.
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
        server().on(u"POST"_s, kForgot, Answer::json(Json{{"message", "ok"}}));
        server().on(u"POST"_s, kReset, Answer::json(Json{{"message", "ok"}}));
    }
    // Null once the page is gone, so the helpers built on it are for use only while the page is
    // open.
    ForgotPasswordScreen* screen() const {
        return findByName<ForgotPasswordScreen>(view.get(), u"forgotPasswordScreen"_s);
    }
    FormField* field(const QString& key) const { return findByName<FormField>(screen(), key); }
    BusyButton* submit() const {
        return findByName<BusyButton>(screen(), u"recoverySubmitButton"_s);
    }
    QPushButton* resend() const { return findByName<QPushButton>(screen(), u"resendCodeButton"_s); }
    QString explanation() const {
        return findByName<QLabel>(screen(), u"recoveryExplanation"_s)->text();
    }
    QString bar() const { return shownMessage(view.get()); }
    qsizetype sent(const QString& path) { return server().requestsTo(u"POST"_s, path).size(); }

    // Requests a code for the address and waits for step 2.
    void reachCodeStep(const QString& email = u"lab@example.com"_s) {
        ASSERT_TRUE(typeText(field(u"email"_s)->input(), email));
        ASSERT_TRUE(click(submit()));
        // Both conditions are needed: codeSent() can turn true while the button is still busy, and
        // a press made then would be lost.
        ASSERT_TRUE(waitUntil([&] { return screen()->codeSent() && !submit()->isBusy(); }));
        // Drops the code request itself from the log. The message about the sent code stays on the
        // bar, which matters to tests that wait for the same text again.
        server().clearRequests();
    }
    // Typing has to replace what a field held: the rules table fills the same two fields case
    // after case without clearing them.
    void fillCodeStep(const QString& code, const QString& password) {
        ASSERT_TRUE(typeText(field(u"code"_s)->input(), code));
        ASSERT_TRUE(typeText(field(u"password"_s)->input(), password));
    }
};

TEST_F(ForgotPasswordTest, FirstStepAsksOnlyForTheAddress) {
    EXPECT_EQ(screen()->title(), u"نسيت كلمة المرور"_s);
    EXPECT_EQ(explanation(), u"اكتب بريدك الإلكتروني وسنرسل لك كودًا لتغيير كلمة المرور."_s);
    EXPECT_FALSE(field(u"code"_s)->isVisible());
    EXPECT_FALSE(field(u"password"_s)->isVisible());
    EXPECT_FALSE(resend()->isVisible());
    EXPECT_EQ(submit()->label(), u"أرسل الكود"_s);

    struct Case {
        QString email;
        QString message;
    };
    // Spaces alone count as no address, while lab@example is refused because its domain has no
    // dot. Each has its own message, and neither reaches the server.
    for (const Case& c : {Case{u"   "_s, u"اكتب البريد الإلكتروني"_s},
                          Case{u"lab@example"_s, u"البريد الإلكتروني غير صحيح"_s}}) {
        ASSERT_TRUE(typeText(field(u"email"_s)->input(), c.email));
        ASSERT_TRUE(click(submit()));
        EXPECT_EQ(field(u"email"_s)->error(), c.message) << c.email.toStdString();
    }
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(ForgotPasswordTest, ACodeIsRequestedOnceForTheTrimmedAddressThenTheSecondStepShows) {
    // The delay keeps the request open for the busy checks and the second press.
    server().on(u"POST"_s, kForgot, Answer::json(Json{{"message", "ok"}}).after(300ms));
    ASSERT_TRUE(typeText(field(u"email"_s)->input(), u"  lab@example.com "_s));
    ASSERT_TRUE(click(submit()));
    EXPECT_TRUE(submit()->isBusy());
    EXPECT_FALSE(submit()->isEnabled());
    QTest::mouseClick(submit(), Qt::LeftButton); // a second press while it runs
    ASSERT_TRUE(waitUntil([&] { return screen()->codeSent(); }));

    const auto requests = server().requestsTo(u"POST"_s, kForgot);
    ASSERT_EQ(requests.size(), 1);
    // The address is trimmed for the request only; the field, checked below, keeps the spaces as
    // typed.
    EXPECT_EQ(requests[0].json, (Json{{"email", "lab@example.com"}}));
    EXPECT_EQ(bar(), kSentInfo);
    EXPECT_EQ(explanation(), u"اكتب الكود الذي وصل بريدك الإلكتروني وكلمة المرور الجديدة."_s);
    // The address is locked in the second step, so the reset goes to the one the code was asked
    // for.
    EXPECT_FALSE(field(u"email"_s)->isEnabled());
    EXPECT_EQ(field(u"email"_s)->text(), u"  lab@example.com "_s);
    EXPECT_TRUE(field(u"code"_s)->isVisible());
    EXPECT_TRUE(field(u"password"_s)->isVisible());
    EXPECT_TRUE(field(u"password"_s)->input()->echoMode() == QLineEdit::Password);
    EXPECT_EQ(field(u"code"_s)->input()->maxLength(), 6);
    EXPECT_TRUE(resend()->isVisible());
    // The label is read once the button is free again, as the second step can show before that.
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(submit()->label(), u"تغيير كلمة المرور"_s);
}

TEST_F(ForgotPasswordTest, AFailedRequestKeepsTheFirstStep) {
    struct Case {
        const char* name;
        Answer answer;
        QString shown;
    };
    // A refusal shows the server's own words; a dropped connection has none, so the page supplies
    // its text.
    const std::vector<Case> cases = {
        {"refused", Answer::json(Json{{"message", "البريد غير صحيح"}}, 422), u"البريد غير صحيح"_s},
        {"no answer", Answer::dropped(), u"تعذّر الاتصال بالخادم. تأكد من الإنترنت وحاول مجددًا."_s},
    };
    // Typed once for both cases: a failure has to leave the address in place for the next try.
    ASSERT_TRUE(typeText(field(u"email"_s)->input(), u"lab@example.com"_s));
    for (const Case& c : cases) {
        server().on(u"POST"_s, kForgot, c.answer);
        ASSERT_TRUE(click(submit())) << c.name;
        ASSERT_TRUE(waitUntil([&] { return bar() == c.shown; })) << c.name;
        // The colour tells an error from the notice that a code was sent, which uses the same bar.
        EXPECT_EQ(MessageBar::of(view.get())->background(), QColor(0xD9, 0x3F, 0x3F)) << c.name;
        EXPECT_FALSE(screen()->codeSent()) << c.name;
        EXPECT_TRUE(field(u"email"_s)->isEnabled()) << c.name;
        // The next case clicks the same button, so it has to be enabled first.
        ASSERT_TRUE(waitUntil([&] { return submit()->isEnabled(); })) << c.name;
    }
}

TEST_F(ForgotPasswordTest, TheResetSendsTheConvertedCodeAndThePasswordAsTypedThenCloses) {
    reachCodeStep(u" lab@example.com"_s);
    // The Arabic digits go out as 123456. The password keeps its spaces and they count towards its
    // length: 2 + 6 + 2 = 10 characters pass the minimum of 8, where the trimmed 6 would not.
    fillCodeStep(u"١٢٣٤٥٦"_s, u"  secret  "_s);
    server().on(u"POST"_s, kReset, Answer::json(Json{{"message", "ok"}}).after(200ms));
    ASSERT_TRUE(click(submit()));
    // No new code can be requested while the reset is running.
    EXPECT_FALSE(resend()->isEnabled());
    QTest::mouseClick(submit(), Qt::LeftButton); // a second press while it runs
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/login"_s; }));

    const auto requests = server().requestsTo(u"POST"_s, kReset);
    ASSERT_EQ(requests.size(), 1);
    ASSERT_TRUE(requests[0].json);
    EXPECT_EQ(dumpJson(*requests[0].json), dumpJson(Json{{"email", "lab@example.com"},
                                                         {"code", "123456"},
                                                         {"password", "  secret  "},
                                                         {"password_confirmation", "  secret  "}}));
    EXPECT_EQ(bar(), kResetInfo);
    // The sign-in page is again the one on top, so the recovery page closed itself after the
    // reset.
    EXPECT_EQ(findByName(view.get(), u"loginPage"_s), view->currentPage());
}

TEST_F(ForgotPasswordTest, TheCodeAndPasswordRulesHoldForResetAndResend) {
    reachCodeStep();
    struct Case {
        QString code;
        QString password;
        std::optional<QString> codeMessage;
        std::optional<QString> passwordMessage;
    };
    // An empty optional stands for a field that shows no error. In the last case both fields are
    // wrong and both messages have to show at once, not just the first.
    const std::vector<Case> cases = {
        {u""_s, u"12345678"_s, kCodeRule, std::nullopt},
        {u"12345 "_s, u"12345678"_s, kCodeRule,
         std::nullopt}, // six characters, five after trimming
        {u"123456"_s, u"1234567"_s, std::nullopt, kPasswordRule},
        {u"12345"_s, u""_s, kCodeRule, kPasswordRule},
    };
    for (const Case& c : cases) {
        fillCodeStep(c.code, c.password);
        // Resending is held to the same rules as the reset. The cast gives both elements one
        // pointer type, which the braced list needs.
        for (QPushButton* button : {static_cast<QPushButton*>(submit()), resend()}) {
            ASSERT_TRUE(click(button)) << c.code.toStdString();
            EXPECT_EQ(field(u"code"_s)->error(), c.codeMessage) << c.code.toStdString();
            EXPECT_EQ(field(u"password"_s)->error(), c.passwordMessage) << c.code.toStdString();
        }
    }
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(ForgotPasswordTest, ResendRequestsAnotherCodeOnceAndStaysOnTheSecondStep) {
    reachCodeStep();
    // reachCodeStep leaves this same text on the bar, so without the dismissal the wait below
    // would end before the resend was answered.
    MessageBar::of(view.get())->dismiss();
    fillCodeStep(u"123456"_s, u"12345678"_s);
    server().on(u"POST"_s, kForgot, Answer::json(Json{{"message", "ok"}}).after(300ms));
    ASSERT_TRUE(click(resend()));
    EXPECT_FALSE(resend()->isEnabled());
    EXPECT_FALSE(submit()->isEnabled()); // no reset while a code is on its way
    ASSERT_TRUE(waitUntil([&] { return bar() == kSentInfo; }));
    EXPECT_EQ(sent(kForgot), 1);
    EXPECT_EQ(sent(kReset), 0);
    // Read with no wait: both buttons have to be free by the time the message is seen.
    EXPECT_TRUE(resend()->isEnabled());
    EXPECT_TRUE(submit()->isEnabled());
    EXPECT_EQ(submit()->label(), u"تغيير كلمة المرور"_s);
}

TEST_F(ForgotPasswordTest, AFailedResetKeepsEverythingTyped) {
    reachCodeStep();
    fillCodeStep(u"654321"_s, u"12345678"_s);
    server().on(u"POST"_s, kReset, Answer::json(Json{{"message", "الكود غير صحيح"}}, 422));
    ASSERT_TRUE(click(submit()));
    ASSERT_TRUE(waitUntil([&] { return bar() == u"الكود غير صحيح"_s; }));
    // A refused reset neither closes the page nor goes back to the first step, so the code can be
    // corrected without asking for another.
    EXPECT_EQ(router->location(), u"/forgot-password"_s);
    EXPECT_TRUE(screen()->codeSent());
    EXPECT_EQ(field(u"code"_s)->text(), u"654321"_s);
    EXPECT_EQ(field(u"password"_s)->text(), u"12345678"_s);
    ASSERT_TRUE(waitUntil([&] { return submit()->isEnabled(); }));
    EXPECT_TRUE(resend()->isEnabled());
}

TEST_F(ForgotPasswordTest, LeavingWhileARequestRunsIsHarmless) {
    ASSERT_TRUE(typeText(field(u"email"_s)->input(), u"lab@example.com"_s));
    // Turns null when the page is destroyed, so the wait below can tell that it is really gone and
    // not just hidden.
    const QPointer<ForgotPasswordScreen> page(screen());
    ASSERT_TRUE(click(submit()));
    router->pop();
    // Waits for the request to arrive as well as for the page to go, so that there is an answer
    // with no page left to receive it.
    ASSERT_TRUE(waitUntil([&] { return !page && sent(kForgot) == 1; }));
    // A second request answered after the first: by then the first answer has come back to a
    // page that is gone.
    runTask(container().read(authRepositoryProvider)->forgotPassword(u"x@example.com"_s));
    EXPECT_EQ(router->location(), u"/login"_s);
    // The late answer must not put its notice on the sign-in page.
    EXPECT_TRUE(bar().isEmpty());
}

} // namespace
} // namespace zuvo::test
