/*
 * Drives the network image loader against two local servers on different ports, which count as two
 * origins. The tests script an answer for a path, load it, and then judge both the image and the
 * requests that the servers recorded, so a header sent too far or a request too many fails even
 * when the picture is right. A failed or stopped load shows as a null QImage.
 */
#include "kit/platform/image_loader.h"

#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtGui/QColor>

#include <chrono>
#include <optional>
#include <stop_token>

namespace kit {
namespace {

using zuvo::test::Answer;
using zuvo::test::RecordedRequest;
using zuvo::test::runTask;
using zuvo::test::StandInServer;
using zuvo::test::waitUntil;
using namespace std::chrono_literals;

// PNG is lossless, so a test can compare a decoded pixel with the exact colour that went in.
QByteArray pngBytes(QColor colour) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageLoaderTest : public ::testing::Test {
protected:
    QUrl urlOf(const StandInServer& at, const QString& path) const {
        return QUrl(at.baseUrl() + path);
    }
    // Runs the load to its end before returning, and starts at the first server; the other one is
    // reached through a redirect.
    QImage load(const QString& path, QByteArray token = "Bearer tok-1") {
        return runTask(loader->load(urlOf(server, path), {{"Authorization", token}}));
    }
    // Gives an absolute address, which a redirect needs in order to leave the origin.
    QByteArray address(const StandInServer& at, const char* path) const {
        return at.baseUrl().toLatin1() + path;
    }

    StandInServer server;
    StandInServer elsewhere; // another origin: the same host on another port
    // Declared after the servers, so the fixture lets go of it before they are destroyed.
    std::shared_ptr<ImageLoader> loader = networkImageLoader();
    QByteArray red = pngBytes(Qt::red);
};

TEST_F(ImageLoaderTest, AStopEndsTheDownloadWithoutWaitingForTheAnswer) {
    // The answer is held back for ten seconds, so a load that ends within two was ended by the
    // stop.
    server.on(QStringLiteral("GET"), QStringLiteral("/attachments/2"),
              Answer::raw(200, red, "image/png").after(10s));
    std::stop_source stop;
    std::optional<QImage> image;
    const QUrl url = urlOf(server, QStringLiteral("/attachments/2"));
    // A coroutine reaches a lambda's captures through the closure object, so this is a named local
    // that outlives both runs; a temporary would be gone when the coroutine resumes.
    const auto loading = [&]() -> QCoro::Task<> {
        QCoro::Task<QImage> load =
            loader->load(url, {{"Authorization", "Bearer tok-1"}}, stop.get_token());
        image = co_await std::move(load);
    };
    QCoro::Task<> running = loading();
    // Waiting until the server has recorded the request makes the stop hit a download under way,
    // not one that has yet to begin.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    QElapsedTimer clock;
    clock.start();
    stop.request_stop();
    EXPECT_FALSE(image.has_value()) << "it ends on a later turn of the event loop";
    ASSERT_TRUE(waitUntil([&] { return image.has_value(); }, 2s));
    EXPECT_TRUE(image->isNull());
    EXPECT_LT(clock.elapsed(), 2000);

    // A load asked for after the stop sends nothing.
    image.reset();
    QCoro::Task<> again = loading();
    ASSERT_TRUE(waitUntil([&] { return image.has_value(); }));
    EXPECT_TRUE(image->isNull());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ImageLoaderTest, SendsTheGivenHeaderAndOnlyWhatHttpNeeds) {
    server.on(QStringLiteral("GET"), QStringLiteral("/attachments/1"),
              Answer::raw(200, red, "image/png"));
    const QImage image = load(QStringLiteral("/attachments/1"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& request = server.requests().front();
    // Header names ignore case and their order does not matter here, so they are lowered and
    // sorted first. One header more, such as a user agent, then fails the comparison.
    QList<QByteArray> names;
    for (const auto& [name, value] : request.headers)
        names.append(name.toLower());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"authorization", "connection", "host"}));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
}

TEST_F(ImageLoaderTest, TheTokenStaysWithinTheFirstOrigin) {
    // Within the origin the token goes along; a hop elsewhere (a signed storage link) is followed
    // without it, and so is every later hop, even one back to the origin.
    server.on(QStringLiteral("GET"), QStringLiteral("/attachments/1"),
              Answer::redirect(302, "/api/attachments/1/file"));
    // The path registered here leaves out the /api that the redirect above names.
    server.on(QStringLiteral("GET"), QStringLiteral("/attachments/1/file"),
              Answer::redirect(307, address(elsewhere, "/signed")));
    elsewhere.on(QStringLiteral("GET"), QStringLiteral("/signed"),
                 Answer::redirect(301, address(server, "/attachments/1/back")));
    server.on(QStringLiteral("GET"), QStringLiteral("/attachments/1/back"),
              Answer::raw(200, red, "image/png").withoutLength());

    EXPECT_FALSE(load(QStringLiteral("/attachments/1")).isNull());
    // Requests 0 and 1 come before the hop away and request 2 is the return from the other server,
    // so the token is expected on the first two and not on the third.
    ASSERT_EQ(server.requests().size(), 3);
    ASSERT_EQ(elsewhere.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(server.requests()[1].header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(elsewhere.requests()[0].header("Authorization"), std::nullopt);
    EXPECT_EQ(server.requests()[2].header("Authorization"), std::nullopt);
}

TEST_F(ImageLoaderTest, FailuresGiveANullImage) {
    struct Case {
        const char* name;
        Answer answer;
        // How many requests the server must have seen: 1 where the first answer settles the
        // matter, 6 for the loop, which is the first request and five redirects followed.
        qsizetype requests;
    };
    // The oversized bodies hold 48 * 1024 * 1024 + 1 = 50331649 bytes, one more than 48 MiB, once
    // with a length and once without.
    const std::vector<Case> cases = {
        {"not found", Answer::raw(404, "{}", "application/json"), 1},
        {"no image", Answer::raw(200, "<html></html>", "text/html"), 1},
        {"redirect loop", Answer::redirect(302, "/api/attachments/9"), 6},
        {"redirect without a location", Answer::raw(302, {}, {}), 1},
        {"redirect to no HTTP URL", Answer::redirect(302, "file:///etc/passwd"), 1},
        {"dropped connection", Answer::dropped(), 1},
        {"over the size limit",
         Answer::raw(200, QByteArray(48 * 1024 * 1024 + 1, 'x'), "image/png"), 1},
        {"over the size limit, unsized",
         Answer::raw(200, QByteArray(48 * 1024 * 1024 + 1, 'x'), "image/png").withoutLength(), 1},
    };
    for (const Case& c : cases) {
        // The cases share one path and one server, so requests left from the case before would be
        // added to this count.
        server.clearRequests();
        server.on(QStringLiteral("GET"), QStringLiteral("/attachments/9"), c.answer);
        EXPECT_TRUE(load(QStringLiteral("/attachments/9")).isNull()) << c.name;
        EXPECT_EQ(server.requests().size(), c.requests) << c.name;
    }
}

} // namespace
} // namespace kit
