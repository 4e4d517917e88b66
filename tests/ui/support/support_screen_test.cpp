#include "ui/src/support/support_screen.h"

#include "core/src/providers.h"
#include "core/src/theme/colors.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/message_bar.h"

#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>

namespace zuvo::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kPath = u"/support"_s;

// The screen reads its tickets from the "data" member, so a list passed here becomes {"data":
// [...]}.
Json ticketsAnswer(Json tickets) {
    return Json{{"data", std::move(tickets)}};
}

class SupportScreenTest : public ::testing::Test {
protected:
    // Both answers are set before the screen exists, so its first load already finds them. A test
    // may set an answer again after open() to change what later requests get. By default the list
    // is empty and a send succeeds.
    void open(const Answer& list = Answer::json(ticketsAnswer(Json::array()))) {
        server().on(u"GET"_s, kPath, list);
        server().on(u"POST"_s, kPath, Answer::json(Json{{"message", "ok"}}));
        screen = std::make_unique<SupportScreen>(app.container(), kit::PageContext{});
        screen->resize(700, 1000);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    }
    void TearDown() override { screen.reset(); }

    StandInServer& server() { return app.server(); }
    // Either result ends the wait: the ticket list after a good answer, the retry button after a
    // failed one. Without the second, a test of a failed load would wait in open() until it timed
    // out.
    bool loaded() const {
        return findByName(screen.get(), u"ticketList"_s) ||
               findByName(screen.get(), u"errorRetry"_s);
    }
    QPushButton* chip(const char* key) const {
        return findByName<QPushButton>(screen.get(), u"topic_"_s + QString::fromLatin1(key));
    }
    QPlainTextEdit* message() const {
        return findByName<QPlainTextEdit>(screen.get(), u"supportMessage"_s);
    }
    BusyButton* sendButton() const { return findByName<BusyButton>(screen.get(), u"sendButton"_s); }
    void type(const QString& text) { ASSERT_TRUE(typeText(message(), text)); }
    QString bar() const { return shownMessage(screen.get()); }
    // Counts the GET requests recorded so far, including any the test itself makes on this path.
    qsizetype loads() { return server().requestsTo(u"GET"_s, kPath).size(); }
    QList<RecordedRequest> sent() { return server().requestsTo(u"POST"_s, kPath); }

    // The texts each painted ticket card shows: topic, body, and the reply or waiting line.
    std::vector<support_screen::TicketTexts> cards() const {
        // Gives an empty result both when there is no list widget and when the list is hidden, so
        // a caller needs no null check. The texts come from the list's records through
        // ticketTexts, because the cards are painted and have no labels to look up.
        std::vector<support_screen::TicketTexts> shown;
        auto* list = findByName<support_screen::TicketList>(screen.get(), u"ticketList"_s);
        if (!list || !list->isVisible())
            return shown;
        for (const support_screen::PlacedTicket& placed : list->tickets()->records())
            shown.push_back(support_screen::ticketTexts(placed.ticket));
        return shown;
    }

    // Declared before the screen and so destroyed after it, since the screen is built on this
    // harness's container.
    AppHarness app;
    std::unique_ptr<SupportScreen> screen;
};

