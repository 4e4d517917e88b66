/*
 * Tests the page where users edit their own name and mobile number, from the fields through the
 * PATCH to the session refresh and the closing of the page. open() pushes the screen above a
 * settings page, so a stack of two pages means it is still open and one means it has closed. The
 * refresh callback notes how many PATCH requests the server had seen, which shows the order of the
 * two steps. Tests that loop over cases rebuild the fixture and clear that record themselves.
 */
#include "ui/src/my_data/my_data_screen.h"

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/message_bar.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zuvo::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString patch = u"PATCH"_s;
const QString me = u"/me"_s;

// Passing nullopt gives a user who has no stored number, which differs from an empty text.
AppUser userWith(std::optional<QString> phone) {
    AppUser user;
    user.id = 3;
    user.email = u"mona@lab.example"_s;
    user.name = u"منى أحمد"_s;
    user.phone = std::move(phone);
    return user;
}

// The screen pushed above a settings page of its own router, against a stand-in server.
class MyDataScreenTest : public ::testing::Test {
protected:
    // Registers a successful PATCH answer first; a test that needs another one must set it after
    // this call. The builder captures the user by value, because it may run after the argument is
    // gone.
    void open(AppUser user) {
        server().on(patch, me, Answer::json(Json{{"data", Json::object()}}));
        kit::RouteTable routes;
        routes.routes.push_back({u"/settings"_s, [](const kit::PageContext&) -> QWidget* {
                                     return new QLabel(u"settings"_s);
                                 }});
        router = std::make_unique<kit::Router>(routes, u"/settings"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(700, 900);
        view->show();
        pushed.emplace(router->pushPage([this, user](const kit::PageContext& page) -> QWidget* {
            return new MyDataScreen(app->container(), user, afterSave(), page);
        }));
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    }

    // Stands in for the session refresh. The count is recorded before the throw, so a failing
    // refresh is noted as well. Because co_return makes the lambda a coroutine, the exception
    // travels inside the task and reaches whoever awaits it.
    MyDataScreen::AfterSave afterSave() {
        return [this]() -> QCoro::Task<> {
            // Runs after the PATCH has been answered.
            refreshedAfter.push_back(server().requestsTo(patch, me).size());
            if (refreshFails)
                throw ApiException(u"تعذّر الاتصال بالسيرفر."_s);
            co_return;
        };
    }

    // The order matters: the view was given a raw pointer to the router, so it goes first. The
    // pushed task goes before its router, and the app, whose container the screen was given, goes
    // last.
    void TearDown() override {
        view.reset();
        pushed.reset();
        router.reset();
        app.reset();
    }

    StandInServer& server() { return app->server(); }
    // Null until the page has been built, which lets open() poll it. The helpers below look inside
    // the result, so they need an open screen.
    MyDataScreen* screen() const {
        return view ? findByName<MyDataScreen>(view.get(), u"myDataScreen"_s) : nullptr;
    }
    FormField* field(const QString& key) const { return findByName<FormField>(screen(), key); }
    QLineEdit* input(const QString& key) const { return field(key)->input(); }
    BusyButton* saveButton() const { return findByName<BusyButton>(screen(), u"saveButton"_s); }
    // A hidden message counts as no help, so tests can compare with an empty string in both cases.
    QString helpText() const {
        auto* message = findByName<QLabel>(field(u"phone"_s), u"message"_s);
        return message && message->isVisible() ? message->text() : QString();
    }
    QString barText() const {
        MessageBar* bar = MessageBar::of(view.get());
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // An optional, so that a looping test can replace the whole app between cases; in_place gives
    // each test one from the start.
    std::optional<AppHarness> app{std::in_place};
    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    // Keeps the task returned by pushPage for as long as the page may be open.
    std::optional<QCoro::Task<std::any>> pushed;
    std::vector<qsizetype> refreshedAfter;
    bool refreshFails = false;
};

const QString changedHelp = u"لو غيّرت الرقم هتحتاج توثقه تاني بواتساب."_s;

TEST_F(MyDataScreenTest, ShowsTheUsersDataWithTheEmailReadOnly) {
    open(userWith(u"01001234567"_s));
    EXPECT_EQ(input(u"name"_s)->text(), u"منى أحمد"_s);
    EXPECT_EQ(input(u"phone"_s)->text(), u"01001234567"_s);
    EXPECT_EQ(input(u"name"_s)->maxLength(), 100);
    EXPECT_TRUE(findByText(screen(), u"تعديل بياناتي"_s));
    auto* email = findByName<QLabel>(screen(), u"emailText"_s);
    ASSERT_TRUE(email);
    EXPECT_TRUE(email->text().contains(u"mona@lab.example"_s));
    // The email row must hold no input field, so the address can be read but not edited.
    EXPECT_FALSE(findByName<QLineEdit>(findByName(screen(), u"emailRow"_s), u"input"_s));
    EXPECT_TRUE(findByText(screen(), u"البريد هو اسم الدخول، ما بيتغيرش من هنا."_s));
    EXPECT_EQ(helpText(), QString());
}

TEST_F(MyDataScreenTest, SendsTheNameAndOnlyAChangedNumber) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QString typedName;
        QString typedPhone;
        QByteArray body;
        bool help;
    };
    // The number is compared after trimming and after its digits are turned into Latin ones.
    // "٠١٠٠١٢٣٤٥٦٧" thus equals the stored 01001234567 and is left out of the body. " +20 100 ١٢٣
    // " becomes "+20 100 123" and is sent. Emptying a stored number sends null, while blanks where
    // none was stored change nothing.
    const std::vector<Case> cases = {
        {"number unchanged", u"01001234567"_s, u"  منى  "_s, u"01001234567"_s, R"({"name":"منى"})",
         false},
        {"number emptied", u"01001234567"_s, u"منى"_s, QString(), R"({"name":"منى","phone":null})",
         true},
        {"no number before or after", std::nullopt, u"منى"_s, u"   "_s, R"({"name":"منى"})", false},
        {"the stored number in Arabic-Indic digits", u"01001234567"_s, u"منى"_s, u"٠١٠٠١٢٣٤٥٦٧"_s,
         R"({"name":"منى"})", false},
        {"a new number keeps its plus and spaces", u"01001234567"_s, u"Mona"_s, u" +20 100 ١٢٣ "_s,
         R"({"name":"Mona","phone":"+20 100 123"})", true},
    };
    for (const Case& c : cases) {
        TearDown();
        app.emplace();
        // The record belongs to the fixture and outlives the app. Left filled, it would end the
        // wait for the refresh below at once.
        refreshedAfter.clear();
        open(userWith(c.stored));
        ASSERT_TRUE(typeText(input(u"name"_s), c.typedName));
        ASSERT_TRUE(typeText(input(u"phone"_s), c.typedPhone));
        // The warning is checked before saving, since it must follow the typing.
        EXPECT_EQ(helpText(), c.help ? changedHelp : QString()) << c.name;
        ASSERT_TRUE(click(saveButton()));
        ASSERT_TRUE(waitUntil([&] { return !refreshedAfter.empty(); })) << c.name;
        const QList<RecordedRequest> sent = server().requestsTo(patch, me);
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(sent[0].body, c.body) << c.name;
    }
}

