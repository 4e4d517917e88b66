// Pictures of the theme on the real screens, to look at after a change of the theme: the order
// page of a pending order (patient, requested tests, contract, bottom bar), the quote editor of
// the same order, and the form kit's controls (fields, the focused one teal, the three kinds of
// button, chips, a card), each in the light and the dark theme, on the stand-in server.
//
//   look_shots <folder>        writes <folder>/<screen>_<light|dark>.png

#include "bench/bench_support.h"
#include "bench/shots.h"
#include "core/src/providers.h"
#include "core/src/providers_orders.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/route_table.h"
#include "lab/main/zuvo_lab_app.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/order_json.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/order_screen.h"
#include "ui/src/provider_orders/quote_screen.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using zuvo::Json;

namespace {

// Starts from the test order 7 and overrides what the pictures need. It serves twice: as it stands
// for the answer to /orders/7, and with a new id and code for each row of the inbox list in main.
// A field added here therefore reaches both.
Json pendingOrder() {
    Json order = zuvo::test::orderJson(7, "pending");
    // 1800 seconds is 30 minutes from now. The deadline is worked out at each call so that it
    // still lies ahead whenever the program runs; a fixed date would be past by the next run.
    order["respond_by"] = zuvo::test::wireTime(QDateTime::currentDateTime().addSecs(1800));
    order["contact_phone"] = "01012345678";
    order["patient"] = Json{{"id", 507}, {"name", "Mona Ahmed"}};
    order["notes"] = "المريض صائم منذ ١٢ ساعة";
    // The names are Latin only, mixed and Arabic only, so one picture shows both text directions
    // in the same list.
    order["items"] = Json::array({Json{{"id", 1}, {"name", "CBC"}, {"quantity", 1}},
                                  Json{{"id", 2}, {"name", "T4 حر"}, {"quantity", 1}},
                                  Json{{"id", 3}, {"name", "سكر صائم"}, {"quantity", 1}}});
    order["fulfilment"] = "home_visit";
    order["delivery_fee"] = 30;
    // The contract carries a status of its own, pending here like the order's; the two are
    // separate fields.
    order["contract"] = Json{{"name", "شركة النيل"},
                             {"status", "pending"},
                             {"member_no", "A-77"},
                             {"discount_percent", 10},
                             {"cover_percent", 50}};
    return order;
}

// Returns the page without a parent, so the caller has to take it over. In main, shoot does that
// by adding it to its window's layout. The controls get their parent here, the page or the card,
// and go with it.
QWidget* kitForm() {
    using namespace zuvo;
    auto* page = new QWidget;
    page->setObjectName(u"kitForm"_s);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(new SectionTitle(u"نموذج"_s, 0, page));
    auto* name = new FormField({.key = u"name"_s, .label = u"اسم التحليل"_s}, page);
    name->setText(u"T4 حر"_s);
    column->addWidget(name);
    auto* price = new FormField(
        {.key = u"price"_s, .label = u"السعر"_s, .amount = true, .suffix = u"ج.م"_s}, page);
    price->setText(u"120"_s);
    column->addWidget(price);
    auto* focused = new FormField(
        {.key = u"phone"_s, .label = u"موبايل"_s, .icon = u"phone"_s, .leftToRight = true}, page);
    column->addWidget(focused);
    QFrame* box = card(u"card"_s, page);
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(16, 14, 16, 14);
    inside->addWidget(textLabel(u"بطاقة: CBC صورة دم"_s, u"cardText"_s, box));
    inside->addWidget(mutedText(u"نص ثانوي"_s, u"cardMuted"_s, box));
    column->addWidget(box);
    auto* chips = new QHBoxLayout;
    // One chip is checked and the other left as made, to show both looks side by side.
    QPushButton* on = chip(u"قبول التعاقد"_s, u"check"_s, ChipIcon::Always, u"on"_s, page);
    on->setChecked(true);
    chips->addWidget(on);
    chips->addWidget(chip(u"رفض"_s, u"close"_s, ChipIcon::Always, u"off"_s, page));
    chips->addStretch();
    column->addLayout(chips);
    column->addWidget(primaryButton(u"حفظ"_s, u"filled"_s, page));
    column->addWidget(outlinedButton(u"إلغاء"_s, u"outlined"_s, page));
    auto* disabled = primaryButton(u"معطّل"_s, u"disabled"_s, page);
    disabled->setEnabled(false);
    column->addWidget(disabled);
    // The alignment keeps this button at its own width on the leading edge, which is the right one
    // in a right-to-left layout. The buttons above have no alignment and may fill the column.
    column->addWidget(textButton(u"إضافة صنف"_s, u"text"_s, page, u"add"_s), 0, Qt::AlignLeading);
    column->addStretch();
    // The zero timer waits for the event loop, by which time shoot has put the page in a window
    // and shown it. The input is also the timer's context object, so the call is dropped if the
    // input is destroyed first.
    QTimer::singleShot(0, focused->input(), [focused] { focused->input()->setFocus(); });
    return page;
}

} // namespace

