#pragma once

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/form_field.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <any>
#include <memory>
#include <optional>

namespace zuvo::test {

using namespace Qt::Literals::StringLiterals;

inline constexpr qint64 kFacility = 12;

inline Json json(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

// A screen pushed as a page above "/", as the desk and the settings tiles open it, against a
// stand-in server.
class MarketFixture : public ::testing::Test {
protected:
    void open(kit::PageBuilder build) {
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
        pushed.emplace(router->pushPage(std::move(build)));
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
    // The visible labels under root with this object name, in order.
    static QStringList texts(QWidget* root, const QString& name) {
        QStringList shown;
        if (root)
            for (QLabel* label : root->findChildren<QLabel*>(name))
                if (label->isVisible())
                    shown.append(label->text());
        return shown;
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
