/*
 * Opens the connect screen as a pushed page against a test server and checks what it shows, what
 * it sends and when it reloads. A test first sets the answers for the API keys and the webhooks,
 * then calls openScreen, then clicks through the screen and its dialogs. The checks rest largely
 * on request counts: opening loads a list once, so a later count of two means one reload, and an
 * unchanged count means none. Delayed answers hold a request open long enough to look at the busy
 * state, and QPointers show when a rebuild has destroyed a widget. The last test also searches
 * logs, storage and files for newly issued secrets.
 */
#include "ui/src/office/connect_screen.h"

#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/connect_routes.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/secret_once_dialog.h"

#include <QtCore/QDirIterator>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// The two dates default to JSON null, which stands for a key not used yet and not revoked. The
// prefix is the same for each key, so tests tell rows apart by name or id.
Json key(qint64 id, const char* name, Json lastUsed = nullptr, Json revoked = nullptr) {
    return Json{{"id", id},
                {"name", name},
                {"prefix", "zk_live_ab12"},
                {"last_used_at", lastUsed},
                {"revoked_at", revoked}};
}

// A reason only makes sense together with active set to false. The address is the same for each
// hook, so tests with several hooks rely on the id in the request path and on the card's position.
Json hook(qint64 id, bool active = true, Json reason = nullptr) {
    return Json{{"id", id},
                {"url", "https://lab.example/hooks/zuvo"},
                {"is_active", active},
                {"disabled_reason", reason},
                {"events", Json::array({"order.created"})}};
}

class ConnectScreenTest : public PushedPageFixture {
protected:
    // Answers must be set before this call, because opening starts loading at once. It returns
    // when both sections have settled, each as a list or as an error, so a test with one failing
    // section opens the same way. A failed assertion here leaves only this helper and not the
    // calling test.
    void openScreen() {
        open([this](const kit::PageContext& page) {
            return new ConnectScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] {
            return (named<QWidget>(u"keysList"_s) || hasError(u"keysSection"_s)) &&
                   (named<QWidget>(u"webhooksList"_s) || hasError(u"webhooksSection"_s));
        }));
    }
    // Searches inside the given section, so an error in the other section does not count.
    bool hasError(const QString& section) {
        auto* view = named<QWidget>(section);
        return view && findByName<QWidget>(view, u"errorRetry"_s);
    }
    QStringList subtitles() { return texts(u"keySubtitle"_s); }
    // Types text into the one-field dialog and saves it.
    bool answer(const QString& text) {
        QDialog* dialog = openDialog(view.get());
        if (!dialog)
            return false;
        auto* field = findByName<QLineEdit>(dialog, u"askField"_s);
        return field && typeText(field, text) &&
               click(findByName<QAbstractButton>(dialog, u"saveButton"_s));
    }
    // Gives null for any other dialog too, so a prompt that is still open is not taken for the one
    // with the secret.
    QDialog* secretDialog() {
        QDialog* dialog = openDialog(view.get());
        return dialog && dialog->objectName() == u"secretOnceDialog"_s ? dialog : nullptr;
    }
    // Looks at a single card, which suits tests with one webhook. With several, use entryOf and a
    // position.
    QAction* menuEntry(const QString& name) {
        auto* card = named<QWidget>(u"webhookCard"_s);
        return card ? card->findChild<QAction*>(name) : nullptr;
    }
    // Chooses a menu entry of the first webhook card and waits for its request.
    bool choose(const QString& entry, const QString& method, const QString& path) {
        QAction* action = menuEntry(entry);
        if (!action)
            return false;
        // The same path may have been requested earlier in the test, so the wait is for one more
        // request than before and not for a fixed number.
        const qsizetype before = count(method, path);
        action->trigger();
        return waitUntil([&] { return count(method, path) > before; });
    }

    // The webhook cards on screen, in their order.
    QList<QWidget*> webhookCards() const {
        // Hidden cards are left out, so one still in the widget tree does not shift the positions
        // that entryOf and menuOf use.
        QList<QWidget*> shown;
        if (page())
            for (QWidget* card : page()->findChildren<QWidget*>(u"webhookCard"_s))
                if (card->isVisible())
                    shown.append(card);
        return shown;
    }
    // A position past the end gives null. The tests use the result directly, so they first make
    // sure that the expected number of cards is there.
    QAction* entryOf(qsizetype card, const QString& name) const {
        const QList<QWidget*> cards = webhookCards();
        return card < cards.size() ? cards[card]->findChild<QAction*>(name) : nullptr;
    }
    QToolButton* menuOf(qsizetype card) const {
        const QList<QWidget*> cards = webhookCards();
        return card < cards.size() ? findByName<QToolButton>(cards[card], u"webhookMenu"_s)
                                   : nullptr;
    }

    // Initialised after the base fixture is constructed, so server() can already be called here.
    ConnectRoutes routes{server(), kFacility};
};

