#include "ui/src/office/deliveries_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers.h"
#include "kit/platform/url_opener.h"
#include "tests/support/core/order_json.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/order_data.h"

#include <QtWidgets/QPushButton>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

const QString kDeliveries = u"/provider/12/my-deliveries"_s;
const QString get = u"GET"_s;
const QString post = u"POST"_s;

QString deliveredPath(qint64 id) {
    return u"/provider/12/orders/%1/delivered"_s.arg(id);
}

// A dispatched home delivery of a clinic, with a total of 200 of which 50 are paid.
Json delivery(qint64 id, const char* status = "dispatched", const char* type = "clinic") {
    Json order = orderJson(id, status);
    order["type"] = type;
    order["fulfilment"] = "delivery";
    order["total"] = 200;
    order["paid_amount"] = 50;
    order["contact_phone"] = "01001234567";
    order["scheduled_for"] = "2026-12-16T10:30:00";
    order["address"] = Json{{"street", "شارع النيل"}, {"building", "12"}, {"city", "الجيزة"}};
    return order;
}

Json answer(const Json& orders, Json cash = 120.5) {
    return Json{{"cash_today", std::move(cash)}, {"data", orders}};
}

class DeliveriesScreenTest : public MarketFixture {
protected:
    DeliveriesScreenTest() {
        app.emplace(std::vector<kit::Override>{
            urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener))});
    }
    void serve(const Json& body) { server().on(get, kDeliveries, Answer::json(body)); }
    void openScreen() {
        open([this](const kit::PageContext& page) {
            return new DeliveriesScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] {
            return named<QWidget>(u"deliveriesList"_s) || named<QWidget>(u"errorRetry"_s);
        }));
    }
    // Presses "سلّمت الطلب" of the first card and waits for its dialog.
    QDialog* openDelivery() {
        if (!click(named(u"deliveredButton"_s)))
            return nullptr;
        return openDialog(view.get());
    }
    // Back to the page below; the deliveries go with the screen, so the next one loads afresh.
    bool closeScreen() {
        router->pop();
        return waitUntil(
            [&] { return !container().exists(deliveries_screen::deliveriesProvider(kFacility)); });
    }
    bool loadedAgain(qsizetype before) {
        return waitUntil([&] { return count(get, kDeliveries) > before; }) && waitUntil([&] {
                   auto* button = named<BusyButton>(u"deliveredButton"_s);
                   return !button || !button->isBusy();
               });
    }

    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
};

TEST_F(DeliveriesScreenTest, ShowsTheCashAndOneCardPerOrderInTheServersOrder) {
    Json bare = orderJson(3, "accepted");
    bare.erase("patient");
    serve(answer(Json::array({delivery(1), bare, delivery(2, "completed")}), "120.5"));
    openScreen();
    auto* screen = qobject_cast<ScreenPage*>(page());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), u"توصيلاتي"_s);
    EXPECT_EQ(texts(page(), u"cashToday"_s),
              QStringList{u"النقدية معك اليوم: "_s + Fmt::money(120.5)});
    EXPECT_EQ(texts(page(), u"deliveryTitle"_s),
              (QStringList{ltr(u"LB-1001"_s) + u" · "_s + rtl(u"منى أحمد"_s),
                           ltr(u"LB-1003"_s) + u" · "_s,
                           ltr(u"LB-1002"_s) + u" · "_s + rtl(u"منى أحمد"_s)}));
    EXPECT_EQ(texts(page(), u"deliveryAddress"_s).first(), u"شارع النيل، 12، الجيزة"_s);
    // The bare order has neither phone nor schedule.
    EXPECT_EQ(page()->findChildren<QPushButton*>(u"deliveryPhone"_s).size(), 2);
    const QStringList schedules = texts(page(), u"deliverySchedule"_s);
    ASSERT_EQ(schedules.size(), 2);
    EXPECT_EQ(schedules[0],
              u"الميعاد: "_s + Fmt::dateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 30))));
    const QStringList money = texts(page(), u"deliveryMoney"_s);
    ASSERT_EQ(money.size(), 3);
    EXPECT_EQ(money[0], Fmt::money(200) + u" · "_s + paymentLine(50, 0, 200));
    EXPECT_EQ(money[1], Fmt::money(0) + u" · "_s + paymentLine(0, 0, 0));
    EXPECT_EQ(texts(page(), u"deliveryPreparing"_s), QStringList{u"ما زال قيد التجهيز"_s});
    EXPECT_EQ(texts(page(), u"deliveryDone"_s), QStringList{u"سُلِّم"_s});
    EXPECT_EQ(page()->findChildren<BusyButton*>(u"deliveredButton"_s).size(), 1);
    EXPECT_TRUE(texts(page(), u"noDeliveries"_s).isEmpty());
}

