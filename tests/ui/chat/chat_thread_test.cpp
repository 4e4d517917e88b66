#include "core/src/platform_providers.h"
#include "core/src/providers_chat.h"
#include "core/src/repositories/chat_repository.h"
#include "kit/async/detach.h"
#include "kit/platform/file_picker.h"
#include "kit/platform/image_loader.h"
#include "kit/platform/url_opener.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/odd_files.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_realtime_server.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/chat/chat_json.h"
#include "ui/src/chat/chat_thread_screen.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString get = u"GET"_s;
const QString post = u"POST"_s;
const QString path = u"/provider/4/chat/9/messages"_s;

QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A tiny WebP picture; reading and writing it needs Qt's image-format plugins.
QByteArray webpBytes() {
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "WEBP");
    return bytes;
}

QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer).format();
}

class ChatThreadTest : public ::testing::Test {
protected:
    explicit ChatThreadTest(std::vector<kit::Override> more = {})
        : app(withDoubles(std::move(more))) {}

    std::vector<kit::Override> withDoubles(std::vector<kit::Override> more) {
        more.push_back(filePickerProvider.overrideWithValue(
            std::static_pointer_cast<kit::FilePicker>(picker)));
        more.push_back(imageLoaderProvider.overrideWithValue(
            std::static_pointer_cast<kit::ImageLoader>(images)));
        more.push_back(
            urlOpenerProvider.overrideWithValue(std::static_pointer_cast<kit::UrlOpener>(opener)));
        return more;
    }

    ChatThreadScreen* open() {
        app.storeToken(u"tok"_s);
        screen = std::make_unique<ChatThreadScreen>(
            app.container(), app.container().read(providerChatRepositoryProvider(4)), 9, u"منى"_s,
            QColor(0x7B, 0x5C, 0xD6), kit::PageContext{});
        screen->resize(700, 600);
        screen->show();
        return screen.get();
    }
    // Opens the thread and waits for its first load to end.
    ChatThreadScreen* loaded() {
        open();
        EXPECT_TRUE(waitUntil([&] { return gets() >= 1 && settledOnce(); }));
        return screen.get();
    }
    bool settledOnce() { return screen->isLoaded() || currentIsError(); }
    bool currentIsError() {
        return static_cast<QStackedWidget*>(screen->body())->currentIndex() == 1;
    }
    QWidget* showing() { return static_cast<QStackedWidget*>(screen->body())->currentWidget(); }
    qsizetype gets() { return app.server().requestsTo(get, path).size(); }
    std::vector<qint64> ids() {
        std::vector<qint64> out;
        for (const ChatMessage& m : screen->messages())
            out.push_back(m.id);
        return out;
    }
    // Waits for the next settled() of the screen after run.
    template <class F> void settleAfter(F run) {
        bool done = false;
        const auto c =
            QObject::connect(screen.get(), &ChatThreadScreen::settled, [&] { done = true; });
        run();
        EXPECT_TRUE(waitUntil([&] { return done; }));
        QObject::disconnect(c);
    }

    // Sends what is pending, answered with a message of one image; the posts the server got.
    QList<RecordedRequest> sendAnsweredWithAnImage() {
        Json sent = Json::object();
        sent["data"] = messageJson(8, "provider", "", {imageAttachment(3)});
        app.server().on(post, path, Answer::json(sent));
        settleAfter([&] { kit::detach(screen->send()); });
        return app.server().requestsTo(post, path);
    }

    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
    std::shared_ptr<kit::FakeImageLoader> images = std::make_shared<kit::FakeImageLoader>();
    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
    AppHarness app;
    std::unique_ptr<ChatThreadScreen> screen;
};

