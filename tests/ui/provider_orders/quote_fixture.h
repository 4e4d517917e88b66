#pragma once

#include "core/src/providers_orders.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/order_json.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/quote_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;
using quote_screen::LineCard;
using quote_screen::QuoteEditor;

inline constexpr qint64 kFacility = 12;
inline constexpr qint64 kOrder = 7;

// A priced line of an order as the server sends it.
inline Json itemJson(qint64 id, const char* name, std::optional<double> price = std::nullopt,
                     int quantity = 1) {
    // Without a price the "unit_price" key is left out entirely rather than sent as null.
    Json item{{"id", id}, {"name", name}, {"quantity", quantity}};
    if (price)
        item["unit_price"] = *price;
    return item;
}

// The percentages are Json values, so a test can pass null or another type as well as a number.
inline Json contractJson(Json discount, Json cover, const char* status = "pending") {
    return Json{{"status", status},
                {"name", "شركة النيل"},
                {"member_no", "A-17"},
                {"grade", "ممتاز"},
                {"discount_percent", std::move(discount)},
                {"cover_percent", std::move(cover)}};
}

// The quote page of order 7 of facility 12 on a router whose other page is "/orders", against a
// stand-in server.
class QuoteFixture : public ::testing::Test {
protected:
    QString orderPath() const { return u"/provider/%1/orders/%2"_s.arg(kFacility).arg(kOrder); }
    QString quotePath() const { return orderPath() + u"/quote"_s; }

