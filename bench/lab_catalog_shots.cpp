// Pictures of the test catalogue on the stand-in server, to look at after a change: the list
// (ranges by sex, a discount, an unavailable test, critical limits) and the editor of a test
// filled in from its row.
//
//   lab_catalog_shots <folder>    writes <folder>/catalog-list.png, catalog-editor.png and
//                                 catalog-editor-end.png (the editor scrolled to its end)

#include "bench/bench_support.h"
#include "bench/shots.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/catalog/lab_catalog_screen.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/app_harness.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using zuvo::Json;

namespace {

// The pictures come from the real catalogue screen, which loads these six tests from the harness's
// server through a router, and the editor is then opened on the first loaded row. Sign-in, list
// and editor build on one another, so the order of the steps in main matters. The final prices are
// written out by hand, so a change to a price or discount needs a matching final_price: 180 less
// 12.5 percent is 157.5.
const char* kTests = R"({"data":[
  {"id":1,"name":"Hemoglobin","unit":"g/dL","price":120,"discount_percent":0,"final_price":120,
   "critical_low":7,"critical_high":20,"code":"HGB","aliases":"Hb, HGB",
   "ranges":[{"id":11,"sex":"male","low":13,"high":17},{"id":12,"sex":"female","low":12,"high":15.5},
             {"id":13,"age_max":12,"low":11,"high":14}]},
  {"id":2,"name":"سكر صائم","unit":"mg/dL","ref_low":70,"ref_high":110,"price":100,
   "discount_percent":10,"final_price":90,"critical_low":40,"critical_high":400},
  {"id":3,"name":"Vitamin D","unit":"ng/mL","ref_low":30,"ref_high":100,"price":450,
   "is_available":false},
  {"id":4,"name":"مزرعة بول","expected":"Negative","price":150},
  {"id":5,"name":"TSH","unit":"mIU/L","ref_low":0.4,"ref_high":4.5,"price":180,
   "discount_percent":12.5,"final_price":157.5},
  {"id":6,"name":"Ferritin","unit":"ng/mL","ranges":[{"sex":"male","low":24,"high":336},
   {"sex":"female","low":11,"high":307}]}
]})";

} // namespace

int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    shots.theme(kit::ColorScheme::Light);

    zuvo::test::AppHarness harness;
    harness.storeToken(u"look-token"_s);
    // Both answers are registered before anything is read, so the session and the screen find them
    // when they ask.
    harness.server().on(u"GET"_s, u"/me"_s, zuvo::test::Answer::json(bench::labOwner()));
    harness.server().on(u"GET"_s, u"/provider/12/lab-tests"_s,
                        zuvo::test::Answer::json(zuvo::parseJson(QByteArrayView(kTests)).value()));
    // The result is dropped: the read is there to start the session before the screen is built,
    // and the settle after it gives the answer time to arrive.
    harness.container().read(zuvo::lab::sessionProvider);
    shots.settle(600);

    // The route's lambda copies this pointer. The harness is declared before the router and the
    // view, so it is destroyed after them and the pointer stays valid for as long as they live.
    kit::ProviderContainer* container = &harness.container();
    kit::RouteTable table;
    table.routes = {{u"/"_s, [container](const kit::PageContext& page) {
                         return new zuvo::lab::LabCatalogScreen(*container, page);
                     }}};
    kit::Router router(std::move(table), u"/"_s);
    kit::RouterView view(&router);
    view.resize(760, 820);
    view.show();
    shots.settle();
    shots.save(&view, u"catalog-list"_s);

    auto* screen = view.findChild<zuvo::lab::LabCatalogScreen*>();
    // An empty list stops the run here, because record(0) below needs a row. The list picture is
    // already saved by then and shows what the screen looked like.
    if (!screen || !screen->list() || screen->list()->rows()->rowCount() == 0) {
        std::fprintf(stderr, "the catalogue did not show\n");
        return 1;
    }
    screen->edit(screen->list()->rows()->record(0).row);
    shots.settle();
    // The dialog is looked up by object name among the view's descendants, so renaming it in the
    // screen ends the run with status 1.
    auto* editor = view.findChild<QDialog*>(u"testEditor"_s);
    if (!editor) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    shots.save(editor, u"catalog-editor"_s);
    // The rest of the form: the texts, the price, the discount and the switch.
    if (auto* scroll = editor->findChild<QScrollArea*>(u"testEditorScroll"_s))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shots.settle(300);
    shots.save(editor, u"catalog-editor-end"_s);
    // The editor is dismissed without saving, as the server was given no answer for a save. The
    // last settle lets the closing finish before the view is destroyed.
    editor->reject();
    shots.settle(300);
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
