// Pictures of the quality-control page on the stand-in server, to look at after a change: the
// page of an owner with a test out of control, tests due today and runs in each status; the
// new-run form; and the page after a run was recorded, with its verdict on the message bar.
//
//   qc_shots <folder>        writes <folder>/qc-page.png (and qc-page-narrow.png at 400 px,
//                            qc-run-zoom.png of the first run), qc-record-dialog.png and
//                            qc-recorded.png

#include "bench/bench_support.h"
#include "bench/shots.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/qc/lab_qc_screen.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/app_harness.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <any>
#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using zuvo::Json;
using zuvo::test::Answer;

namespace {

Json overview() {
    const auto run = [](int id, const char* test, const char* level, Json value, Json mean, Json sd,
                        Json z, const char* status) {
        return Json{{"test_id", id}, {"test", test}, {"level", level}, {"value", value},
                    {"mean", mean},  {"sd", sd},     {"z", z},         {"status", status}};
    };
    return Json{{"data", Json::array({
                             run(3, "CBC", "low", 2.1, 3, 0.25, -3.6, "out"),
                             run(4, "سكر صائم", "normal", 104, 100, 2.5, 1.6, "in_control"),
                             run(5, "Vitamin D", "high", "68.4", 60, 3.5, 2.4, "warning"),
                             run(4, "سكر صائم", "high", 251.5, 250, 5, 0.3, "in_control"),
                             run(6, "TSH", "normal", 1.9, nullptr, nullptr, nullptr, "pending"),
                         })},
                {"out_of_control_tests", Json::array({3, 3})},
                {"due_tests", Json::array({Json{{"id", 5}}, Json{{"id", 6}}, Json{{"id", 7}}})}};
}

} // namespace

int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1300);
    shots.theme(kit::ColorScheme::Light);

    zuvo::test::AppHarness harness;
    auto& server = harness.server();
    harness.storeToken(u"look-token"_s);
    server.on(u"GET"_s, u"/me"_s, Answer::json(bench::labOwner()));
    server.on(u"GET"_s, u"/provider/12/lab-qc"_s, Answer::json(overview()));
    server.on(u"GET"_s, u"/provider/12/lab-tests"_s,
              Answer::json(Json{{"data", Json::array({Json{{"id", 3}, {"name", "CBC"}},
                                                      Json{{"id", 4}, {"name", "سكر صائم"}}})}}));
    server.on(u"POST"_s, u"/provider/12/lab-qc"_s,
              Answer::json(Json{{"data", {{"status", "warning"}, {"z", 2.2}}}}));
    harness.container().read(zuvo::lab::sessionProvider);
    shots.settle(800);

    kit::RouteTable table;
    table.routes = {{u"/"_s, [](const kit::PageContext&) { return new QWidget; }}};
    kit::Router router(std::move(table), u"/"_s);
    kit::RouterView view(&router);
    view.resize(760, 980);
    view.show();
    kit::ProviderContainer* c = &harness.container();
    std::optional<QCoro::Task<std::any>> pushed;
    pushed.emplace(router.pushPage(
        [c](const kit::PageContext& page) { return new zuvo::lab::LabQcScreen(*c, page); }));
    shots.settle();
    shots.save(&view, u"qc-page"_s);
    // The first run's row, four times as large, to read the order of its numbers.
    shots.save(view.grab(QRect(380, 296, 340, 50)).scaled(1360, 200), u"qc-run-zoom"_s);

    view.resize(400, 980);
    shots.settle(500);
    shots.save(&view, u"qc-page-narrow"_s);
    view.resize(760, 980);
    shots.settle(500);

    auto* button = view.findChild<zuvo::BusyButton*>(u"recordRunButton"_s);
    if (button)
        button->click();
    shots.settle();
    if (auto* dialog = view.findChild<QDialog*>(u"qcRunDialog"_s)) {
        auto* value = dialog->findChild<zuvo::FormField*>(u"value"_s);
        auto* mean = dialog->findChild<zuvo::FormField*>(u"mean"_s);
        auto* sd = dialog->findChild<zuvo::FormField*>(u"sd"_s);
        if (value && mean && sd) {
            value->setText(u"١٠٥.٥"_s);
            mean->setText(u"100"_s);
            sd->setText(u"2.5"_s);
        }
        shots.settle(300);
        shots.save(dialog, u"qc-record-dialog"_s);
        if (auto* record = dialog->findChild<QPushButton*>(u"recordButton"_s))
            record->click();
        shots.settle(1500);
        shots.save(&view, u"qc-recorded"_s);
    }
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