// The busy state must belong to the webhook and not to its widget: card 6 is destroyed and built
// again while its test is out, and the new card must still be busy, then free itself when the
// answer comes.
TEST_F(ConnectScreenTest, AWebhookRebuiltWhileItsTestRunsWaitsAndTakesTheNextChoice) {
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array({hook(6), hook(7)}));
    const QString test = routes.webhook(6) + u"/test"_s;
    // The delay must outlast the toggle, the reload and the rebuild below. With a quick answer the
    // menu would be enabled again before it is checked.
    server().on(post, test, Answer::json(Json::object()).after(900ms));
    // With no delivery listed, the screen falls back to the plain message that the test was sent,
    // which is awaited below.
    server().on(get, routes.webhook(6) + u"/deliveries"_s,
                Answer::json(Json{{"data", Json::array()}}));
    server().on(patch, routes.webhook(7), Answer::json(Json{{"data", hook(7, false)}}));
    server().on(del, routes.webhook(6), Answer::json(Json::object()));
    openScreen();
    ASSERT_EQ(webhookCards().size(), 2);
    entryOf(0, u"webhookTest"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return count(post, test) == 1; }));

    // The other webhook is paused: the list is rebuilt while the test is out.
    const QPointer<QWidget> before = webhookCards().front();
    // The new list is set before the toggle is triggered, so the reload that follows the change
    // finds webhook 7 paused.
    routes.serveWebhooks(Json::array({hook(6), hook(7, false)}));
    entryOf(1, u"webhookToggle"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return count(get, routes.webhooks()) == 2; }));
    // The pointer turns null when the old card is destroyed, which proves that the cards were
    // rebuilt and not merely updated.
    ASSERT_TRUE(waitUntil([&] { return !before && webhookCards().size() == 2; }));
    // Only the webhook with a request under way is locked; its neighbour, rebuilt at the same
    // time, can be used.
    EXPECT_FALSE(menuOf(0)->isEnabled());
    EXPECT_TRUE(menuOf(1)->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return message() == u"أُرسِل الاختبار."_s; }));
    ASSERT_TRUE(waitUntil([&] { return menuOf(0)->isEnabled(); }));
    // The rebuilt card has to take a new choice, not just look enabled.
    entryOf(0, u"webhookDelete"_s)->trigger();
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"مسح الـ webhook؟"_s);
    ASSERT_TRUE(click(findByName<QAbstractButton>(question, u"confirmButton"_s)));
    EXPECT_TRUE(waitUntil([&] { return count(del, routes.webhook(6)) == 1; }));
    // Three loads: one on opening, one after the toggle and one after the delete. The test run
    // itself adds none.
    EXPECT_TRUE(waitUntil([&] { return count(get, routes.webhooks()) == 3; }));
    EXPECT_EQ(count(post, test), 1);
}

