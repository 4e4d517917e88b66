/*
 * Drives the helpers that open links outside the app, with queued server answers and an opener
 * that records each URL it is given. A print link is fetched by a POST and opened only if the
 * answer holds a web address; external links and WhatsApp chats need no request. Setting
 * opener->succeeds or opener->failure makes an opening be declined or throw, and shownMessage()
 * then gives what the user is told.
 */
#include "ui/src/common/actions.h"

#include "tests/support/core/run_task.h"
#include "tests/support/ui/shown_message.h"
#include "tests/ui/common/actions_fixture.h"

#include <QtCore/QUrlQuery>

#include <stdexcept>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

const QString kFailed = u"حدثت مشكلة. حاول مرة أخرى."_s;
const QString kPrintPath = u"/provider/7/lab-desk/orders/31/receipt"_s;

// Links the server may hand back that must never reach the system's handler.
const QString kRefused[] = {
    u"javascript:alert(1)"_s,      u"file:///etc/passwd"_s,
    u"intent://scan#Intent;end"_s, u"tel:+201012345678"_s,
    u"ftp://print.example/r"_s,    u"https://"_s,
    u"/relative/receipt.html"_s,   u""_s,
};

using LinksTest = ActionsTest;

TEST_F(LinksTest, PrintLinkPostsWithoutBodyAndOpensTheWebPage) {
    // An upper-case scheme still counts as http, and the percent-encoded signature must reach the
    // opener unchanged.
    for (const QString& link :
         {u"https://print.example/receipt/31?sig=a%2Bb"_s, u"HTTP://print.example/receipt/31"_s}) {
        SCOPED_TRACE(link.toStdString());
        app.server().clearRequests();
        opener->opened.clear();
        app.server().queue(u"POST"_s, kPrintPath, Answer::json({{"url", link.toStdString()}}));
        runTask(openPrintLink(container(), page, kPrintPath));
        const auto sent = app.server().requestsTo(u"POST"_s, kPrintPath);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].body.isEmpty());
        ASSERT_EQ(opener->opened.size(), 1);
        EXPECT_EQ(opener->opened[0], QUrl(link));
        EXPECT_EQ(shownMessage(), QString());
    }
}

TEST_F(LinksTest, PrintLinkRefusesWhatIsNotAWebPage) {
    std::vector<Json> answers;
    for (const QString& link : kRefused)
        answers.push_back({{"url", link.toStdString()}});
    // An answer may also lack the url, hold a number or null, or nest it under data. The address
    // is looked for only at the top level, so the last answer is refused although its link is a
    // proper web address.
    answers.push_back(Json::object());
    answers.push_back({{"url", 42}});
    answers.push_back({{"url", nullptr}});
    answers.push_back({{"data", {{"url", "https://print.example/r"}}}});
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        // Without this, the message from the previous answer could still be there and satisfy the
        // check below.
        MessageBar::of(window.get())->dismiss();
        app.server().queue(u"POST"_s, kPrintPath, Answer::json(answer));
        runTask(openPrintLink(container(), page, kPrintPath));
        EXPECT_TRUE(opener->opened.isEmpty());
        EXPECT_EQ(shownMessage(), kFailed);
    }
}

TEST_F(LinksTest, PrintLinkTellsADeclinedOpeningAndAServerFailure) {
    opener->succeeds = false;
    app.server().queue(u"POST"_s, kPrintPath, Answer::json({{"url", "https://print.example/r"}}));
    runTask(openPrintLink(container(), page, kPrintPath));
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(shownMessage(), u"تعذّر فتح صفحة الطباعة."_s);

    opener->opened.clear();
    app.server().queue(u"POST"_s, kPrintPath, Answer::json({{"message", "الطلب غير موجود"}}, 404));
    runTask(openPrintLink(container(), page, kPrintPath));
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_EQ(shownMessage(), u"الطلب غير موجود"_s);

    opener->succeeds = true;
    // An exception from the opener is caught inside the task and turned into the general message,
    // whereas openWhatsApp() lets it through.
    opener->failure = std::make_exception_ptr(std::runtime_error("no handler"));
    app.server().queue(u"POST"_s, kPrintPath, Answer::json({{"url", "https://print.example/r"}}));
    runTask(openPrintLink(container(), page, kPrintPath));
    EXPECT_EQ(shownMessage(), kFailed);
}

