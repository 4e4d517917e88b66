#include "ui/src/provider_orders/auth_file_tile.h"

#include "core/src/platform_providers.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

using test::Answer;
using test::AppHarness;
using test::waitUntil;

// Takes the place of the system's opener. An address is recorded even when succeeds is false, so a
// test can tell an opening that failed from one that was not attempted.
class RecordingOpener final : public kit::UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
};

class AuthFileTileTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<kit::FakeImageLoader> loader = std::make_shared<kit::FakeImageLoader>();
    // Both fakes are declared above app because members are initialised in that order and the
    // overrides read them here. The casts hand over the interface type, while the tests keep the
    // concrete one.
    AppHarness app{
        {urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener)),
         imageLoaderProvider.overrideWithValue(std::shared_ptr<kit::ImageLoader>(loader))}};
    QWidget window;

    AuthFileTileTest() {
        app.storeToken(u"tok-1"_s);
        window.resize(400, 400);
    }

    AuthFileTile* tile(std::optional<QString> mime) {
        auto* made = new AuthFileTile(app.container(), 5, std::move(mime), 90, &window);
        window.show();
        return made;
    }

    // Clicks the tile and waits until its link has been handled.
    bool tap(AuthFileTile* tile) {
        bool handled = false;
        // Connected before the click, so that a link handled at once is not missed.
        QObject::connect(tile, &AuthFileTile::linkHandled, [&] { handled = true; });
        QTest::mouseClick(tile, Qt::LeftButton);
        return waitUntil([&] { return handled; });
    }

    QString barText() {
        MessageBar* bar = window.findChild<MessageBar*>();
        // A missing bar and a hidden one both read as empty. isVisible also needs the window to be
        // shown, which tile does.
        return bar && bar->isVisible() ? bar->text() : QString();
    }
};

TEST_F(AuthFileTileTest, TheMediaTypeChoosesImageOrLabel) {
    struct Case {
        std::optional<QString> mime;
        bool image;
        QString label;
    };
    // The third row shows that a parameter is not stripped from the type: "application/pdf;
    // charset=binary" differs from "application/pdf" and gets the general label, as a missing type
    // does.
    const std::vector<Case> table = {
        {u"image/png"_s, true, {}},
        {u"application/pdf"_s, false, u"PDF"_s},
        {u"application/pdf; charset=binary"_s, false, u"ملف"_s},
        {u"text/plain"_s, false, u"ملف"_s},
        {std::nullopt, false, u"ملف"_s},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.mime.value_or(u"(none)"_s).toStdString());
        AuthFileTile* made = tile(row.mime);
        EXPECT_EQ(made->size(), QSize(90, 90));
        EXPECT_EQ(qobject_cast<AuthImage*>(made->image()) != nullptr, row.image);
        auto* label = made->findChild<QLabel*>(u"fileTileLabel"_s);
        EXPECT_EQ(label ? label->text() : QString(), row.label);
        delete made;
    }
}

TEST_F(AuthFileTileTest, OpensTheSignedLinkOutsideTheApplication) {
    app.server().on(u"GET"_s, u"/attachments/5/link"_s,
                    Answer::json(Json{{"url", "https://files.example/a.pdf?sig=1"}}));
    AuthFileTile* made = tile(u"application/pdf"_s);
    ASSERT_TRUE(tap(made));
    ASSERT_EQ(app.server().requestsTo(u"GET"_s, u"/attachments/5/link"_s).size(), 1);
    EXPECT_EQ(app.server().requests().first().header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(u"https://files.example/a.pdf?sig=1"_s)});
    EXPECT_EQ(barText(), QString());
}

TEST_F(AuthFileTileTest, ALinkTheSystemDoesNotOpenIsReported) {
    opener->succeeds = false;
    app.server().on(u"GET"_s, u"/attachments/5/link"_s,
                    Answer::json(Json{{"url", "http://files.example/a.pdf"}}));
    ASSERT_TRUE(tap(tile(std::nullopt)));
    // Plain http is accepted, so the opener is called once and its false result is what brings up
    // the bar.
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(barText(), u"تعذّر فتح الملف."_s);
}

TEST_F(AuthFileTileTest, UnusableLinksAreRefusedWithTheErrorBar) {
    // Two schemes other than http and https, an address without a host, a number in place of a
    // string, and no url at all. Each has to stop before the opener.
    const std::vector<Json> answers = {
        Json{{"url", "file:///etc/passwd"}},
        Json{{"url", "javascript:alert(1)"}},
        Json{{"url", "https://"}},
        Json{{"url", 42}},
        Json::object(),
    };
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        app.server().queue(u"GET"_s, u"/attachments/5/link"_s, Answer::json(answer));
        AuthFileTile* made = tile(u"application/pdf"_s);
        ASSERT_TRUE(tap(made));
        EXPECT_TRUE(opener->opened.isEmpty());
        EXPECT_EQ(barText(), u"حدثت مشكلة. حاول مرة أخرى."_s);
        // A bar left open would let the next answer pass on this one's text.
        window.findChild<MessageBar*>()->dismiss();
        delete made;
    }
}

TEST_F(AuthFileTileTest, AFailedRequestShowsTheServersMessage) {
    app.server().on(u"GET"_s, u"/attachments/5/link"_s,
                    Answer::json(Json{{"message", "الملف غير موجود"}}, 404));
    ASSERT_TRUE(tap(tile(u"application/pdf"_s)));
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_EQ(barText(), u"الملف غير موجود"_s);
}

TEST_F(AuthFileTileTest, ATileGoneMeanwhileShowsNothing) {
    // A live tile would answer this link with the error bar, so handling it for the deleted tile
    // would leave a visible trace.
    app.server().on(
        u"GET"_s, u"/attachments/5/link"_s,
        Answer::json(Json{{"url", "javascript:alert(1)"}}).after(std::chrono::milliseconds(50)));
    QPointer<AuthFileTile> made = tile(u"application/pdf"_s);
    QTest::mouseClick(made, Qt::LeftButton);
    // The tile may go only once its request is under way; deleted earlier, it might not have sent
    // one. The 50 ms delay holds the answer back meanwhile.
    ASSERT_TRUE(waitUntil([&] { return !app.server().requests().isEmpty(); }));
    delete made.data();
    // The answer arrives after the tile went; the request's end is seen through a second tile.
    app.server().on(u"GET"_s, u"/attachments/5/link"_s,
                    Answer::json(Json{{"url", "https://files.example/b.pdf"}}));
    ASSERT_TRUE(tap(tile(u"application/pdf"_s)));
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(u"https://files.example/b.pdf"_s)});
    EXPECT_EQ(barText(), QString());
}

} // namespace
} // namespace zuvo