// A reload replaces the button while its question is open. The new button must take over the busy
// state, and the question must still work although the button that opened it is gone.
TEST_F(ConnectScreenTest, ARevokeAskedAcrossAKeyReloadKeepsTheRebuiltButtonBusy) {
    routes.serveKeys(Json::array({key(4, "الكاشير")}));
    routes.serveWebhooks(Json::array());
    server().on(del, routes.keys() + u"/4"_s, Answer::json(Json::object()).after(300ms));
    openScreen();
    const QPointer<QToolButton> pressed = named<QToolButton>(u"revokeKey"_s);
    ASSERT_TRUE(click(pressed));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);

    // The keys reload under the open question.
    routes.serveKeys(Json::array({key(4, "الكاشير", "2026-03-01T10:00:00Z")}));
    // Forces a second load of the keys without any click. The row now has a last use, so the
    // answer differs from the first one.
    container().invalidate(connect_screen::keysProvider(kFacility));
    ASSERT_TRUE(waitUntil([&] { return count(get, routes.keys()) == 2; }));
    // Waits for the old button to be destroyed and for a visible successor; the request count
    // alone would not show that the rebuild is finished.
    ASSERT_TRUE(waitUntil([&] {
        auto* rebuilt = named<QToolButton>(u"revokeKey"_s);
        return !pressed && rebuilt && rebuilt->isVisible();
    }));
    // Nothing has been sent yet at this point: the open question alone keeps the button disabled.
    EXPECT_FALSE(named<QToolButton>(u"revokeKey"_s)->isEnabled());

    ASSERT_TRUE(click(findByName<QAbstractButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, routes.keys() + u"/4"_s) == 1; }));
    // Loads of the keys: the opening, the forced reload and the one after the revoke.
    EXPECT_TRUE(waitUntil([&] { return count(get, routes.keys()) == 3; }));
    EXPECT_TRUE(waitUntil([&] { return named<QToolButton>(u"revokeKey"_s)->isEnabled(); }));
    EXPECT_EQ(count(del, routes.keys() + u"/4"_s), 1);
}

// Three keys cover the three endings of the subtitle: last use, revoked and not used yet.
TEST_F(ConnectScreenTest, KeysShowTheirPrefixAndUseAndOnlyValidOnesCanBeRevoked) {
    // Built in local time and sent as UTC, so the expected 08:03 holds in whatever time zone the
    // test runs. The single-digit month, day, hour and minute also check the leading zeros.
    const QDateTime used(QDate(2025, 3, 7), QTime(8, 3));
    routes.serveKeys(
        Json::array({key(1, "الكاشير", toStd(used.toUTC().toString(Qt::ISODate))),
                     key(2, "القديم", nullptr, "2025-04-01T10:00:00Z"), key(3, "الجديد")}));
    routes.serveWebhooks(Json::array());
    openScreen();
    EXPECT_EQ(qobject_cast<ScreenPage*>(page())->title(), u"الربط بنظامك (API)"_s);
    EXPECT_EQ(texts(u"keyName"_s), (QStringList{u"الكاشير"_s, u"القديم"_s, u"الجديد"_s}));
    // The comparison is exact, down to the two spaces after the ellipsis. The prefix and the time
    // each go through ltr, while the Arabic words between them do not.
    const QString prefix = ltr(u"zk_live_ab12"_s) + u"…  "_s;
    EXPECT_EQ(subtitles(), (QStringList{prefix + u"· آخر استخدام "_s + ltr(u"2025-03-07 08:03"_s),
                                        prefix + u"· ملغي"_s, prefix + u"· ما اتستخدمش"_s}));
    // Three keys less the revoked one leave two buttons, and only that one has the revoked icon.
    EXPECT_EQ(page()->findChildren<QToolButton*>(u"revokeKey"_s).size(), 2);
    EXPECT_EQ(page()->findChildren<QWidget*>(u"keyIconRevoked"_s).size(), 1);
    // No webhook: the button alone.
    EXPECT_TRUE(page()->findChildren<QWidget*>(u"webhookCard"_s).isEmpty());
    EXPECT_NE(named<BusyButton>(u"newWebhookButton"_s), nullptr);
}

