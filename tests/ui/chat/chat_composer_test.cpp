/*
 * Exercises the chat composer: picking images, typing, the length limit, and what a send takes
 * along and leaves behind. The thread tests load a page first, script the picker, start
 * pickImage() and then compare the pending files, the shown message and the parts of the recorded
 * POST. Sends that must be observed midway are detached and answered late. The last test calls the
 * image preparation directly, without a screen.
 */
#include "tests/ui/chat/chat_thread_fixture.h"

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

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

// Tells the format from the content, since a buffer has no file name to go by. QImageReader opens
// the closed buffer itself.
QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer).format();
}

// A finished send takes away just what it sent. With "أول" sent, text typed before or after it
// stays alone in the field, but a character put inside it breaks the sent text up, and the whole
// edited text stays. Images follow the same rule: the sent one goes and one added meanwhile
// remains.
TEST_F(ChatThreadTest, WhatIsTypedOrAddedWhileSendingStaysInTheComposer) {
    struct Case {
        const char* what;
        // Done while the send's answer is held back; the field holds "أول" then.
        std::function<void()> meanwhile;
        QString text;
        QStringList files;
    };
    // Returns the action instead of doing it, so that the typing happens later, while the send is
    // waiting. The pieces are captured by value because the lambda outlives this call.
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
             // Removing the chip does not take the image out of the send already under way: the
             // request checked below still holds a.png. The list must also cope with that file
             // being gone when the send finishes.
             screen->removePending(0);
             picker->script({{u"c.png"_s, pngBytes(10, 10)}});
             settleAfter([&] { kit::detach(screen->pickImage()); });
         },
         {},
         {u"c.png"_s}},
    };
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    // Gives each sent message an id of its own, well away from the loaded ones, which are 3, 2 and
    // 1.
    qint64 next = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picker->script({{u"a.png"_s, pngBytes(10, 10)}});
        settleAfter([&] { kit::detach(screen->pickImage()); });
        screen->textField()->setPlainText(u"أول"_s);
        Json sent = Json::object();
        sent["data"] = messageJson(next++, "provider", "أول");
        app.server().on(post, path, Answer::json(sent).after(1000ms));
        // The server's record grows over the cases, so this case's request shows as a growth of
        // the count, not as a first entry.
        const qsizetype posts = app.server().requestsTo(post, path).size();
        kit::detach(screen->send());
        ASSERT_TRUE(waitUntil([&] { return app.server().requestsTo(post, path).size() > posts; }));
        ASSERT_TRUE(screen->isSending()) << "the answer is still held back";
        c.meanwhile();
        // Makes sure that the whole change, including a picker run, fell inside the 1000 ms of the
        // held answer. Otherwise the case would test a change made after the send.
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
        // Leftover images would go along with the next case's send, which expects a.png alone.
        while (!screen->pendingFiles().isEmpty())
            screen->removePending(0);
    }
}

// WebP is passed through without re-encoding: name, type and bytes arrive as picked. With no text
// in the field, the image is the single part of the request.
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

// The field holds at most 4000 UTF-16 units, and an insertion gives way to the text already there.
// With 2000 + 1995 units there is room for 5, so 5 of the 10 pasted "b" go in and the tail stays.
// An emoji takes two units and goes in whole or not at all: at 3997 units, "bb" fits and the third
// place stays free, giving 3999.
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
        // Inserted at the cursor as one piece, which is how both pasting and typing are played
        // here.
        field->insertPlainText(c.pasted);
        const QString now = field->toPlainText();
        EXPECT_LE(now.size(), 4000);
        EXPECT_EQ(now, c.after);
        EXPECT_TRUE(now.startsWith(c.before.left(c.at))) << "the text before the paste stays";
        EXPECT_TRUE(now.endsWith(c.before.mid(c.at))) << "the text after the paste stays";
        // Half a pair is not a character and could not be encoded properly as UTF-8, so each high
        // surrogate must have its low one right behind it.
        for (qsizetype i = 0; i < now.size(); ++i)
            ASSERT_FALSE(now.at(i).isHighSurrogate() &&
                         (i + 1 == now.size() || !now.at(i + 1).isLowSurrogate()))
                << "half a pair at " << i;
    }
}

// Blank text counts as no text. Alone it sends no request; beside an image it adds no body part,
// so the request holds the one file.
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

// Five is the limit, and the button is the guard: it is enabled before each of the five picks and
// disabled after the last. Removing the third of p0 to p4 moves p3 up to index 2 and enables the
// button again.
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
    // The chips' remove buttons may exist before they are shown, and the click needs a visible
    // one.
    ASSERT_TRUE(waitUntil([&] { return removes[2]->isVisible(); }));
    ASSERT_TRUE(click(removes[2]));
    EXPECT_EQ(screen->pendingFiles().size(), 4);
    EXPECT_EQ(screen->pendingFiles()[2].name, u"p3.png"_s);
    EXPECT_TRUE(screen->imageButton()->isEnabled());
}

// A picker that fails and a picked file that cannot be read look the same to the user: one
// message, nothing pending, and the button ready for another try.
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

// The picker hands over a path without bytes here, so the decision is made from the file on disk.
// A file over the limit is named together with the 40 MB limit; the other odd ones get the general
// failure message.
TEST_F(ChatThreadTest, AFileThatIsNoPhotoOnDiskIsRefusedWithoutBeingRead) {
    app.server().on(get, path, pageOf(messagesFrom(3, 3)));
    loaded();
    OddFiles files;
    const QString failure = u"تعذّر فتح الصور، تأكد من الأذونات."_s;
    for (const OddPhoto& c : oddPhotos(files)) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same text, so the bar is emptied first to make sure that the
        // message belongs to this pick.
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
    // The picker gave no name, so this one was taken from the path.
    EXPECT_EQ(screen->pendingFiles()[0].name, u"ok.png"_s);
}

// The input is PNG in each row, and the picked name decides the result. JPEG, PNG and WebP
// extensions are kept in their own spelling, and the bytes are converted to match; other names get
// ".jpg" added and become JPEG, so "photo.gif" turns into "photo.gif.jpg". Folders are dropped,
// with backslashes counting as separators too.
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
    // A width of 3000 is brought down to 2000, while the 300 wide image below needs neither
    // scaling nor conversion and must come back byte for byte.
    const UploadFile scaled = chat_screens::pickedImage(u"wide.png"_s, wide);
    EXPECT_EQ(QImage::fromData(scaled.bytes).width(), 2000);
    const QByteArray small = pngBytes(300, 100);
    EXPECT_EQ(chat_screens::pickedImage(u"small.png"_s, small).bytes, small) << "kept as it is";
    EXPECT_THROW(chat_screens::pickedImage(u"a.png"_s, QByteArray("not an image")), std::exception);
    const QByteArray jpeg = chat_screens::pickedImage(u"photo.jpg"_s, pngBytes(300, 200)).bytes;
    // The first half of a real JPEG still has a valid start, so recognising the format is not
    // enough: a picture that breaks off has to be refused as well.
    EXPECT_THROW(chat_screens::pickedImage(u"cut.jpg"_s, jpeg.first(jpeg.size() / 2)),
                 std::exception);
}

} // namespace
