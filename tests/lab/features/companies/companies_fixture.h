#pragma once

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/data/orders_context.h"
#include "lab/features/companies/company_statement_screen.h"
#include "lab/features/companies/lab_companies_screen.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <any>
#include <memory>
#include <optional>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;

inline Json json(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

// The companies page of facility 12 pushed above "/", as the desk's shortcut and the settings
// card push it, against a stand-in server.
class CompaniesFixture : public ::testing::Test {
protected:
    static inline const QString companiesPath = u"/provider/12/lab-companies"_s;
    static inline const QString referralsPath = u"/provider/12/lab-referrals"_s;
    static inline const QString get = u"GET"_s;
    static inline const QString post = u"POST"_s;
    static inline const QString patch = u"PATCH"_s;

    static QString statementPath(int id) { return companiesPath + u'/' + QString::number(id); }

    void answer(const QString& path, const char* body, int status = 200) {
        server().on(get, path, Answer::json(json(body), status));
    }

    // A router whose first page stands for the desk.
    void start() {
        kit::RouteTable table;
        table.routes = {{u"/"_s, [](const kit::PageContext&) {
                             auto* page = new QWidget;
                             page->setObjectName(u"home"_s);
                             return page;
                         }}};
        router = std::make_unique<kit::Router>(std::move(table), u"/"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(760, 900);
        view->show();
    }

    // Pushes the companies page and waits for its first tab to load.
    void openCompanies() {
        if (!router)
            start();
        kit::ProviderContainer* c = &container();
        pushed.emplace_back(router->pushPage(
            [c](const kit::PageContext& page) { return new lab::LabCompaniesScreen(*c, page); }));
        ASSERT_TRUE(waitUntil([&] { return loaded(u"companiesList"_s); }));
    }

    // Pushes a company's statement and waits for it to load.
    void openStatement(qint64 id) {
        if (!router)
            start();
        kit::ProviderContainer* c = &container();
        pushed.emplace_back(router->pushPage([c, id](const kit::PageContext& page) {
            return new lab::CompanyStatementScreen(*c, id, page);
        }));
        ASSERT_TRUE(waitUntil([&] { return loaded(u"statement"_s); }));
    }

    bool loaded(const QString& list) const {
        return named<QWidget>(list) != nullptr || named<QWidget>(u"errorRetry"_s) != nullptr;
    }

    void TearDown() override {
        view.reset();
        pushed.clear();
        router.reset();
        app.reset();
    }

    StandInServer& server() { return app->server(); }
    kit::ProviderContainer& container() { return app->container(); }
    QWidget* page() const { return view ? view->currentPage() : nullptr; }

    template <class W = QAbstractButton> W* named(const QString& name) const {
        return page() ? findByName<W>(page(), name) : nullptr;
    }
    // The visible labels of the page on top with this object name, in order.
    QStringList texts(const QString& name) const {
        QStringList shown;
        if (page())
            for (QLabel* label : page()->findChildren<QLabel*>(name))
                if (label->isVisible())
                    shown.append(label->text());
        return shown;
    }
    static QLineEdit* input(QWidget* root, const QString& key) {
        auto* field = root ? findByName<FormField>(root, key) : nullptr;
        return field ? field->input() : nullptr;
    }
    static QString dialogTitle(QDialog* dialog) {
        auto* title = dialog ? findByName<QLabel>(dialog, u"dialogTitle"_s) : nullptr;
        return title ? title->text() : QString();
    }
    static QPushButton* confirm(QDialog* dialog) {
        return dialog ? findByName<QPushButton>(dialog, u"confirmButton"_s) : nullptr;
    }
    QString message() const { return view ? shownMessage(view.get()) : QString(); }
    qsizetype count(const QString& method, const QString& path) {
        return server().requestsTo(method, path).size();
    }
    QByteArray lastBody(const QString& method, const QString& path) {
        const auto sent = server().requestsTo(method, path);
        return sent.isEmpty() ? QByteArray() : sent.back().body;
    }
    BusyButton* addButton() const { return named<BusyButton>(u"addCompanyButton"_s); }

    std::optional<AppHarness> app{
        std::in_place,
        std::vector<kit::Override>{lab::labIdProvider.overrideWithValue(qint64(12))}};
    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    std::vector<QCoro::Task<std::any>> pushed;
};

} // namespace zuvo::test