TEST_F(ChatThreadTest, ShowsTheNewestPageWithTheNewestAtTheBottom) {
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
    EXPECT_EQ(screen->model()->record(0).id, chat_screens::kOlderRow);

    // An older page of exactly 50 keeps the row, one of fewer takes it away.
    app.server().on(get, path + u"?before=151"_s, pageOf(messagesFrom(150, 50)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    EXPECT_EQ(app.server().requestsTo(get, path).back().rawQuery, u"before=151"_s);
    EXPECT_TRUE(screen->hasOlder());
    app.server().on(get, path + u"?before=101"_s, pageOf(messagesFrom(100, 10)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    EXPECT_FALSE(screen->hasOlder());
    EXPECT_EQ(screen->messages().size(), 110);
    EXPECT_NE(screen->model()->record(0).id, chat_screens::kOlderRow);

    // The refresh replaces the newest page and keeps what is older than its oldest: 199 is gone
    // from the server, 201 is new.
    Json newest = messagesFrom(201, 1);
    newest.push_back(messageJson(200, "patient", "x"));
    for (const Json& m : messagesFrom(198, 48))
        newest.push_back(m);
    app.server().on(get, path, pageOf(newest));
    settleAfter([&] { kit::detach(screen->refresh()); });
    EXPECT_EQ(screen->messages().size(), 110);
    const std::vector<qint64> now = ids();
    EXPECT_EQ(now.front(), 201);
    EXPECT_EQ(std::count(now.begin(), now.end(), 199), 0);
    EXPECT_EQ(now.back(), 91);
    EXPECT_FALSE(screen->hasOlder()) << "a refresh never sets the flag again";

    // An empty newest page clears the thread.
    app.server().on(get, path, pageOf(Json::array()));
    settleAfter([&] { kit::detach(screen->refresh()); });
    EXPECT_TRUE(screen->messages().isEmpty());
    EXPECT_NE(findByText(showing(), u"أرسل أول رسالة."_s), nullptr);
}

TEST_F(ChatThreadTest, ALongThreadEndsAsItsWholeAnswerReadsWhateverShowedFirst) {
    // Long enough that its newest messages may show while the rest arrives and is read.
    struct Case {
        const char* name;
        int bad; // the message whose body is no text; -1: none
    };
    for (const Case& c : {Case{"every message reads", -1},
                          Case{"a bad message far down: the error, and no row stays", 1500}}) {
        SCOPED_TRACE(c.name);
        Json list = messagesFrom(5000, 2000);
        if (c.bad >= 0)
            list[c.bad]["body"] = 5;
        app.server().on(get, path, pageOf(list));
        open();
        int firstRows = -1;
        const auto counted =
            QObject::connect(screen->model(), &QAbstractItemModel::rowsInserted, [&] {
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
            EXPECT_EQ(screen->model()->rowCount(), 0);
            EXPECT_TRUE(screen->messages().isEmpty());
        }
        screen.reset();
    }
}

TEST_F(ChatThreadTest, AShortFirstPageNeverShowsTheOlderButton) {
    app.server().on(get, path, pageOf(messagesFrom(20, 10)));
    loaded();
    app.server().on(get, path, pageOf(messagesFrom(80, 50)));
    settleAfter([&] { kit::detach(screen->refresh()); });
    EXPECT_FALSE(screen->hasOlder());
}

TEST_F(ChatThreadTest, AFailedOlderPageShowsTheErrorAndKeepsTheButton) {
    app.server().on(get, path, pageOf(messagesFrom(200, 50)));
    loaded();
    app.server().on(get, path + u"?before=151"_s,
                    Answer::json(Json{{"message", "تعذّر التحميل"}}, 500));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    EXPECT_EQ(shownMessage(screen.get()), u"تعذّر التحميل"_s);
    EXPECT_TRUE(screen->hasOlder());
    EXPECT_EQ(screen->messages().size(), 50);
}

TEST_F(ChatThreadTest, AFailedFirstLoadShowsTheErrorUntilThePollSucceeds) {
    app.server().on(get, path, Answer::json(Json{{"message", "الخادم مشغول"}}, 500));
    loaded();
    EXPECT_NE(findByText(showing(), u"الخادم مشغول"_s), nullptr);
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    screen->pollTimer()->setInterval(10); // the 6 seconds, shortened
    ASSERT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
    EXPECT_EQ(showing(), screen->listView());

    // Later failures are silent.
    app.server().on(get, path, Answer::json(Json{{"message", "الخادم مشغول"}}, 500));
    const qsizetype before = gets();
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
    EXPECT_EQ(posts[0].json, Json::parse(R"({"body":"مرحبا Omar"})"));
    EXPECT_TRUE(screen->textField()->toPlainText().isEmpty());
    EXPECT_EQ(ids(), (std::vector<qint64>{7}));
    EXPECT_EQ(showing(), screen->listView());
    EXPECT_TRUE(screen->sendButton()->isEnabled());

    // The next refresh brings it too: shown once.
    app.server().on(get, path, pageOf({messageJson(7, "provider", "مرحبا Omar")}));
    settleAfter([&] { kit::detach(screen->refresh()); });
    EXPECT_EQ(ids(), (std::vector<qint64>{7}));
}

TEST_F(ChatThreadTest, AFailedSendKeepsTheTextAndTheFiles) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    picker->script({{u"scan.png"_s, pngBytes(20, 20)}});
    settleAfter([&] { kit::detach(screen->pickImage()); });
    app.server().on(post, path, Answer::json(Json{{"message", "تعذّر الإرسال"}}, 422));
    screen->textField()->setPlainText(u"النتيجة"_s);
    settleAfter([&] { kit::detach(screen->send()); });
    EXPECT_EQ(shownMessage(screen.get()), u"تعذّر الإرسال"_s);
    EXPECT_EQ(screen->textField()->toPlainText(), u"النتيجة"_s);
    EXPECT_EQ(screen->pendingFiles().size(), 1);
    EXPECT_TRUE(screen->sendButton()->isEnabled());
}

TEST_F(ChatThreadTest, WhatIsTypedOrAddedWhileSendingStaysInTheComposer) {
    struct Case {
        const char* what;
        // Done while the send's answer is held back; the field holds "أول" then.
        std::function<void()> meanwhile;
        QString text;
        QStringList files;
    };
    const auto typeAt = [this](QTextCursor::MoveOperation where, QString typed) {
        return [this, where, typed] {
            QPlainTextEdit* field = screen->textField();
            field->setFocus();
            field->moveCursor(where);
            zuvo::test::detail::sendCharacters(field, typed);
        };
    };
    const std::vector<Case> cases = {
        {"typed after", typeAt(QTextCursor::End, u" ثم"_s), u" ثم"_s, {}},
        {"typed before", typeAt(QTextCursor::Start, u"قبل "_s), u"قبل "_s, {}},
        {"the sent text edited: it is the user's again",
         [this] {
             QPlainTextEdit* field = screen->textField();
             QTextCursor cursor = field->textCursor();
             cursor.setPosition(1);
             field->setTextCursor(cursor);
             zuvo::test::detail::sendCharacters(field, u"ـ"_s);
         },
         u"أـول"_s,
         {}},
        {"an image added",
         [this] {
             picker->script({{u"b.png"_s, pngBytes(10, 10)}});
             settleAfter([&] { kit::detach(screen->pickImage()); });
         },
         {},
         {u"b.png"_s}},
        {"the sent image's chip removed, another added",
         [this] {
             screen->removePending(0);
             picker->script({{u"c.png"_s, pngBytes(10, 10)}});
             settleAfter([&] { kit::detach(screen->pickImage()); });
         },
         {},
         {u"c.png"_s}},
    };
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    qint64 next = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picker->script({{u"a.png"_s, pngBytes(10, 10)}});
        settleAfter([&] { kit::detach(screen->pickImage()); });
        screen->textField()->setPlainText(u"أول"_s);
        Json sent = Json::object();
        sent["data"] = messageJson(next++, "provider", "أول");
        app.server().on(post, path, Answer::json(sent).after(1000ms));
        const qsizetype posts = app.server().requestsTo(post, path).size();
        kit::detach(screen->send());
        ASSERT_TRUE(waitUntil([&] { return app.server().requestsTo(post, path).size() > posts; }));
        ASSERT_TRUE(screen->isSending()) << "the answer is still held back";
        c.meanwhile();
        ASSERT_TRUE(screen->isSending());
        ASSERT_TRUE(waitUntil([&] { return !screen->isSending(); }));
        const RecordedRequest request = app.server().requestsTo(post, path).back();
        ASSERT_EQ(request.parts.size(), 2) << "the body and the one image pending at the send";
        EXPECT_EQ(request.parts[1].fileName, u"a.png"_s);
        EXPECT_EQ(screen->textField()->toPlainText(), c.text);
        QStringList files;
        for (const UploadFile& f : screen->pendingFiles())
            files.append(f.name);
        EXPECT_EQ(files, c.files);
        while (!screen->pendingFiles().isEmpty())
            screen->removePending(0);
    }
}

TEST_F(ChatThreadTest, AWebpImageIsAttachedAndSentAsWebp) {
    const QByteArray webp = webpBytes();
    ASSERT_FALSE(webp.isEmpty()) << "Qt writes WebP only with its image-format plugins";
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    picker->script({{u"leaf.webp"_s, webp}});
    settleAfter([&] { kit::detach(screen->pickImage()); });
    EXPECT_TRUE(shownMessage(screen.get()).isEmpty());
    ASSERT_EQ(screen->pendingFiles().size(), 1);
    const auto posts = sendAnsweredWithAnImage();
    ASSERT_EQ(posts.size(), 1);
    ASSERT_EQ(posts[0].parts.size(), 1);
    EXPECT_EQ(posts[0].parts[0].fileName, u"leaf.webp"_s);
    EXPECT_EQ(posts[0].parts[0].contentType, QByteArray("image/webp"));
    EXPECT_EQ(posts[0].parts[0].bytes, webp) << "a small WebP goes as it is";
}

TEST_F(ChatThreadTest, TheLengthCutKeepsTheTextThereAndCutsWhatComesIn) {
    const QString smile = u"😀"_s; // a surrogate pair
    struct Case {
        const char* what;
        QString before;
        int at; // where the paste goes
        QString pasted;
        QString after;
    };
    const QString a3990(3990, u'a');
    const QString a3999(3999, u'a');
    const QString a4000(4000, u'a');
    const QString head(2000, u'a');
    const QString tail(1995, u'c');
    const std::vector<Case> cases = {
        {"plain, at the end", a3990, 3990, QString(20, u'b'), a3990 + QString(10, u'b')},
        {"a pair at the boundary goes whole", a3999, 3999, smile + u"x"_s, a3999},
        {"a pair just inside stays", QString(3998, u'a'), 3998, smile + u"x"_s,
         QString(3998, u'a') + smile},
        {"into the middle", head + tail, 2000, QString(10, u'b'), head + QString(5, u'b') + tail},
        {"a pair split in the middle goes whole", QString(3997, u'a'), 10, u"bb"_s + smile,
         QString(10, u'a') + u"bb"_s + QString(3987, u'a')},
        {"typed into a full field", a4000, 100, u"x"_s, a4000},
        {"an emoji typed into a full field", a4000, 4000, smile, a4000},
    };
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    QPlainTextEdit* field = screen->textField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->setPlainText(c.before);
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(c.at);
        field->setTextCursor(cursor);
        field->insertPlainText(c.pasted);
        const QString now = field->toPlainText();
        EXPECT_LE(now.size(), 4000);
        EXPECT_EQ(now, c.after);
        EXPECT_TRUE(now.startsWith(c.before.left(c.at))) << "the text before the paste stays";
        EXPECT_TRUE(now.endsWith(c.before.mid(c.at))) << "the text after the paste stays";
        for (qsizetype i = 0; i < now.size(); ++i)
            ASSERT_FALSE(now.at(i).isHighSurrogate() &&
                         (i + 1 == now.size() || !now.at(i + 1).isLowSurrogate()))
                << "half a pair at " << i;
    }
}

TEST_F(ChatThreadTest, MessagesAndImagesWithoutAnIdKeepTheirOwnSizeAndWidget) {
    const auto idless = [](Json m) {
        m.erase("id");
        return m;
    };
    Json noId = imageAttachment(0);
    noId.erase("id");
    Json page = Json::array({
        idless(messageJson(0, "patient", "قصيرة")),
        idless(messageJson(0, "patient", "سطر\nسطر\nسطر\nسطر\nسطر\nسطر")),
        idless(messageJson(0, "provider", "", {noId, noId})),
    });
    app.server().on(get, path, pageOf(page));
    loaded();
    auto* list = screen->listView();
    ASSERT_EQ(screen->model()->rowCount(), 3);
    const auto height = [&](int row) {
        return list->visualRect(list->model()->index(row, 0)).height();
    };
    // Rows from the oldest: the picture message, the long one, the short one.
    EXPECT_GT(height(0), 2 * chat_screens::BubbleDelegate::kImageSide);
    EXPECT_GT(height(1), height(2) + 40) << "six lines are taller than one";
    ASSERT_TRUE(waitUntil([&] { return list->images().size() == 2; }))
        << "two images without an id, two widgets";
    QList<QPoint> places;
    for (const QPointer<AuthImage>& image : list->images())
        places.append(image->pos());
    ASSERT_EQ(places.size(), 2);
    EXPECT_NE(places[0], places[1]);
}

TEST_F(ChatThreadTest, FileChipsAreButtonsReachedFromTheFocusedRow) {
    const auto file = [](qint64 id, const char* name) {
        Json a = Json::object();
        a["id"] = id;
        a["mime"] = "application/pdf";
        a["name"] = name;
        return a;
    };
    app.server().on(get, path,
                    pageOf({messageJson(21, "patient", "المرفقات",
                                        {file(55, "تقرير.pdf"), file(56, "فاتورة.pdf")}),
                            messageJson(20, "patient", "قبلها")}));
    for (qint64 id : {55, 56})
        app.server().on(
            get, u"/attachments/%1/link"_s.arg(id),
            Answer::json(Json{{"url", "https://files.example/" + std::to_string(id) + ".pdf"}}));
    loaded();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    auto* list = screen->listView();
    ASSERT_TRUE(waitUntil([&] { return list->chips().size() == 2; }));

    list->setFocus();
    list->setCurrentIndex(list->model()->index(screen->model()->rowOf(21), 0));
    struct Step {
        Qt::Key key;
        QString name; // of the chip that has the focus after the Tab, and that the key opens
        QString link;
    };
    for (const Step& step :
         {Step{Qt::Key_Space, u"تقرير.pdf"_s, u"https://files.example/55.pdf"_s},
          Step{Qt::Key_Return, u"فاتورة.pdf"_s, u"https://files.example/56.pdf"_s}}) {
        SCOPED_TRACE(step.name.toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* chip = qobject_cast<chat_screens::FileChip*>(QApplication::focusWidget());
        ASSERT_NE(chip, nullptr) << "Tab from the row goes to its chips in order";
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(chip);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), step.name);
        bool handled = false;
        const auto c =
            QObject::connect(list, &chat_screens::ThreadView::fileHandled, [&] { handled = true; });
        QTest::keyClick(chip, step.key);
        ASSERT_TRUE(waitUntil([&] { return handled; }));
        QObject::disconnect(c);
        ASSERT_FALSE(opener->opened.isEmpty());
        EXPECT_EQ(opener->opened.back(), QUrl(step.link));
    }
    EXPECT_EQ(opener->opened.size(), 2);
    // Past the last chip Tab leaves the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(qobject_cast<chat_screens::FileChip*>(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), list);
}

TEST_F(ChatThreadTest, SpacesAloneSendNothingAndWithAnImageSendTheImageWithoutBody) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    screen->textField()->setPlainText(u"   "_s);
    runTask(screen->send());
    EXPECT_TRUE(app.server().requestsTo(post, path).isEmpty());

    picker->script({{u"scan.png"_s, pngBytes(20, 20)}});
    settleAfter([&] { kit::detach(screen->pickImage()); });
    const auto posts = sendAnsweredWithAnImage();
    ASSERT_EQ(posts.size(), 1);
    ASSERT_EQ(posts[0].parts.size(), 1);
    EXPECT_EQ(posts[0].parts[0].name, u"files[]"_s);
    EXPECT_EQ(posts[0].parts[0].fileName, u"scan.png"_s);
    EXPECT_EQ(posts[0].parts[0].contentType, QByteArray("image/png"));
    EXPECT_TRUE(screen->pendingFiles().isEmpty());
}

