/*
 * Sets up a signed-in session and one open order page, and gives tests the means to look at the
 * page and at the requests it makes. A test calls signIn first, because open takes its orders
 * context from the session, then open, and reloadChanged only once a panel is showing. To check
 * for a refresh, a test notes orderLoads and listLoads, acts, and passes both to reloadedSince.
 * The lookup helpers see visible widgets only, so a hidden part of the panel counts as absent.
 */
#pragma once

// The order page of laboratory 12 as the router builds it, with the desk's panel, on a stand-in
// server, for a staff member of the given role; the fresh inbox list is watched beside it, so
// that a refresh of the order data shows as a reload of that list too.

#include "core/src/platform_providers.h"
#include "core/src/providers.h"
#include "core/src/providers_orders.h"
#include "kit/platform/image_loader.h"
#include "kit/platform/url_opener.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "lab/features/desk/desk_order_card.h"
#include "lab/session/session_provider.h"
#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/order_json.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/auth_image.h"
#include "ui/src/provider_orders/order_screen.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>

namespace zuvo::lab::test {

using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

inline const QString kOrders = u"/provider/12/orders"_s;

// orderPath(7) gives /provider/12/orders/7, and orderPath(7, "x") adds /x to it.
inline QString orderPath(qint64 id, const QString& action = {}) {
    return kOrders + u'/' + QString::number(id) + (action.isEmpty() ? QString() : u'/' + action);
}

// A desk order in hand: total 300, nothing paid, two tests, a patient with a phone.
inline Json deskOrder(qint64 id = 7, const char* status = "accepted") {
    Json order = orderJson(id, status);
    order["source"] = "desk";
    order["total"] = 300;
    order["contact_phone"] = "01001234567";
    order["items"] = Json::array({Json{{"id", 71}, {"name", "CBC"}, {"quantity", 1}},
                                  Json{{"id", 72}, {"name", "سكر صائم"}, {"quantity", 1}}});
    order["request_items"] = Json::array();
    return order;
}

// The setup helpers use ASSERT inside void methods, which leaves only the helper on failure; the
// calling test goes on unless it checks for fatal failures itself.
class DeskCardsFixture : public ::testing::Test {
protected:
    DeskCardsFixture()
        : app({imageLoaderProvider.overrideWithValue(
                   std::shared_ptr<kit::ImageLoader>(std::make_shared<kit::FakeImageLoader>())),
               urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener))}) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // An empty inbox by default, registered before anything asks for the list.
        server().on(u"GET"_s, kOrders, Answer::json(orderPageJson(Json::array())));
    }

    ~DeskCardsFixture() override {
        // The page goes first, then the subscription, while the container that both depend on is
        // still alive in app.
        window.reset();
        inbox.close();
    }

    // Signs in as a member of laboratory 12 with this role.
    void signIn(const char* role = "receptionist") {
        server().on(u"GET"_s, u"/me"_s, userAnswer(memberUser(role)));
        if (container().read(sessionProvider).status == SessionStatus::signedIn) {
            // Signed in already: the same member with another role.
            runTask(container().notifier(sessionProvider).refresh());
        } else {
            app.storeToken(u"t"_s);
            container().read(sessionProvider);
        }
        // Checks the role as well as the status: after a change of role the session is signed in
        // from the start, and the status alone would let the old role through.
        ASSERT_TRUE(waitUntil([&] {
            const StaffSession session = container().read(sessionProvider);
            return session.status == SessionStatus::signedIn &&
                   session.memberships.at(0).role.text() == QString::fromUtf8(role);
        }));
        container()
            .notifier(sessionProvider)
            .select(container().read(sessionProvider).memberships.at(0));
        // Every path here is fixed to laboratory 12, so another selection would make the page ask
        // for addresses without an answer.
        ASSERT_EQ(container().read(labIdProvider), 12);
    }

    // Opens the page of order (answered by the server from now on) and waits for its cards.
    void open(const Json& order) {
        const qint64 id = order.at("id").get<qint64>();
        // Closing the earlier page releases its hold on the order. The wait below lets that
        // order's provider disappear, so that opening the same id again loads it from the server
        // instead of showing what was kept.
        window.reset();
        const OrdersContext context = container().read(ordersContextProvider);
        ASSERT_TRUE(waitUntil([&] {
            return !container().exists(providerOrderProvider(OrderKey{id, context.orders}));
        }));
        serve(order);
        // The callbacks do nothing; the subscription only keeps the list in use, so that a refresh
        // asks for it again. Assigning it replaces the one from an earlier open.
        inbox = container().listen(
            providerOrdersProvider(OrdersKey{OrderGroup::fresh, context.orders}), nullptr, [] {});
        window = std::make_unique<QWidget>();
        window->resize(800, 1000);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        kit::PageContext page;
        page.router = &router;
        page.location = page.path = u"/orders/%1"_s.arg(id);
        // The screen keeps the panel builder and calls it after open has returned, so the builder
        // copies a pointer to the container, which outlives the window, and refers to no local.
        kit::ProviderContainer* c = &container();
        screen = new ProviderOrderScreen(
            container(), [c](const Order& o) -> QWidget* { return new DeskOrderCard(*c, o); },
            context, id, {}, page, window.get());
        layout->addWidget(screen);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return findByName(screen, u"orderHeader"_s) != nullptr; }));
    }

    // The order changes on the server (as another desk would change it) and the page reloads
    // it, as the shell's tick does: the panel is built afresh in place of the one shown.
    void reloadChanged(Json order) {
        // Turns null when the old panel is destroyed, which is how the wait below tells a rebuilt
        // panel from the one already shown.
        QPointer<QWidget> shown = find(u"deskOrderCard"_s);
        ASSERT_NE(shown, nullptr);
        // A different value on each call, so that even an order passed unchanged differs from the
        // one on the page. The order is taken by value, and the caller's copy stays as it was.
        order["updated_by"] = "reload " + std::to_string(++reloads_);
        serve(order);
        refreshProviderOrders(container());
        ASSERT_TRUE(waitUntil([&] { return !shown && panelShown(); }));
    }

    void serve(const Json& order) {
        server().on(u"GET"_s, orderPath(order.at("id").get<qint64>()),
                    Answer::json(Json{{"data", order}}));
    }

    qsizetype orderLoads(qint64 id = 7) {
        return server().requestsTo(u"GET"_s, orderPath(id)).size();
    }
    qsizetype listLoads() { return server().requestsTo(u"GET"_s, kOrders).size(); }
    // Both the order and the inbox list were asked for again since.
    bool reloadedSince(qsizetype orders, qsizetype lists, qint64 id = 7) {
        // Both counts must grow. With 1 and 1 noted beforehand, a second load of the order alone
        // is not enough; the list has to reach 2 as well.
        return waitUntil([&] { return orderLoads(id) > orders && listLoads() > lists; });
    }
    // With an empty action this looks at requests to the order itself.
    QList<RecordedRequest> sent(const QString& verb, const QString& action, qint64 id = 7) {
        return server().requestsTo(verb, orderPath(id, action));
    }

    QString shownMessage() const { return test::shownMessage(window.get()); }
    QDialog* openDialog() const { return test::openDialog(window.get(), 5s); }
    bool noDialogOpen() const { return test::noDialogOpen(window.get()); }
    static QString dialogTitle(QDialog* dialog) { return test::dialogTitle(dialog); }

    template <typename W = QWidget> W* find(const QString& objectName) const {
        W* found = screen ? findByName<W>(screen, objectName) : nullptr;
        // A hidden widget gives null just like a missing one, so a null result does not tell the
        // two apart.
        return found && found->isVisible() ? found : nullptr;
    }
    QString labelText(const QString& objectName) const {
        auto* label = find<QLabel>(objectName);
        // Also empty when the label is missing or hidden, so a comparison with an empty text does
        // not prove that the label is there.
        return label ? label->text() : QString();
    }
    QStringList labelTexts(const QString& objectName) const {
        QStringList texts;
        if (screen)
            for (auto* label : screen->findChildren<QLabel*>(objectName))
                if (label->isVisible())
                    texts.append(label->text());
        return texts;
    }
    QStringList buttonTexts(const QString& rowName) const {
        QStringList texts;
        // A missing or hidden row gives an empty list, the same as a row without visible buttons.
        // A button without text is listed by its object name, so that it still appears in the
        // result.
        if (QWidget* row = find(rowName))
            for (auto* button : row->findChildren<QAbstractButton*>())
                if (button->isVisible())
                    texts.append(button->text().isEmpty() ? button->objectName() : button->text());
        return texts;
    }
    bool panelShown() const { return find(u"deskOrderCard"_s) != nullptr; }

    StandInServer& server() { return app.server(); }
    kit::ProviderContainer& container() { return app.container(); }

    // Has to stay declared before app: members are initialised in this order, and the constructor
    // passes opener into app's overrides.
    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
    AppHarness app;
    kit::Router router{routes()};
    kit::Subscription inbox;
    // Owns the screen as its parent, so resetting the window deletes the page and turns the screen
    // pointer below null.
    std::unique_ptr<QWidget> window;
    QPointer<ProviderOrderScreen> screen;

private:
    int reloads_ = 0;

    // Static, because it runs while the members are still being initialised. The single plain
    // route is enough for the router to exist; open builds the order page itself and only hands it
    // the router.
    static kit::RouteTable routes() {
        kit::RouteTable table;
        table.routes = {{u"/"_s, [](const kit::PageContext&) { return new QWidget; }}};
        return table;
    }
};

} // namespace zuvo::lab::test