// The entry offers the opposite of the current state and sends it: an active hook sends false, a
// paused one sends true. A reason given by the server takes the place of the general word for
// paused.
TEST_F(ConnectScreenTest, WebhooksShowTheirStateAndTheMenuOffersTheOppositeOne) {
    struct Case {
        Json row;
        QString state;
        QString toggle;
        bool sent;
    };
    const Case cases[] = {
        {hook(1), u"شغّال"_s, u"إيقاف"_s, false},
        {hook(1, false), u"موقوف"_s, u"تفعيل"_s, true},
        {hook(1, false, "فشل ١٠ مرات متتالية"), u"فشل ١٠ مرات متتالية"_s, u"تفعيل"_s, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        routes.serveKeys(Json::array());
        routes.serveWebhooks(Json::array({c.row}));
        // The change is answered with the same row and the list stays as served, so the case
        // checks the request and the reload, not a changed state.
        server().on(patch, routes.webhook(1), Answer::json(Json{{"data", c.row}}));
        openScreen();
        EXPECT_EQ(texts(u"webhookState"_s), QStringList{c.state});
        ASSERT_NE(menuEntry(u"webhookToggle"_s), nullptr);
        EXPECT_EQ(menuEntry(u"webhookToggle"_s)->text(), c.toggle);
        // Taken before the toggle, so that only a load caused by the change satisfies the wait
        // below.
        const qsizetype lists = count(get, routes.webhooks());
        ASSERT_TRUE(choose(u"webhookToggle"_s, patch, routes.webhook(1)));
        EXPECT_EQ(lastBody(patch, routes.webhook(1)),
                  c.sent ? R"({"is_active":true})" : R"({"is_active":false})");
        EXPECT_TRUE(waitUntil([&] { return count(get, routes.webhooks()) > lists; }));
        // The provider must be gone before the next case opens the screen; otherwise the webhooks
        // loaded for this case could still be held and shown instead of the new row.
        router->pop();
        ASSERT_TRUE(waitUntil(
            [&] { return !container().exists(connect_screen::webhooksProvider(kFacility)); }));
        // Cleared last, when the screen is closed, so the next case starts with no recorded
        // requests.
        server().clearRequests();
    }
}

// Follows a new key from the prompt to the dialog with its secret. The spaces around the typed
// name must be gone from the request body, while the one between its words stays.
TEST_F(ConnectScreenTest, ANewKeyIsShownOnceAndTheListReloads) {
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array());
    routes.issueKey("zk_live_SECRET_1");
    openScreen();
    ASSERT_TRUE(click(named(u"newKeyButton"_s)));
    ASSERT_TRUE(answer(u"  نظام الكاشير  "_s));
    QDialog* shown = secretDialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(lastBody(post, routes.keys()), QByteArray(R"({"name":"نظام الكاشير"})"));
    EXPECT_EQ(dialogTitle(shown), u"مفتاحك"_s);
    EXPECT_EQ(findByName<QLabel>(shown, u"secretText"_s)->text(), u"zk_live_SECRET_1"_s);
    // The second load comes while the secret is still on screen; the list does not wait for the
    // dialog to be closed.
    EXPECT_TRUE(waitUntil([&] { return count(get, routes.keys()) == 2; }));
    ASSERT_TRUE(click(findByName<QAbstractButton>(shown, u"secretDone"_s)));
    EXPECT_TRUE(waitUntil([&] { return !named<BusyButton>(u"newKeyButton"_s)->isBusy(); }));
}

