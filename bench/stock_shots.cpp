// Pictures of the market and stock screens on the stand-in server, to look at after a change: the
// zone form, the data transfer screen with a dry run's errors, the supplies list and its report,
// a supply sheet, and the leads, with the zone form refusing a mistyped minimum, the export sheet
// and a lead's sheet.
//
//   stock_shots <folder>   writes <folder>/stock-<picture>.png

#include "bench/shots.h"
#include "kit/platform/file_picker.h"
#include "kit/widgets/bottom_sheet.h"
#include "tests/support/core/app_harness.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/market/data_transfer_screen.h"
#include "ui/src/market/zones_screen.h"
#include "ui/src/stock/crm_screen.h"
#include "ui/src/stock/supplies_screen.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

zuvo::Json parsed(const char* text) {
    return zuvo::Json::parse(text);
}

// Scripts every answer before main() opens the first screen. The paths carry provider 12, the same
// id main() passes to each screen, so a change of id has to be made in both places.
void serve(zuvo::test::StandInServer& s) {
    using Answer = zuvo::test::Answer;
    const QString get = u"GET"_s, post = u"POST"_s;
    // The two zones differ in form as well as content: the fee comes once as a string and once as
    // a number, the minimum as 0 and as "150", and the area is null in the first, which also has
    // no minutes.
    s.on(get, u"/provider/12/zones"_s, Answer::json(parsed(R"({"data":[
        {"id":5,"city":"الجيزة","area":null,"fee":"25","min_order":0,"is_active":true},
        {"id":6,"city":"القاهرة","area":"مصر الجديدة","fee":30,"min_order":"150","minutes":45,
         "is_active":false}]})")));
    s.on(get, u"/provider/12/data-sets"_s, Answer::json(parsed(R"({"data":[
        {"key":"tests","label":"التحاليل","import":true,
         "columns":[{"header":"الاسم","required":true},{"header":"السعر"},{"header":"الكود"}]},
        {"key":"patients","label":"المرضى","import":true,"columns":[{"header":"الاسم","required":true}]},
        {"key":"sales","label":"المبيعات","dated":true,"columns":[]}]})")));
    // The counts add up: 31 created, 5 updated and 4 skipped make the 40 rows. Only three of the
    // skipped rows have an error line.
    s.on(post, u"/provider/12/data-sets/tests/import"_s, Answer::json(parsed(R"({"data":{
        "rows":40,"created":31,"updated":5,"skipped":4,"errors":[
        {"line":4,"message":"السعر ناقص"},{"line":9,"message":"الاسم مكرر"},
        {"line":17,"message":"الكود CBC-01 مستعمل"}]}})")));
    // Supply 4 comes first because main() clicks the first row of the list and batches are
    // scripted for supply 4 alone; another row there would ask for batches that have no answer. It
    // is also the one below its minimum, 3 against 5.
    s.on(get, u"/provider/12/supplies"_s, Answer::json(parsed(R"({"data":[
        {"id":4,"name":"شرائط سكر","unit":"علبة","min_qty":5,"stock":3,"low":true},
        {"id":7,"name":"قفازات لاتكس","unit":"علبة","min_qty":10,"stock":120},
        {"id":8,"name":"أنابيب EDTA","unit":"قطعة","min_qty":200,"stock":950},
        {"id":9,"name":"كحول طبي","min_qty":0,"stock":12}]})")));
    s.on(get, u"/provider/12/supplies/report"_s, Answer::json(parsed(R"({"data":{
        "expiring":[{"name":"شرائط سكر","batch_no":"A1","qty":2,"expires_on":"2027-01-10"}],
        "expired":[{"name":"أنابيب EDTA","batch_no":"L-77","qty":50,"expires_on":"2026-11-30"}],
        "low_stock":[{"name":"شرائط سكر","stock":3,"min_qty":5}]}})")));
    // One batch close to its expiry, one past it, and one with neither number nor date, so a
    // single sheet shows all three cases.
    s.on(get, u"/provider/12/supplies/4/batches"_s, Answer::json(parsed(R"({"data":[
        {"id":9,"batch_no":"A1","qty":2,"expires_on":"2027-01-10","expiring_soon":true},
        {"id":10,"batch_no":"B7","qty":1,"expires_on":"2026-12-01","expired":true},
        {"id":11,"qty":4}]})")));
    s.on(get, u"/provider/12/crm/leads"_s, Answer::json(parsed(R"({"data":[
        {"id":1,"name":"منى أحمد","phone":"01001234567","source":"facebook","campaign":"رمضان","status":"new"},
        {"id":2,"name":"Karim Adel","phone":"01111111111","source":"instagram","status":"contacted"},
        {"id":3,"name":"سارة محمود","phone":"01222222222","source":"google","status":"booked"}]})")));
    // Agrees with the leads above: three in total, and the only booked one came from google.
    s.on(get, u"/provider/12/crm/stats"_s,
         Answer::json(parsed(R"({"data":{"total":3,"booked_by_source":{"google":1}}})")));
    s.on(get, u"/provider/12"_s, Answer::json(parsed(R"({"data":{"id":12}})")));
}

// The first visible top-level dialog, or null when none is up. Qt's list holds hidden windows too,
// hence the visibility test.
QDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Rejects each visible dialog, so a pending dry run is dismissed as cancelled and not accepted.
void closeDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
}

} // namespace

