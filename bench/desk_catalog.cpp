// The desk with a catalogue of 1,500 tests and 100 panels: how long after the catalogue's answer
// reaches the UI thread the first frame with the catalogue is painted, and how long one
// keystroke in the test search takes until the list is painted again (50 keystrokes: letters
// that narrow the list and backspaces that widen it again). The stand-in server answers from a
// thread of its own; the answer is decoded and read on Qt's thread pool as in the application.
//
//   desk_catalog_bench [runs]    (default 9 first frames)

#include "bench/bench_app.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/desk/desk_catalog_list.h"
#include "lab/features/desk/desk_screen.h"
#include "ui/src/common/form_field.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include <cstdio>

using namespace bench;

namespace {

constexpr int kTests = 1500;
constexpr int kPanels = 100;

Answer catalog() {
    const char* names[] = {"صورة دم كاملة", "سكر صائم", "وظائف كبد", "Vitamin D",
                           "TSH",           "Ferritin", "مزرعة بول", "دهون ثلاثية"};
    Json tests = Json::array();
    for (int i = 1; i <= kTests; ++i)
        tests.push_back({{"id", i},
                         {"name", std::string(names[i % 8]) + " " + std::to_string(i)},
                         {"code", "T" + std::to_string(i)},
                         {"aliases", Json::array({"test " + std::to_string(i)})},
                         {"price", i % 50 ? Json(50 + i % 300) : Json()}});
    Json panels = Json::array();
    for (int i = 1; i <= kPanels; ++i)
        panels.push_back({{"id", i},
                          {"name", "باقة " + std::to_string(i)},
                          {"code", "P" + std::to_string(i)},
                          {"price", std::to_string(300 + i)}});
    Json companies = Json::array();
    for (int i = 1; i <= 10; ++i)
        companies.push_back({{"id", i},
                             {"name", "شركة " + std::to_string(i)},
                             {"discount_percent", 10},
                             {"cover_percent", 80},
                             {"grades", Json::array({{{"name", "A"}, {"cover_percent", 90}}})}});
    return Answer::json(Json{{"tests", tests}, {"panels", panels}, {"companies", companies}});
}

} // namespace

int main(int argc, char** argv) {
    bool anyPaint = false; // an empty list's paint counts too
    FirstFrameBench timed(argc, argv, 9, [&anyPaint](QWidget* painted) {
        auto* list = qobject_cast<zuvo::lab::CatalogList*>(painted->parent());
        return list && (list->rows()->rowCount() > 0 || anyPaint);
    });
    const int runs = timed.runs;
    AnswerToFrame& seen = timed.seen;

    ServerThread server;
    const Answer answer = catalog();
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/lab-desk/catalog"), answer);
    std::printf("catalogue answer: %lld KiB, %d tests, %d panels\n",
                static_cast<long long>(answer.body.size() / 1024), kTests, kPanels);

    const auto container = signedInOwner(server);
    if (!container)
        return 1;

    timed.watch();

    std::vector<double> firstFrames;
    std::vector<double> keystrokes;
    for (int run = 0; run < runs; ++run) {
        kit::RouteTable table;
        table.routes = {{QStringLiteral("/"), [&container](const kit::PageContext& page) {
                             return zuvo::lab::deskPage(*container, page);
                         }}};
        kit::Router router(std::move(table), QStringLiteral("/"));
        auto* view = new kit::RouterView(&router);
        view->resize(1000, 900);
        if (!seen.runFirstFrame(view, firstFrames, "the catalogue was"))
            return 1;

        if (run == 0) {
            auto* search = view->findChild<zuvo::FormField*>(QStringLiteral("search"));
            auto* list = view->findChild<zuvo::lab::CatalogList*>();
            QLineEdit* input = search->input();
            input->setFocus();
            const QString typed = QStringLiteral(u"test 1234");
            anyPaint = true;
            int length = 0;
            for (int k = 0; k < 50; ++k) {
                // Narrow letter by letter, then widen back to the whole list, and again.
                const bool back = (k / 9) % 2 == 1;
                QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_A,
                                Qt::NoModifier, back ? QString() : typed.mid(length, 1));
                QKeyEvent release(QEvent::KeyRelease, back ? Qt::Key_Backspace : Qt::Key_A,
                                  Qt::NoModifier, back ? QString() : typed.mid(length, 1));
                seen.lastPaint = -1;
                const double start = clockMs(CLOCK_MONOTONIC);
                QApplication::sendEvent(input, &press);
                QApplication::sendEvent(input, &release);
                length += back ? -1 : 1;
                list->viewport()->update();
                if (!runUntil([&] { return seen.lastPaint >= 0; }, std::chrono::seconds(5),
                              everyPass)) {
                    std::fprintf(stderr, "the list was not painted after a keystroke\n");
                    return 1;
                }
                keystrokes.push_back(clockMs(CLOCK_MONOTONIC) - start);
            }
        }
        anyPaint = false;
        delete view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The catalogue is dropped with its last watcher, so every run loads it afresh.
        runUntil([] { return false; }, std::chrono::milliseconds(50), everyPass);
    }
    expectWorstAtMost("first frame with the catalogue after its answer's first byte", firstFrames,
                      100);
    expectWorstAtMost("one keystroke in the test search until the list is painted", keystrokes, 16);
    return exitCode();
}