// Covers two ways in which nothing new appears: a name of spaces sends no request and just frees
// the button, and a successful answer that lacks the secret is reported as a failure.
TEST_F(ConnectScreenTest, NothingIsCreatedFromABlankNameAndAnAnswerWithoutItsSecretFails) {
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array());
    openScreen();
    ASSERT_TRUE(click(named(u"newKeyButton"_s)));
    ASSERT_TRUE(answer(u"   "_s));
    EXPECT_TRUE(waitUntil([&] { return !named<BusyButton>(u"newKeyButton"_s)->isBusy(); }));
    EXPECT_EQ(count(post, routes.keys()), 0);

    // The answer carries an id but no secret, so there is nothing that could be shown once.
    server().on(post, routes.webhooks(), Answer::json(Json{{"data", {{"id", 3}}}}));
    ASSERT_TRUE(click(named(u"newWebhookButton"_s)));
    QDialog* ask = openDialog(view.get());
    ASSERT_NE(ask, nullptr);
    // An address reads from left to right even in the Arabic interface.
    EXPECT_EQ(findByName<QLineEdit>(ask, u"askField"_s)->layoutDirection(), Qt::LeftToRight);
    ASSERT_TRUE(typeText(findByName<QLineEdit>(ask, u"askField"_s), u"https://a.example/h"_s));
    ASSERT_TRUE(click(findByName<QAbstractButton>(ask, u"saveButton"_s)));
    EXPECT_TRUE(waitUntil([&] { return message() == u"حدثت مشكلة. حاول مرة أخرى."_s; }));
    EXPECT_EQ(lastBody(post, routes.webhooks()), QByteArray(R"({"url":"https://a.example/h"})"));
    // Still the load from opening: the failed creation does not reload the list.
    EXPECT_EQ(count(get, routes.webhooks()), 1);
}

// A label normally asks for the width of its text, so a long address could stretch the card beyond
// the window. The text must stay whole while the layout ignores its length.
TEST_F(ConnectScreenTest, TheNewButtonsAreOutlinedAndALongAddressIsCutAtTheCardsWidth) {
    routes.serveKeys(Json::array());
    Json long_hook = hook(6);
    // 26 characters followed by 300 more give an address of 326, too long for either width tried
    // below.
    const QString url = u"https://lab.example/hooks/"_s + QString(300, u'x');
    long_hook["url"] = url.toStdString();
    routes.serveWebhooks(Json::array({long_hook}));
    openScreen();
    for (const QString& name : {u"newKeyButton"_s, u"newWebhookButton"_s})
        EXPECT_EQ(named(name)->property("variant").toString(), u"outlined"_s) << name.toStdString();

    auto* label = named<QLabel>(u"webhookUrl"_s);
    ASSERT_NE(label, nullptr);
    auto* card = named<QWidget>(u"webhookCard"_s);
    // The whole address stays the label's; only the painting cuts it, in the label's own font.
    EXPECT_EQ(label->text(), url);
    EXPECT_EQ(label->font().weight(), QFont::DemiBold);
    // The second, narrower width checks that the card also shrinks after it has been laid out
    // once. If the address forced a minimum width, the wait for the card would time out.
    for (const int width : {760, 420}) {
        view->resize(width, 900);
        ASSERT_TRUE(waitUntil([&] { return card->width() <= width; }));
        EXPECT_LE(label->geometry().right(), card->width()) << width;
    }
}

// Runs three entries on one open screen. The menu is disabled from the choice until the answer,
// and the list is not loaded again after a test run or after a change that the server refuses.
TEST_F(ConnectScreenTest, TheMenuWaitsForEachEntryAndAFailedChangeReloadsNothing) {
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array({hook(6)}));
    // Read after a test run; an empty list leads to the plain message that the test was sent.
    server().on(get, routes.webhook(6) + u"/deliveries"_s,
                Answer::json(Json{{"data", Json::array()}}));
    struct Case {
        QString entry;
        QString method;
        QString path;
        bool asks;
        Answer answer;
        QString shown;
    };
    // The 300 ms leave time to see the disabled menu after the request has arrived. The two
    // refusals, 422 and 409, carry their own message, which is expected on screen word for word.
    const Case cases[] = {
        {u"webhookTest"_s, post, routes.webhook(6) + u"/test"_s, false,
         Answer::json(Json::object()).after(300ms), u"أُرسِل الاختبار."_s},
        {u"webhookToggle"_s, patch, routes.webhook(6), false,
         Answer::json(Json{{"message", "الرابط لا يستجيب"}}, 422).after(300ms),
         u"الرابط لا يستجيب"_s},
        {u"webhookDelete"_s, del, routes.webhook(6), true,
         Answer::json(Json{{"message", "تعذّر المسح الآن"}}, 409).after(300ms),
         u"تعذّر المسح الآن"_s},
    };
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        server().on(c.method, c.path, c.answer);
        // The screen stays open across the cases, so each compares with the count at its own
        // start.
        const qsizetype lists = count(get, routes.webhooks());
        menuEntry(c.entry)->trigger();
        // Checked right after the trigger, with no waiting between. For the delete this means that
        // the menu is locked while the question is still open.
        EXPECT_FALSE(named<QToolButton>(u"webhookMenu"_s)->isEnabled());
        if (c.asks) {
            QDialog* question = openDialog(view.get());
            ASSERT_NE(question, nullptr);
            ASSERT_TRUE(click(findByName<QAbstractButton>(question, u"confirmButton"_s)));
        }
        // Each case has its own pair of method and path, so exactly one request is expected
        // although the records are not cleared between cases.
        ASSERT_TRUE(waitUntil([&] { return count(c.method, c.path) == 1; }));
        EXPECT_FALSE(named<QToolButton>(u"webhookMenu"_s)->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return message() == c.shown; })) << message().toStdString();
        EXPECT_TRUE(waitUntil([&] { return named<QToolButton>(u"webhookMenu"_s)->isEnabled(); }));
        EXPECT_EQ(count(get, routes.webhooks()), lists);
    }
}