TEST_F(SupportScreenTest, ShowsTheNoticeTheTopicsAndTheTicketsWithTheirReplies) {
    // Four shapes of ticket: one with a reply, one with an unknown topic and a null reply, one
    // with no reply member, and one with no topic and a number as its body.
    open(Answer::json(ticketsAnswer(Json::array({
        {{"topic", "payment"}, {"body", "الدفع لم يكتمل"}, {"reply", "تمت المراجعة"}},
        {{"topic", "legacy_topic"}, {"body", "سؤال قديم"}, {"reply", nullptr}},
        {{"topic", "technical"}, {"body", "التطبيق يغلق"}},
        {{"body", 42}},
    }))));
    EXPECT_EQ(screen->title(), u"الدعم والشكاوى"_s);
    // A screen reader names the field by the label above it.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(message());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), u"اكتب المشكلة"_s);
    EXPECT_EQ(findByName<QLabel>(screen.get(), u"emergencyLine"_s)->text(),
              u"حالة طارئة؟ اتصل بالإسعاف 123"_s);
    EXPECT_EQ(findByName<QLabel>(screen.get(), u"emergencyNote"_s)->text(),
              u"الدعم هنا للتطبيق فقط، ولا يرد على الاستشارات الطبية."_s);
    QStringList labels;
    for (const char* key : {"booking", "order", "payment", "technical", "complaint", "other"}) {
        ASSERT_NE(chip(key), nullptr) << key;
        EXPECT_FALSE(chip(key)->isChecked()) << key;
        labels << chip(key)->text();
    }
    EXPECT_EQ(labels, (QStringList{u"حجز"_s, u"طلب"_s, u"دفع"_s, u"مشكلة في التطبيق"_s, u"شكوى"_s,
                                   u"شيء آخر"_s}));
    EXPECT_EQ(findByName<QLabel>(screen.get(), u"messageLabel"_s)->text(), u"اكتب المشكلة"_s);
    EXPECT_EQ(sendButton()->label(), u"إرسال"_s);
    EXPECT_TRUE(findByText<QLabel>(screen.get(), u"رسايلي"_s));

    // A known topic shows its Arabic label and an unknown one its raw key. A null reply and an
    // absent one both give the waiting line in amber. The last ticket must not break the list: its
    // missing topic becomes empty text and the number 42 becomes "42".
    const auto shown = cards();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_FALSE(findByName<QLabel>(screen.get(), u"noTickets"_s)->isVisible());
    const QColor amber = Colors::warning, green = Colors::success;
    EXPECT_EQ(shown[0].topic, u"دفع"_s);
    EXPECT_EQ(shown[0].body, u"الدفع لم يكتمل"_s);
    EXPECT_EQ(shown[0].status, u"الرد: تمت المراجعة"_s);
    EXPECT_EQ(shown[0].statusColour, green);
    EXPECT_EQ(shown[1].topic, u"legacy_topic"_s);
    EXPECT_EQ(shown[1].status, u"بانتظار الرد"_s);
    EXPECT_EQ(shown[1].statusColour, amber);
    EXPECT_EQ(shown[2].topic, u"مشكلة في التطبيق"_s);
    EXPECT_EQ(shown[2].status, u"بانتظار الرد"_s);
    EXPECT_EQ(shown[3].topic, QString());
    EXPECT_EQ(shown[3].body, u"42"_s);
    EXPECT_EQ(loads(), 1);
}

TEST_F(SupportScreenTest, AnEmptyOrAbsentListSaysSo) {
    // The second answer has no "data" member at all and must read the same as an empty list.
    for (const Json& answer : {ticketsAnswer(Json::array()), Json{{"message", "ok"}}}) {
        open(Answer::json(answer));
        EXPECT_TRUE(findByText<QLabel>(screen.get(), u"لا توجد رسائل."_s)) << answer.dump();
        EXPECT_TRUE(cards().empty());
        screen.reset();
    }
}

TEST_F(SupportScreenTest, TheTopicIsCheckedBeforeTheLengthAndNothingIsSent) {
    open();
    // Long enough to pass the length check, so only the missing topic can stop this send.
    type(u"رسالة طويلة بما يكفي للإرسال"_s);
    ASSERT_TRUE(click(sendButton()));
    EXPECT_EQ(bar(), u"اختر موضوع الرسالة أولًا."_s);

    ASSERT_TRUE(click(chip("order")));
    type(u"  123456789  "_s); // nine characters once trimmed
    ASSERT_TRUE(click(sendButton()));
    EXPECT_EQ(bar(), u"اشرح المشكلة في سطر على الأقل."_s);
    // Covers both presses: neither the missing topic nor the short text may reach the server.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(SupportScreenTest, ASendGoesOnceTrimmedThenClearsTheFieldAndReloadsTheList) {
    open();
    // The second click moves the choice from booking to technical. The third lands on the chip
    // already chosen and must not clear it.
    ASSERT_TRUE(click(chip("booking")));
    ASSERT_TRUE(click(chip("technical")));
    ASSERT_TRUE(click(chip("technical"))); // the chosen chip stays chosen
    EXPECT_EQ(screen->topic(), u"technical"_s);
    // Ten characters once the spaces and the newline are trimmed, one more than the nine refused
    // in the test above.
    type(u"  1234567890 \n"_s);
    // The 200 ms delay keeps the send running long enough to see the busy button and to press it
    // again.
    server().on(u"POST"_s, kPath, Answer::json(Json{{"message", "ok"}}).after(200ms));
    // Set before the press, so the reload that follows the send gets the new ticket.
    server().on(u"GET"_s, kPath,
                Answer::json(ticketsAnswer(Json::array(
                    {{{"topic", "technical"}, {"body", "1234567890"}, {"reply", nullptr}}}))));
    ASSERT_TRUE(click(sendButton()));
    EXPECT_TRUE(sendButton()->isBusy());
    QTest::mouseClick(sendButton(), Qt::LeftButton); // a second press while it runs
    ASSERT_TRUE(waitUntil([&] { return bar() == u"وصلتنا رسالتك، وهيجيلك إشعار بالرد."_s; }));

    const auto posts = sent();
    // Two presses, one request: the busy button ignored the second.
    ASSERT_EQ(posts.size(), 1);
    ASSERT_TRUE(posts[0].json);
    EXPECT_EQ(dumpJson(*posts[0].json),
              dumpJson(Json{{"topic", "technical"}, {"body", "1234567890"}}));
    EXPECT_TRUE(message()->toPlainText().isEmpty());
    EXPECT_TRUE(chip("technical")->isChecked());
    EXPECT_FALSE(chip("booking")->isChecked());
    // The message bar can appear before the reload is answered, so the new card needs a wait of
    // its own.
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(cards()[0].body, u"1234567890"_s);
}

