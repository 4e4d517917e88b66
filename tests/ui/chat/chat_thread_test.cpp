/*
 * Checks how a chat thread loads, merges, sends, scrolls and stays current. Tests script pages
 * newest first, let the screen fetch them, and compare the message list, the model rows and the
 * recorded requests; the model shows the same messages oldest first, with an extra row on top
 * while older ones may exist. New messages arrive through a poll timer or, when realtime is on and
 * the channel is subscribed, through a channel event that triggers a reload. Poll tests shorten
 * the timer's interval after loading, and the scroll tests wait for the layout before they measure
 * positions.
 */
#include "tests/ui/chat/chat_thread_fixture.h"

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

TEST_F(ChatThreadTest, ShowsTheNewestPageWithTheNewestAtTheBottom) {
    // messagesFrom(120, 3) lists 120, 119 and 118; the model turns them round, so row 0 holds 118
    // and row 2 holds 120.
    app.server().on(get, path, pageOf(messagesFrom(120, 3)));
    loaded();
    const auto sent = app.server().requestsTo(get, path);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].rawQuery, std::nullopt) << "no before, no query";
    EXPECT_EQ(showing(), screen->listView());
    EXPECT_FALSE(screen->hasOlder());
    ASSERT_EQ(screen->model()->rowCount(), 3);
    EXPECT_EQ(screen->model()->record(0).id, 118);
    EXPECT_EQ(screen->model()->record(2).id, 120);
    EXPECT_EQ(screen->pollTimer()->interval(), 6000);
}

