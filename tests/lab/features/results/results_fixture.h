/*
 * Puts the results page of one order on screen against a fake server and gives tests the means to
 * drive and read it. open() programs both list answers, signs the member in, then builds the page
 * and waits until both lists have settled; a test that needs a failing list does these steps
 * itself, in the same order. The lookups go through screen, so they find nothing before the page
 * is built. Reloads are recognised by counting GETs per path, and the first load is part of that
 * count.
 */
#pragma once

#include "core/src/platform_providers.h"
#include "kit/platform/url_opener.h"
#include "kit/router/router.h"
#include "lab/features/results/lab_results_screen.h"
#include "lab/features/results/results_section.h"
#include "lab/features/results/samples_section.h"
#include "tests/lab/features/lab_member_fixture.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>

#include <memory>
#include <string>

namespace zuvo::test {

inline Answer rowsAnswer(const Json& rows) {
    Json body = Json::object();
    body["data"] = rows;
    return Answer::json(body);
}

// A null code leaves the "code" key out altogether: refusal(nullptr, "x", 500) answers
// {"message":"x"} with status 500.
inline Answer refusal(const char* code, const char* message, int status = 422) {
    Json body = Json::object();
    body["message"] = message;
    if (code)
        body["code"] = code;
    return Answer::json(body, status);
}

// The results page of order 55 of facility 12, for a signed-in member of the given role, against
// the stand-in server.
class ResultsFixture : public LabMemberFixture<HarnessFixture> {
protected:
    // The 55 here has to match the order id openPage() gives the screen, or the programmed answers
    // would belong to another order.
    static inline const QString valuesPath = u"/provider/12/orders/55/values"_s;
    static inline const QString samplesPath = u"/provider/12/orders/55/samples"_s;
    static inline const QString approvePath = u"/provider/12/orders/55/values/approve"_s;
    static inline const QString testsPath = u"/provider/12/lab-tests"_s;
    static inline const QString suggestedPath = u"/provider/12/orders/55/suggested-tests"_s;

    // Delegates so that a single fake opener exists before the base class is built and can be
    // shared by the provider override and the opener member.
    ResultsFixture() : ResultsFixture(std::make_shared<kit::FakeUrlOpener>()) {}

    // Opens the page with these lists and waits until both show.
    void open(const char* role, const Json& values, const Json& samples = Json::array()) {
        server().on(u"GET"_s, valuesPath, rowsAnswer(values));
        server().on(u"GET"_s, samplesPath, rowsAnswer(samples));
        signIn(role);
        openPage();
    }

    // Expects the list answers and the sign-in to be in place. A timeout in the ASSERT returns
    // from this function only; the calling test goes on with the failure recorded.
    void openPage() {
        kit::PageContext page;
        page.router = &router;
        page.canPop = true;
        screen = std::make_unique<lab::LabResultsScreen>(container(), 55, page);
        screen->resize(760, 1200);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
    }

    // Both sections show their data or their error, and no load runs.
    bool settled() const {
        if (!screen)
            return false;
        return shows(screen->findChild<AsyncView<std::vector<LabSample>>*>(
                   QStringLiteral("samplesView"))) &&
               shows(screen->findChild<AsyncView<std::vector<LabValue>>*>(
                   QStringLiteral("valuesView")));
    }
    // A null view counts as unsettled, so polling may start before the section is built. Loading
    // is tested first: a view that still holds old rows during a reload gives false.
    template <class T> static bool shows(const AsyncView<T>* view) {
        return view && !view->value().isLoading() &&
               (view->value().hasValue() || view->value().hasError());
    }
    // Waits until n GETs of both lists have been answered and shown.
    bool reloadedTo(qsizetype n) {
        // Compares for equality, so reloadedTo(2) means the first load plus one reload of each
        // list, and a surplus GET already counted keeps the condition false.
        return waitUntil([&] {
            return count(get, valuesPath) == n && count(get, samplesPath) == n && settled();
        });
    }

    void TearDown() override {
        // The page was built on container(), so it is destroyed before the base class tears down.
        screen.reset();
        LabMemberFixture::TearDown();
    }

    // The body of the last request to path, as its exact JSON text.
    std::string body(const QString& method, const QString& path) {
        return count(method, path) == 0 ? std::string("<none>")
                                        : lastBody(method, path).toStdString();
    }
    template <class W = QAbstractButton> W* named(const QString& name) const {
        return screen ? findByName<W>(screen.get(), name) : nullptr;
    }
    bool shown(const QString& name) const {
        QWidget* w = named<QWidget>(name);
        // isVisibleTo() looks at what is hidden between the widget and the screen, not at the
        // state of the window. A missing widget counts as not shown.
        return w && w->isVisibleTo(screen.get());
    }
    lab::ResultsSection* results() const { return named<lab::ResultsSection>(u"resultsSection"_s); }
    QList<lab::ResultLine> lines() const {
        QList<lab::ResultLine> out;
        if (auto* section = results())
            for (int r = 0; r < section->model()->rowCount(); ++r)
                out.append(section->model()->record(r));
        return out;
    }
    // Clicks the value row in this place of the list.
    void tapRow(int row) {
        lab::ResultsSection* section = results();
        ASSERT_NE(section, nullptr);
        RecordListView* list = section->list();
        const QModelIndex index = section->model()->index(row);
        // visualRect() is in viewport coordinates, so the click goes to the viewport and the row
        // has to lie in its visible part.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    QString message() const { return screen ? shownMessage(screen.get()) : QString(); }

    // Types reason into the open reason dialog and confirms it; or goes back when reason is empty.
    // The dialog's title, or empty when none opened.
    QString answerReason(const QString& reason, QString* hint = nullptr) {
        QDialog* dialog = openDialog(screen.get());
        if (!dialog)
            return {};
        // Title and hint are copied before the click, which may close and delete the dialog.
        const QString title = dialog->windowTitle();
        auto* edit = findByName<QPlainTextEdit>(dialog, u"reason"_s);
        if (hint && edit)
            *hint = edit->placeholderText();
        if (reason.isEmpty()) {
            click(findByName<QAbstractButton>(dialog, u"backButton"_s));
        } else {
            typeText(edit, reason);
            click(findByName<QAbstractButton>(dialog, u"confirmButton"_s));
        }
        return title;
    }

    std::shared_ptr<kit::FakeUrlOpener> opener;
    // The results page is not one of these routes; it receives the router through its PageContext.
    // The blank "/" page is what lies beneath anything a test pushes.
    kit::Router router{
        [] {
            kit::RouteTable table;
            table.routes.push_back({u"/"_s, [](const kit::PageContext&) { return new QWidget; }});
            return table;
        }(),
        u"/"_s};
    // Declared after router, whose address the page was given, so it is destroyed first.
    std::unique_ptr<lab::LabResultsScreen> screen;

private:
    explicit ResultsFixture(std::shared_ptr<kit::FakeUrlOpener> urls)
        : LabMemberFixture(
              {urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(urls))}),
          opener(std::move(urls)) {
        // Applies to the whole application and is set before the page is built.
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
};

} // namespace zuvo::test
