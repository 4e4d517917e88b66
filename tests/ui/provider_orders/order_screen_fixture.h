#pragma once

// The order screen of laboratory 12 on a stand-in server, shown in a window, with the fresh
// inbox list watched beside it as the inbox would, so that a full refresh of the order data
// shows as a reload of that list too.

#include "core/src/providers.h"
#include "core/src/providers_orders.h"
#include "kit/platform/file_picker.h"
#include "kit/platform/image_loader.h"
#include "kit/router/router.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/order_json.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/auth_image.h"
#include "ui/src/provider_orders/order_screen.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zuvo::test {

inline const QString kOrders = QStringLiteral("/provider/12/orders");

inline QString orderPath(qint64 id, const QString& action = {}) {
    return kOrders + u'/' + QString::number(id) + (action.isEmpty() ? QString() : u'/' + action);
}

class OrderScreenTest : public ::testing::Test {
protected:
    OrderScreenTest()
        : images(std::make_shared<kit::FakeImageLoader>()),
          app({imageLoaderProvider.overrideWithValue(std::shared_ptr<kit::ImageLoader>(images)),
               filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker))}) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const auto api = container().read(apiClientProvider);
        context =
            OrdersContext{FacilityType::lab, std::make_shared<ProviderOrderRepository>(api, 12),
                          std::make_shared<ProviderRepository>(api, 12)};
        server().on(QStringLiteral("GET"), kOrders, Answer::json(orderPageJson(Json::array())));
    }

    ~OrderScreenTest() override {
        window.reset();
        inbox.close();
    }

    // Opens the page of order (answered by the server from now on) and waits for its cards.
    ProviderOrderScreen* open(const Json& order, ProviderOrderScreen::ResultsTool resultsTool = {},
                              ProviderOrderScreen::ExtraCard extraCard = {}) {
        const qint64 id = order.at("id").get<qint64>();
        // The order of a page opened before goes with it, once unwatched.
        window.reset();
        EXPECT_TRUE(waitUntil([&] {
            return !container().exists(providerOrderProvider(OrderKey{id, context.orders}));
        }));
        serve(order);
        show(id, std::move(resultsTool), std::move(extraCard));
        EXPECT_TRUE(waitUntil([&] { return findByName(screen, QStringLiteral("orderHeader")); }));
        return screen;
    }

    // Shows the page of the order with this id in a new window, whatever the server answers.
    ProviderOrderScreen* show(qint64 id, ProviderOrderScreen::ResultsTool resultsTool = {},
                              ProviderOrderScreen::ExtraCard extraCard = {}) {
        inbox = container().listen(
            providerOrdersProvider(OrdersKey{OrderGroup::fresh, context.orders}), nullptr, [] {});
        window = std::make_unique<QWidget>();
        window->resize(800, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        kit::PageContext page;
        page.router = &router;
        page.location = page.path = QStringLiteral("/orders/%1").arg(id);
        screen = new ProviderOrderScreen(container(), std::move(extraCard), context, id,
                                         std::move(resultsTool), page, window.get());
        layout->addWidget(screen);
        window->show();
        return screen;
    }

    // What the server answers for the order from now on.
    void serve(const Json& order) {
        server().on(QStringLiteral("GET"), orderPath(order.at("id").get<qint64>()),
                    Answer::json(Json{{"data", order}}));
    }

    // Waits until the order and the inbox list have each been asked for once more than before.
    bool reloadedSince(qsizetype orderLoads, qsizetype listLoads, qint64 id = 7) {
        return waitUntil([&] {
            return server().requestsTo(QStringLiteral("GET"), orderPath(id)).size() > orderLoads &&
                   server().requestsTo(QStringLiteral("GET"), kOrders).size() > listLoads;
        });
    }
    qsizetype orderLoads(qint64 id = 7) {
        return server().requestsTo(QStringLiteral("GET"), orderPath(id)).size();
    }
    qsizetype listLoads() { return server().requestsTo(QStringLiteral("GET"), kOrders).size(); }
    QList<RecordedRequest> posts(qint64 id, const QString& action) {
        return server().requestsTo(QStringLiteral("POST"), orderPath(id, action));
    }

    // The message on the window's bar; empty when none shows.
    QString shownMessage() const { return test::shownMessage(window.get()); }

    // The visible dialog above the window, waited for; nullptr when none opens.
    QDialog* openDialog() const { return test::openDialog(window.get(), std::chrono::seconds(5)); }
    bool noDialogOpen() const { return test::noDialogOpen(window.get()); }
    static QString dialogTitle(QDialog* dialog) { return test::dialogTitle(dialog); }
    static void typeReason(QDialog* dialog, const QString& reason) {
        auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("reason"));
        ASSERT_NE(field, nullptr);
        for (QChar c : reason)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    QWidget* bar() const { return screen ? screen->bottomBar() : nullptr; }
    template <typename W = QWidget> W* find(const QString& objectName) const {
        return findByName<W>(screen, objectName);
    }
    // The text of the visible label with this object name; empty when there is none.
    QString labelText(const QString& objectName) const {
        auto* label = find<QLabel>(objectName);
        return label && label->isVisible() ? label->text() : QString();
    }
    // The texts of the visible labels with this object name, in order.
    QStringList labelTexts(const QString& objectName) const {
        QStringList texts;
        for (auto* label : screen->findChildren<QLabel*>(objectName))
            if (label->isVisible())
                texts.append(label->text());
        return texts;
    }

    StandInServer& server() { return app.server(); }
    kit::ProviderContainer& container() { return app.container(); }

    std::shared_ptr<kit::FakeImageLoader> images;
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
    AppHarness app;
    OrdersContext context;
    kit::Router router{routes()};
    kit::Subscription inbox;
    std::unique_ptr<QWidget> window;
    QPointer<ProviderOrderScreen> screen;

private:
    static kit::RouteTable routes() {
        const auto blank = [](const kit::PageContext&) -> QWidget* { return new QWidget; };
        kit::RouteTable table;
        table.routes = {{QStringLiteral("/"), blank},
                        {QStringLiteral("/orders/:id/quote"), blank},
                        {QStringLiteral("/lab-results/:id"), blank}};
        return table;
    }
};

} // namespace zuvo::test