TEST_F(ChatThreadTest, OlderPagesAndTheRefreshMerge) {
    // A first page of exactly 50: older ones may exist.
    app.server().on(get, path, pageOf(messagesFrom(200, 50)));
    loaded();
    EXPECT_TRUE(screen->hasOlder());
    // The row that asks for older messages is a record of its own with a reserved id, so it adds
    // one to the row count but is not part of messages().
    EXPECT_EQ(screen->model()->record(0).id, chat_screens::kOlderRow);

    // An older page of exactly 50 keeps the row, one of fewer takes it away.
    app.server().on(get, path + u"?before=151"_s, pageOf(messagesFrom(150, 50)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    // The cursor is the oldest id held: 200 down to 151 are loaded, so the next page is asked for
    // with before=151, and the one after that with before=101.
    EXPECT_EQ(app.server().requestsTo(get, path).back().rawQuery, u"before=151"_s);
    EXPECT_TRUE(screen->hasOlder());
    app.server().on(get, path + u"?before=101"_s, pageOf(messagesFrom(100, 10)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    EXPECT_FALSE(screen->hasOlder());
    // 50 + 50 + 10 messages, from 200 down to 91.
    EXPECT_EQ(screen->messages().size(), 110);
    EXPECT_NE(screen->model()->record(0).id, chat_screens::kOlderRow);

    // The refresh replaces the newest page and keeps what is older than its oldest: 199 is gone
    // from the server, 201 is new.
    Json newest = messagesFrom(201, 1);
    // Builds 201, 200 and then 198 down to 151: 1 + 1 + 48 = 50 messages, with 199 left out.
    newest.push_back(messageJson(200, "patient", "x"));
    for (const Json& m : messagesFrom(198, 48))
        newest.push_back(m);
    app.server().on(get, path, pageOf(newest));
    settleAfter([&] { kit::detach(screen->refresh()); });
    // The 50 of the new page plus the 60 older than 151 (150 down to 91) that were kept.
    EXPECT_EQ(screen->messages().size(), 110);
    const std::vector<qint64> now = ids();
    EXPECT_EQ(now.front(), 201);
    EXPECT_EQ(std::count(now.begin(), now.end(), 199), 0);
    EXPECT_EQ(now.back(), 91);
    EXPECT_FALSE(screen->hasOlder()) << "a refresh never sets the flag again";

    // An empty newest page clears the thread.
    app.server().on(get, path, pageOf(Json::array()));
    settleAfter([&] { kit::detach(screen->refresh()); });
    // With no oldest message in the page there is nothing to keep older ones by, so the 60 kept by
    // the last refresh go as well.
    EXPECT_TRUE(screen->messages().isEmpty());
    EXPECT_NE(findByText(showing(), u"أرسل أول رسالة."_s), nullptr);
}

TEST_F(ChatThreadTest, ALongThreadEndsAsItsWholeAnswerReadsWhateverShowedFirst) {
    // Long enough that its newest messages may show while the rest arrives and is read.
    struct Case {
        const char* name;
        // An index into the list, which runs newest first: 1500 is the message with id 3500, well
        // beyond the newest page.
        int bad; // the message whose body is no text; -1: none
    };
    for (const Case& c : {Case{"every message reads", -1},
                          Case{"a bad message far down: the error, and no row stays", 1500}}) {
        SCOPED_TRACE(c.name);
        Json list = messagesFrom(5000, 2000);
        // A number where text is expected makes that one message unreadable, and the whole load
        // has to end as an error because of it.
        if (c.bad >= 0)
            list[c.bad]["body"] = 5;
        app.server().on(get, path, pageOf(list));
        open();
        // Stays -1 if no row is ever inserted, which is a valid outcome for the bad list when
        // nothing was shown early.
        int firstRows = -1;
        const auto counted =
            QObject::connect(screen->model(), &QAbstractItemModel::rowsInserted, [&] {
                // Later inserts are ignored, so this keeps the row count as it stood after the
                // first one.
                if (firstRows < 0)
                    firstRows = screen->model()->rowCount();
            });
        ASSERT_TRUE(waitUntil([&] { return settledOnce(); }));
        QObject::disconnect(counted);
        // What showed first was the newest page, or else what the whole answer gave.
        EXPECT_TRUE(firstRows == int(ChatRepository::kNewestFirst) ||
                    firstRows == (c.bad < 0 ? 2001 : -1))
            << firstRows;
        if (c.bad < 0) {
            EXPECT_EQ(showing(), screen->listView());
            ASSERT_EQ(screen->model()->rowCount(), 2001);
            EXPECT_EQ(screen->model()->record(0).id, chat_screens::kOlderRow);
            EXPECT_EQ(screen->model()->record(2000).id, 5000);
            EXPECT_EQ(screen->messages().size(), 2000);
        } else {
            EXPECT_TRUE(currentIsError());
            // Rows that were shown early must be taken back when the rest turns out not to read.
            EXPECT_EQ(screen->model()->rowCount(), 0);
            EXPECT_TRUE(screen->messages().isEmpty());
        }
        // Destroyed before the next case, because open() builds the new screen before it lets go
        // of the old one, and two screens would then ask for the same path.
        screen.reset();
    }
}

TEST_F(ChatThreadTest, AShortFirstPageNeverShowsTheOlderButton) {
    app.server().on(get, path, pageOf(messagesFrom(20, 10)));
    loaded();
    // The first page of 10 settled that nothing older exists. A refresh that brings exactly 50 (80
    // down to 31) would show the button if it were judged like a first page.
    app.server().on(get, path, pageOf(messagesFrom(80, 50)));
    settleAfter([&] { kit::detach(screen->refresh()); });
    EXPECT_FALSE(screen->hasOlder());
}

TEST_F(ChatThreadTest, AFailedOlderPageShowsTheErrorAndKeepsTheButton) {
    app.server().on(get, path, pageOf(messagesFrom(200, 50)));
    loaded();
    // The failure is scripted for the before=151 query, the one that loadOlder() sends after 200
    // down to 151.
    app.server().on(get, path + u"?before=151"_s,
                    Answer::json(Json{{"message", "تعذّر التحميل"}}, 500));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    EXPECT_EQ(shownMessage(screen.get()), u"تعذّر التحميل"_s);
    EXPECT_TRUE(screen->hasOlder());
    EXPECT_EQ(screen->messages().size(), 50);
}

TEST_F(ChatThreadTest, AFailedFirstLoadShowsTheErrorUntilThePollSucceeds) {
    app.server().on(get, path, Answer::json(Json{{"message", "الخادم مشغول"}}, 500));
    // loaded() returns here as well, because settledOnce() accepts the error page as an end of the
    // load.
    loaded();
    EXPECT_NE(findByText(showing(), u"الخادم مشغول"_s), nullptr);
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    screen->pollTimer()->setInterval(10); // the 6 seconds, shortened
    ASSERT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
    EXPECT_EQ(showing(), screen->listView());

    // Later failures are silent.
    app.server().on(get, path, Answer::json(Json{{"message", "الخادم مشغول"}}, 500));
    const qsizetype before = gets();
    // Waits for a second further request, so that the checks do not run as soon as the first one
    // has gone out.
    ASSERT_TRUE(waitUntil([&] { return gets() > before + 1; }));
    EXPECT_EQ(showing(), screen->listView());
    EXPECT_EQ(screen->messages().size(), 3);
    EXPECT_TRUE(shownMessage(screen.get()).isEmpty());
}

TEST_F(ChatThreadTest, SendingIsOnceAtATimeAndShowsTheSentMessageOnce) {
    app.server().on(get, path, pageOf(Json::array()));
    loaded();
    EXPECT_NE(findByText(showing(), u"أرسل أول رسالة."_s), nullptr);

    Json sent = Json::object();
    sent["data"] = messageJson(7, "provider", "مرحبا Omar");
    // The delay keeps the request open long enough to check the sending state and to press Enter
    // during it.
    app.server().on(post, path, Answer::json(sent).after(150ms));
    screen->textField()->setPlainText(u"  مرحبا Omar  "_s);
    ASSERT_TRUE(click(screen->sendButton()));
    EXPECT_TRUE(screen->isSending());
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    // Enter while the request runs sends nothing more.
    QTest::keyClick(screen->textField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !screen->isSending(); }));
    const auto posts = app.server().requestsTo(post, path);
    ASSERT_EQ(posts.size(), 1);
    // The spaces around the typed text are trimmed before it is posted, and no attachment field is
    // sent when there are no files.
    EXPECT_EQ(posts[0].json, Json::parse(R"({"body":"مرحبا Omar"})"));
    EXPECT_TRUE(screen->textField()->toPlainText().isEmpty());
    // The sent message comes from the answer to the post; the GET script still gives an empty page
    // at this point.
    EXPECT_EQ(ids(), (std::vector<qint64>{7}));
    EXPECT_EQ(showing(), screen->listView());
    EXPECT_TRUE(screen->sendButton()->isEnabled());

    // The next refresh brings it too: shown once.
    app.server().on(get, path, pageOf({messageJson(7, "provider", "مرحبا Omar")}));
    // Messages are matched by id, so the 7 already shown is not added a second time.
    settleAfter([&] { kit::detach(screen->refresh()); });
    EXPECT_EQ(ids(), (std::vector<qint64>{7}));
}

TEST_F(ChatThreadTest, AFailedSendKeepsTheTextAndTheFiles) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    picker->script({{u"scan.png"_s, pngBytes(20, 20)}});
    // Picking a file ends with settled() too, so the file is pending before the send starts.
    settleAfter([&] { kit::detach(screen->pickImage()); });
    app.server().on(post, path, Answer::json(Json{{"message", "تعذّر الإرسال"}}, 422));
    screen->textField()->setPlainText(u"النتيجة"_s);
    settleAfter([&] { kit::detach(screen->send()); });
    EXPECT_EQ(shownMessage(screen.get()), u"تعذّر الإرسال"_s);
    // Text and files are cleared on success only, so after the 422 the user can send again without
    // typing or picking anew.
    EXPECT_EQ(screen->textField()->toPlainText(), u"النتيجة"_s);
    EXPECT_EQ(screen->pendingFiles().size(), 1);
    EXPECT_TRUE(screen->sendButton()->isEnabled());
}

TEST_F(ChatThreadTest, AnOlderPageGoesInAboveWithoutMovingWhatIsShown) {
    app.server().on(get, path, pageOf(messagesFrom(200, 50)));
    loaded();
    auto* list = screen->listView();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }))
        << "the thread opens at its newest message";
    // Half way up, so that there is content on both sides and neither end of the bar can hide a
    // jump.
    bar->setValue(bar->maximum() / 2);
    const QModelIndex top = list->indexAt({list->viewport()->width() / 2, 5});
    const qint64 topId = screen->model()->record(top).id;
    const int topY = list->visualRect(top).top();

    app.server().on(get, path + u"?before=151"_s, pageOf(messagesFrom(150, 50)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    ASSERT_TRUE(waitUntil([&] {
        // The row is looked up by id because the 50 new messages go in above: one that was at row
        // r is now at row r + 50.
        const QModelIndex at = screen->model()->index(screen->model()->rowOf(topId));
        return list->visualRect(at).top() == topY;
    })) << "the message at the top stays in place";
}

TEST_F(ChatThreadTest, OlderMessagesAskedForAtTheTopKeepTheReadersMessageInView) {
    app.server().on(get, path, pageOf(messagesFrom(200, 50)));
    loaded();
    auto* list = screen->listView();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    // The reader has gone up to the oldest message, under the row that asks for older ones.
    bar->setValue(0);
    // At the very top the row for older messages comes first, and the message 151 sits at row 1
    // under it.
    const QModelIndex older = list->indexAt({list->viewport()->width() / 2, 0});
    ASSERT_EQ(screen->model()->record(older).id, chat_screens::kOlderRow);
    const qint64 readerId = screen->model()->record(older.row() + 1).id;
    ASSERT_EQ(readerId, 151);
    const int readerY = list->visualRect(screen->model()->index(older.row() + 1)).top();

    app.server().on(get, path + u"?before=151"_s, pageOf(messagesFrom(150, 50)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    ASSERT_TRUE(eventsSettled());
    const QRect reader = list->visualRect(screen->model()->index(screen->model()->rowOf(readerId)));
    // Message 151 has moved from row 1 to row 51, so the bar must leave 0 for it to stay at the
    // same height.
    EXPECT_EQ(reader.top(), readerY) << "the message the reader was on stays where it was";
    EXPECT_TRUE(list->viewport()->rect().intersects(reader));
    const QModelIndex top = list->indexAt({list->viewport()->width() / 2, 0});
    EXPECT_NE(screen->model()->record(top).id, chat_screens::kOlderRow)
        << "the view does not jump to the oldest loaded message";
    EXPECT_GT(bar->value(), 0);
}

TEST_F(ChatThreadTest, ANewMessageKeepsTheBottomInViewAndLeavesAReaderAboveInPlace) {
    app.server().on(get, path, pageOf(messagesFrom(200, 30)));
    loaded();
    auto* list = screen->listView();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    // At the bottom: the new message comes into view.
    app.server().on(get, path, pageOf(messagesFrom(201, 30)));
    settleAfter([&] { kit::detach(screen->refresh()); });
    const QModelIndex newest = screen->model()->index(screen->model()->rowCount() - 1);
    ASSERT_EQ(screen->model()->record(newest).id, 201);
    ASSERT_TRUE(waitUntil([&] {
        return bar->value() == bar->maximum() &&
               list->viewport()->rect().contains(list->visualRect(newest).bottomLeft());
    }));

    // Scrolled up: what the reader sees stays where it is.
    bar->setValue(bar->maximum() / 3);
    const QModelIndex top = list->indexAt({list->viewport()->width() / 2, 5});
    const qint64 topId = screen->model()->record(top).id;
    const int topY = list->visualRect(top).top();
    app.server().on(get, path, pageOf(messagesFrom(202, 30)));
    settleAfter([&] { kit::detach(screen->refresh()); });
    ASSERT_TRUE(eventsSettled());
    const QModelIndex again = screen->model()->index(screen->model()->rowOf(topId));
    EXPECT_EQ(list->visualRect(again).top(), topY);
    // A reader who has scrolled up must not be pulled down to 202.
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST(MessageModelTest, PassesTheModelTesterThroughRefreshesAndPages) {
    auto* model = chat_screens::messageModel(nullptr);
    // The model has no parent, so this owner deletes it. The tester is declared later and
    // therefore goes first, while the model still exists.
    std::unique_ptr<QObject> owner(model);
    // Fatal ends the test program at the first broken model rule, such as an insert signal that
    // does not fit the row count.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto rows = [](bool older, std::vector<qint64> ids) {
        QList<ChatMessage> out;
        if (older) {
            ChatMessage m;
            m.id = chat_screens::kOlderRow;
            out.append(m);
        }
        for (qint64 id : ids) {
            ChatMessage m;
            m.id = id;
            m.body = u"رسالة"_s;
            out.append(m);
        }
        return out;
    };
    // The steps cover different changes: 1 and 2 go in between the older row and 3, then the older
    // row leaves while 6 is added at the end, and last 2, 4 and 5 are removed from between rows
    // that stay.
    model->setRecords(rows(true, {3, 4, 5}));
    model->setRecords(rows(true, {1, 2, 3, 4, 5}));
    model->setRecords(rows(false, {1, 2, 3, 4, 5, 6}));
    model->setRecords(rows(false, {1, 3, 6}));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0).data().toString(), u"رسالة"_s);
}

// The realtime server comes up before the harness that points at it.
struct RealtimeServerFirst {
    StandInRealtimeServer realtime;
};

// Realtime switched on against a stand-in realtime server.
class RealtimeThreadTest : public RealtimeServerFirst, public ChatThreadTest {
protected:
    // Base classes are built in the order they are listed, so realtime already exists when it is
    // passed on here. Swapping the two bases would read it before its construction.
    RealtimeThreadTest() : ChatThreadTest({realtimeOn(realtime)}) {}
};

TEST_F(RealtimeThreadTest, AMessageSentOnTheChannelReloadsAndThePollWaits) {
    // Scripted before loaded(), because the screen asks for this authorisation on its own once it
    // is open.
    app.server().on(post, u"/broadcasting/auth"_s,
                    realtime.authorisation(u"private-conversation.9"_s));
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    ASSERT_TRUE(
        waitUntil([&] { return realtime.subscriptions().contains(u"private-conversation.9"_s); }));
    // The server knowing the subscription is not enough; the screen must have learned of it too
    // before its poll goes quiet.
    ASSERT_TRUE(waitUntil([&] { return screen->isLive(); }));

    // Subscribed: the poll does nothing.
    screen->pollTimer()->setInterval(10);
    const qsizetype before = gets();
    // Three ticks prove that the timer still runs. Waiting for the app to settle then gives a
    // request started by a tick the chance to be counted.
    const QSignalSpy ticks(screen->pollTimer(), &QTimer::timeout);
    ASSERT_TRUE(waitUntil([&] { return ticks.count() >= 3; }));
    ASSERT_TRUE(app.settled());
    EXPECT_EQ(gets(), before);

    app.server().on(get, path, pageOf(messagesFrom(4, 4)));
    // The unrelated event goes first, so a reload caused by it would show up in the count below.
    realtime.trigger(u"private-conversation.9"_s, u"other.event"_s, Json::object());
    realtime.trigger(u"private-conversation.9"_s, u"message.sent"_s, Json::object());
    ASSERT_TRUE(waitUntil([&] { return ids().size() == 4; }));
    EXPECT_EQ(gets(), before + 1) << "only message.sent reloads";

    // Leaving the page ends the subscription.
    screen.reset();
    // The server is asked, since the screen that held the subscription is gone.
    ASSERT_TRUE(waitUntil([&] { return realtime.subscriptions().isEmpty(); }));
}

// A channel that never gets subscribed, in each way it can fail.
struct NotLive {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Runs before the screen opens, and gets both servers because a failure can lie with either.
    std::function<void(StandInServer&, StandInRealtimeServer&)> script;
};

class NotLiveThreadTest : public RealtimeThreadTest,
                          public ::testing::WithParamInterface<NotLive> {};

TEST_P(NotLiveThreadTest, ThePollRunsAndBringsTheNewMessage) {
    GetParam().script(app.server(), realtime);
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    // Shows that realtime was really tried, which separates these cases from realtime being
    // switched off.
    ASSERT_TRUE(waitUntil([&] { return realtime.connectionsMade() >= 1; }));
    screen->pollTimer()->setInterval(10); // the 6 seconds, shortened
    app.server().on(get, path, pageOf(messagesFrom(4, 4)));
    ASSERT_TRUE(waitUntil([&] { return ids().size() == 4; }));
    EXPECT_FALSE(screen->isLive());
}

INSTANTIATE_TEST_SUITE_P(
    , NotLiveThreadTest,
    ::testing::Values(
        NotLive{"AuthorisationRefused",
                [](StandInServer& server, StandInRealtimeServer&) {
                    server.on(post, u"/broadcasting/auth"_s,
                              Answer::json(Json{{"message", "Forbidden"}}, 403));
                }},
        NotLive{"AuthorisationNotAnswered",
                [](StandInServer& server, StandInRealtimeServer& realtime) {
                    // Held back for 4 seconds, while the poll, shortened to 10 ms, has time to
                    // bring the fourth message.
                    server.on(post, u"/broadcasting/auth"_s,
                              realtime.authorisation(u"private-conversation.9"_s).after(4s));
                }},
        NotLive{"NoSocketId",
                [](StandInServer&, StandInRealtimeServer& realtime) {
                    realtime.sendSocketIds = false;
                }}),
    [](const ::testing::TestParamInfo<NotLive>& info) { return std::string(info.param.name); });

TEST_F(ChatThreadTest, SwitchedOffNoSocketIsOpenedAndThePollRuns) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    // The plain fixture passes no realtime override, unlike RealtimeThreadTest.
    EXPECT_FALSE(app.container().read(realtimeProvider)->isConnected());
    screen->pollTimer()->setInterval(10);
    const qsizetype before = gets();
    ASSERT_TRUE(waitUntil([&] { return gets() > before; }));
    EXPECT_TRUE(app.server().requestsTo(post, u"/broadcasting/auth"_s).isEmpty());
}

} // namespace
