// Conversation threads of 50, 2,000 and 20,000 messages (one in 20 with an image not fetched
// yet), in the application's theme and font, the answers coming over HTTP from the stand-in
// server on a thread of its own. Each run opens one thread of each size, starting at another
// size every run; a thread's teardown passes before the next one opens, outside the clock. Per
// opening:
//   - first frame: from the screen's creation (its request; the stand-in answers at once) to
//     the end of the first paint of the list holding the messages (for a long thread, its
//     newest, shown while the rest arrives), every UI-thread event between included, and the
//     longest UI-thread event (CPU time) in that stretch;
//   - the whole thread in: from the request until the screen holds the whole answer's
//     messages, and the longest UI-thread event from the first frame until the rows have been
//     laid out;
//   - a refresh that brings nothing new: the longest UI-thread event, and whether the scroll
//     position moved;
//   - a page of 50 older messages: how far the message at the top of the view moved;
//   - the memory the open thread holds (the allocator's bytes in use after it painted, against
//     before it opened; the resident size would count what the allocator keeps for later);
//   - for comparison, the answer's bytes alone: a bare GET of the same answer, from the request
//     to its last byte, once the thread is gone.
// Targets: first frame at 2,000 and 20,000 within 1.3 times that of 50 (medians), under 100 ms
// in every run; no event over 16 ms of CPU while a thread opens, nor until it is whole and laid
// out; a 20,000-message thread under
// 40 MiB; the message the reader was on stays in place when older ones come.
//
//   chat_thread_bench [runs]               (default 7)
//   chat_thread_bench --shot=prefix        (saves prefix-list.png and prefix-thread.png)

#include "bench/bench_app.h"
#include "bench/bench_data.h"
#include "core/src/providers_chat.h"
#include "kit/async/detach.h"
#include "kit/platform/color_scheme.h"
#include "kit/platform/image_loader.h"
#include "lab/main/app_look.h"
#include "ui/src/chat/chat_list_screen.h"
#include "ui/src/chat/chat_thread_screen.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtGui/QPainter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QScrollBar>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

using namespace bench;

constexpr qint64 kNewest = 100'000;
const QString path = QStringLiteral("/provider/12/chat/9/messages");

struct Figures {
    std::vector<double> fromRequest, openCpu, whole, fillCpu, refreshStall, refreshMoved, olderJump,
        memory, transfer;
};

// The answer at url fetched as the client fetches it, without reading it: from the request to
// its last byte, in ms.
double bytesAlone(QNetworkAccessManager& network, const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Accept", "application/json");
    const double start = clockMs(CLOCK_MONOTONIC);
    QNetworkReply* reply = network.get(request);
    qint64 received = 0;
    QObject::connect(reply, &QIODevice::readyRead, [&] { received += reply->readAll().size(); });
    runUntil([&] { return reply->isFinished(); }, std::chrono::seconds(20), everyPass);
    const double took = clockMs(CLOCK_MONOTONIC) - start;
    received += reply->readAll().size();
    delete reply;
    return received > 0 ? took : -1;
}

// Waits until the screen's next settled().
bool settled(zuvo::ChatThreadScreen* screen, const std::function<void()>& start) {
    bool done = false;
    const auto c = QObject::connect(screen, &zuvo::ChatThreadScreen::settled, [&] { done = true; });
    start();
    const bool ok = runUntil([&] { return done; }, std::chrono::seconds(20));
    QObject::disconnect(c);
    return ok;
}