TEST_F(DeliveriesScreenTest, OnlyADispatchedOrderOfAnotherFacilityTypeCanBeMarkedDelivered) {
    struct Case {
        const char* status;
        const char* type;
        bool button;
    };
    const Case cases[] = {{"dispatched", "clinic", true}, {"dispatched", "pharmacy", true},
                          {"dispatched", "lab", false},   {"dispatched", "radiology", false},
                          {"preparing", "clinic", false}, {"completed", "clinic", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.type);
        serve(answer(Json::array({delivery(1, c.status, c.type)})));
        openScreen();
        EXPECT_EQ(named(u"deliveredButton"_s) != nullptr, c.button);
        ASSERT_TRUE(closeScreen());
    }
}

TEST_F(DeliveriesScreenTest, CashThatIsNoNumberShowsAsZeroAndNoOrderSaysSo) {
    serve(answer(Json::array(), "كتير"));
    openScreen();
    EXPECT_EQ(texts(page(), u"cashToday"_s), QStringList{u"النقدية معك اليوم: "_s + Fmt::money(0)});
    EXPECT_EQ(texts(page(), u"noDeliveries"_s), QStringList{u"لا توجد توصيلات."_s});
}

TEST_F(DeliveriesScreenTest, ThePhoneOpensTheDialler) {
    serve(answer(Json::array({delivery(1)})));
    openScreen();
    ASSERT_TRUE(click(named(u"deliveryPhone"_s)));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.front().toString(), u"tel:01001234567"_s);
}