// Closing by a click outside must act as a refusal: no request goes out and the control that
// opened the dialog can be used again. The dialog with the secret is the exception, since its
// content is shown just once.
TEST_F(ConnectScreenTest, AClickOutsideAQuestionOrAPromptClosesItAsItsCancelDoes) {
    routes.serveKeys(Json::array({key(4, "الكاشير")}));
    routes.serveWebhooks(Json::array({hook(6)}));
    // Deletes are given successful answers, so the zero counts below rest on nothing being sent
    // and not on a missing route.
    server().on(del, routes.keys() + u"/4"_s, Answer::json(Json::object()));
    server().on(del, routes.webhook(6), Answer::json(Json::object()));
    routes.issueKey("zk_live_secret");
    openScreen();
    const auto clickOutside = [this] {
        // The click is sent to the window near its top left corner and not to a chosen widget, so
        // Qt itself finds what lies under that point, as with a real mouse.
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(12, 12));
    };
    struct Case {
        const char* what;
        std::function<void()> start;
        QString method;
        QString path;
        std::function<bool()> idle;
    };
    const Case cases[] = {
        {"the new key's name", [this] { click(named(u"newKeyButton"_s)); }, post, routes.keys(),
         [this] { return !named<BusyButton>(u"newKeyButton"_s)->isBusy(); }},
        {"the revoke question", [this] { click(named(u"revokeKey"_s)); }, del,
         routes.keys() + u"/4"_s, [this] { return named(u"revokeKey"_s)->isEnabled(); }},
        {"the webhook's delete question", [this] { menuEntry(u"webhookDelete"_s)->trigger(); }, del,
         routes.webhook(6), [this] { return named<QToolButton>(u"webhookMenu"_s)->isEnabled(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        // Closing may delete the dialog, so it is held by a QPointer, and the wait below accepts
        // both a deleted and a hidden one.
        const QPointer<QDialog> dialog = openDialog(view.get());
        ASSERT_FALSE(dialog.isNull());
        clickOutside();
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        // A dialog that closed without reporting back would leave its opener busy, and this wait
        // would fail.
        EXPECT_TRUE(waitUntil(c.idle));
        EXPECT_EQ(count(c.method, c.path), 0);
    }

    // The secret shown once is not closed so.
    ASSERT_TRUE(click(named(u"newKeyButton"_s)));
    ASSERT_TRUE(answer(u"الكاشير"_s));
    ASSERT_TRUE(waitUntil([&] { return secretDialog() != nullptr; }));
    const QPointer<QDialog> secret = secretDialog();
    clickOutside();
    // Lets pending events run first; without this a dialog about to close could still look
    // visible.
    QCoreApplication::processEvents();
    EXPECT_TRUE(secret && secret->isVisible());
    ASSERT_TRUE(click(findByName<QAbstractButton>(secret, u"secretDone"_s)));
}

// Goes through the question twice on one screen, first confirmed and then declined. The delayed
// answer makes the busy button visible between the request and the reload.
TEST_F(ConnectScreenTest, RevokingAsksFirstAndKeepsTheButtonBusyUntilTheServerAnswers) {
    routes.serveKeys(Json::array({key(4, "الكاشير")}));
    routes.serveWebhooks(Json::array());
    server().on(del, routes.keys() + u"/4"_s, Answer::json(Json::object()).after(300ms));
    openScreen();
    ASSERT_TRUE(click(named(u"revokeKey"_s)));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"إلغاء المفتاح؟"_s);
    ASSERT_TRUE(click(findByName<QAbstractButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, routes.keys() + u"/4"_s) == 1; }));
    EXPECT_FALSE(named<QToolButton>(u"revokeKey"_s)->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return count(get, routes.keys()) == 2; }));

    // Declined: nothing is sent.
    ASSERT_TRUE(waitUntil([&] { return named<QToolButton>(u"revokeKey"_s)->isEnabled(); }));
    ASSERT_TRUE(click(named(u"revokeKey"_s)));
    question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(click(findByName<QAbstractButton>(question, u"backButton"_s)));
    EXPECT_TRUE(waitUntil([&] { return named<QToolButton>(u"revokeKey"_s)->isEnabled(); }));
    // The one delete is from the confirmed round; the declined one added none.
    EXPECT_EQ(count(del, routes.keys() + u"/4"_s), 1);
}

