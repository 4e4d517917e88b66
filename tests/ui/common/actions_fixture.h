#pragma once

// The application's providers on a stand-in server, with a recording URL opener, and a shown
// window holding a page: the calling screen of the helpers.

#include "core/src/platform_providers.h"
#include "kit/platform/url_opener.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/message_bar.h"

#include "tests/support/core/outcome.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>

namespace zuvo::test {

class ActionsTest : public ::testing::Test {
protected:
    ActionsTest()
        : opener(std::make_shared<kit::FakeUrlOpener>()),
          app({urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(opener))}) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        page = new QWidget(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(page);
        window->show();
    }

    // The message on the window's bar; empty when none shows.
    QString shownMessage() const { return test::shownMessage(window.get()); }

    // The visible dialog opened above the window.
    QDialog* openDialog() const { return test::openDialog(window.get(), std::chrono::seconds(5)); }

    kit::ProviderContainer& container() { return app.container(); }

    std::shared_ptr<kit::FakeUrlOpener> opener;
    AppHarness app;
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;
};

} // namespace zuvo::test