TEST_F(SupportScreenTest, AFailedSendKeepsTheMessageAndTheTopic) {
    open();
    ASSERT_TRUE(click(chip("complaint")));
    type(u"التطبيق لا يفتح صفحة الطلبات"_s);
    // The bar must show the server's own message from the body of the 500 answer.
    server().on(u"POST"_s, kPath, Answer::json(Json{{"message", "حاول لاحقًا"}}, 500));
    ASSERT_TRUE(click(sendButton()));
    ASSERT_TRUE(waitUntil([&] { return bar() == u"حاول لاحقًا"_s; }));
    EXPECT_EQ(MessageBar::of(screen.get())->background(), Colors::error);
    EXPECT_EQ(message()->toPlainText(), u"التطبيق لا يفتح صفحة الطلبات"_s);
    EXPECT_TRUE(chip("complaint")->isChecked());
    // Only the load from open() is counted: a failed send does not reload the list.
    EXPECT_EQ(loads(), 1);
    ASSERT_TRUE(waitUntil([&] { return sendButton()->isEnabled(); }));
}

TEST_F(SupportScreenTest, AFailedListLoadOffersARetryAndLeavesTheFormUsable) {
    open(Answer::json(Json{{"message", "خطأ في الخادم"}}, 500));
    auto* retry = findByText<QPushButton>(screen.get(), u"حاول مجددًا"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(findByText<QLabel>(screen.get(), u"خطأ في الخادم"_s));

    ASSERT_TRUE(click(chip("other")));
    type(u"رسالة من عشرة أحرف أو أكثر"_s);
    // The server recovers before the send. The reload after it then replaces the error with the
    // empty-list line, though retry is never pressed.
    server().on(u"GET"_s, kPath, Answer::json(ticketsAnswer(Json::array())));
    ASSERT_TRUE(click(sendButton()));
    ASSERT_TRUE(waitUntil([&] { return bar() == u"وصلتنا رسالتك، وهيجيلك إشعار بالرد."_s; }));
    ASSERT_TRUE(waitUntil([&] { return findByText<QLabel>(screen.get(), u"لا توجد رسائل."_s); }));
}

TEST_F(SupportScreenTest, TheMessageStopsAtTwoThousandCharacters) {
    open();
    // Sets 2100 characters from code, not by typing, so the limit must also cut text that arrives
    // in one piece: 2000 stay.
    message()->setPlainText(QString(2100, u'س'));
    EXPECT_EQ(message()->toPlainText().size(), 2000);
    EXPECT_EQ(findByName<QLabel>(screen.get(), u"messageCounter"_s)->text(), u"2000/2000"_s);
}

TEST_F(SupportScreenTest, LeavingWhileASendRunsIsHarmless) {
    open();
    ASSERT_TRUE(click(chip("order")));
    type(u"رسالة من عشرة أحرف أو أكثر"_s);
    ASSERT_TRUE(click(sendButton()));
    // Destroys the screen while its request is still under way. The request must reach the server
    // all the same.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 1; }));
    // Answered after the first: by then the send has come back to a screen that is gone.
    runTask(app.container().read(apiClientProvider)->get(kPath));
    // One load from open() and the one made just above. A third would mean that the finished send
    // had still reloaded the list.
    EXPECT_EQ(loads(), 2);
}

} // namespace
} // namespace zuvo::test