// Only the first listed delivery counts: in the second case the failed one is reported although a
// delivered one follows. Status code and error are added to the message when present, as in 500
// with "connection reset" or 200 alone.
TEST_F(ConnectScreenTest, ATestReportsTheFirstDeliveryTheServerLists) {
    struct Case {
        Json deliveries;
        QString shown;
    };
    const Case cases[] = {
        {Json::array(), u"أُرسِل الاختبار."_s},
        {Json::array({Json{{"status", "failed"},
                           {"last_status_code", 500},
                           {"last_error", "connection reset"}},
                      Json{{"status", "delivered"}}}),
         u"الاختبار: فشل (500) - connection reset"_s},
        {Json::array({Json{{"status", "delivered"}, {"last_status_code", 200}}}),
         u"الاختبار: سُلِّم (200)"_s},
    };
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array({hook(6)}));
    server().on(post, routes.webhook(6) + u"/test"_s, Answer::json(Json::object()));
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Replaces the deliveries for this case before the test is triggered, because the screen
        // reads them after the run.
        server().on(get, routes.webhook(6) + u"/deliveries"_s,
                    Answer::json(Json{{"data", c.deliveries}}));
        ASSERT_TRUE(choose(u"webhookTest"_s, post, routes.webhook(6) + u"/test"_s));
        EXPECT_TRUE(waitUntil([&] { return message() == c.shown; })) << message().toStdString();
        EXPECT_TRUE(waitUntil([&] { return named<QToolButton>(u"webhookMenu"_s)->isEnabled(); }));
    }
    // Three test runs later the webhooks have still been loaded just once, on opening.
    EXPECT_EQ(count(get, routes.webhooks()), 1);
}

// The second load of the webhooks follows the delete, while the keys stay at the single load from
// opening.
TEST_F(ConnectScreenTest, DeletingAWebhookAsksAndReloadsOnlyTheWebhooks) {
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array({hook(6)}));
    server().on(del, routes.webhook(6), Answer::json(Json::object()));
    openScreen();
    menuEntry(u"webhookDelete"_s)->trigger();
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"مسح الـ webhook؟"_s);
    ASSERT_TRUE(click(findByName<QAbstractButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(get, routes.webhooks()) == 2; }));
    EXPECT_EQ(count(del, routes.webhook(6)), 1);
    EXPECT_EQ(count(get, routes.keys()), 1);
}

// The keys fail with a 500 while the webhooks load. The retry is looked up inside the keys section
// and must bring the keys back without asking for the webhooks again.
TEST_F(ConnectScreenTest, EachSectionFailsOnItsOwn) {
    server().on(get, routes.keys(), Answer::json(Json{{"message", "تعطل"}}, 500));
    routes.serveWebhooks(Json::array({hook(6)}));
    openScreen();
    EXPECT_TRUE(hasError(u"keysSection"_s));
    EXPECT_FALSE(hasError(u"webhooksSection"_s));
    EXPECT_EQ(page()->findChildren<QWidget*>(u"webhookCard"_s).size(), 1);
    // The retry reloads the keys alone.
    routes.serveKeys(Json::array({key(1, "الكاشير")}));
    auto* section = named<QWidget>(u"keysSection"_s);
    ASSERT_TRUE(click(findByText<QAbstractButton>(section, u"حاول مجددًا"_s)));
    EXPECT_TRUE(waitUntil([&] { return texts(u"keyName"_s) == QStringList{u"الكاشير"_s}; }));
    EXPECT_EQ(count(get, routes.webhooks()), 1);
}

