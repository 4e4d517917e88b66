#pragma once

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/qc/lab_qc_screen.h"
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
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <any>
#include <memory>
#include <optional>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;

inline Json json(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

// The quality-control page pushed above "/" for a member of facility 12 (or a user without a
// selected membership), against a stand-in server.
class QcFixture : public ::testing::Test {
protected:
    static inline const QString overviewPath = u"/provider/12/lab-qc"_s;
    static inline const QString testsPath = u"/provider/12/lab-tests"_s;
    static inline const QString get = u"GET"_s;
    static inline const QString post = u"POST"_s;

    QcFixture() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // role nullptr: a user without memberships.
    void signIn(const char* role) {
        std::vector<Json> memberships;
        if (role) {
            Json extra = Json::object();
            extra["role"] = role;
            memberships.push_back(membershipJson(12, "lab", extra));
        }
        app->storeToken(u"stored-token"_s);
        server().queue(get, u"/me"_s, userAnswer(userJson(1, std::move(memberships))));
        container().read(lab::sessionProvider);
        ASSERT_TRUE(waitUntil([&] {
            return container().read(lab::sessionProvider).status != SessionStatus::loading;
        }));
    }

    // Shows the page with this overview and waits for its list (or its error).
    void open(const char* role, const char* overview, QString path = overviewPath) {
        server().on(get, path, Answer::json(json(overview)));
        signIn(role);
        kit::RouteTable table;
        table.routes = {{u"/"_s, [](const kit::PageContext&) { return new QWidget; }}};
        router = std::make_unique<kit::Router>(std::move(table), u"/"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(760, 900);
        view->show();
        kit::ProviderContainer* c = &container();
        pushed.emplace(router->pushPage(
            [c](const kit::PageContext& page) { return new lab::LabQcScreen(*c, page); }));
        ASSERT_TRUE(waitUntil(
            [&] { return named<QWidget>(u"qcList"_s) || named<QWidget>(u"errorRetry"_s); }));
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
    template <class W = QAbstractButton> W* named(const QString& name) const {
        return page() ? findByName<W>(page(), name) : nullptr;
    }
    // The visible labels with this object name, in order.
    QStringList texts(const QString& name) const {
        QStringList shown;
        if (page())
            for (QLabel* label : page()->findChildren<QLabel*>(name))
                if (label->isVisible())
                    shown.append(label->text());
        return shown;
    }
    // The runs as their rows show them; none when the list is not there.
    QList<lab::lab_qc_screen::RunRow> runRows() const {
        auto* list = named<RecordListView>(u"qcRunList"_s);
        auto* model = list ? dynamic_cast<lab::lab_qc_screen::RunModel*>(list->model()) : nullptr;
        return model ? model->records() : QList<lab::lab_qc_screen::RunRow>();
    }
    QList<BusyButton*> resolveButtons() const {
        return page() ? page()->findChildren<BusyButton*>(u"resolveButton"_s)
                      : QList<BusyButton*>();
    }
    BusyButton* recordButton() const { return named<BusyButton>(u"recordRunButton"_s); }
    bool recordIdle() const {
        return waitUntil([&] { return recordButton() && !recordButton()->isBusy(); });
    }
    static QLineEdit* input(QWidget* root, const QString& key) {
        auto* field = root ? findByName<FormField>(root, key) : nullptr;
        return field ? field->input() : nullptr;
    }
    QString message() const { return view ? shownMessage(view.get()) : QString(); }
    qsizetype count(const QString& method, const QString& path) {
        return server().requestsTo(method, path).size();
    }

    std::optional<AppHarness> app{std::in_place};
    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    std::optional<QCoro::Task<std::any>> pushed;
};

} // namespace zuvo::test
