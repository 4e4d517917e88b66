#pragma once

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/harness_fixture.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/form_field.h"

#include <QtCore/QSize>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <any>
#include <memory>
#include <utility>
#include <vector>

namespace zuvo::test {

// Screens shown by a small router against the stand-in server: pages pushed above "/", which
// stands for the page that opens them (the desk, the settings), or a route table of the test's.
class PageFixture : public HarnessFixture {
protected:
    using HarnessFixture::HarnessFixture;

    // An empty page with this object name, standing for the page that opens the one tested.
    static QWidget* emptyPage(const QString& name) {
        auto* page = new QWidget;
        page->setObjectName(name);
        return page;
    }
    // "/" only, an empty page.
    static kit::RouteTable homeOnly() {
        kit::RouteTable table;
        table.routes = {{u"/"_s, [](const kit::PageContext&) { return emptyPage(u"home"_s); }}};
        return table;
    }

    // Starts over with a router over table at initial, shown in a view of this size.
    void start(kit::RouteTable table = homeOnly(), QSize size = QSize(760, 900),
               const QString& initial = u"/"_s) {
        view.reset();
        pushed.clear();
        router = std::make_unique<kit::Router>(std::move(table), initial);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(size);
        view->show();
    }

    // Pushes a page above the one on top; starts the router first when there is none.
    void push(kit::PageBuilder build) {
        if (!router)
            start();
        pushed.push_back(router->pushPage(std::move(build)));
    }

    void TearDown() override {
        view.reset();
        pushed.clear();
        router.reset();
        HarnessFixture::TearDown();
    }

    // The page on top.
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
    // The same on the page on top.
    QStringList texts(const QString& name) const { return texts(page(), name); }
    static QLineEdit* input(QWidget* root, const QString& key) {
        auto* field = root ? findByName<FormField>(root, key) : nullptr;
        return field ? field->input() : nullptr;
    }
    static QString dialogTitle(QDialog* dialog) { return test::dialogTitle(dialog); }
    // The text on the message bar; empty when none shows.
    QString message() const { return view ? shownMessage(view.get()) : QString(); }

    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    std::vector<QCoro::Task<std::any>> pushed;
};

} // namespace zuvo::test
