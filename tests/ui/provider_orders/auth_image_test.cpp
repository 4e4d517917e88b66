#include "ui/src/provider_orders/auth_image.h"

#include "core/src/providers.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/widgets/widget_helpers.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zuvo {
namespace {

using test::Answer;
using test::AppHarness;
using test::runTask;
using test::waitUntil;

// Encodes a plain blue picture in memory, so the server can send a real PNG. The default of 40 by
// 20 is not square, which tells the decoded picture's size from that of the square widget.
QByteArray pngBytes(QSize size = {40, 20}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// True for failed as well as shown, so a wait on it also ends after a bad load and the state check
// that follows tells which it was.
bool settled(const AuthImage& image) {
    return image.state() != AuthImage::State::waiting;
}

TEST(AuthImage, LoadsTheAttachmentWithTheBearerHeaderOnly) {
    AppHarness app;
    app.storeToken(u"tok-1"_s);
    app.server().on(u"GET"_s, u"/attachments/7"_s, Answer::raw(200, pngBytes(), "image/png"));

    AuthImage image(app.container(), 7, 120);
    EXPECT_EQ(image.size(), QSize(120, 120));
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    EXPECT_EQ(image.state(), AuthImage::State::shown);
    EXPECT_EQ(image.image().size(), QSize(40, 20));

    const auto requests = app.server().requestsTo(u"GET"_s, u"/attachments/7"_s);
    ASSERT_EQ(requests.size(), 1);
    const auto& request = requests.first();
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(request.header("Accept"), std::nullopt);
    // Qt's HTTP layer always adds the system locale's Accept-Language; the API client's "ar"
    // must not come along.
    EXPECT_NE(request.header("Accept-Language"), QByteArray("ar"));
    EXPECT_EQ(request.header("Cookie"), std::nullopt);
}

TEST(AuthImage, ARefusedLoadShowsTheBrokenSquareAndSignsNobodyOut) {
    AppHarness app;
    app.storeToken(u"tok-1"_s);
    int unauthorized = 0;
    // This hook belongs to the API client. A count of 0 and a token still in storage together show
    // that a 401 for a picture leaves the session alone.
    app.container().read(apiClientProvider)->onUnauthorized = [&] { ++unauthorized; };
    app.server().on(u"GET"_s, u"/attachments/7"_s,
                    Answer::json(Json{{"message", "Unauthenticated."}}, 401));

    AuthImage image(app.container(), 7, 90);
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    EXPECT_EQ(image.state(), AuthImage::State::failed);
    EXPECT_EQ(unauthorized, 0);
    EXPECT_EQ(app.storedToken(), u"tok-1"_s);
}

TEST(AuthImage, BytesThatAreNoImageFail) {
    AppHarness app;
    app.storeToken(u"tok-1"_s);
    // Status and content type both promise a picture, so it is the decoding that has to fail.
    app.server().on(u"GET"_s, u"/attachments/7"_s, Answer::raw(200, "not a png", "image/png"));

    AuthImage image(app.container(), 7, 90);
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    EXPECT_EQ(image.state(), AuthImage::State::failed);
}

TEST(AuthImage, TheSameImageAndTokenComeFromTheCache) {
    AppHarness app;
    app.storeToken(u"tok-1"_s);
    app.server().on(u"GET"_s, u"/attachments/7"_s, Answer::raw(200, pngBytes(), "image/png"));

    AuthImage first(app.container(), 7, 120);
    ASSERT_TRUE(waitUntil([&] { return settled(first); }));
    // The side is 72 instead of 120, yet the server still sees one request: the element's size
    // does not separate cache entries.
    AuthImage second(app.container(), 7, 72);
    ASSERT_TRUE(waitUntil([&] { return settled(second); }));
    EXPECT_EQ(second.state(), AuthImage::State::shown);
    EXPECT_EQ(app.server().requestsTo(u"GET"_s, u"/attachments/7"_s).size(), 1);

    // Another staff member's token does not get the first one's copy.
    runTask(app.container().read(tokenStorageProvider)->write(u"tok-2"_s));
    AuthImage third(app.container(), 7, 72);
    ASSERT_TRUE(waitUntil([&] { return settled(third); }));
    const auto requests = app.server().requestsTo(u"GET"_s, u"/attachments/7"_s);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last().header("Authorization"), QByteArray("Bearer tok-2"));
}

class AuthImageWithFakeLoader : public ::testing::Test {
protected:
    std::shared_ptr<kit::FakeImageLoader> loader = std::make_shared<kit::FakeImageLoader>();
    AppHarness app{
        {imageLoaderProvider.overrideWithValue(std::shared_ptr<kit::ImageLoader>(loader))}};
};

TEST_F(AuthImageWithFakeLoader, WithoutATokenTheGreySquareStaysAndNothingLoads) {
    AuthImage image(app.container(), 7, 120);
    // Waiting for the read shows that the element did look for a token; without it, the checks
    // below would also pass before it had started. The events processed next give it a turn to act
    // on the missing token.
    ASSERT_TRUE(waitUntil([&] { return app.storage().reads() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(image.state(), AuthImage::State::waiting);
    EXPECT_TRUE(loader->requests().empty());

    // A token stored later is not picked up: the element read it once.
    app.storeToken(u"tok-1"_s);
    image.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(app.storage().reads(), 1);
    EXPECT_TRUE(loader->requests().empty());
}

TEST_F(AuthImageWithFakeLoader, ATapOpensTheImageEnlarged) {
    app.storeToken(u"tok-1"_s);
    QImage blue(30, 30, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // The fake finds its picture by address, so this must equal the url the element builds from
    // the server's base and the id 9.
    const QUrl url(app.server().baseUrl() + u"/attachments/9"_s);
    loader->setImage(url, blue);

    QWidget window;
    window.resize(400, 400);
    auto* image = new AuthImage(app.container(), 9, 120, &window);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return settled(*image); }));
    EXPECT_EQ(image->url(), url);
    EXPECT_EQ(image->state(), AuthImage::State::shown);

    QTest::mouseClick(image, Qt::LeftButton);
    QDialog* viewer = nullptr;
    // The element made the first request and the opened viewer makes the second, for the same
    // address. Waiting for both keeps back() below from returning the element's own.
    ASSERT_TRUE(waitUntil([&] {
        viewer = window.findChild<QDialog*>(u"attachmentViewer"_s);
        return viewer && viewer->isVisible() && loader->requests().size() == 2;
    }));
    const auto& again = loader->requests().back();
    EXPECT_EQ(again.url, url);
    EXPECT_EQ(again.headers,
              (kit::RequestHeaders{{QByteArrayLiteral("Authorization"), "Bearer tok-1"}}));

    // Closing may delete the dialog or only hide it. The QPointer turns null on deletion, so the
    // wait accepts either without touching a dead object.
    QPointer<QDialog> open(viewer);
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
}

} // namespace
} // namespace zuvo
