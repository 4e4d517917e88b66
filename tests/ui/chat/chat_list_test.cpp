/*
 * Tests the list of conversations from the server's answer to the clicked row, along with the row
 * texts and the list model on their own. The fixture opens the screen for one facility with a
 * callback that records the opened ids, and the tests change the scripted answer between loads to
 * play refreshes, failures and a change of facility. Loading is asynchronous, so tests wait for
 * the conversations, a row count or the page on show before they check.
 */
#include "core/src/providers_chat.h"
#include "core/src/repositories/chat_repository.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/chat/chat_json.h"
#include "ui/src/chat/chat_list_screen.h"
#include "ui/src/common/form_kit.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

const QString get = u"GET"_s;

class ChatListTest : public ::testing::Test {
protected:
    std::shared_ptr<ChatRepository> repository(qint64 facility) {
        return app.container().read(providerChatRepositoryProvider(facility));
    }

    ChatListScreen* open(qint64 facility = 4) {
        screen = std::make_unique<ChatListScreen>(
            repository(facility), [this](const Conversation& c) { opened.push_back(c.id); },
            u"المحادثات"_s, QColor(0x7B, 0x5C, 0xD6), kit::PageContext{});
        screen->resize(600, 700);
        screen->show();
        return screen.get();
    }

    // The page on show: the list, the empty text or the error. It is null while the screen has no
    // body. The cast is unchecked, so the body has to stay a QStackedWidget.
    QWidget* showing() {
        return screen->body() ? static_cast<QStackedWidget*>(screen->body())->currentWidget()
                              : nullptr;
    }

    // Clicks the row of the conversation with this id.
    void clickRow(qint64 id) {
        const int row = screen->model()->rowOf(id);
        ASSERT_GE(row, 0);
        RecordListView* list = screen->listView();
        const QRect rect = list->visualRect(screen->model()->index(row));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself. The rectangle is looked up by id, which keeps tests independent of the
        // row order.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    AppHarness app;
    // Declared after app and so destroyed before it: the screen must not outlive the container
    // that its repository came from.
    std::unique_ptr<ChatListScreen> screen;
    std::vector<qint64> opened;
};

// The ids come as 3, then 1, and must stay in that order. Clicking the second row has to give id
// 1, which tells an id apart from a row number.
TEST_F(ChatListTest, ShowsTheFirstPageInTheServersOrderAndOpensTheClickedOne) {
    app.server().on(
        get, u"/provider/4/chat"_s,
        pageOf({conversationJson(3, "منى", "مرحبا", "patient", "2026-12-01T10:00:00Z"),
                conversationJson(1, "Omar", "hi", "provider", "2026-11-30T10:00:00Z")}));
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->conversations().has_value(); }));
    const auto sent = app.server().requestsTo(get, u"/provider/4/chat"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].rawQuery, u"page=1"_s);
    EXPECT_EQ(showing(), screen->listView());
    ASSERT_EQ(screen->model()->rowCount(), 2);
    EXPECT_EQ(screen->model()->record(0).id, 3);
    EXPECT_EQ(screen->model()->record(1).id, 1);
    EXPECT_EQ(screen->reloadTimer()->interval(), 20'000);
    EXPECT_TRUE(screen->reloadTimer()->isActive());

    clickRow(1);
    EXPECT_EQ(opened, (std::vector<qint64>{1}));
}

TEST_F(ChatListTest, RowTexts) {
    struct Case {
        const char* what;
        Conversation c;
        QString subtitle;
        bool unread;
    };
    const QDateTime at(QDate(2026, 12, 1), QTime(10, 0));
    // Starts from a last message by the patient, the side that can leave something unread; each
    // case then changes what it needs.
    const auto with = [](auto change) {
        Conversation c;
        c.lastSenderSide = ChatSide::parse(u"patient"_s);
        change(c);
        return c;
    };
    // Unread takes a last message from the patient that the provider has not read since. The
    // provider's own message never counts, and a read time 60 seconds after the message clears it.
    // A message without a body shows as an attachment, while a conversation with neither sender
    // nor time invites the user to begin.
    const std::vector<Case> cases = {
        {"body", with([&](Conversation& c) {
             c.lastBody = u"متى النتيجة؟"_s;
             c.lastMessageAt = at;
         }),
         u"متى النتيجة؟"_s, true},
        {"attachment only", with([&](Conversation& c) {
             c.lastBody = QString();
             c.lastMessageAt = at;
         }),
         u"مرفق"_s, true},
        {"no message", with([](Conversation& c) { c.lastSenderSide.reset(); }), u"ابدأ المحادثة"_s,
         false},
        {"own last message", with([&](Conversation& c) {
             c.lastSenderSide = ChatSide::parse(u"provider"_s);
             c.lastBody = u"تم"_s;
             c.lastMessageAt = at;
         }),
         u"تم"_s, false},
        {"read later", with([&](Conversation& c) {
             c.lastBody = u"شكرا"_s;
             c.lastMessageAt = at;
             c.providerReadAt = at.addSecs(60);
         }),
         u"شكرا"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chat_screens::conversationSubtitle(c.c), c.subtitle);
        EXPECT_EQ(c.c.hasUnread(), c.unread);
    }
}

// A character as the reader sees it can take several UTF-16 units: a letter with its vowel mark,
// "e" with a combining accent, or an emoji's surrogate pair. Taking the first unit alone would
// lose the mark or leave half an emoji. An empty name gives an empty text.
TEST_F(ChatListTest, TheAvatarShowsTheWholeFirstCharacter) {
    EXPECT_EQ(chat_screens::firstCharacter(u"مُنى"_s), u"مُ"_s);
    EXPECT_EQ(chat_screens::firstCharacter(u"e\u0301lise"_s), u"e\u0301"_s);
    EXPECT_EQ(chat_screens::firstCharacter(u"\U0001F600 x"_s), u"\U0001F600"_s);
    EXPECT_EQ(chat_screens::firstCharacter(QString()), QString());
}

