#pragma once

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/catalog/lab_catalog_screen.h"
#include "lab/session/session_provider.h"
#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <any>
#include <memory>
#include <optional>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;

inline Json json(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

// The catalogue of facility 12 pushed above "/" for a signed-in member of a role, against a
// stand-in server.
class CatalogFixture : public ::testing::Test {
protected:
    static inline const QString testsPath = u"/provider/12/lab-tests"_s;
    static inline const QString starterPath = u"/provider/12/lab-tests/starter"_s;

    void signIn(const char* role) {
        Json extra = Json::object();
        extra["role"] = role;
        const Json user = userJson(1, {membershipJson(12, "lab", extra)});
        app->storeToken(u"stored-token"_s);
        server().queue(u"GET"_s, u"/me"_s, userAnswer(user));
        container().read(lab::sessionProvider);
        ASSERT_TRUE(waitUntil([&] {
            return container().read(lab::sessionProvider).status != SessionStatus::loading;
        }));
    }

    // Opens the page over answer (the catalogue's GET) and waits until it shows it.
    void openScreen(const char* role, Answer answer) {
        server().on(u"GET"_s, testsPath, std::move(answer));
        signIn(role);
        kit::RouteTable table;
        table.routes = {{u"/"_s, [](const kit::PageContext&) { return new QWidget; }}};
        router = std::make_unique<kit::Router>(std::move(table), u"/"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(760, 900);
        view->show();
        kit::ProviderContainer* c = &container();
        pushed.emplace(router->pushPage([c](const kit::PageContext& page) -> QWidget* {
            return new lab::LabCatalogScreen(*c, page);
        }));
        ASSERT_TRUE(waitUntil([&] {
            return list() || named<QWidget>(u"catalogEmpty"_s) || named<QWidget>(u"errorRetry"_s);
        }));
    }
    void openScreen(const char* role, const char* rows) {
        openScreen(role, Answer::json(json(rows)));
    }

    void TearDown() override {
        view.reset();
        pushed.reset();
        router.reset();
        app.reset();
    }

    StandInServer& server() { return app->server(); }
    kit::ProviderContainer& container() { return app->container(); }
    QWidget* page() const { return view ? view->currentPage() : nullptr; }
    lab::LabCatalogScreen* screen() const { return qobject_cast<lab::LabCatalogScreen*>(page()); }
    lab::catalog::TestList* list() const { return screen() ? screen()->list() : nullptr; }
    template <class W = QAbstractButton> W* named(const QString& name) const {
        return page() ? findByName<W>(page(), name) : nullptr;
    }
    BusyButton* addButton() const { return named<BusyButton>(u"addTestButton"_s); }
    QToolButton* starterButton() const { return named<QToolButton>(u"starterButton"_s); }
    static QLineEdit* input(QWidget* root, const QString& key) {
        auto* field = root ? findByName<FormField>(root, key) : nullptr;
        return field ? field->input() : nullptr;
    }
    static QString labelText(QWidget* root, const QString& name) {
        auto* label = root ? findByName<QLabel>(root, name) : nullptr;
        return label ? label->text() : QString();
    }
    QString message() const { return view ? shownMessage(view.get()) : QString(); }
    qsizetype count(const QString& method, const QString& path) {
        return server().requestsTo(method, path).size();
    }
    QModelIndex rowIndex(int row) const {
        return list() ? list()->rows()->index(row) : QModelIndex();
    }
    // A click on the middle of the row's card, away from its bin.
    void tapRow(int row) {
        const QModelIndex index = rowIndex(row);
        ASSERT_TRUE(index.isValid());
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(index).center());
    }
    // A click where the row's bin is for a manager (its end, the left side).
    void tapBin(int row) {
        const QModelIndex index = rowIndex(row);
        ASSERT_TRUE(index.isValid());
        list()->scrollTo(index);
        const bool managing = list()->managing();
        list()->setManaging(true); // where the bin would be
        const QPoint at = list()->binOf(index).center();
        list()->setManaging(managing);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    }

    std::optional<AppHarness> app{std::in_place};
    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    std::optional<QCoro::Task<std::any>> pushed;
};

} // namespace zuvo::test