// Collects every message of every logging category while it lives.
class AllLogs {
public:
    // The rule switches on categories that are silent by default, debug output included. The
    // former handler is kept so that the destructor can put it back.
    AllLogs() {
        QLoggingCategory::setFilterRules(u"*=true"_s);
        previous_ = qInstallMessageHandler(&AllLogs::collect);
    }
    ~AllLogs() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    // Static because a Qt message handler is a plain function that cannot carry an object. The
    // text therefore outlives the instance and is not emptied by it.
    static QString& text() {
        static QString logged;
        return logged;
    }

private:
    // Messages are kept here and not passed on to the former handler. The category may be null and
    // is then written as an empty string.
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
        text() += QString::fromLatin1(context.category ? context.category : "") + u" "_s + message +
                  u"\n"_s;
    }
    QtMessageHandler previous_;
};

// The files written under folder since a moment, that hold text.
QStringList filesHolding(const QString& folder, const QDateTime& since, const QByteArray& text) {
    QStringList found;
    // Hidden files have to be asked for explicitly, or files whose names begin with a dot would be
    // missed.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        // Skips what was last changed before the test and files above 4,000,000 bytes, since the
        // shared temporary folder may hold much that has nothing to do with the test. Files that
        // cannot be opened are passed over below.
        if (info.lastModified() < since || info.size() > 4'000'000)
            continue;
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(info.filePath());
    }
    return found;
}

// Creates a key and a webhook, closes both secret dialogs, leaves the screen and then looks for
// the secrets in the log, the last message, the app's storage and the usual writable folders.
TEST_F(ConnectScreenTest, NewSecretsAreNeitherLoggedNorStoredNorWritten) {
    // One second early, because a file system may store coarser times than the clock gives: a file
    // written at 10:00:00.4 may be stamped 10:00:00.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    AllLogs logs;
    ASSERT_TRUE(signInWith(*app, memberUser("owner")));
    routes.serveKeys(Json::array());
    routes.serveWebhooks(Json::array());
    routes.issueKey("zk_live_TOPSECRET_KEY");
    routes.issueSecret("whsec_TOPSECRET_SIGNING");
    openScreen();
    for (const QString& button : {u"newKeyButton"_s, u"newWebhookButton"_s}) {
        ASSERT_TRUE(click(named(button)));
        // The prompt is the same for both buttons; only the text differs, a name for the key and
        // an address for the webhook.
        ASSERT_TRUE(answer(button == u"newKeyButton"_s ? u"الكاشير"_s : u"https://a.example/h"_s));
        QDialog* shown = secretDialog();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(click(findByName<QAbstractButton>(shown, u"secretDone"_s)));
        ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(button)->isBusy(); }));
    }
    // The screen is left before the search, so what it writes up to then is covered too.
    router->pop();
    // Searches for the ends of the secrets without their prefixes, so a copy that had lost its
    // prefix would be found as well.
    for (const QByteArray& secret :
         {QByteArray("TOPSECRET_KEY"), QByteArray("TOPSECRET_SIGNING")}) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(AllLogs::text().contains(QString::fromLatin1(secret)))
            << AllLogs::text().toStdString();
        EXPECT_FALSE(message().contains(QString::fromLatin1(secret)));
        for (const QString& value : app->storage().values)
            EXPECT_FALSE(value.contains(QString::fromLatin1(secret)));
        for (const auto location :
             {QStandardPaths::TempLocation, QStandardPaths::AppConfigLocation,
              QStandardPaths::AppDataLocation, QStandardPaths::GenericConfigLocation})
            for (const QString& folder : QStandardPaths::standardLocations(location))
                EXPECT_EQ(filesHolding(folder, started, secret), QStringList());
    }
}

} // namespace
} // namespace zuvo::test
