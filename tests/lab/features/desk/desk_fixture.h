#pragma once

#include "core/src/platform_providers.h"
#include "kit/platform/clock.h"
#include "kit/platform/debounce_timer.h"
#include "kit/platform/url_opener.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/desk/desk_catalog_list.h"
#include "lab/features/desk/desk_screen.h"
#include "lab/router/pages/placeholder_page.h"
#include "lab/session/session_provider.h"
#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>
#include <optional>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;

inline Json json(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

inline constexpr const char* kCatalog = R"({
  "tests": [
    {"id": 1, "name": "CBC", "code": "HEM1", "price": 100},
    {"id": 2, "name": "سكر صائم", "code": "GLU", "aliases": ["sugar"], "price": "50"},
    {"id": 3, "name": "Vitamin D", "code": "VD"}
  ],
  "panels": [{"id": 1, "name": "باقة الكلى", "price": 120}],
  "companies": [
    {"id": 7, "name": "مصر للتأمين", "discount_percent": 10, "cover_percent": 80,
     "grades": [{"name": "A", "cover_percent": 90}], "requires_letter": true},
    {"id": 8, "name": "Nile", "discount_percent": 0, "cover_percent": 50}
  ]})";

// The desk of a signed-in member of facility 12, shown at "/" of a small router whose other
// routes stand for the pages the desk opens, against a stand-in server.
class DeskFixture : public ::testing::Test {
protected:
    static inline const QString catalogPath = u"/provider/12/lab-desk/catalog"_s;
    static inline const QString patientsPath = u"/provider/12/lab-desk/patients"_s;
    static inline const QString ordersPath = u"/provider/12/lab-desk/orders"_s;

    void signIn(const char* role) {
        Json extra = Json::object();
        extra["role"] = role;
        Json user = userJson(1, {membershipJson(12, "lab", extra)});
        app->storeToken(u"stored-token"_s);
        server().queue(u"GET"_s, u"/me"_s, userAnswer(user));
        container().read(lab::sessionProvider);
        ASSERT_TRUE(waitUntil([&] {
            return container().read(lab::sessionProvider).status != SessionStatus::loading;
        }));
    }

    // catalog: the catalogue's answer; nullptr leaves it to the test and waits for nothing.
    void openDesk(const char* role = "receptionist", const char* catalog = kCatalog) {
        if (catalog)
            server().on(u"GET"_s, catalogPath, Answer::json(json(catalog)));
        signIn(role);
        kit::RouteTable table;
        const auto titled = [](QString title) {
            return [title](const kit::PageContext& page) -> QWidget* {
                return new lab::PlaceholderPage(title, page, lab::PlaceholderPage::Leading::Back);
            };
        };
        kit::ProviderContainer* c = &container();
        table.routes = {
            {u"/"_s, [c](const kit::PageContext& page) { return lab::deskPage(*c, page); }},
            {u"/orders/:id"_s, titled(u"order"_s)},
            {u"/lab-results/:id"_s, titled(u"results"_s)},
            {u"/lab-tests"_s, titled(u"كتالوج التحاليل"_s)},
            {u"/lab-qc"_s, titled(u"ضبط الجودة"_s)},
        };
        router = std::make_unique<kit::Router>(std::move(table), u"/"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(900, 1000);
        view->show();
        if (catalog && lab::isDeskRole(QString::fromLatin1(role))) {
            ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"catalogList"_s) != nullptr; }));
        }
    }

    void TearDown() override {
        // A save whose answer is still on its way would leave its coroutine waiting on a reply
        // that the closing client never finishes: let it reach its saved dialog first.
        if (QPointer<BusyButton> save = desk() ? named<BusyButton>(u"saveButton"_s) : nullptr)
            waitUntil([&] {
                return !save || !save->isBusy() ||
                       desk()->findChild<QDialog*>(u"savedDialog"_s) != nullptr;
            });
        view.reset();
        router.reset();
        app.reset();
    }

    StandInServer& server() { return app->server(); }
    kit::ProviderContainer& container() { return app->container(); }
    QWidget* page() const { return view ? view->currentPage() : nullptr; }
    lab::DeskScreen* desk() const { return qobject_cast<lab::DeskScreen*>(page()); }
    template <class W = QAbstractButton> W* named(const QString& name) const {
        return page() ? findByName<W>(page(), name) : nullptr;
    }
    QLineEdit* input(const QString& key) const {
        auto* field = named<FormField>(key);
        return field ? field->input() : nullptr;
    }
    QString label(const QString& name) const {
        auto* shown = named<QLabel>(name);
        return shown ? shown->text() : QString();
    }
    QString message() const { return view ? shownMessage(view.get()) : QString(); }
    qsizetype count(const QString& method, const QString& path) {
        return server().requestsTo(method, path).size();
    }
    // Ticks the catalogue row with this name.
    bool tick(const QString& name);

    std::shared_ptr<kit::FakeDebounceTimers> timers = std::make_shared<kit::FakeDebounceTimers>();
    std::shared_ptr<kit::FakeClock> clock =
        std::make_shared<kit::FakeClock>(QDateTime(QDate(2026, 1, 1), QTime(8, 0)), 0);
    std::shared_ptr<kit::FakeUrlOpener> opener = std::make_shared<kit::FakeUrlOpener>();
    std::optional<AppHarness> app{
        std::in_place,
        std::vector<kit::Override>{
            debounceTimersProvider.overrideWithValue(std::shared_ptr<kit::DebounceTimers>(timers)),
            clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(clock)),
            urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener))}};
    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
};

inline bool DeskFixture::tick(const QString& name) {
    auto* list = named<lab::CatalogList>(u"catalogList"_s);
    if (!list)
        return false;
    for (int r = 0; r < list->rows()->rowCount(); ++r) {
        if (list->rows()->record(r).name != name)
            continue;
        const QModelIndex index = list->rows()->index(r);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return true;
    }
    return false;
}

} // namespace zuvo::test