TEST_F(MyDataScreenTest, TheMobileFieldDropsOtherCharacters) {
    open(userWith(std::nullopt));
    // The letters, the dash and the bracket are dropped, while digits, plus and space stay. The
    // Arabic-Indic ٣ remains as typed in the field; it is turned into a Latin digit only for
    // sending.
    ASSERT_TRUE(typeText(input(u"phone"_s), u"01a2-b+٣ x)"_s));
    EXPECT_EQ(input(u"phone"_s)->text(), u"012+٣ "_s);
}

TEST_F(MyDataScreenTest, ABlankNameIsRefusedBeforeAnythingIsSent) {
    open(userWith(u"0100"_s));
    ASSERT_TRUE(typeText(input(u"name"_s), u"   "_s));
    ASSERT_TRUE(click(saveButton()));
    ASSERT_TRUE(waitUntil([&] { return barText() == u"اكتب اسمك."_s; }));
    // No request of any kind is expected, so opening the screen must not send one either.
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_TRUE(refreshedAfter.empty());
}

TEST_F(MyDataScreenTest, ASaveRefreshesTheSessionThenClosesThePage) {
    open(userWith(u"0100"_s));
    // Replaces the answer set by open() with a delayed one, so that the busy state lasts long
    // enough to be seen.
    server().on(patch, me, Answer::json(Json{{"data", Json::object()}}).after(150ms));
    ASSERT_TRUE(typeText(input(u"name"_s), u"منى علي"_s));
    ASSERT_TRUE(click(saveButton()));
    // Busy while it runs: a second press sends nothing more.
    EXPECT_TRUE(saveButton()->isBusy());
    EXPECT_FALSE(saveButton()->isEnabled());
    // Calls the button's own click(), which does nothing on a disabled button.
    saveButton()->click();
    // The stack drops from two pages to one when the screen closes and the settings page is left.
    ASSERT_TRUE(waitUntil([&] { return router->rootStack().size() == 1; }));
    EXPECT_EQ(server().requestsTo(patch, me).size(), 1);
    EXPECT_EQ(refreshedAfter, std::vector<qsizetype>{1}); // after the PATCH was answered
    // The bar is looked up from the router view, so its message can still be read after the page
    // has closed.
    EXPECT_EQ(barText(), u"تم حفظ بياناتك."_s);
}

