// Pictures of the companies page on the stand-in server, to look at after a change: the
// companies tab, the referrers tab, a company's statement and the company dialog.
//
//   companies_shots <folder>   writes <folder>/companies-<picture>.png

#include "bench/shots.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/data/orders_context.h"
#include "lab/features/companies/lab_companies_screen.h"
#include "tests/support/core/app_harness.h"
#include "ui/src/common/office_rows.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using zuvo::Json;

namespace {

// The amounts come as strings, integers and decimals on purpose of the fixture, and the last
// balance is text that is no number, so the picture shows how the list copes with each. Company 7
// must stay first: the clicks below go to the first row.
const char* companies = R"({"data":[
  {"id":7,"name":"مصر للتأمين","discount_percent":10,"cover_percent":80,"balance":"2500"},
  {"id":8,"name":"Nile Care","discount_percent":"12.5","cover_percent":100,"balance":1250.75},
  {"id":9,"name":"نقابة المهندسين","discount_percent":15,"cover_percent":50,"balance":"غير معروف"}]})";

// Totals again mix a string, a decimal and an integer.
const char* referrals = R"({"data":[
  {"name":"د. سامي عبد الله","patients":12,"orders":15,"total":"3400"},
  {"name":"Dr. Adel Nabil","patients":3,"orders":4,"total":620.5},
  {"name":"عيادة النور","patients":1,"orders":1,"total":150}]})";

// Owed 4200 less paid 1700 gives the balance 2500, the figure company 7 has in the list, and the
// payments 1000 and 700 add up to the 1700. Keep these in step when editing. Some entries leave
// out the note, member_no or patient, which puts the gaps in the picture too.
const char* statement = R"({"data":{"name":"مصر للتأمين","owed":"4200","paid":1700,"balance":2500,
  "payments":[{"amount":1000,"note":"شيك 1234"},{"amount":"700"}],
  "orders":[
    {"patient":"منى علي","code":"LB-1009","date":"2026-12-01","member_no":"M-77",
     "tests":["CBC","سكر صائم","T4 حر"],"share":"120"},
    {"patient":"Ahmed Samir","code":"LB-1010","date":"2026-12-02","tests":["TSH"],"share":80},
    {"code":"LB-1011","date":"2026-12-03","member_no":"55-A","tests":["Vitamin D"],"share":400}]}})";

Json json(const char* text) {
    return zuvo::parseJson(QByteArrayView(text)).value();
}

} // namespace

int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    shots.theme(kit::ColorScheme::Light);

    // This id is the 12 in the three paths below; change them together.
    zuvo::test::AppHarness harness({zuvo::lab::labIdProvider.overrideWithValue(qint64(12))});
    using zuvo::test::Answer;
    harness.server().on(u"GET"_s, u"/provider/12/lab-companies"_s, Answer::json(json(companies)));
    harness.server().on(u"GET"_s, u"/provider/12/lab-referrals"_s, Answer::json(json(referrals)));
    // Only company 7 has a statement answer, so the row opened at the end has to be that one.
    harness.server().on(u"GET"_s, u"/provider/12/lab-companies/7"_s, Answer::json(json(statement)));

    kit::RouteTable table;
    // A blank start page, for the companies screen to be pushed onto.
    table.routes = {{u"/"_s, [](const kit::PageContext&) { return new QWidget; }}};
    kit::Router router(std::move(table), u"/"_s);
    kit::RouterView view(&router);
    view.resize(720, 820);
    view.show();
    kit::ProviderContainer* container = &harness.container();
    auto pushed = router.pushPage([container](const kit::PageContext& page) {
        return new zuvo::lab::LabCompaniesScreen(*container, page);
    });
    shots.settle();
    const auto save = [&](QWidget* what, const QString& name) {
        shots.save(what, u"companies-"_s + name);
    };
    save(&view, u"companies-tab"_s);

    // Read only after the settling above, when the pushed screen has become the current page.
    auto* screen = qobject_cast<zuvo::lab::LabCompaniesScreen*>(view.currentPage());
    screen->tabBar()->setCurrentIndex(1);
    shots.settle();
    save(&view, u"referrers-tab"_s);
    // Back to the companies, since the row clicked below is on this tab.
    screen->tabBar()->setCurrentIndex(0);
    shots.settle(300);

    // The dialog of a company, grabbed while it is open, then left.
    QTimer::singleShot(800, &shots.app, [&] {
        // The timer is armed before the click, so this runs even if the click does not return
        // until the dialog closes. A dialog not yet visible after the 800 ms is neither saved nor
        // closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                // Saved before the reject, which hides the dialog.
                save(dialog, u"dialog"_s);
                dialog->reject();
            }
    });
    auto* rows = screen->findChild<zuvo::OfficeRowList*>(u"companyRows"_s);
    const QModelIndex first = rows->rows()->index(0);
    // Row rectangles are in the viewport's coordinates, so the click is sent to the viewport and
    // not to the list. This one hits the row's first button, which opens the dialog.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->buttonRect(first, 0).center());
    shots.settle();

    // The middle of the same row, away from its button, opens the statement instead.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(first).center());
    shots.settle();
    save(&view, u"statement"_s);
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
