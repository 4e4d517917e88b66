// The conversation thread with 2,000 messages (100 of them with an image not fetched yet), in
// the application's theme and font, the answers coming over HTTP from the stand-in server on a
// thread of its own. Per run:
//   - first frame: from the end of the answer's reading (the rows are in the model) to the end of
//     the first frame that paints them, and from the screen's creation (the request) to it;
//   - a refresh that brings nothing new: the longest UI-thread event from the request to the
//     settled screen, and whether the scroll position moved;
//   - a page of 50 older messages: how far the message at the top of the view moved;
//   - the resident memory added by the open thread (after it painted, before it closes); the
//     later runs reuse what the first one freed, so the first one's figure is given apart.
//
//   chat_thread_bench [runs]               (default 9)
//   chat_thread_bench --shot=prefix        (saves prefix-list.png and prefix-thread.png)

#include "bench/bench_app.h"
#include "core/src/providers_chat.h"
#include "kit/async/detach.h"
#include "kit/platform/color_scheme.h"
#include "kit/platform/image_loader.h"
#include "lab/main/app_look.h"
#include "ui/src/chat/chat_list_screen.h"
#include "ui/src/chat/chat_thread_screen.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <cstdio>
#include <cstring>

namespace {

using namespace bench;

constexpr qint64 kNewest = 100'000;
constexpr int kMessages = 2000;
const QString path = QStringLiteral("/provider/12/chat/9/messages");

Json message(qint64 id, const QDateTime& now) {
    const char* bodies[] = {
        "صباح الخير، هل نتيجة تحليل السكر التراكمي جاهزة؟",
        "Good morning, the CBC report is attached.",
        "نعم، النتيجة جاهزة ويمكنك استلامها من الفرع أو تحميلها من التطبيق.",
        "شكرًا جزيلًا",
        "Please fast for 12 hours before the lipid profile test; water is fine.",
        "تمام، سأحضر غدًا الساعة التاسعة صباحًا إن شاء الله. هل أحتاج إلى إحضار الروشتة الأصلية "
        "أم تكفي صورة منها؟",
    };
    const int i = int(kNewest - id);
    Json m{{"id", id},
           {"conversation_id", 9},
           {"sender_side", i % 3 ? "patient" : "provider"},
           {"body", bodies[i % 6]},
           {"attachments", Json::array()},
           {"created_at", stamp(now.addSecs(-90 * i))}};
    if (i % 20 == 7)
        m["attachments"].push_back(
            {{"id", 500'000 + id}, {"mime", "image/jpeg"}, {"name", "scan.jpg"}});
    return m;
}

Answer messages(qint64 newest, int count) {
    const QDateTime now = QDateTime::currentDateTime();
    Json data = Json::array();
    for (int k = 0; k < count; ++k)
        data.push_back(message(newest - k, now));
    return Answer::json(Json{{"data", data}});
}

struct Figures {
    std::vector<double> framed, fromRequest, refreshStall, refreshMoved, olderJump, memory;
    double firstMemory = 0; // the first thread opened in the process
};

void report(const char* what, const std::vector<double>& v, const char* unit) {
    if (v.empty())
        return;
    std::printf("%-44s min %8.2f  median %8.2f  max %8.2f %s\n", what,
                *std::min_element(v.begin(), v.end()), median(v),
                *std::max_element(v.begin(), v.end()), unit);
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
    const int runs = argc > 1 && argv[1][0] != '-' ? std::max(1, std::atoi(argv[1])) : 9;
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

    Figures f;
    for (int run = -1; run < runs; ++run) { // run -1 warms up
        server.on(QStringLiteral("GET"), path, messages(kNewest, kMessages));
        server.on(QStringLiteral("GET"),
                  path + QStringLiteral("?before=%1").arg(kNewest - kMessages + 1),
                  messages(kNewest - kMessages, 50));
        runFor(std::chrono::milliseconds(100));
        const double rssBefore = residentMiB();

        QWidget window;
        window.resize(1000, 800);
        window.setLayoutDirection(Qt::RightToLeft);
        const double created = clockMs(CLOCK_MONOTONIC);
        auto* screen = new zuvo::ChatThreadScreen(*container, repository, 9, QStringLiteral(u"منى"),
                                                  QColor(0x7B, 0x5C, 0xD6), {}, &window);
        screen->resize(1000, 800);
        double rowsIn = 0;
        double framed = 0;
        QObject::connect(screen->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (rowsIn == 0)
                rowsIn = clockMs(CLOCK_MONOTONIC);
        });
        QWidget* viewport = screen->listView()->viewport();
        app.watch = [&](const TimedApplication::Handled& event) {
            if (event.type == QEvent::Paint && event.receiver == viewport && rowsIn > 0 &&
                framed == 0)
                framed = clockMs(CLOCK_MONOTONIC);
        };
        window.show();
        if (!runUntil([&] { return framed > 0; }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the thread did not paint\n");
            return 1;
        }
        app.watch = nullptr;
        runFor(std::chrono::milliseconds(300));
        const double rssOpen = residentMiB();

        // Refresh with nothing new: the newest 50, as the server answers a refresh.
        server.on(QStringLiteral("GET"), path, messages(kNewest, 50));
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
            list->visualRect(screen->model()->index(screen->model()->rowOf(topId))).top() - topY);

        if (run < 0)
            f.firstMemory = rssOpen - rssBefore;
        if (run >= 0) {
            f.framed.push_back(framed - rowsIn);
            f.fromRequest.push_back(framed - created);
            f.refreshStall.push_back(stall.wall);
            f.refreshMoved.push_back(moved);
            f.olderJump.push_back(jump);
            f.memory.push_back(rssOpen - rssBefore);
        }
        delete screen;
        runFor(std::chrono::milliseconds(100));
    }
    std::printf("thread of %d messages (%d with an image), %d runs\n", kMessages, kMessages / 20,
                runs);
    report("first frame after the rows are in (ms)", f.framed, "ms");
    report("first frame after the request (ms)", f.fromRequest, "ms");
    report("refresh, nothing new: longest UI event (ms)", f.refreshStall, "ms");
    report("refresh, nothing new: scroll moved (px)", f.refreshMoved, "px");
    report("older page: top message moved (px)", f.olderJump, "px");
    report("resident memory added by the thread (MiB)", f.memory, "MiB");
    std::printf("%-44s %8.2f MiB\n", "the same for the first thread of the process", f.firstMemory);
    return 0;
}
