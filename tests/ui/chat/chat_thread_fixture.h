/*
 * Drives a ChatThreadScreen against a scripted server, so that a test can act on the screen and
 * then read back the requests it made. The usual order is to script the GET answer, call loaded(),
 * change the script, and run an action through settleAfter(). The fakes go into the app as
 * provider overrides while it is being built, and tests script or read them through the same
 * shared pointers.
 */
#pragma once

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

namespace zuvo::test {

using namespace Qt::StringLiterals;

inline const QString get = u"GET"_s;
inline const QString post = u"POST"_s;
// The 4 and the 9 must match the numbers open() gives the screen, or the scripted answers would
// not meet its requests.
inline const QString path = u"/provider/4/chat/9/messages"_s;

inline QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A thread of conversation 9 on facility 4, with doubles for the file picker, the image loader
// and the link opener.
class ChatThreadTest : public ::testing::Test {
protected:
    explicit ChatThreadTest(std::vector<kit::Override> more = {})
        : app(withDoubles(std::move(more))) {}

    // Reads picker, images and opener, so these must be built before it runs. The doubles go in
    // after the overrides passed by a derived fixture.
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
        // Stored before the screen exists, so that its first requests can carry the token; the
        // image test expects the header "Bearer tok".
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
        // EXPECT rather than ASSERT, which needs a void function: after a timeout the test is
        // marked failed but still gets its screen.
        EXPECT_TRUE(waitUntil([&] { return gets() >= 1 && settledOnce(); }));
        return screen.get();
    }
    bool settledOnce() { return screen->isLoaded() || currentIsError(); }
    bool currentIsError() {
        // Page 1 of the stack is the error page. The cast is unchecked, so body() has to remain a
        // QStackedWidget.
        return static_cast<QStackedWidget*>(screen->body())->currentIndex() == 1;
    }
    QWidget* showing() { return static_cast<QStackedWidget*>(screen->body())->currentWidget(); }
    // Requests with a query count too, so loading older messages also raises this number.
    qsizetype gets() { return app.server().requestsTo(get, path).size(); }
    // Keeps the order of messages(), newest first, which is the reverse of the model's rows.
    std::vector<qint64> ids() {
        std::vector<qint64> out;
        for (const ChatMessage& m : screen->messages())
            out.push_back(m.id);
        return out;
    }
    // Waits for the next settled() of the screen after run.
    template <class F> void settleAfter(F run) {
        bool done = false;
        // Connected before run, so that a settled() emitted during the call itself is seen, and
        // cut afterwards because the lambda refers to the local done.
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

    // The fakes stand before app because members are built in declaration order and withDoubles()
    // reads these pointers while app is being initialised.
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
    std::shared_ptr<kit::FakeImageLoader> images = std::make_shared<kit::FakeImageLoader>();
    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
    AppHarness app;
    // Declared last, so that it is destroyed before the app whose container it was built with.
    std::unique_ptr<ChatThreadScreen> screen;
};

} // namespace zuvo::test
