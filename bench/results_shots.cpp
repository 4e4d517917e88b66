// Pictures of the results page over the stand-in server: a flagged critical value, a culture
// with its antibiotics and samples in several states, light and dark, and the entry dialog.
//
//   results_shots [folder]    (default shots)

#include "bench/bench_support.h"
#include "bench/shots.h"
#include "core/src/json/json.h"
#include "core/src/providers.h"
#include "kit/platform/color_scheme.h"
#include "lab/features/results/lab_results_screen.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/app_harness.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using zuvo::Json;
using zuvo::test::Answer;

namespace {

Json parse(const char* text) {
    // value() throws on an empty result, so a typing mistake in a literal stops the program
    // instead of yielding pictures with data missing.
    return zuvo::parseJson(QByteArrayView(text)).value();
}

// Values come both as numbers and as strings, and optional fields are left out of some rows, so
// one picture covers many row shapes. The figures of the first row agree with each other: 6.9 is
// above ref_high 5.1, and against the previous 4.8 the change is 2.1 / 4.8, or 43.8 percent.
const char* const kValues = R"({"data": [
  {"id": 1, "test": "بوتاسيوم", "value": 6.9, "unit": "mmol/L", "flag": "critical",
   "status": "draft", "ref_low": 3.5, "ref_high": 5.1, "previous": "4.8",
   "previous_on": "2026-11-02", "delta_percent": 43.8},
  {"id": 2, "test": "Hemoglobin", "value": "10.2", "unit": "g/dL", "flag": "low",
   "status": "draft", "ref_low": 12, "ref_high": 16},
  {"id": 3, "test": "سكر صائم", "value": 92, "unit": "mg/dL", "flag": "normal",
   "status": "approved", "ref_low": 70, "ref_high": 110},
  {"id": 4, "test": "T4 حر", "value": "1.9", "flag": "high", "status": "draft",
   "critical_note": "د. سامي بالهاتف"},
  {"id": 5, "test": "مزرعة بول", "value": "E. coli", "flag": "abnormal", "status": "draft",
   "critical_note": "أُبلغ الطبيب",
   "details": {"antibiotics": [{"name": "Amoxicillin", "result": "R"},
                               {"name": "Ciprofloxacin", "result": "S"},
                               {"name": "Nitrofurantoin", "result": "I"}]}},
  {"id": 6, "test": "CRP", "value": "12", "flag": "borderline", "status": "draft"}]})";

// One sample per status. The third has no kind, and only the rejected one carries a reason.
const char* const kSamples = R"({"data": [
  {"id": 11, "code": "S-240031", "kind": "دم", "status": "collected"},
  {"id": 12, "code": "S-240032", "kind": "بول", "status": "processing"},
  {"id": 13, "code": "S-240033", "status": "done"},
  {"id": 14, "code": "S-240034", "kind": "دم", "status": "rejected",
   "reject_reason": "عينة متحللة"}]})";

// The first three entries match tests that already have a value above; TSH has none there, and no
// reference range either.
const char* const kCatalogue = R"({"data": [
  {"id": 1, "name": "بوتاسيوم", "unit": "mmol/L", "ref_low": 3.5, "ref_high": 5.1},
  {"id": 2, "name": "Hemoglobin", "unit": "g/dL", "ref_low": 12, "ref_high": 16},
  {"id": 3, "name": "سكر صائم", "unit": "mg/dL", "ref_low": 70, "ref_high": 110},
  {"id": 7, "name": "TSH", "unit": "mIU/L"}]})";

} // namespace

int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    for (const auto scheme : {kit::ColorScheme::Light, kit::ColorScheme::Dark}) {
        const QString brightness = scheme == kit::ColorScheme::Dark ? u"dark"_s : u"light"_s;
        shots.theme(scheme);
        // A new harness for each scheme, so that no state loaded in the light pass reaches the
        // dark one.
        zuvo::test::AppHarness harness;
        harness.storeToken(u"shot-token"_s);
        harness.server().on(u"GET"_s, u"/me"_s, Answer::json(bench::labOwner()));
        harness.server().on(u"GET"_s, u"/provider/12/orders/55/values"_s,
                            Answer::json(parse(kValues)));
        harness.server().on(u"GET"_s, u"/provider/12/orders/55/samples"_s,
                            Answer::json(parse(kSamples)));
        harness.server().on(u"GET"_s, u"/provider/12/lab-tests"_s, Answer::json(parse(kCatalogue)));
        harness.server().on(u"GET"_s, u"/provider/12/orders/55/suggested-tests"_s,
                            Answer::json(parse(R"({"data": []})")));
        // Read once the routes are in place and given 600 ms of event loop, so that the session
        // can load before the screen is built.
        harness.container().read(zuvo::lab::sessionProvider);
        shots.settle(600);
        kit::PageContext page;
        // The screen is shown without a router, so its page context is filled in by hand.
        page.canPop = true;
        auto* screen = new zuvo::lab::LabResultsScreen(harness.container(), 55, page);
        screen->resize(820, 1280);
        screen->show();
        shots.settle();
        shots.save(screen, u"results-page-"_s + brightness);
        if (scheme == kit::ColorScheme::Light) {
            if (auto* enter = screen->findChild<QPushButton*>(u"enterResultsButton"_s))
                enter->click();
            shots.settle();
            // These dialogs are searched for beneath the screen, since a dialog stays its parent's
            // child even though it is a separate window. Hidden ones are skipped.
            for (QDialog* dialog : screen->findChildren<QDialog*>())
                if (dialog->isVisible()) {
                    shots.save(dialog, u"results-entry-dialog"_s);
                    dialog->reject();
                }
            shots.settle(300);
        }
        // The screen has no parent to free it and was handed this pass's container, so it has to
        // go before the harness is destroyed at the end of the loop body.
        delete screen;
        shots.settle(200);
    }
    std::printf("saved in %s\n", qPrintable(shots.folder));
    return 0;
}
