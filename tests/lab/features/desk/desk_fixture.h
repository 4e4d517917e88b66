/*
 * Opens the lab desk page in a small router with fake timers, clock and link opener, and gives
 * tests short ways to reach its widgets. openDesk() prepares the catalogue answer, signs in,
 * builds the routes and starts the page, in that order. After that, tests find fields and labels
 * by object name and tick catalogue rows with real mouse clicks. TearDown() lets a running save
 * settle before the base class closes things.
 */
#pragma once

#include "core/src/platform_providers.h"
#include "kit/platform/clock.h"
#include "kit/platform/debounce_timer.h"
#include "kit/platform/url_opener.h"
#include "lab/features/desk/desk_catalog_list.h"
#include "lab/features/desk/desk_screen.h"
#include "lab/router/pages/placeholder_page.h"
#include "tests/lab/features/lab_member_fixture.h"
#include "ui/src/common/busy_button.h"

#include <QtCore/QPointer>

#include <memory>

namespace zuvo::test {

// Holds the awkward shapes as well: a price given as a string, a test with no price, a test with
// an alias, and a company whose grade A covers 90 percent where the company itself covers 80.
// Tests name these rows and ids, so changing one can break them.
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
class DeskFixture : public LabMemberPageFixture {
protected:
    static inline const QString catalogPath = u"/provider/12/lab-desk/catalog"_s;
    static inline const QString patientsPath = u"/provider/12/lab-desk/patients"_s;
    static inline const QString ordersPath = u"/provider/12/lab-desk/orders"_s;

    // Makes the fakes before the base class is built, because the base needs them as overrides and
    // the members that keep them don't exist yet at that point.
    DeskFixture()
        : DeskFixture(
              std::make_shared<kit::FakeDebounceTimers>(),
              std::make_shared<kit::FakeClock>(QDateTime(QDate(2026, 1, 1), QTime(8, 0)), 0),
              std::make_shared<kit::FakeUrlOpener>()) {}

    // catalog: the catalogue's answer; nullptr leaves it to the test and waits for nothing.
    void openDesk(const char* role = "receptionist", const char* catalog = kCatalog) {
        // Registered before the page starts, so that its first request already finds this answer.
        if (catalog)
            server().on(u"GET"_s, catalogPath, Answer::json(json(catalog)));
        signIn(role);
        kit::RouteTable table;
        // The title is captured by value because the router calls the builder after this lambda's
        // own call has ended.
        const auto titled = [](QString title) {
            return [title](const kit::PageContext& page) -> QWidget* {
                return new lab::PlaceholderPage(title, page, lab::PlaceholderPage::Leading::Back);
            };
        };
        // Captured as a pointer copy, since the route builder outlives this function's locals.
        kit::ProviderContainer* c = &container();
        table.routes = {
            {u"/"_s, [c](const kit::PageContext& page) { return lab::deskPage(*c, page); }},
            {u"/orders/:id"_s, titled(u"order"_s)},
            {u"/lab-results/:id"_s, titled(u"results"_s)},
            {u"/lab-tests"_s, titled(u"كتالوج التحاليل"_s)},
            {u"/lab-qc"_s, titled(u"ضبط الجودة"_s)},
        };
        start(std::move(table), QSize(900, 1000));
        // A role without desk access gets no list, so waiting for one would only time out. A
        // failed ASSERT here leaves openDesk() but not the calling test, which carries on.
        if (catalog && access::deskRole(StaffRole::parse(QString::fromLatin1(role)))) {
            ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"catalogList"_s) != nullptr; }));
        }
    }

    void TearDown() override {
        // A save whose answer is still on its way would leave its coroutine waiting on a reply
        // that the closing client never finishes: let it reach its saved dialog first.
        if (QPointer<BusyButton> save = desk() ? named<BusyButton>(u"saveButton"_s) : nullptr)
            waitUntil([&] {
                // The wait ends when the button is gone, is no longer busy, or the saved dialog is
                // open. The QPointer turns null if the page deletes the button meanwhile. The
                // result isn't checked, so a timeout doesn't fail the test here.
                return !save || !save->isBusy() ||
                       desk()->findChild<QDialog*>(u"savedDialog"_s) != nullptr;
            });
        LabMemberPageFixture::TearDown();
    }

    // Null when the page on show isn't the desk, for example after it has opened another route.
    lab::DeskScreen* desk() const { return qobject_cast<lab::DeskScreen*>(page()); }
    QLineEdit* input(const QString& key) const {
        auto* field = named<FormField>(key);
        return field ? field->input() : nullptr;
    }
    // A missing label and an empty one both give an empty string, so this can't prove that a label
    // exists.
    QString label(const QString& name) const {
        auto* shown = named<QLabel>(name);
        return shown ? shown->text() : QString();
    }
    // Ticks the catalogue row with this name.
    bool tick(const QString& name);

    std::shared_ptr<kit::FakeDebounceTimers> timers;
    std::shared_ptr<kit::FakeClock> clock;
    std::shared_ptr<kit::FakeUrlOpener> opener;

private:
    // The base is initialised first and receives copies of the pointers; the moves into the
    // members come after that. Test and page therefore share the same fakes.
    DeskFixture(std::shared_ptr<kit::FakeDebounceTimers> t, std::shared_ptr<kit::FakeClock> c,
                std::shared_ptr<kit::FakeUrlOpener> o)
        : LabMemberPageFixture(std::vector<kit::Override>{
              debounceTimersProvider.overrideWithValue(std::shared_ptr<kit::DebounceTimers>(t)),
              clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(c)),
              urlOpenerProvider.overrideWithValue(std::shared_ptr<kit::UrlOpener>(o))}),
          timers(std::move(t)), clock(std::move(c)), opener(std::move(o)) {}
};

// Compares the whole name and takes the first match. False means there is no list or no such row;
// true means that the click was sent, not that the row ended up ticked, and a second call clicks
// again.
inline bool DeskFixture::tick(const QString& name) {
    auto* list = named<lab::CatalogList>(u"catalogList"_s);
    if (!list)
        return false;
    for (int r = 0; r < list->rows()->rowCount(); ++r) {
        if (list->rows()->record(r).name != name)
            continue;
        const QModelIndex index = list->rows()->index(r);
        // The row must be inside the viewport first, or the centre of its rectangle could lie
        // where a click hits nothing.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return true;
    }
    return false;
}

} // namespace zuvo::test
