/*
 * Opens a conversation from the chat tab under one facility, then switches to another and looks
 * for anything left of the first. The user owns facilities 4 and 7, and the server is given a
 * conversation only for 4. After the switch the test inspects the remaining widgets as well as the
 * requests made, since either could carry the old facility's data over.
 */
#include "core/src/repositories/chat_repository.h"
#include "lab/router/pages/facility_pages.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/ui/chat/chat_json.h"
#include "ui/src/chat/chat_list_screen.h"
#include "ui/src/chat/chat_thread_screen.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

class ChatPagesTest : public RouterFixture {
protected:
    // Searches the whole router view, so pages that are kept but not on show are found as well.
    template <class W> QList<W*> everywhere() { return view->findChildren<W*>(); }
};

TEST_F(ChatPagesTest, TheTabOpensAConversationAndASwitchLeavesNoneOfTheOldFacility) {
    signedInAs(namedUser({labMember(4, "owner"), labMember(7, "owner")}));
    start();
    ASSERT_TRUE(lands(u"/select"_s));
    notifier().select(session().memberships.at(0));
    app().server().on(method("GET"), u"/provider/4/chat"_s,
                      pageOf({conversationJson(41, "منى", "مرحبا")}));
    Json thread = Json::array();
    thread.push_back(messageJson(5, "patient", "متى النتيجة؟"));
    app().server().on(method("GET"), u"/provider/4/chat/41/messages"_s, pageOf(thread));
    app().server().on(method("GET"), u"/provider/7/chat"_s, pageOf(Json::array()));
    router().go(u"/chat"_s);
    ASSERT_TRUE(lands(u"/chat"_s));
    ChatListScreen* list = nullptr;
    // The list is looked up anew on each try, because the page may not exist yet and its row
    // arrives with the server's answer.
    ASSERT_TRUE(waitUntil([&] {
        const auto lists = everywhere<ChatListScreen>();
        list = lists.isEmpty() ? nullptr : lists.first();
        return list && list->model()->rowCount() == 1;
    }));

    // A click pushes the thread, titled with the patient's name.
    const QRect row = list->listView()->visualRect(list->model()->index(0));
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(lands(u"/chat/41"_s));
    ASSERT_TRUE(waitUntil([&] {
        auto* page = shownAs<lab::ChatPage>();
        auto* thread = page ? page->findChild<ChatThreadScreen*>() : nullptr;
        return thread && thread->isLoaded() && thread->title() == u"منى"_s;
    }));

    notifier().switchFacility();
    ASSERT_TRUE(lands(u"/select"_s));
    notifier().select(session().memberships.at(1));
    ASSERT_TRUE(waitUntil([&] { return location() != u"/select"_s; }));
    ASSERT_TRUE(app().settled());
    // Matching widgets may be absent altogether, in which case the loop passes; what must not
    // remain is one with the old title.
    for (auto* thread : everywhere<ChatThreadScreen>())
        EXPECT_NE(thread->title(), u"منى"_s);
    for (auto* list : everywhere<ChatListScreen>())
        EXPECT_NE(list->repository() ? list->repository()->base() : QString(),
                  u"/provider/4/chat"_s);
    EXPECT_TRUE(
        app().server().requestsTo(method("GET"), u"/provider/7/chat/41/messages"_s).isEmpty())
        << "conversation 41 is never asked for under facility 7";
}

} // namespace