TEST_F(ChatThreadTest, FivePendingImagesDisableTheImageButtonUntilOneGoes) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(screen->imageButton()->isEnabled());
        picker->script({{u"p%1.png"_s.arg(i), pngBytes(10, 10)}});
        settleAfter([&] { kit::detach(screen->pickImage()); });
    }
    EXPECT_EQ(screen->pendingFiles().size(), 5);
    EXPECT_FALSE(screen->imageButton()->isEnabled());
    const auto removes = screen->findChildren<QToolButton*>(u"removePendingFile"_s);
    ASSERT_EQ(removes.size(), 5);
    ASSERT_TRUE(waitUntil([&] { return removes[2]->isVisible(); }));
    ASSERT_TRUE(click(removes[2]));
    EXPECT_EQ(screen->pendingFiles().size(), 4);
    EXPECT_EQ(screen->pendingFiles()[2].name, u"p3.png"_s);
    EXPECT_TRUE(screen->imageButton()->isEnabled());
}

TEST_F(ChatThreadTest, APickerFailureShowsTheInfoAndAddsNothing) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        if (unreadable)
            picker->script({{.name = u"a.png"_s, .bytes = {}, .unreadable = true}});
        else
            picker->scriptFailure();
        settleAfter([&] { kit::detach(screen->pickImage()); });
        EXPECT_EQ(shownMessage(screen.get()), u"تعذّر فتح الصور، تأكد من الأذونات."_s);
        EXPECT_TRUE(screen->pendingFiles().isEmpty());
        EXPECT_TRUE(screen->imageButton()->isEnabled());
    }
}