int shots(TimedApplication&, kit::ProviderContainer& container, ServerThread& server,
          const QString& prefix) {
    const QDateTime now = QDateTime::currentDateTime();
    Json conversations = Json::array();
    const char* names[] = {"منى أحمد", "Omar Khaled", "سارة محمود", "ياسمين علي", "Ahmed Samir"};
    const char* lasts[] = {"هل النتيجة جاهزة؟", "Thank you!", "", "سأحضر غدًا صباحًا", nullptr};
    for (int i = 0; i < 5; ++i) {
        Json c{{"id", 9 + i}, {"patient", {{"name", names[i]}}}};
        if (lasts[i]) {
            c["last_message"] = {{"body", lasts[i]},
                                 {"sender_side", i == 1 ? "provider" : "patient"}};
            c["last_message_at"] = stamp(now.addSecs(-3600 * i));
        }
        if (i == 3)
            c["provider_read_at"] = stamp(now);
        conversations.push_back(c);
    }
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/chat"),
              Answer::json(Json{{"data", conversations}}));
    Json thread = Json::array();
    thread.push_back({{"id", 6},
                      {"sender_side", "provider"},
                      {"body", "تمام، في انتظارك. Please bring your ID."},
                      {"created_at", stamp(now.addSecs(-60))}});
    thread.push_back(
        {{"id", 5},
         {"sender_side", "patient"},
         {"attachments", Json::array({{{"id", 77}, {"mime", "image/jpeg"}, {"name", "r.jpg"}}})},
         {"created_at", stamp(now.addSecs(-300))}});
    thread.push_back({{"id", 4},
                      {"sender_side", "patient"},
                      {"body", "Good morning, is my CBC report ready?"},
                      {"created_at", stamp(now.addSecs(-600))}});
    thread.push_back(
        {{"id", 3},
         {"sender_side", "provider"},
         {"body", "صباح النور، نعم النتيجة جاهزة ويمكنك استلامها من الفرع."},
         {"attachments",
          Json::array({{{"id", 78}, {"mime", "application/pdf"}, {"name", "CBC-report.pdf"}}})},
         {"created_at", stamp(now.addSecs(-900))}});
    thread.push_back({{"id", 2},
                      {"sender_side", "patient"},
                      {"body", "صباح الخير"},
                      {"created_at", stamp(now.addSecs(-1200))}});
    server.on(QStringLiteral("GET"), path, Answer::json(Json{{"data", thread}}));

    const auto repository = container.read(zuvo::providerChatRepositoryProvider(12));
    const QColor accent(0x7B, 0x5C, 0xD6);
    zuvo::ChatListScreen list(repository, {}, QStringLiteral(u"المحادثات"), accent, {});
    list.resize(700, 560);
    list.show();
    runUntil([&] { return list.model()->rowCount() == 5; }, std::chrono::seconds(10));
    runFor(std::chrono::milliseconds(300));
    list.grab().save(prefix + QStringLiteral("-list.png"));

    zuvo::ChatThreadScreen screen(container, repository, 9, QStringLiteral(u"منى أحمد"), accent,
                                  {});
    screen.resize(700, 760);
    screen.show();
    runUntil([&] { return screen.isLoaded(); }, std::chrono::seconds(10));
    runFor(std::chrono::milliseconds(500));
    screen.grab().save(prefix + QStringLiteral("-thread.png"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QString shotPrefix;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--shot=", 7) == 0)
            shotPrefix = QString::fromUtf8(argv[i] + 7);
    if (shotPrefix.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int runs = runsArgument(argc, argv, 7);
    lightApplication(app);

    ServerThread server;
    auto images = std::make_shared<kit::FakeImageLoader>();
    const auto container = signedInContainer(
        server.baseUrl(), {zuvo::imageLoaderProvider.overrideWithValue(
                              std::static_pointer_cast<kit::ImageLoader>(images))});
    if (!shotPrefix.isEmpty()) {
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(0xE8, 0xF1, 0xF8));
        QPainter p(&photo);
        p.setPen(QPen(QColor(0x0E, 0x9F, 0x8E), 18));
        p.drawEllipse(QRect(170, 90, 300, 300));
        p.end();
        images->setImage(QUrl(server.baseUrl() + QStringLiteral("/attachments/77")), photo);
        return shots(app, *container, server, shotPrefix);
    }
    const auto repository = container->read(zuvo::providerChatRepositoryProvider(12));
    QNetworkAccessManager network;

    const std::vector<int> sizes{50, 2000, 20000};
    std::map<int, Answer> threads;
    for (const int n : sizes)
        threads.emplace(n, messages(9, kNewest, n));
    std::map<int, Figures> f;
    std::map<int, std::vector<double>> ratios;
    for (int run = -1; run < runs; ++run) { // run -1 warms up
        std::map<int, double> thisRun;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const int n = sizes[(k + std::size_t(run + 1)) % sizes.size()];
            server.on(QStringLiteral("GET"), path, threads.at(n));
            server.on(QStringLiteral("GET"),
                      path + QStringLiteral("?before=%1").arg(kNewest - n + 1),
                      messages(9, kNewest - n, 50, n));
            runFor(std::chrono::milliseconds(100));
            const double heldBefore = heldBytes();

            QWidget window;
            window.resize(1000, 800);
            window.setLayoutDirection(Qt::RightToLeft);
            double framed = 0;
            app.take();
            const double created = clockMs(CLOCK_MONOTONIC);
            auto* screen =
                new zuvo::ChatThreadScreen(*container, repository, 9, QStringLiteral(u"منى"),
                                           QColor(0x7B, 0x5C, 0xD6), {}, &window);
            screen->resize(1000, 800);
            QWidget* viewport = screen->listView()->viewport();
            app.watch = [&](const TimedApplication::Handled& event) {
                if (event.type == QEvent::Paint && event.receiver == viewport && framed == 0 &&
                    screen->model()->rowCount() > 0)
                    framed = event.ended;
            };
            window.show();
            if (!runUntil([&] { return framed > 0; }, std::chrono::seconds(30), everyPass)) {
                std::fprintf(stderr, "the thread did not paint\n");
                return 1;
            }
            app.watch = nullptr;
            const TimedApplication::Longest opening = app.take();
            if (!runUntil([&] { return screen->isLoaded(); }, std::chrono::seconds(30),
                          everyPass)) {
                std::fprintf(stderr, "the thread did not load\n");
                return 1;
            }
            const double loadedAt = clockMs(CLOCK_MONOTONIC);
            runFor(std::chrono::milliseconds(100)); // its rows laid out
            const TimedApplication::Longest filling = app.take();
            runFor(std::chrono::milliseconds(200));
            const double heldOpen = heldBytes();

            // Refresh with nothing new: the newest 50, as the server answers a refresh.
            server.on(QStringLiteral("GET"), path, messages(9, kNewest, 50));
            QScrollBar* bar = screen->listView()->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            runFor(std::chrono::milliseconds(50));
            const int value = bar->value();
            app.take();
            if (!settled(screen, [&] { kit::detach(screen->refresh()); }))
                return 1;
            runFor(std::chrono::milliseconds(50));
            const TimedApplication::Longest stall = app.take();
            const int moved = std::abs(bar->value() - value);

            // A page of older messages at the top.
            bar->setValue(bar->minimum() + 200);
            runFor(std::chrono::milliseconds(50));
            auto* list = screen->listView();
            const QModelIndex top = list->indexAt({list->viewport()->width() / 2, 10});
            const qint64 topId = screen->model()->record(top).id;
            const int topY = list->visualRect(top).top();
            if (!settled(screen, [&] { kit::detach(screen->loadOlder()); }))
                return 1;
            runFor(std::chrono::milliseconds(50));
            const int jump = std::abs(
                list->visualRect(screen->model()->index(screen->model()->rowOf(topId))).top() -
                topY);

            if (run >= 0) {
                thisRun[n] = framed - created;
                f[n].fromRequest.push_back(framed - created);
                f[n].openCpu.push_back(opening.cpu);
                f[n].whole.push_back(loadedAt - created);
                f[n].fillCpu.push_back(filling.cpu);
                f[n].refreshStall.push_back(stall.cpu);
                f[n].refreshMoved.push_back(moved);
                f[n].olderJump.push_back(jump);
                f[n].memory.push_back((heldOpen - heldBefore) / (1024.0 * 1024.0));
            }
            // The teardown passes outside the clock, before the next size opens.
            delete screen;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            runFor(std::chrono::milliseconds(200));
            server.on(QStringLiteral("GET"), path, threads.at(n));
            const double bytes = bytesAlone(network, server.baseUrl() + path);
            if (run >= 0)
                f[n].transfer.push_back(bytes);
            runFor(std::chrono::milliseconds(100));
        }
        if (run >= 0)
            for (const int n : sizes)
                ratios[n].push_back(thisRun[n] / thisRun[50]);
    }
    std::printf("threads of 50, 2,000 and 20,000 messages (one in 20 with an image), %d runs\n",
                runs);
    for (const int n : sizes) {
        const Figures& g = f[n];
        const std::string at = " (" + std::to_string(n) + " messages)";
        const auto what = [&](const char* text) { return std::string(text) + at; };
        expectWorstAtMost(what("first frame after the request").c_str(), g.fromRequest, 100);
        expectWorstAtMost(what("longest UI-thread event while it opens, CPU").c_str(), g.openCpu,
                          16);
        report(what("the whole thread in, after the request").c_str(), g.whole);
        expectWorstAtMost(what("longest UI-thread event until it is whole, CPU").c_str(), g.fillCpu,
                          16);
        report(what("refresh, nothing new: longest UI-thread event, CPU").c_str(), g.refreshStall);
        report(what("refresh, nothing new: scroll moved").c_str(), g.refreshMoved, "px");
        expectWorstAtMost(what("older page: the message on top moved").c_str(), g.olderJump, 1,
                          "px");
        report(what("memory held by the open thread").c_str(), g.memory, "MiB");
        report(what("the answer's bytes alone (a bare GET)").c_str(), g.transfer);
        if (n != 50)
            expectMedianAtMost(what("first frame, ratio to 50 messages").c_str(), ratios[n], 1.3,
                               "x");
    }
    if (f[20000].memory.empty() || median(f[20000].memory) <= 0) {
        // A sanitizer's allocator reports nothing to mallinfo2.
        std::printf("memory held by a 20,000-message thread: not measurable with this "
                    "allocator: MISSED\n");
        ++missedTargets();
    } else {
        expectMedianAtMost("memory held by a 20,000-message thread", f[20000].memory, 40, "MiB");
    }
    return exitCode();
}