TEST_F(DeliveriesScreenTest, AFailedLoadOffersARetryAndTheRefreshLoadsAgain) {
    server().on(get, kDeliveries, Answer::json(Json{{"message", "مش متاح"}}, 500));
    openScreen();
    ASSERT_NE(named<QWidget>(u"errorRetry"_s), nullptr);
    serve(answer(Json::array({delivery(1)})));
    ASSERT_TRUE(click(named(u"retryButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"deliveriesList"_s) != nullptr; }));
    EXPECT_EQ(count(get, kDeliveries), 2);
    ASSERT_TRUE(click(named(u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(get, kDeliveries) == 3; }));
}

TEST_F(DeliveriesScreenTest, TheDialogProposesWhatIsLeftOfTheTotal) {
    struct Case {
        double paid;
        QString proposed;
    };
    const Case cases[] = {{50, u"150.00"_s}, {220, u"-20.00"_s}, {0.5, u"199.50"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        Json order = delivery(1);
        order["paid_amount"] = c.paid;
        serve(answer(Json::array({order})));
        openScreen();
        QDialog* dialog = openDelivery();
        ASSERT_NE(dialog, nullptr);
        auto* title = findByName<QLabel>(dialog, u"dialogTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), u"تسليم "_s + ltr(u"LB-1001"_s));
        EXPECT_EQ(input(dialog, u"cash"_s)->text(), c.proposed);
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(u"deliveredButton"_s)->isBusy(); }));
        ASSERT_TRUE(closeScreen());
    }
    // "رجوع" sends nothing and reloads nothing.
    EXPECT_EQ(count(post, deliveredPath(1)), 0);
}

TEST_F(DeliveriesScreenTest, TheConfirmedCashIsSentOnceAsANumberAndTheListReloads) {
    struct Case {
        QString typed;
        QByteArray body;
    };
    const Case cases[] = {{u"١٥٠"_s, R"({"cash_collected":150.0})"},
                          {u" -20.00 "_s, R"({"cash_collected":-20.0})"},
                          {u"99.5"_s, R"({"cash_collected":99.5})"},
                          {u"12.5"_s, R"({"cash_collected":12.5})"},
                          // No cash taken.
                          {u""_s, R"({"cash_collected":0.0})"},
                          {u"   "_s, R"({"cash_collected":0.0})"}};
    serve(answer(Json::array({delivery(1)})));
    server().on(post, deliveredPath(1), Answer::json(Json::object()).after(300ms));
    // The shell's order lists are not this screen's to reload.
    const QString orders = u"/provider/12/orders"_s;
    server().on(get, orders, Answer::json(orderPageJson(Json::array())));
    const auto repo =
        std::make_shared<ProviderOrderRepository>(container().read(apiClientProvider), kFacility);
    const kit::Subscription inbox = container().listen(
        providerOrdersProvider(OrdersKey{OrderGroup::fresh, repo}), nullptr, [] {});
    ASSERT_TRUE(waitUntil([&] { return count(get, orders) == 1; }));
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const qsizetype loads = count(get, kDeliveries);
        const qsizetype sent = count(post, deliveredPath(1));
        QDialog* dialog = openDelivery();
        ASSERT_NE(dialog, nullptr);
        QLineEdit* cash = input(dialog, u"cash"_s);
        if (c.typed.isEmpty()) {
            cash->clear();
        } else {
            ASSERT_TRUE(typeText(cash, c.typed));
        }
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
        ASSERT_TRUE(waitUntil([&] { return count(post, deliveredPath(1)) == sent + 1; }));
        // Busy until the answer: presses open nothing more.
        auto* button = named<BusyButton>(u"deliveredButton"_s);
        EXPECT_TRUE(button->isBusy());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        ASSERT_TRUE(loadedAgain(loads));
        EXPECT_EQ(server().requestsTo(post, deliveredPath(1)).back().body, c.body);
        EXPECT_EQ(count(post, deliveredPath(1)), sent + 1);
    }
    EXPECT_EQ(count(get, orders), 1);
}

TEST_F(DeliveriesScreenTest, CashThatDoesNotReadAsANumberIsRefusedAndNothingIsSent) {
    serve(answer(Json::array({delivery(1)})));
    openScreen();
    for (const QString& typed : {u"150 ج"_s, u"١٥٠٫٥"_s, u"مية"_s, u"1,50"_s}) {
        SCOPED_TRACE(typed.toStdString());
        const qsizetype loads = count(get, kDeliveries);
        QDialog* dialog = openDelivery();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(typeText(input(dialog, u"cash"_s), typed));
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
        ASSERT_TRUE(waitUntil([&] { return message() == u"اكتب المبلغ المحصّل بالأرقام."_s; }));
        ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(u"deliveredButton"_s)->isBusy(); }));
        EXPECT_EQ(count(post, deliveredPath(1)), 0);
        EXPECT_EQ(count(get, kDeliveries), loads);
        MessageBar::of(view.get())->dismiss();
    }
}

TEST_F(DeliveriesScreenTest, AFailedDeliveryIsShownInRedAndTheListStillReloads) {
    serve(answer(Json::array({delivery(1)})));
    server().on(post, deliveredPath(1),
                Answer::json(Json{{"message", "الطلب اتسلّم قبل كده"}}, 422));
    openScreen();
    const qsizetype loads = count(get, kDeliveries);
    QDialog* dialog = openDelivery();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد الاستلام"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"الطلب اتسلّم قبل كده"_s; }));
    EXPECT_EQ(server().requestsTo(post, deliveredPath(1)).front().body,
              QByteArray(R"({"cash_collected":150.0})"));
    ASSERT_TRUE(loadedAgain(loads));
}

} // namespace
} // namespace zuvo::test