    // Serves order (every load) and opens the page, pushed above "/orders" or opened alone.
    void open(const Json& order, FacilityType type = FacilityType::lab, bool pushed = true) {
        serve(order);
        // Sending the quote answers with the same order unchanged, so a test that needs a
        // different answer has to register its own.
        server().on(u"POST"_s, quotePath(), Answer::json(Json{{"data", order}}));
        // Has to be set before navigating, because the route builder reads it when it creates the
        // page.
        type_ = type;
        router = std::make_unique<kit::Router>(routes(), u"/orders"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(760, 1200);
        view->show();
        // Taken before the quote page opens, while the current page is still the list.
        ordersPage = router->rootStack().empty() ? nullptr : view->currentPage();
        // A push leaves the list underneath and yields a task, which is kept for the page's
        // result. With go the quote page is opened on its own and there is no task.
        if (pushed)
            pushedTask.emplace(router->push(u"/orders/%1/quote"_s.arg(kOrder)));
        else
            router->go(u"/orders/%1/quote"_s.arg(kOrder));
        // Loading has ended once either the editor or a visible empty state is there. A failed
        // assertion returns from open only, so the calling test goes on unless it checks for fatal
        // failures.
        ASSERT_TRUE(waitUntil([&] { return screen() && (editor() || emptyState()); }));
    }

    void serve(const Json& order) {
        server().on(u"GET"_s, orderPath(), Answer::json(Json{{"data", order}}));
    }

    // Leaves the page and starts again with a fresh server (for the rows of a table).
    void reset() {
        // The view holds a raw pointer to the router, so it goes first. The harness is replaced
        // last because the route builder reads its container. The new server has no answers and no
        // recorded requests until open or serve is called.
        view.reset();
        pushedTask.reset();
        router.reset();
        app.emplace();
    }

    // Same order as reset, but the harness is left empty, so server() and container() must not be
    // used afterwards.
    void TearDown() override {
        view.reset();
        pushedTask.reset();
        router.reset();
        app.reset();
    }

    StandInServer& server() { return app->server(); }
    kit::ProviderContainer& container() { return app->container(); }

    ProviderQuoteScreen* screen() const {
        return view ? findByName<ProviderQuoteScreen>(view.get(), u"providerQuoteScreen"_s)
                    : nullptr;
    }
    QuoteEditor* editor() const { return screen() ? screen()->editor() : nullptr; }
    // A hidden empty state counts as absent, otherwise open could stop waiting too early.
    QWidget* emptyState() const {
        QWidget* found = screen() ? findByName(screen(), u"emptyState"_s) : nullptr;
        return found && found->isVisible() ? found : nullptr;
    }

    // The line cards on screen, in order.
    std::vector<LineCard*> cards() const {
        // Hidden cards are skipped, so indexes count visible cards only: with the first of three
        // hidden, card(0) is the second one.
        std::vector<LineCard*> shown;
        if (editor())
            for (LineCard* card : editor()->findChildren<LineCard*>())
                if (card->isVisible())
                    shown.push_back(card);
        return shown;
    }
    LineCard* card(std::size_t index) const {
        const auto all = cards();
        return index < all.size() ? all[index] : nullptr;
    }
    // The key names the surrounding FormField, and the line edit inside it is what gets returned.
    static QLineEdit* input(QWidget* root, const QString& key) {
        auto* field = findByName<FormField>(root, key);
        return field ? field->input() : nullptr;
    }
    template <class W = QPushButton> W* button(QWidget* root, const QString& name) const {
        return findByName<W>(root, name);
    }
    QLineEdit* fee() const { return input(editor(), u"deliveryFee"_s); }
    QLineEdit* reason() const { return input(editor(), u"contractReason"_s); }
    QPlainTextEdit* note() const { return findByName<QPlainTextEdit>(editor(), u"quoteNote"_s); }
    QPushButton* sendButton() const { return button(editor(), u"sendButton"_s); }

    bool price(std::size_t line, const QString& text) {
        return typeText(input(card(line), u"linePrice"_s), text);
    }
    bool choose(const char* decision) {
        // Compared through std::string because == on two char pointers would compare addresses.
        // Any word other than "accept" presses the reject button.
        return click(button(editor(), decision == std::string("accept")
                                          ? u"acceptContractButton"_s
                                          : u"rejectContractButton"_s));
    }
    QString shownText(const QString& name) const {
        // A missing label and a hidden one both read as empty text, so an empty result does not
        // tell them apart.
        auto* label = findByName<QLabel>(editor(), name);
        return label && label->isVisible() ? label->text() : QString();
    }
    QString barText() const {
        MessageBar* bar = MessageBar::of(view.get());
        return bar->isVisible() ? bar->text() : QString();
    }

    // Counts the loads since the current harness was made, so it starts again from zero after
    // reset.
    qsizetype loads() { return app->server().requestsTo(u"GET"_s, orderPath()).size(); }
    QList<RecordedRequest> quotes() { return app->server().requestsTo(u"POST"_s, quotePath()); }

    // Built together with the fixture, so a test can register answers before open. Being declared
    // first, it is also destroyed after the members below.
    std::optional<AppHarness> app{std::in_place};
    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    // Turns null by itself when the list page is deleted, so a test can tell whether that page
    // survived.
    QPointer<QWidget> ordersPage;
    std::optional<QCoro::Task<std::any>> pushedTask;

private:
    kit::RouteTable routes() {
        kit::RouteTable table;
        table.routes = {{u"/orders"_s,
                         [](const kit::PageContext&) {
                             auto* page = new QWidget;
                             page->setObjectName(u"ordersList"_s);
                             return page;
                         }},
                        {u"/orders/:id/quote"_s, [this](const kit::PageContext& page) -> QWidget* {
                             // Filled anew each time the route is built, from the type given to
                             // the latest open and the repositories of the current container.
                             OrdersContext context;
                             context.type = type_;
                             context.orders =
                                 container().read(providerOrderRepositoryProvider(kFacility));
                             context.provider =
                                 container().read(providerRepositoryProvider(kFacility));
                             // The id comes from the path, so "/orders/7/quote" gives 7. Text that
                             // is not a number would give 0.
                             return new ProviderQuoteScreen(container(), context,
                                                            page.param(u"id"_s).toLongLong(), page);
                         }}};
        return table;
    }

    FacilityType type_ = FacilityType::lab;
};

} // namespace zuvo::test
