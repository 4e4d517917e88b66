// Pictures of the money screens on the stand-in server, to look at after a change: the payments
// inbox with a proof image, the payment accounts with the deposit card, the price list and a
// contract's form with grades.
//
//   money_shots <folder>   writes <folder>/money-<picture>.png

#include "bench/shots.h"
#include "kit/platform/image_loader.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/money_routes.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/money/contracts_screen.h"
#include "ui/src/money/payment_accounts_screen.h"
#include "ui/src/money/payments_inbox_screen.h"
#include "ui/src/money/price_list_screen.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

QImage proof() {
    QImage image(280, 280, QImage::Format_RGB32);
    image.fill(QColor(0xE8, 0xF4, 0xF2));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x0E, 0x9F, 0x8E), 6));
    painter.drawRect(20, 20, 240, 240);
    painter.drawLine(60, 140, 120, 200);
    painter.drawLine(120, 200, 220, 80);
    return image;
}

} // namespace

// Pushes each screen onto one router, saves its picture and pops it before the next. The contracts
// page alone stays up, because the form is opened from it.
int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    shots.theme(kit::ColorScheme::Light);

    // The override has to be given when the harness is made, but the image's address needs the
    // harness's server. Keeping the shared pointer here lets the image be added afterwards.
    auto images = std::make_shared<kit::FakeImageLoader>();
    zuvo::test::AppHarness harness({zuvo::imageLoaderProvider.overrideWithValue(
        std::static_pointer_cast<kit::ImageLoader>(images))});
    harness.storeToken(u"tok"_s);
    images->setImage(QUrl(harness.server().baseUrl() + u"/attachments/31"_s), proof());
    zuvo::test::money::serveMoney(harness.server(), 12);

    kit::RouteTable table;
    // An empty page at the root, for the router to fall back to at each pop.
    table.routes = {{u"/"_s, [](const kit::PageContext&) { return new QWidget; }}};
    kit::Router router(std::move(table), u"/"_s);
    kit::RouterView view(&router);
    view.resize(760, 860);
    view.show();
    // A pointer, so that the page builders can capture it by value. The harness is declared before
    // the router and the view and so outlives both.
    kit::ProviderContainer* c = &harness.container();
    // The task from pushPage is handed back without being awaited, so the picture is taken while
    // the page is still up.
    const auto open = [&](kit::PageBuilder build, const QString& name) {
        auto pushed = router.pushPage(std::move(build));
        shots.settle();
        shots.save(&view, u"money-"_s + name);
        return pushed;
    };
    // Holds the tasks until main ends, beyond the pop of their pages.
    std::vector<QCoro::Task<std::any>> pages;
    pages.push_back(open(
        [c](const kit::PageContext& page) {
            return new zuvo::PaymentsInboxScreen(*c, 12, true, page);
        },
        u"payments"_s));
    router.pop();
    shots.settle(300);
    pages.push_back(open(
        [c](const kit::PageContext& page) { return new zuvo::PaymentAccountsScreen(*c, 12, page); },
        u"accounts"_s));
    router.pop();
    shots.settle(300);
    pages.push_back(
        open([c](const kit::PageContext& page) { return new zuvo::PriceListScreen(*c, 12, page); },
             u"price-list"_s));
    router.pop();
    shots.settle(300);
    pages.push_back(
        open([c](const kit::PageContext& page) { return new zuvo::ContractsScreen(*c, 12, page); },
             u"contracts"_s));
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list. If the list is not found, the last picture is still written, without the form.
    if (auto* contracts = view.currentPage()->findChild<zuvo::OfficeRowList*>(u"contractsList"_s))
        QTest::mouseClick(contracts->viewport(), Qt::LeftButton, {},
                          contracts->visualRect(contracts->model()->index(0, 0)).center());
    shots.settle();
    shots.save(&view, u"money-contract-form"_s);
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
