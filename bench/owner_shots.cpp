// Pictures of the owner's connect screen on the stand-in server, to look at after a change: its
// keys and webhooks, a new key shown once, and a webhook whose test is still running.
//
//   owner_shots <folder>   writes <folder>/owner-<picture>.png

#include "bench/shots.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/connect_routes.h"
#include "ui/src/common/secret_once_dialog.h"
#include "ui/src/office/connect_screen.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include <chrono>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// Walks one ConnectScreen through a scripted visit and saves a picture at each stop: the loaded
// lists, the dialog with the new key, the page behind it, and a webhook test in progress. Canned
// answers are registered on the harness's server before the step that needs them, and settle()
// runs between acting and saving, because replies and repaints need the event loop. Each step
// starts from the state the previous one left, so their order matters.
int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    shots.theme(kit::ColorScheme::Light);

    zuvo::test::AppHarness harness;
    harness.storeToken(u"tok"_s);
    // 12 is the provider id, and has to match the one given to ConnectScreen below.
    const zuvo::test::ConnectRoutes routes{harness.server(), 12};
    routes.serveKeys(zuvo::Json::array({zuvo::Json{{"id", 1},
                                                   {"name", "نظام الكاشير"},
                                                   {"prefix", "zk_live_ab12"},
                                                   {"last_used_at", "2025-03-07T08:03:00+02:00"},
                                                   {"revoked_at", nullptr}}}));
    routes.serveWebhooks(zuvo::Json::array({zuvo::Json{{"id", 2},
                                                       {"url", "https://lab.example/hooks/zuvo"},
                                                       {"is_active", true},
                                                       {"disabled_reason", nullptr},
                                                       {"events", {"order.created"}}}}));
    routes.issueKey("zk_live_7f3a9c2e51b84d06a1e2");

    bench::PageStage stage(760, 860);
    kit::RouterView& view = stage.view;
    kit::ProviderContainer* c = &harness.container();
    stage.push([c](const kit::PageContext& page) { return new zuvo::ConnectScreen(*c, 12, page); });
    shots.settle();
    shots.save(&view, u"owner-connect"_s);

    view.currentPage()->findChild<QAbstractButton*>(u"newKeyButton"_s)->click();
    shots.settle(300);
    QWidget* ask = nullptr;
    // The name dialog is a window of its own, so it is looked for among the application's
    // top-level widgets. The visibility test passes over hidden dialogs of the same name.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"askDialog"_s && top->isVisible())
            ask = top;
    if (!ask)
        return 1;
    ask->findChild<QLineEdit*>(u"askField"_s)->setText(u"الاستقبال"_s);
    ask->findChild<QAbstractButton*>(u"saveButton"_s)->click();
    shots.settle();
    // Grabbing the view does not include other windows, so the key's dialog is saved by itself,
    // and the page behind it separately while the dialog is still open.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<zuvo::SecretOnceDialog*>(top) && top->isVisible())
            shots.save(top, u"owner-key-shown-once"_s);
    shots.save(&view, u"owner-connect-behind-the-key"_s);

    // A webhook's test that the server holds: its menu waits while the test runs.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<zuvo::SecretOnceDialog*>(top) && top->isVisible())
            top->close();
    // The 30 s delay far outlasts the 600 ms before the picture, so the test is still unanswered
    // when it is taken. The 2 is the id of the webhook served above.
    harness.server().on(
        u"POST"_s, routes.webhook(2) + u"/test"_s,
        zuvo::test::Answer::json(zuvo::Json::object()).after(std::chrono::seconds(30)));
    shots.settle(300);
    if (auto* test = view.currentPage()->findChild<QAction*>(u"webhookTest"_s))
        test->trigger();
    shots.settle(600);
    shots.save(&view, u"owner-connect-webhook-testing"_s);
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