// Goes through the themes one after the other and writes five pictures in each: three screens
// alone in a window, then the inbox and the order page inside the running application. That makes
// ten files.
int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1300);

    for (const auto scheme : {kit::ColorScheme::Light, kit::ColorScheme::Dark}) {
        const QString brightness = scheme == kit::ColorScheme::Dark ? u"dark"_s : u"light"_s;
        // Set before the pass makes its first widget, so the screens are built in the theme they
        // are pictured in.
        shots.theme(scheme);
        // Declared inside the loop: the container, the server and the answers registered on it
        // last for one theme and are set up again for the next.
        zuvo::test::AppHarness harness;
        const auto api = harness.container().read(zuvo::apiClientProvider);
        // The 12 given to both repositories is also the provider in the server's paths below;
        // change them together. The same goes for order 7, which stands in the path, in
        // pendingOrder and in the screens' arguments.
        zuvo::OrdersContext context{zuvo::FacilityType::lab,
                                    std::make_shared<zuvo::ProviderOrderRepository>(api, 12),
                                    std::make_shared<zuvo::ProviderRepository>(api, 12)};
        harness.server().on(u"GET"_s, u"/provider/12/orders/7"_s,
                            zuvo::test::Answer::json(Json{{"data", pendingOrder()}}));

        // Takes over the screen: addWidget makes it a child of the local window, so it is
        // destroyed when shoot returns and the caller must not touch it afterwards. The file name
        // joins name and theme, for example order_light.
        const auto shoot = [&](const QString& name, QWidget* screen, int height) {
            QWidget window;
            window.resize(720, height);
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(screen);
            window.show();
            shots.settle();
            shots.save(&window, name + u'_' + brightness);
        };
        // These screens are made by hand, not by a router, so their location and path are filled
        // in here.
        kit::PageContext page;
        page.location = page.path = u"/orders/7"_s;
        shoot(u"order"_s,
              new zuvo::ProviderOrderScreen(harness.container(), {}, context, 7, {}, page), 1100);
        page.location = page.path = u"/orders/7/quote"_s;
        auto* quote = new zuvo::ProviderQuoteScreen(harness.container(), context, 7, page);
        // Started before shoot, because the screen is already gone when shoot returns. The message
        // gets into the picture only if the settling inside shoot lasts beyond these 900 ms.
        QTimer::singleShot(900, quote,
                           [quote] { zuvo::showInfo(quote, u"big.jpg أكبر من 20 ميجا."_s); });
        shoot(u"quote"_s, quote, 1100);
        shoot(u"kit"_s, kitForm(), 760);

        // The whole application signed in: the inbox in the shell, then the order page.
        harness.storeToken(u"look-token"_s);
        harness.server().on(u"GET"_s, u"/me"_s, zuvo::test::Answer::json(bench::labOwner()));
        Json list = Json::array();
        // Gives ids 7 to 10 with codes LB-1007 to LB-1010. The first row keeps id 7, the one order
        // that has an answer of its own on the server and the one opened at the end.
        for (int i = 0; i < 4; ++i) {
            Json o = pendingOrder();
            o["id"] = 7 + i;
            o["code"] = "LB-" + std::to_string(1007 + i);
            list.push_back(o);
        }
        harness.server().on(u"GET"_s, u"/provider/12/orders"_s,
                            zuvo::test::Answer::json(zuvo::test::orderPageJson(list)));
        {
            QWidget window;
            window.resize(1366, 820);
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            // The fake scheme is fixed to this pass's theme, so the application does not depend on
            // the machine's setting.
            auto* whole = new zuvo::lab::ZuvoLabApp(harness.container(),
                                                    std::make_unique<kit::FakeColorScheme>(scheme));
            layout->addWidget(whole);
            window.show();
            shots.settle(2000);
            // The orders tab of the rail.
            if (auto* orders = window.findChild<QAbstractButton*>(u"railDestination1"_s))
                orders->click();
            shots.settle(2000);
            shots.save(&window, u"app_inbox_"_s + brightness);
            // Moves the same running application on to order 7, so it has to come after the inbox
            // picture is saved.
            whole->openFromPush(Json{{"order_id", 7}});
            shots.settle(2000);
            shots.save(&window, u"app_order_"_s + brightness);
        }
    }
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