TEST_F(ChatThreadTest, AFileThatIsNoPhotoOnDiskIsRefusedWithoutBeingRead) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    OddFiles files;
    const QString failure = u"تعذّر فتح الصور، تأكد من الأذونات."_s;
    for (const OddPhoto& c : oddPhotos(files)) {
        SCOPED_TRACE(c.name);
        MessageBar::of(screen.get())->dismiss();
        picker->script({{.name = {}, .bytes = {}, .path = c.path}});
        settleAfter([&] { kit::detach(screen->pickImage()); });
        EXPECT_EQ(shownMessage(screen.get()),
                  c.tooLarge ? ltr(c.fileName) + u" أكبر من 40 ميجا."_s : failure);
        EXPECT_TRUE(screen->pendingFiles().isEmpty());
        EXPECT_TRUE(screen->imageButton()->isEnabled());
    }
    // A photo within the limit still comes.
    picker->script({{.name = {}, .bytes = {}, .path = files.file(u"ok.png"_s, pngBytes(8, 8))}});
    settleAfter([&] { kit::detach(screen->pickImage()); });
    ASSERT_EQ(screen->pendingFiles().size(), 1);
    EXPECT_EQ(screen->pendingFiles()[0].name, u"ok.png"_s);
}

TEST(PickedImageTest, NamesTypesAndSizes) {
    struct Case {
        QString picked;
        QString name;
        QString mime;
        QByteArray format;
    };
    QImage gif(30, 30, QImage::Format_Indexed8);
    const std::vector<Case> cases = {
        {u"/home/u/scan"_s, u"scan.jpg"_s, u"image/jpeg"_s, "jpeg"},
        {u"C:\\Users\\u\\SCAN.PNG"_s, u"SCAN.PNG"_s, u"image/png"_s, "png"},
        {u"photo.gif"_s, u"photo.gif.jpg"_s, u"image/jpeg"_s, "jpeg"},
        {u"x.JPeG"_s, u"x.JPeG"_s, u"image/jpeg"_s, "jpeg"},
        {u"leaf.WebP"_s, u"leaf.WebP"_s, u"image/webp"_s, "webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.toStdString());
        const UploadFile file = chat_screens::pickedImage(c.picked, pngBytes(40, 30));
        EXPECT_EQ(file.name, c.name);
        EXPECT_EQ(file.mime, c.mime);
        EXPECT_EQ(formatOf(file.bytes), c.format) << "the bytes are what the type says";
    }
    const QByteArray wide = pngBytes(3000, 100);
    const UploadFile scaled = chat_screens::pickedImage(u"wide.png"_s, wide);
    EXPECT_EQ(QImage::fromData(scaled.bytes).width(), 2000);
    const QByteArray small = pngBytes(300, 100);
    EXPECT_EQ(chat_screens::pickedImage(u"small.png"_s, small).bytes, small) << "kept as it is";
    EXPECT_THROW(chat_screens::pickedImage(u"a.png"_s, QByteArray("not an image")), std::exception);
    const QByteArray jpeg = chat_screens::pickedImage(u"photo.jpg"_s, pngBytes(300, 200)).bytes;
    EXPECT_THROW(chat_screens::pickedImage(u"cut.jpg"_s, jpeg.first(jpeg.size() / 2)),
                 std::exception);
}

TEST_F(ChatThreadTest, OnlyTheImagesInViewAreFetched) {
    Json page = Json::array();
    for (int i = 0; i < 40; ++i)
        page.push_back(messageJson(100 - i, "patient", "", {imageAttachment(1000 + i)}));
    app.server().on(get, path, pageOf(page));
    loaded();
    ASSERT_TRUE(waitUntil([&] { return !images->requests().empty(); }));
    ASSERT_TRUE(eventsSettled()) << "the layout and its paints are done";
    const auto shown = screen->listView()->images();
    EXPECT_GT(shown.size(), 0);
    EXPECT_LT(shown.size(), 6) << "a 600-pixel window shows a few 160-pixel images";
    EXPECT_TRUE(shown.contains({1000})) << "the newest, at the bottom, is in view";
    EXPECT_LE(images->requests().size(), size_t(shown.size()));
    EXPECT_EQ(images->requests().front().headers.front().second, QByteArray("Bearer tok"));
}

TEST_F(ChatThreadTest, AnOlderPageGoesInAboveWithoutMovingWhatIsShown) {
    app.server().on(get, path, pageOf(messagesFrom(200, 50)));
    loaded();
    auto* list = screen->listView();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }))
        << "the thread opens at its newest message";
    bar->setValue(bar->maximum() / 2);
    const QModelIndex top = list->indexAt({list->viewport()->width() / 2, 5});
    const qint64 topId = screen->model()->record(top).id;
    const int topY = list->visualRect(top).top();

    app.server().on(get, path + u"?before=151"_s, pageOf(messagesFrom(150, 50)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    ASSERT_TRUE(waitUntil([&] {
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
    const QModelIndex older = list->indexAt({list->viewport()->width() / 2, 0});
    ASSERT_EQ(screen->model()->record(older).id, chat_screens::kOlderRow);
    const qint64 readerId = screen->model()->record(older.row() + 1).id;
    ASSERT_EQ(readerId, 151);
    const int readerY = list->visualRect(screen->model()->index(older.row() + 1)).top();

    app.server().on(get, path + u"?before=151"_s, pageOf(messagesFrom(150, 50)));
    settleAfter([&] { kit::detach(screen->loadOlder()); });
    ASSERT_TRUE(eventsSettled());
    const QRect reader = list->visualRect(screen->model()->index(screen->model()->rowOf(readerId)));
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
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST_F(ChatThreadTest, ADoubleClickOnTheTextMakesItSelectable) {
    Json page = Json::array();
    page.push_back(messageJson(2, "patient", "Good morning, النتيجة جاهزة؟"));
    page.push_back(messageJson(1, "provider", "", {imageAttachment(5)}));
    app.server().on(get, path, pageOf(page));
    loaded();
    auto* list = screen->listView();
    auto* bubbles = static_cast<chat_screens::BubbleDelegate*>(list->itemDelegate());
    const QModelIndex text = screen->model()->index(screen->model()->rowOf(2));
    const QModelIndex image = screen->model()->index(screen->model()->rowOf(1));
    ASSERT_TRUE(waitUntil([&] { return !list->visualRect(text).isEmpty(); }));
    EXPECT_TRUE(bubbles->textRect(image, list->visualRect(image)).isEmpty())
        << "attachments only: no text line";

    const QRect at = bubbles->textRect(text, list->visualRect(text));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
    QPlainTextEdit* selectable = list->selectable();
    ASSERT_NE(selectable, nullptr);
    EXPECT_TRUE(selectable->isReadOnly());
    EXPECT_EQ(selectable->toPlainText(), u"Good morning, النتيجة جاهزة؟"_s);
    selectable->selectAll();
    EXPECT_EQ(selectable->textCursor().selectedText(), u"Good morning, النتيجة جاهزة؟"_s);

    QTest::keyClick(selectable, Qt::Key_Escape);
    EXPECT_EQ(list->selectable(), nullptr);
}

TEST(MessageModelTest, PassesTheModelTesterThroughRefreshesAndPages) {
    auto* model = chat_screens::messageModel(nullptr);
    std::unique_ptr<QObject> owner(model);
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
    RealtimeThreadTest() : ChatThreadTest({realtimeOn(realtime)}) {}
};

TEST_F(RealtimeThreadTest, AMessageSentOnTheChannelReloadsAndThePollWaits) {
    app.server().on(post, u"/broadcasting/auth"_s,
                    realtime.authorisation(u"private-conversation.9"_s));
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    ASSERT_TRUE(
        waitUntil([&] { return realtime.subscriptions().contains(u"private-conversation.9"_s); }));
    ASSERT_TRUE(waitUntil([&] { return screen->isLive(); }));

    // Subscribed: the poll does nothing.
    screen->pollTimer()->setInterval(10);
    const qsizetype before = gets();
    const QSignalSpy ticks(screen->pollTimer(), &QTimer::timeout);
    ASSERT_TRUE(waitUntil([&] { return ticks.count() >= 3; }));
    ASSERT_TRUE(app.settled());
    EXPECT_EQ(gets(), before);

    app.server().on(get, path, pageOf(messagesFrom(4, 4)));
    realtime.trigger(u"private-conversation.9"_s, u"other.event"_s, Json::object());
    realtime.trigger(u"private-conversation.9"_s, u"message.sent"_s, Json::object());
    ASSERT_TRUE(waitUntil([&] { return ids().size() == 4; }));
    EXPECT_EQ(gets(), before + 1) << "only message.sent reloads";

    // Leaving the page ends the subscription.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return realtime.subscriptions().isEmpty(); }));
}

// A channel that never gets subscribed, in each way it can fail.
struct NotLive {
    const char* name;
    std::function<void(StandInServer&, StandInRealtimeServer&)> script;
};

class NotLiveThreadTest : public RealtimeThreadTest,
                          public ::testing::WithParamInterface<NotLive> {};

TEST_P(NotLiveThreadTest, ThePollRunsAndBringsTheNewMessage) {
    GetParam().script(app.server(), realtime);
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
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
    EXPECT_FALSE(app.container().read(realtimeProvider)->isConnected());
    screen->pollTimer()->setInterval(10);
    const qsizetype before = gets();
    ASSERT_TRUE(waitUntil([&] { return gets() > before; }));
    EXPECT_TRUE(app.server().requestsTo(post, u"/broadcasting/auth"_s).isEmpty());
}

} // namespace