int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    shots.theme(kit::ColorScheme::Light);

    // main() keeps its own pointer to the picker that the container hands to the screens, so files
    // can be scripted later, just before the import is pressed.
    auto picker = std::make_shared<kit::FakeFilePicker>();
    zuvo::test::AppHarness harness({zuvo::filePickerProvider.overrideWithValue(
        std::static_pointer_cast<kit::FilePicker>(picker))});
    harness.storeToken(u"tok"_s);
    serve(harness.server());

    bench::PageStage stage(760, 860);
    kit::Router& router = stage.router;
    kit::RouterView& view = stage.view;
    kit::ProviderContainer* c = &harness.container();
    // The prefix is given once here; pictures saved directly through shots.save() spell out
    // "stock-" themselves.
    const auto open = stage.shooter(shots, u"stock-"_s);
    // Looks for the button in the current page only. When it is missing, the name goes to stderr
    // and false tells the caller to skip the pictures that depend on it, while the run goes on.
    const auto press = [&](const QString& objectName) {
        QWidget* page = view.currentPage();
        auto* button = page ? page->findChild<QAbstractButton*>(objectName) : nullptr;
        if (!button) {
            std::fprintf(stderr, "no %s\n", qPrintable(objectName));
            return false;
        }
        button->click();
        shots.settle();
        return true;
    };

    open([c](const kit::PageContext& page) { return new zuvo::ZonesScreen(*c, 12, true, page); },
         u"zones"_s);
    if (press(u"addZoneButton"_s)) {
        shots.save(&view, u"stock-zone-form"_s);
        // A minimum order that is no number is refused in the form.
        QWidget* form = view.currentPage();
        // Finds the field by its key, then the line edit named "input" inside it; a missing one is
        // passed over silently. setText() emits textChanged but not textEdited, unlike real
        // typing.
        const auto type = [form](const QString& key, const QString& text) {
            if (auto* field = form->findChild<QWidget*>(key))
                if (auto* input = field->findChild<QLineEdit*>(u"input"_s))
                    input->setText(text);
        };
        type(u"fee"_s, u"30"_s);
        type(u"min_order"_s, u"abc"_s);
        // The save button is found by its caption, so a change of wording in the form has to be
        // repeated here, or nothing is clicked.
        for (auto* button : form->findChildren<QPushButton*>())
            if (button->text() == u"حفظ"_s && button->isVisible()) {
                button->click();
                break;
            }
        shots.settle();
        shots.save(&view, u"stock-zone-form-mistyped"_s);
    }
    // Two pops: the form was opened as a page above the zones screen, and both must go before the
    // next screen opens.
    router.pop();
    shots.settle(300);
    router.pop();
    shots.settle(300);

    open([c](const kit::PageContext& page) { return new zuvo::DataTransferScreen(*c, 12, page); },
         u"data-transfer"_s);
    // The export sheet of the first set, then closed.
    if (press(u"exportButton"_s)) {
        shots.save(view.window(), u"stock-export-sheet"_s);
        for (auto* sheet : view.window()->findChildren<kit::BottomSheet*>())
            if (sheet->isOpen())
                sheet->done(0);
        shots.settle(300);
    }
    picker->script({{u"التحاليل.xlsx"_s, QByteArray("PK-bytes")}});
    if (press(u"importButton"_s)) {
        if (QDialog* review = openDialog())
            shots.save(review, u"stock-dry-run"_s);
        shots.save(&view, u"stock-data-transfer-review"_s);
    }
    closeDialogs();
    shots.settle(300);
    router.pop();
    shots.settle(300);

    open(
        [c](const kit::PageContext& page) {
            return new zuvo::SuppliesScreen(*c, 12, true, true, page);
        },
        u"supplies"_s);
    if (auto* screen = qobject_cast<zuvo::SuppliesScreen*>(view.currentPage())) {
        if (auto* list = screen->findChild<zuvo::OfficeRowList*>(u"suppliesList"_s)) {
            const QModelIndex first = list->model()->index(0, 0);
            // Item views take mouse events on their viewport, and visualRect() is in viewport
            // coordinates, so both must refer to the same widget.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(first).center());
            shots.settle();
            // The supply sheet rises over the page; it is closed before the next picture.
            for (auto* sheet : view.window()->findChildren<kit::BottomSheet*>())
                if (sheet->isOpen()) {
                    shots.save(view.window(), u"stock-supply-sheet"_s);
                    sheet->done(0);
                }
            shots.settle(300);
        }
        screen->showTab(1);
        shots.settle();
        shots.save(&view, u"stock-supplies-report"_s);
    }
    router.pop();
    shots.settle(300);

    open([c](const kit::PageContext& page) { return new zuvo::CrmScreen(*c, 12, true, page); },
         u"leads"_s);
    // The first lead's sheet.
    if (auto* leads = view.currentPage()->findChild<zuvo::OfficeRowList*>(u"leadsList"_s)) {
        QTest::mouseClick(leads->viewport(), Qt::LeftButton, {},
                          leads->visualRect(leads->model()->index(0, 0)).center());
        shots.settle();
        // The sheet is left open, as no further picture follows.
        shots.save(view.window(), u"stock-lead-sheet"_s);
    }
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