TEST_F(MyDataScreenTest, AFailureShowsItsMessageAndKeepsTheTypedTexts) {
    struct Case {
        const char* name;
        Answer answer;
        bool refreshFails;
        QString message;
        std::size_t refreshes;
    };
    // The two failures fall on either side of the save. A 422 stops before the refresh, so none is
    // recorded, and the text under "phone" is shown. In the second case the PATCH succeeds and the
    // refresh throws, so one is recorded and the exception's text is shown.
    const std::vector<Case> cases = {
        {"the server refuses", Answer::json(Json{{"errors", {{"phone", {"الرقم مستخدم"}}}}}, 422),
         false, u"الرقم مستخدم"_s, 0},
        {"the refresh fails", Answer::json(Json::object()), true, u"تعذّر الاتصال بالسيرفر."_s, 1},
    };
    for (const Case& c : cases) {
        TearDown();
        app.emplace();
        refreshedAfter.clear();
        refreshFails = c.refreshFails;
        open(userWith(u"0100"_s));
        server().on(patch, me, c.answer);
        ASSERT_TRUE(typeText(input(u"name"_s), u"منى علي"_s));
        ASSERT_TRUE(typeText(input(u"phone"_s), u"0111"_s));
        ASSERT_TRUE(click(saveButton()));
        ASSERT_TRUE(waitUntil([&] { return barText() == c.message; })) << c.name;
        // The button must become usable again so that the user can retry.
        EXPECT_TRUE(waitUntil([&] { return !saveButton()->isBusy(); }));
        EXPECT_EQ(refreshedAfter.size(), c.refreshes) << c.name;
        // Both pages are still on the stack, so the typed texts checked next are those of the same
        // open screen.
        EXPECT_EQ(router->rootStack().size(), 2u) << c.name;
        EXPECT_EQ(input(u"name"_s)->text(), u"منى علي"_s);
        EXPECT_EQ(input(u"phone"_s)->text(), u"0111"_s);
    }
}

} // namespace
} // namespace zuvo::test