TEST_F(ChatListTest, NoConversationsShowTheTwoLinesAndTheRefreshButtonReloads) {
    app.server().on(get, u"/provider/4/chat"_s, pageOf(Json::array()));
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->conversations().has_value(); }));
    EXPECT_NE(findByText(showing(), u"لا توجد محادثات بعد.\nتظهر بعد أول حجز أو طلب."_s), nullptr);

    // Replaces the empty answer for the same path, so that the refresh has something new to find.
    app.server().on(get, u"/provider/4/chat"_s, pageOf({conversationJson(5, "منى")}));
    ASSERT_TRUE(click(findByName<QAbstractButton>(screen.get(), u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return showing() == screen->listView(); }));
    EXPECT_EQ(screen->model()->rowCount(), 1);
}

// With nothing loaded yet, the server's own message takes the place of the list. The reload timer
// must keep running in that state, because no one presses anything here and the next tick alone
// brings the list.
TEST_F(ChatListTest, AFailedFirstLoadShowsTheErrorUntilAQuietLoadSucceeds) {
    app.server().on(get, u"/provider/4/chat"_s,
                    Answer::json(Json{{"message", "الخادم مشغول"}}, 500));
    open();
    ASSERT_TRUE(waitUntil([&] { return findByText(showing(), u"الخادم مشغول"_s) != nullptr; }));

    app.server().on(get, u"/provider/4/chat"_s, pageOf({conversationJson(5, "منى")}));
    screen->reloadTimer()->setInterval(10); // the 20 seconds, shortened
    ASSERT_TRUE(waitUntil([&] { return showing() == screen->listView(); }));
}

// Once a list is there, an old list is better than an error page: neither the quiet reload nor the
// pull may replace it, empty it or show a message.
TEST_F(ChatListTest, OnceShownFailuresChangeNothingAndShowNothing) {
    app.server().on(get, u"/provider/4/chat"_s, pageOf({conversationJson(5, "منى")}));
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->conversations().has_value(); }));
    app.server().on(get, u"/provider/4/chat"_s,
                    Answer::json(Json{{"message", "الخادم مشغول"}}, 500));
    runTask(screen->load(true));
    runTask(screen->load(false)); // a failed pull
    EXPECT_EQ(showing(), screen->listView());
    EXPECT_EQ(screen->model()->rowCount(), 1);
    EXPECT_TRUE(shownMessage(screen.get()).isEmpty());
}

// The old facility's answer takes 300 ms and the new one's 100 ms, so the old one arrives last,
// when facility 7 is already on show. It must be dropped then, and facility 4's rows must go at
// the switch itself, not when the new answer comes.
TEST_F(ChatListTest, AfterAFacilitySwitchNoConversationOfTheOtherFacilityIsShownOrOpened) {
    app.server().on(get, u"/provider/4/chat"_s, pageOf({conversationJson(41, "منى")}));
    open(4);
    ASSERT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 1; }));

    // A slow reload of facility 4 is under way when the switch comes.
    app.server().on(get, u"/provider/4/chat"_s,
                    pageOf({conversationJson(42, "سارة")}).after(std::chrono::milliseconds(300)));
    app.server().on(get, u"/provider/7/chat"_s,
                    pageOf({conversationJson(71, "Omar")}).after(std::chrono::milliseconds(100)));
    bool oldDone = false;
    // Kept in a variable because the coroutine reaches its captures through the lambda object,
    // which therefore has to live until the load is done.
    auto oldLoad = [&]() -> QCoro::Task<> {
        co_await screen->load(true);
        oldDone = true;
    };
    auto task = oldLoad();
    screen->setRepository(repository(7));
    EXPECT_EQ(screen->model()->rowCount(), 0) << "facility 4's list is gone at once";
    EXPECT_FALSE(screen->conversations().has_value());

    // Waiting for the old load first matters: before it has ended, the checks below could pass
    // simply because its answer had not come yet.
    ASSERT_TRUE(waitUntil([&] { return oldDone; }));
    ASSERT_TRUE(waitUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_EQ(screen->model()->record(0).id, 71);
    QTest::qWait(0); // yields once: a late answer's posted result would have run
    for (const Conversation& c : *screen->conversations())
        EXPECT_NE(c.id, 42) << "the late answer of facility 4 was dropped";
    clickRow(71);
    EXPECT_EQ(opened, (std::vector<qint64>{71}));
}

TEST(ConversationModelTest, PassesTheModelTesterThroughReloads) {
    auto* model = chat_screens::conversationModel(nullptr);
    // The model has no parent, so this owns it. Declared before the tester, it is destroyed after
    // it, and the tester never watches a deleted model.
    std::unique_ptr<QObject> owner(model);
    // Fatal mode aborts at the first signal or index that breaks the model rules, so the
    // setRecords calls are checks in themselves.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto list = [](std::initializer_list<qint64> ids) {
        QList<Conversation> out;
        for (qint64 id : ids) {
            Conversation c;
            c.id = id;
            c.name = u"محادثة %1"_s.arg(id);
            out.append(c);
        }
        return out;
    };
    model->setRecords(list({1, 2, 3}));
    // From 1, 2, 3 to 4, 1, 3: one reload that adds a row in front, drops one from the middle and
    // keeps two. The next reload has the same ids with a new text in one row, and the last one
    // empties the list.
    model->setRecords(list({4, 1, 3}));
    QList<Conversation> changed = list({4, 1, 3});
    changed[1].lastBody = u"جديد"_s;
    model->setRecords(changed);
    model->setRecords({});
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace
