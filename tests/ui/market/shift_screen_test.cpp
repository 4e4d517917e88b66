/*
 * Drives the cash drawer's shift screen against scripted answers: opening and closing a shift, the
 * last shifts, and what happens when input or requests fail. serve sets the answers for the
 * current shift and the last ones and must come before openScreen, which builds the page for an
 * owner or manager, or for others. fillAndConfirm then goes through the dialog of either button. A
 * change is followed by a reload, seen as a second GET of the shift path and, for owners and
 * managers, of the shifts path.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/market/shift_screen.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// The two paths differ by one letter: this one gives the current shift or null, the next one the
// list of last shifts. Both spell out kFacility as 12.
const QString shiftPath = u"/provider/12/shift"_s;
const QString shiftsPath = u"/provider/12/shifts"_s;

// One row for each form of the difference: a number, a string, and null for a shift that is still
// open.
const char* pastShifts = R"({"data":[
    {"name":"منى","closed_at":"2025-03-05 21:05","difference":0},
    {"name":"Sara","closed_at":"2025-03-04 20:00","difference":"-3"},
    {"name":"علي","closed_at":null,"difference":null}]})";

class ShiftScreenTest : public PushedPageFixture {
protected:
    // Sets standing answers; a test that wants a reload to bring something else replaces them
    // after openScreen.
    void serve(const char* shift, const char* shifts = pastShifts) {
        server().on(get, shiftPath, Answer::json(json(shift)));
        server().on(get, shiftsPath, Answer::json(json(shifts)));
    }
    void openScreen(bool ownerOrManager) {
        open([this, ownerOrManager](const kit::PageContext& page) {
            return new ShiftScreen(container(), kFacility, ownerOrManager, page);
        });
        // Waits for the current shift alone, or for its error. The last shifts load on their own,
        // so tests that need them wait again.
        ASSERT_TRUE(waitUntil([&] {
            return named(u"openShiftButton"_s) || named(u"closeShiftButton"_s) ||
                   named<QWidget>(u"errorRetry"_s);
        }));
    }
    // Waits for the dialog the button opens, fills it and confirms.
    bool fillAndConfirm(const QString& buttonName,
                        const std::vector<QPair<QString, QString>>& typed) {
        // Stops with false at the first step that fails. True means that confirm was pressed, not
        // that a request was sent or answered, so callers wait for that themselves.
        if (!click(named(buttonName)))
            return false;
        QDialog* dialog = openDialog(view.get());
        if (!dialog)
            return false;
        // Each key is the object name of a field in the dialog, paired with the text to type.
        for (const auto& [key, text] : typed)
            if (!typeText(input(dialog, key), text))
                return false;
        return click(findByName<QPushButton>(dialog, u"confirmButton"_s));
    }
    // The painted rows of the last shifts.
    QList<OfficeRow> past() {
        auto* list = named<shift_screen::PastShifts>(u"pastShifts"_s);
        // Gives an empty list while the widget is missing, so callers can poll the size without a
        // null check.
        return list ? list->rows()->records() : QList<OfficeRow>();
    }
    QStringList pastNames() {
        QStringList names;
        for (const OfficeRow& row : past())
            names.append(row.title);
        return names;
    }
    bool idle(const QString& name) {
        // Looks the button up by name at every poll; while it is missing, the screen does not
        // count as idle.
        return waitUntil([&] {
            auto* button = named<BusyButton>(name);
            return button && !button->isBusy();
        });
    }
};

TEST_F(ShiftScreenTest, WithoutAnOpenShiftOwnersSeeTheOpenButtonAndTheLastShifts) {
    serve(R"({"data":null})");
    openScreen(true);
    auto* screen = qobject_cast<ScreenPage*>(page());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), u"وردية الخزنة"_s);
    ASSERT_NE(named(u"openShiftButton"_s), nullptr);
    EXPECT_EQ(named<BusyButton>(u"openShiftButton"_s)->label(), u"افتح وردية"_s);
    EXPECT_EQ(named(u"closeShiftButton"_s), nullptr);
    EXPECT_EQ(texts(page(), u"pastShiftsTitle"_s), QStringList{u"آخر الورديات"_s});
    // The rows come from a second request, which openScreen does not wait for.
    ASSERT_TRUE(waitUntil([&] { return past().size() == 3; }));
    EXPECT_EQ(pastNames(), (QStringList{ltr(u"منى"_s), ltr(u"Sara"_s), ltr(u"علي"_s)}));
    const QList<OfficeRow> rows = past();
    // A closed shift shows its closing time as sent; one with a null closed_at shows the word for
    // open instead.
    EXPECT_EQ(rows[0].lines, QStringList{ltr(u"2025-03-05 21:05"_s)});
    EXPECT_EQ(rows[2].lines, QStringList{u"مفتوحة"_s});

    // The difference as sent, green from zero up and red below; none without one.
    EXPECT_EQ(rows[0].trailing, u"\u20660\u2069 ج"_s);
    EXPECT_EQ(rows[0].trailingColor, Colors::success);
    EXPECT_EQ(rows[1].trailing, u"\u2066-3\u2069 ج"_s);
    EXPECT_EQ(rows[1].trailingColor, Colors::error);
    EXPECT_TRUE(rows[2].trailing.isEmpty());
}

// The wide button's label is drawn by the theme, light on the fill like its icon, not in the
// dark text colour of the page.
TEST_F(ShiftScreenTest, TheOpenButtonsLabelIsLightOnItsFill) {
    // The style applies to the whole application. The destructor puts Fusion back even when an
    // ASSERT leaves the test early, so later tests do not inherit this one.
    struct AppStyle {
        AppStyle() { QApplication::setStyle(new ZuvoStyle(ZuvoTheme::light())); }
        ~AppStyle() { QApplication::setStyle(u"Fusion"_s); }
    } style;
    serve(R"({"data":null})");
    openScreen(true);
    auto* button = named<QPushButton>(u"openShiftButton"_s);
    ASSERT_NE(button, nullptr);
    // Paints the button into an image, so the check sees the colours drawn and not those the
    // palette promises.
    const QImage shot = button->grab().toImage();
    // Walks the middle row of pixels, which crosses the label, and counts those with a lightness
    // below 60 out of 255. A label in the dark text colour would leave some there.
    int dark = 0;
    for (int x = 0; x < shot.width(); ++x)
        dark += shot.pixelColor(x, shot.height() / 2).lightness() < 60 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

TEST_F(ShiftScreenTest, AnOpenShiftShowsWhatTheDrawerShouldHold) {
    // One amount is a string and the other a number; both must read as money, 200 and 350.5.
    serve(R"({"data":{"opening":"200","expected":350.5}})");
    openScreen(true);
    ASSERT_NE(named(u"closeShiftButton"_s), nullptr);
    EXPECT_EQ(named(u"openShiftButton"_s), nullptr);
    EXPECT_EQ(texts(page(), u"openShiftTitle"_s), QStringList{u"الوردية مفتوحة"_s});
    EXPECT_EQ(texts(page(), u"openShiftAmounts"_s),
              QStringList{u"بدأت بـ"_s + Fmt::money(200) + u"، والمفروض في الدرج "_s +
                          Fmt::money(350.5)});
}

// Someone who is neither owner nor manager gets no title for the last shifts, and the screen must
// not request them either.
TEST_F(ShiftScreenTest, OthersNeverAskForTheLastShifts) {
    serve(R"({"data":null})");
    openScreen(false);
    EXPECT_TRUE(texts(page(), u"pastShiftsTitle"_s).isEmpty());
    EXPECT_EQ(count(get, shiftsPath), 0);
    ASSERT_TRUE(fillAndConfirm(u"openShiftButton"_s, {{u"opening"_s, u"100"_s}}));
    // The second GET is the reload after the attempt to open. The last shifts must stay
    // unrequested through it, not just when the screen first loads.
    ASSERT_TRUE(waitUntil([&] { return count(get, shiftPath) == 2; }));
    EXPECT_EQ(count(get, shiftsPath), 0);
}

TEST_F(ShiftScreenTest, OpeningSendsTheCashOnceAndReloads) {
    serve(R"({"data":null})");
    // The delay holds the button busy long enough for the presses below to be tried.
    server().on(post, shiftPath + u"/open"_s,
                Answer::json(json(R"({"data":{"id":1}})")).after(300ms));
    openScreen(true);
    // The first load has to be counted before the press, so that the 2 at the end can only mean a
    // reload.
    ASSERT_TRUE(waitUntil([&] { return count(get, shiftsPath) == 1; }));
    // Set before the press, so that the reload after the opening finds an open shift and the
    // screen changes over to the close button.
    server().on(get, shiftPath, Answer::json(json(R"({"data":{"opening":150,"expected":150}})")));
    ASSERT_TRUE(fillAndConfirm(u"openShiftButton"_s, {{u"opening"_s, u"١٥٠"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, shiftPath + u"/open"_s) == 1; }));
    // Busy while the request runs: presses start nothing more.
    auto* button = named<BusyButton>(u"openShiftButton"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isBusy());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    // 100ms is less than the 300ms answer, so the button is busy for the whole wait.
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);

    // The close button shows that the reloaded shift has arrived.
    ASSERT_TRUE(waitUntil([&] { return named(u"closeShiftButton"_s) != nullptr; }));
    EXPECT_EQ(count(post, shiftPath + u"/open"_s), 1);
    // The Arabic digits ١٥٠ go out as the number 150.0.
    EXPECT_EQ(server().requestsTo(post, shiftPath + u"/open"_s).front().body,
              QByteArray(R"({"opening":150.0})"));
    EXPECT_EQ(count(get, shiftPath), 2);
    ASSERT_TRUE(waitUntil([&] { return count(get, shiftsPath) == 2; }));
}

// An opening left empty means an empty drawer and is sent as 0.0. The counted cash at closing
// differs: left blank, it sends nothing.
TEST_F(ShiftScreenTest, AnEmptyOpeningGoesAsZero) {
    serve(R"({"data":null})");
    server().on(post, shiftPath + u"/open"_s, Answer::json(json("{}")));
    openScreen(false);
    ASSERT_TRUE(fillAndConfirm(u"openShiftButton"_s, {{u"opening"_s, u""_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(post, shiftPath + u"/open"_s) == 1; }));
    EXPECT_EQ(server().requestsTo(post, shiftPath + u"/open"_s).front().body,
              QByteArray(R"({"opening":0.0})"));
    // The shift is still served as null, so the same open button comes back.
    ASSERT_TRUE(idle(u"openShiftButton"_s));
}

// A count that does not read would open the drawer at 0 or close it with the whole amount short.
TEST_F(ShiftScreenTest, CashThatDoesNotReadIsRefusedAndNothingIsSent) {
    struct Case {
        const char* shift;
        QString button;
        QString key;
        const char* typed;
        QString path;
    };
    // Refused are a word, a comma between thousands, a currency after the number and the Arabic
    // decimal separator. Plain Arabic digits are fine elsewhere, so in "١٥٠٠ ج" it is the trailing
    // letter that spoils the number.
    const std::vector<Case> cases = {
        {R"({"data":null})", u"openShiftButton"_s, u"opening"_s, "مية", shiftPath + u"/open"_s},
        {R"({"data":null})", u"openShiftButton"_s, u"opening"_s, "1,500", shiftPath + u"/open"_s},
        {R"({"data":{"opening":0,"expected":1500}})", u"closeShiftButton"_s, u"counted"_s, "1,500",
         shiftPath + u"/close"_s},
        {R"({"data":{"opening":0,"expected":1500}})", u"closeShiftButton"_s, u"counted"_s, "١٥٠٠ ج",
         shiftPath + u"/close"_s},
        {R"({"data":{"opening":0,"expected":1500}})", u"closeShiftButton"_s, u"counted"_s, "١٫٥",
         shiftPath + u"/close"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        serve(c.shift);
        // An answer is ready although no request is expected, so the zero count below does not
        // depend on the server refusing.
        server().on(post, c.path, Answer::json(json(R"({"data":{"difference":0}})")));
        openScreen(true);
        ASSERT_TRUE(fillAndConfirm(c.button, {{c.key, QString::fromUtf8(c.typed)}}));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), u"اكتب المبلغ بالأرقام."_s);
        // The button must be free again after the refusal, so the cash can be typed anew.
        ASSERT_TRUE(idle(c.button));
        EXPECT_EQ(count(post, c.path), 0);
        EXPECT_EQ(count(get, shiftPath), 1) << "nothing changed, nothing reloads";
        // A new application for each case, since the counts of 0 and 1 above hold for a single
        // round.
        TearDown();
        app.emplace();
    }
}

TEST_F(ShiftScreenTest, ClosingShowsTheShortageOrSurplus) {
    struct Case {
        const char* counted;
        const char* note;
        // Raw JSON pasted into the answer: the third case carries its own quotes and so arrives as
        // a string.
        const char* difference;
        QByteArray body;
        QString shown;
    };
    // With 350 expected, 350 counted is exact, 370 is a surplus of 20 and 337.5 a shortage of
    // 12.5. The word tells the direction, so the amount is shown without its minus. The message
    // follows the difference in the server's answer. An empty note is left out of the body, and a
    // filled one is trimmed.
    const std::vector<Case> cases = {
        {"350", "", "0", R"({"counted":350.0})", u"مظبوط."_s},
        {"٣٧٠", "  زيادة من الفكة ", "20", R"({"counted":370.0,"note":"زيادة من الفكة"})",
         u"زيادة "_s + Fmt::money(20)},
        {"337.5", "", "\"-12.5\"", R"({"counted":337.5})", u"عجز "_s + Fmt::money(12.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        serve(R"({"data":{"opening":200,"expected":350}})");
        server().on(post, shiftPath + u"/close"_s,
                    Answer::json(json(
                        (std::string(R"({"data":{"difference":)") + c.difference + "}}").c_str())));
        openScreen(true);
        ASSERT_TRUE(
            fillAndConfirm(u"closeShiftButton"_s, {{u"counted"_s, QString::fromUtf8(c.counted)},
                                                   {u"note"_s, QString::fromUtf8(c.note)}}));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), c.shown);
        const auto closes = server().requestsTo(post, shiftPath + u"/close"_s);
        // An ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(closes.size(), 1);
        EXPECT_EQ(closes.front().body, c.body);
        // Closing changes both the current shift and the last ones, so both are loaded again.
        ASSERT_TRUE(
            waitUntil([&] { return count(get, shiftPath) == 2 && count(get, shiftsPath) == 2; }));
        TearDown();
        app.emplace();
    }
}

// Spaces alone count as nothing counted, and a filled note does not change that. Sending 0 here
// would record the whole 350 as missing.
TEST_F(ShiftScreenTest, ClosingWithNothingCountedSendsNothing) {
    serve(R"({"data":{"opening":200,"expected":350}})");
    openScreen(true);
    ASSERT_TRUE(
        fillAndConfirm(u"closeShiftButton"_s, {{u"counted"_s, u"   "_s}, {u"note"_s, u"x"_s}}));
    ASSERT_TRUE(idle(u"closeShiftButton"_s));
    // Going back sends nothing either.
    ASSERT_TRUE(click(named(u"closeShiftButton"_s)));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
    ASSERT_TRUE(idle(u"closeShiftButton"_s));
    EXPECT_EQ(count(post, shiftPath + u"/close"_s), 0);
    EXPECT_EQ(count(get, shiftPath), 1);
    // Stays silent, whereas text that does not read as a number gets a message.
    EXPECT_TRUE(message().isEmpty());
}

// Even a failed change reloads both lists, as the screen may be behind the server: in the first
// case a shift is already open there.
TEST_F(ShiftScreenTest, FailedChangesAreShownAndStillReload) {
    struct Case {
        const char* name;
        const char* shift;
        QString button;
        QString key;
        QString path;
        Answer answer;
        QString shown;
    };
    // The refusal brings its own text, which is shown as it is. The second answer succeeds but has
    // no data to take a difference from, so the general error is shown and its "ok" is not.
    const std::vector<Case> cases = {
        {"refused opening", R"({"data":null})", u"openShiftButton"_s, u"opening"_s,
         shiftPath + u"/open"_s,
         Answer::json(json(R"({"message":"فيه وردية مفتوحة بالفعل"})"), 422),
         u"فيه وردية مفتوحة بالفعل"_s},
        {"closing without data", R"({"data":{"opening":1,"expected":1}})", u"closeShiftButton"_s,
         u"counted"_s, shiftPath + u"/close"_s, Answer::json(json(R"({"message":"ok"})")),
         u"حدثت مشكلة. حاول مرة أخرى."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.shift);
        server().on(post, c.path, c.answer);
        openScreen(true);
        // Counts the first load of the last shifts before the change, so that the 2 awaited below
        // includes a reload.
        ASSERT_TRUE(waitUntil([&] { return count(get, shiftsPath) == 1; }));
        ASSERT_TRUE(fillAndConfirm(c.button, {{c.key, u"10"_s}}));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), c.shown);
        ASSERT_TRUE(
            waitUntil([&] { return count(get, shiftPath) == 2 && count(get, shiftsPath) == 2; }));
        TearDown();
        app.emplace();
    }
}

TEST_F(ShiftScreenTest, AFailedLoadOffersARetryAndTheLastShiftsKeepTheirRows) {
    // A queued answer serves one request, ahead of the standing one set by serve. The first load
    // fails with 503 and the retry gets the null shift.
    server().queue(get, shiftPath, Answer::json(json(R"({"message":"السيرفر مشغول"})"), 503));
    serve(R"({"data":null})");
    // The wait inside ends on the error view here, not on a button.
    openScreen(true);
    ASSERT_NE(named<QWidget>(u"errorRetry"_s), nullptr);
    EXPECT_TRUE(findByText(page(), u"السيرفر مشغول"_s) != nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(page(), u"حاول مجددًا"_s)));
    ASSERT_TRUE(waitUntil([&] { return named(u"openShiftButton"_s) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return past().size() == 3; }));

    // A failed reload of the last shifts keeps the rows on screen.
    server().on(get, shiftsPath, Answer::json(json(R"({"message":"x"})"), 500));
    server().on(post, shiftPath + u"/open"_s, Answer::json(json("{}")));
    ASSERT_TRUE(fillAndConfirm(u"openShiftButton"_s, {{u"opening"_s, u"5"_s}}));
    ASSERT_TRUE(waitUntil([&] { return count(get, shiftsPath) == 2; }));
    // The shift is still served as null, so the open button stays. Waiting for it to be idle lets
    // the change finish before the rows are counted.
    ASSERT_TRUE(idle(u"openShiftButton"_s));
    EXPECT_EQ(past().size(), 3);
}

} // namespace
} // namespace zuvo::test