TEST_F(LinksTest, PrintLinkShowsNothingOnceTheScreenHasGone) {
    const struct {
        const char* name;
        Answer answer;
        bool opens;
    } cases[] = {
        {"link", Answer::json({{"url", "https://print.example/r"}}), true},
        {"failure", Answer::json({{"message", "خطأ"}}, 500), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declining gives the link case something to report, so an empty message proves that the
        // report was dropped with its screen.
        opener->succeeds = false;
        opener->opened.clear();
        auto* screen = new QWidget(window.get());
        app.server().queue(u"POST"_s, kPrintPath, c.answer.after(std::chrono::milliseconds(100)));
        // The answer is held back for 100 ms, so the screen is deleted while the task is still
        // waiting. The task must find out that its widget has gone before it reports anything.
        auto task = openPrintLink(container(), screen, kPrintPath);
        delete screen;
        runTask(std::move(task));
        EXPECT_EQ(opener->opened.size(), c.opens ? 1 : 0) << "the page still opens";
        EXPECT_EQ(shownMessage(), QString());
    }
}

TEST_F(LinksTest, ExternalLinkOpensOnlyWebLinks) {
    EXPECT_TRUE(openExternalLink(container(), page, u"https://files.example/a.pdf?x=1"_s));
    EXPECT_TRUE(openExternalLink(container(), page, u"http://files.example/a.pdf"_s));
    ASSERT_EQ(opener->opened.size(), 2);
    EXPECT_EQ(opener->opened[0], QUrl(u"https://files.example/a.pdf?x=1"_s));
    EXPECT_EQ(shownMessage(), QString());

    for (const QString& link : kRefused) {
        SCOPED_TRACE(link.toStdString());
        MessageBar::of(window.get())->dismiss();
        // The caller's own text is passed, yet kFailed shows: that text is kept for an opening
        // that is declined, as at the end of this test.
        EXPECT_FALSE(openExternalLink(container(), page, link, u"تعذّر فتح الملف."_s));
        EXPECT_EQ(shownMessage(), kFailed);
    }
    EXPECT_EQ(opener->opened.size(), 2) << "nothing refused reached the system";

    opener->succeeds = false;
    EXPECT_FALSE(openExternalLink(container(), page, u"https://files.example/b.pdf"_s,
                                  u"تعذّر فتح الملف."_s));
    EXPECT_EQ(shownMessage(), u"تعذّر فتح الملف."_s);
}

TEST_F(LinksTest, WhatsAppOpensTheChatWithTheNumbersDigits) {
    // Separators go and Arabic-Indic digits become ASCII. A leading 0 gives way to the country
    // code 20, so 010 1234 5678 turns into 201012345678 and (02) 2345 6789 into 20223456789. A
    // number that starts with another code, such as 966, keeps its digits.
    const struct {
        const char16_t* phone;
        const char* digits;
    } cases[] = {
        {u"010 1234 5678", "201012345678"}, {u"+20 10 1234 5678", "201012345678"},
        {u"٠١٠١٢٣٤٥٦٧٨", "201012345678"},   {u"+٢٠ ١٠-١٢٣٤-5678", "201012345678"},
        {u"(02) 2345 6789", "20223456789"}, {u"966 50 123 4567", "966501234567"},
    };
    // Left unencoded, the & would start a second query item and the # a fragment; the checks below
    // look for both.
    const QString text = u"كود تطبيق المريض: 12&34 + #5؟"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.phone).toStdString());
        opener->opened.clear();
        openWhatsApp(container(), page, QString::fromUtf16(c.phone), text);
        ASSERT_EQ(opener->opened.size(), 1);
        const QUrl url = opener->opened[0];
        EXPECT_EQ(url.scheme(), u"https"_s);
        EXPECT_EQ(url.host(), u"wa.me"_s);
        EXPECT_EQ(url.path(), u"/"_s + QString::fromLatin1(c.digits));
        EXPECT_EQ(QUrlQuery(url).queryItemValue(u"text"_s, QUrl::FullyDecoded), text);
        EXPECT_EQ(QUrlQuery(url).queryItems().size(), 1) << "& inside the text stays encoded";
        EXPECT_FALSE(url.hasFragment());
    }
    EXPECT_EQ(shownMessage(), QString());
}

TEST_F(LinksTest, WhatsAppTellsADeclinedOpeningAndPassesAFailureOn) {
    opener->succeeds = false;
    openWhatsApp(container(), page, u"01012345678"_s, u"مرحبا"_s);
    EXPECT_EQ(shownMessage(), u"تعذّر فتح واتساب."_s);

    MessageBar::of(window.get())->dismiss();
    opener->failure = std::make_exception_ptr(std::runtime_error("no handler"));
    // Called directly, without runTask(), so the exception reaches the caller, who has to tell the
    // user.
    EXPECT_THROW(openWhatsApp(container(), page, u"01012345678"_s, u"مرحبا"_s), std::runtime_error);
    EXPECT_EQ(shownMessage(), QString());
}

} // namespace
} // namespace zuvo
