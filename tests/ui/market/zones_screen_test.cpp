/*
 * Drives the zones screen, its add form and its edit dialog against a scripted server, checking
 * what is shown and the exact requests sent. Tests follow one path: set the server's answers, open
 * the screen, act as a user does, wait until a request is counted, then compare its body byte for
 * byte. Answers to a write have to be in place before the click that sends it. The list is loaded
 * once on opening, so a second count of its request is the sign that a change led to a reload.
 * Because work runs through the event loop, results are waited for rather than read at once.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/locations/egypt_locations.h"
#include "core/src/providers_screens.h"
#include "tests/support/widgets/row_clicks.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/market/zones_screen.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// The list is read and a new zone is posted here, while one zone is changed or deleted at this
// path plus its id, such as /provider/12/zones/5. The 12 has to agree with kFacility, or the
// screen's requests would not be counted under this path.
const QString zonesPath = u"/provider/12/zones"_s;

// Zone 5 is row 0 and zone 6 is row 1, and tests that click by row number depend on that order.
// The records mix a null and a named area, numbers sent as numbers and as strings, minutes left
// out or written "30.0", and an active and an inactive zone, so changing a value here changes
// expected texts and bodies below.
const char* twoZones = R"({"data":[
    {"id":5,"city":"الجيزة","area":null,"fee":"25","min_order":0,"is_active":true},
    {"id":6,"city":"القاهرة","area":"مصر الجديدة","fee":30.0,"min_order":"150","minutes":"30.0",
     "is_active":false}]})";

// Chooses the entry as a user does: the list opens and Return takes the entry, the one already
// shown too.
bool choose(QComboBox* box, int index) {
    // Setting the box's index in code would not emit the activated signal, and for the entry
    // already shown it would change nothing. Going through the popup takes the same path as a
    // user's choice.
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!waitUntil([&] { return list->isVisible(); }))
        return false;
    // The entry is only highlighted here; the Return key below is what takes it.
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The popup closing is the sign that Return was accepted, so a false result means the choice
    // did not go through.
    return waitUntil([&] { return !list->isVisible(); });
}

// The helpers look widgets up anew on each call, so they still hold after a reload or a change of
// page. While no list is shown, list() is null and rows() and switches() are empty, which lets
// them be polled inside waitUntil.
class ZonesScreenTest : public PushedPageFixture {
protected:
    // The answer is set before the screen opens, since opening starts the first load. The wait
    // accepts either a row or the empty text, so an empty answer does not run into the timeout. An
    // ASSERT_ here leaves only this helper, so the caller goes on after a failure.
    void openScreen(bool canEdit, const char* zones = twoZones) {
        server().on(get, zonesPath, Answer::json(json(zones)));
        open([this, canEdit](const kit::PageContext& page) {
            return new ZonesScreen(container(), kFacility, canEdit, page);
        });
        ASSERT_TRUE(
            waitUntil([&] { return !rows().isEmpty() || !texts(u"zonesEmpty"_s).isEmpty(); }));
    }
    OfficeRowList* list() const { return named<OfficeRowList>(u"zonesList"_s); }
    // Returned by value: a list taken before a reload keeps the old records, so call this again to
    // see the new ones.
    QList<OfficeRow> rows() const {
        return list() ? list()->rows()->records() : QList<OfficeRow>();
    }
    // The painted switches, in the rows' order.
    QList<RowButton> switches() const {
        // A position in the result matches a row number only while each row carries exactly one
        // zoneSwitch; tests that index the result by row depend on it.
        QList<RowButton> found;
        for (const OfficeRow& row : rows())
            for (const RowButton& button : row.buttons)
                if (button.id == u"zoneSwitch"_s)
                    found.append(button);
        return found;
    }
    // Clicks a row's painted button as the mouse does.
    bool pressButton(int row, const QString& id) {
        // True says only that the click was delivered, not that it had an effect: the busy test
        // clicks a switch this way and expects no request from it.
        const QList<OfficeRow> shown = rows();
        if (row >= shown.size())
            return false;
        // A list still laid out in batches paints a row before it finds the row under a click:
        // the click waits until the view maps the button's place to its row.
        const QModelIndex index = list()->model()->index(row, 0);
        // Measured again on each poll, because layout may still move the row; the click uses the
        // last place found.
        QRect at;
        const bool placed = waitUntil([&] {
            at = list()->buttonRect(shown[row].key, id);
            return !at.isEmpty() && list()->indexAt(at.center()) == index;
        });
        if (!placed)
            return false;
        // The click goes to the viewport, since indexAt and the rectangle checked with it use the
        // viewport's coordinates, not those of the list's outer frame.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at.center());
        return true;
    }
    // Opens the zone form from the floating button.
    zones_screen::ZoneForm* openForm() {
        if (!click(named(u"addZoneButton"_s)))
            return nullptr;
        // The result of the wait is dropped because the cast below asks the same question again
        // and gives null if no form came up.
        waitUntil([&] { return qobject_cast<zones_screen::ZoneForm*>(page()) != nullptr; });
        return qobject_cast<zones_screen::ZoneForm*>(page());
    }
    QPushButton* cityChip(const QString& city) {
        // The chips share one object name, so only the text tells them apart. They belong to the
        // governorate now chosen, so a chip of another one gives null.
        for (QPushButton* chip : page()->findChildren<QPushButton*>(u"cityChip"_s))
            if (chip->text() == city)
                return chip;
        return nullptr;
    }
};

TEST_F(ZonesScreenTest, CardsShowTheServersZones) {
    openScreen(true);
    QStringList titles, details;
    for (const OfficeRow& row : rows()) {
        titles.append(row.title);
        details.append(row.lines.value(0));
    }
    // Zone 5 has no area, so its title speaks of the whole city. Zone 6 is titled by its area, and
    // its city moves into the detail line.
    EXPECT_EQ(titles, (QStringList{u"كل الجيزة"_s, u"مصر الجديدة"_s}));
    // Parts without a value are left out: zone 5 has a minimum of 0 and no minutes, so the fee
    // stands alone. Zone 6's minimum arrives as the string "150" and is still shown as money,
    // while its minutes keep the text "30.0" as sent.
    EXPECT_EQ(details, (QStringList{u"رسوم "_s + Fmt::money(25),
                                    u"القاهرة · رسوم "_s + Fmt::money(30) + u" · حد أدنى "_s +
                                        Fmt::money(150) + u" · 30.0 دقيقة"_s}));
    const QList<RowButton> shown = switches();
    ASSERT_EQ(shown.size(), 2);
    // The fallback is the opposite of the expected state, so a button that carries no switch state
    // at all fails the check too.
    EXPECT_TRUE(shown[0].switchedOn.value_or(false));
    EXPECT_FALSE(shown[1].switchedOn.value_or(true));
}

TEST_F(ZonesScreenTest, WithoutTheEditRightTheListOnlyShows) {
    openScreen(false);
    for (const OfficeRow& row : rows()) {
        // A place on screen together with "not pressable" is what tells a locked switch from an
        // absent one: the zone's state stays readable, while the delete button gets no place at
        // all.
        EXPECT_FALSE(list()->isPressable(row.key, u"zoneSwitch"_s));
        EXPECT_FALSE(list()->buttonRect(row.key, u"zoneSwitch"_s).isEmpty());
        EXPECT_TRUE(list()->buttonRect(row.key, u"deleteZoneButton"_s).isEmpty());
    }
    EXPECT_EQ(named(u"addZoneButton"_s), nullptr);
    ASSERT_TRUE(clickRow(list(), 0));
    // Nothing is expected to open, and that can't be waited for directly. Events settle first and
    // a dialog then gets 200 ms to appear; looking at once could pass before it had the chance.
    ASSERT_TRUE(settled());
    EXPECT_EQ(openDialog(view.get(), std::chrono::milliseconds(200)), nullptr);
}

TEST_F(ZonesScreenTest, AnEmptyListTellsTheServersRule) {
    // With no row to wait for, openScreen returns through its second condition, the empty text.
    // That text tells the provider that the general delivery fee applies until a first zone is
    // added, and that customers outside the zones can't order delivery from then on.
    openScreen(true, R"({"data":[]})");
    EXPECT_EQ(
        texts(u"zonesEmpty"_s),
        QStringList{
            u"لم تحدد مناطق بعد، فالطلبات تأتي برسوم التوصيل العامة. بمجرد إضافة منطقة، لن يتمكن من هو خارج مناطقك من طلب التوصيل."_s});
}

TEST_F(ZonesScreenTest, TheFormSendsTheNewZone) {
    // The expected body is a head with the city, plus areas if chosen, followed by the tail. The
    // comparison is on bytes, so the order of the keys and the form of the numbers (25.0, but 13)
    // count as well.
    struct Case {
        const char* name;
        // When false the form keeps its first governorate, and the body has no areas key rather
        // than an empty list.
        bool chooseCities;
        QString fee;
        // An empty string leaves the field untouched, while a string of spaces is really typed;
        // both have to be sent as no minimum. The minutes work the same way.
        QString minOrder;
        QString minutes;
        std::string tail; // the body after city (and areas)
    };
    // In the second case ٢٥ and ١٥٠٠ are 25 and 1500, and 12.5 minutes go out as 13, since minutes
    // are sent whole. Fee and minimum keep a decimal part, and a blank minimum becomes 0.0 while
    // blank minutes become null.
    const std::vector<Case> cases = {
        {"fee 0 and nothing else",
         false,
         u"0"_s,
         {},
         {},
         R"("fee":0.0,"min_order":0.0,"minutes":null})"},
        {"cities, Arabic-Indic numbers, half minutes", true, u"٢٥"_s, u"١٥٠٠"_s, u"12.5"_s,
         R"("fee":25.0,"min_order":1500.0,"minutes":13})"},
        {"blank minimum and minutes", false, u"5"_s, u"  "_s, u" "_s,
         R"("fee":5.0,"min_order":0.0,"minutes":null})"},
    };
    // Index 1 is used because the form starts on index 0, so choosing this one is a real change
    // that has to drop the city picked before it.
    const QString governorate = EgyptLocations::governorates().value(1);
    const QStringList cities = EgyptLocations::cities(governorate);
    ASSERT_GE(cities.size(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().on(post, zonesPath, Answer::json(json("{}")));
        openScreen(true);
        zones_screen::ZoneForm* form = openForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->governorate(), EgyptLocations::governorates().value(0));
        // The body's city key carries the governorate; the cities chosen inside it go under areas.
        std::string head = R"({"city":")" + form->governorate().toStdString() + "\",";
        if (c.chooseCities) {
            // Cities of another governorate go when the governorate changes.
            ASSERT_TRUE(click(page()->findChildren<QPushButton*>(u"cityChip"_s).value(0)));
            EXPECT_EQ(texts(u"chosenCities"_s), QStringList{u"المدن المختارة (1)"_s});
            ASSERT_TRUE(choose(named<QComboBox>(u"governorate"_s), 1));
            EXPECT_TRUE(form->chosen().isEmpty());
            EXPECT_EQ(texts(u"chosenCities"_s), QStringList{u"كل المحافظة، أو اختر مدنًا معينة:"_s});
            // Clicked in reverse: the body below lists cities[1] before cities[0], so the order of
            // choosing is kept, not the order of the chips.
            ASSERT_TRUE(click(cityChip(cities[1])));
            ASSERT_TRUE(click(cityChip(cities[0])));
            head = R"({"city":")" + governorate.toStdString() + R"(","areas":[")" +
                   cities[1].toStdString() + R"(",")" + cities[0].toStdString() + "\"],";
        }
        ASSERT_TRUE(typeText(input(page(), u"fee"_s), c.fee));
        if (!c.minOrder.isEmpty()) {
            ASSERT_TRUE(typeText(input(page(), u"min_order"_s), c.minOrder));
        }
        if (!c.minutes.isEmpty()) {
            ASSERT_TRUE(typeText(input(page(), u"minutes"_s), c.minutes));
        }
        ASSERT_TRUE(click(named(u"saveZoneButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return count(post, zonesPath) == 1; }));
        EXPECT_EQ(lastBody(post, zonesPath), QByteArray::fromStdString(head + c.tail));
        // The first load was the screen opening; the second shows that saving the form made the
        // list load again.
        ASSERT_TRUE(waitUntil([&] { return count(get, zonesPath) == 2; }));
        // Each case expects exactly one post and two loads, so it needs counts that start from
        // zero. The app is built again right after, both for the next case and because gtest calls
        // TearDown once more when the test ends.
        TearDown();
        app.emplace();
    }
}

TEST_F(ZonesScreenTest, TheFormRefusesAFeeThatDoesNotRead) {
    openScreen(true);
    zones_screen::ZoneForm* form = openForm();
    ASSERT_NE(form, nullptr);
    // A blank, the Arabic word for "free" and a comma as decimal sign: a free zone has to be
    // entered as 0, and 1,5 is not taken as one and a half.
    for (const QString& fee : {u""_s, u"مجاني"_s, u"1,5"_s}) {
        ASSERT_TRUE(typeText(input(page(), u"fee"_s), fee.isEmpty() ? u" "_s : fee));
        ASSERT_TRUE(click(named(u"saveZoneButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), u"اكتب الرسوم (0 لو مجاني)."_s);
        // Compares the page itself and not just its type, so a new form opened in place of the old
        // one would fail.
        EXPECT_EQ(page(), form) << "the form stays";
    }
    EXPECT_EQ(count(post, zonesPath), 0);
}

// A minimum order or minutes that do not read are refused in the form and in the edit alike;
// only a blank one means none.
TEST_F(ZonesScreenTest, AMistypedMinimumOrMinutesAreRefused) {
    const QString minOrderRefusal = u"اكتب الحد الأدنى للطلب رقمًا."_s;
    const QString minutesRefusal = u"اكتب الدقائق رقمًا."_s;
    struct Case {
        QString field;
        QString text;
        QString refusal;
    };
    // 1,500 has a grouping comma and ١٫٥ the Arabic decimal separator. Both are refused although
    // plain Arabic-Indic digits such as ١٥٠٠ are read, so a mark is not silently dropped or
    // guessed at.
    const std::vector<Case> cases = {
        {u"min_order"_s, u"1,500"_s, minOrderRefusal}, {u"min_order"_s, u"١٫٥"_s, minOrderRefusal},
        {u"min_order"_s, u"abc"_s, minOrderRefusal},   {u"minutes"_s, u"1,500"_s, minutesRefusal},
        {u"minutes"_s, u"١٫٥"_s, minutesRefusal},      {u"minutes"_s, u"abc"_s, minutesRefusal},
    };
    server().on(patch, zonesPath + u"/6"_s, Answer::json(json("{}")));
    openScreen(true);
    zones_screen::ZoneForm* form = openForm();
    ASSERT_NE(form, nullptr);
    // A good fee leaves the field under test as the only reason to refuse.
    ASSERT_TRUE(typeText(input(page(), u"fee"_s), u"10"_s));
    for (const Case& c : cases) {
        SCOPED_TRACE((u"form "_s + c.field + u" "_s + c.text).toStdString());
        // Both fields are put back to good values before one is spoiled. Without this, "abc" left
        // in the minimum would still be there when the minutes cases start, and the wrong refusal
        // would show.
        ASSERT_TRUE(typeText(input(page(), u"min_order"_s), u"0"_s));
        ASSERT_TRUE(typeText(input(page(), u"minutes"_s), u""_s));
        ASSERT_TRUE(typeText(input(page(), c.field), c.text));
        ASSERT_TRUE(click(named(u"saveZoneButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return message() == c.refusal; }));
        EXPECT_EQ(page(), form) << "the form stays";
        // Three cases in a row expect the same text. Taking the message down makes the next case
        // raise its own instead of finding this one.
        MessageBar::of(view.get())->dismiss();
    }
    EXPECT_EQ(count(post, zonesPath), 0);
    ASSERT_TRUE(click(named(u"appBarBack"_s)));
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));

    // Row 1 is zone 6, whose stored fee of 30.0 is good, so the dialog needs no fee typed before
    // its other fields are tried.
    ASSERT_TRUE(clickRow(list(), 1));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE((u"edit "_s + c.field + u" "_s + c.text).toStdString());
        ASSERT_TRUE(typeText(input(dialog, u"min_order"_s), u"0"_s));
        ASSERT_TRUE(typeText(input(dialog, u"minutes"_s), u""_s));
        ASSERT_TRUE(typeText(input(dialog, c.field), c.text));
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
        // The dialog reports a refusal in a label of its own, not in the page's message bar. The
        // label is looked up on each poll and has to be visible, since its text alone would not
        // prove that the user sees it.
        ASSERT_TRUE(waitUntil([&] {
            auto* line = findByName<QLabel>(dialog, u"message"_s);
            return line && line->isVisible() && line->text() == c.refusal;
        }));
    }
    EXPECT_EQ(count(patch, zonesPath + u"/6"_s), 0);
    ASSERT_TRUE(typeText(input(dialog, u"min_order"_s), u" "_s));
    ASSERT_TRUE(typeText(input(dialog, u"minutes"_s), u""_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(patch, zonesPath + u"/6"_s) == 1; }));
    // The blank minimum goes as 0.0 and the empty minutes as null, while the untouched fee is sent
    // along as stored.
    EXPECT_EQ(lastBody(patch, zonesPath + u"/6"_s),
              QByteArray(R"({"fee":30.0,"min_order":0.0,"minutes":null})"));
}

TEST_F(ZonesScreenTest, EveryGovernorateChoiceEmptiesTheCities) {
    openScreen(true);
    zones_screen::ZoneForm* form = openForm();
    ASSERT_NE(form, nullptr);
    auto* box = named<QComboBox>(u"governorate"_s);
    // 0 is the governorate already shown, the first 1 is a change and the second 1 picks the shown
    // one again; all three have to clear the cities.
    for (const int index : {0, 1, 1}) {
        SCOPED_TRACE(index);
        // One city is chosen first, so that there is something to empty in each pass.
        ASSERT_TRUE(click(page()->findChildren<QPushButton*>(u"cityChip"_s).value(0)));
        ASSERT_EQ(form->chosen().size(), 1);
        ASSERT_TRUE(choose(box, index));
        EXPECT_EQ(form->governorate(), EgyptLocations::governorates().value(index));
        EXPECT_TRUE(form->chosen().isEmpty());
        EXPECT_EQ(texts(u"chosenCities"_s), QStringList{u"كل المحافظة، أو اختر مدنًا معينة:"_s});
        // The chips have to agree with the form's own state: one left checked would show a city
        // that is not going to be sent.
        for (QPushButton* chip : page()->findChildren<QPushButton*>(u"cityChip"_s))
            EXPECT_FALSE(chip->isChecked());
    }
}

// The edit refuses what the form refuses, and reads the "30.0" the server sent back.
TEST_F(ZonesScreenTest, TheEditRefusesAMistypedFeeAndReadsWholeMinutes) {
    server().on(patch, zonesPath + u"/6"_s, Answer::json(json("{}")));
    openScreen(true);
    ASSERT_TRUE(clickRow(list(), 1));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // The title is the zone's area, which proves that the click on row 1 opened zone 6.
    EXPECT_EQ(dialogTitle(dialog), u"مصر الجديدة"_s);
    EXPECT_EQ(input(dialog, u"minutes"_s)->text(), u"30.0"_s);
    for (const QString& fee : {u" "_s, u"ثلاثين"_s}) {
        ASSERT_TRUE(typeText(input(dialog, u"fee"_s), fee));
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
        ASSERT_TRUE(waitUntil([&] {
            auto* line = findByName<QLabel>(dialog, u"message"_s);
            return line && line->isVisible();
        }));
        EXPECT_EQ(findByName<QLabel>(dialog, u"message"_s)->text(), u"اكتب الرسوم (0 لو مجاني)."_s);
    }
    EXPECT_EQ(count(patch, zonesPath + u"/6"_s), 0);
    // ٣٥ is 35. Only the fee is typed, so the minimum and the minutes in the body come from the
    // stored "150" and "30.0", sent as 150.0 and the whole number 30. The city and area are not
    // part of an edit's body.
    ASSERT_TRUE(typeText(input(dialog, u"fee"_s), u"٣٥"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(patch, zonesPath + u"/6"_s) == 1; }));
    EXPECT_EQ(lastBody(patch, zonesPath + u"/6"_s),
              QByteArray(R"({"fee":35.0,"min_order":150.0,"minutes":30})"));
    ASSERT_TRUE(waitUntil([&] { return count(get, zonesPath) == 2; }));
}

TEST_F(ZonesScreenTest, AReloadDuringTheEditKeepsItsZone) {
    server().on(patch, zonesPath + u"/6"_s, Answer::json(json("{}")));
    openScreen(true);
    ASSERT_TRUE(clickRow(list(), 1));
    QDialog* dialog = openDialog(view.get());
    ASSERT_NE(dialog, nullptr);
    // The reload puts zone 6 first with other values: the cards are built anew.
    server().on(get, zonesPath, Answer::json(json(R"({"data":[
        {"id":6,"city":"القاهرة","area":"مصر الجديدة","fee":45,"min_order":0,"is_active":true},
        {"id":5,"city":"الجيزة","area":null,"fee":"25","min_order":0,"is_active":true}]})")));
    // Makes the screen load the list again while the dialog is open, without a save having caused
    // it.
    container().invalidate(getProvider(zonesPath));
    // Key 6 in row 0 shows that the new order has arrived; checking the dialog earlier would test
    // it against the old list.
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && rows()[0].key == 6; }));
    EXPECT_EQ(rows()[0].lines.value(0), u"القاهرة · رسوم "_s + Fmt::money(45));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(typeText(input(dialog, u"fee"_s), u"35"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(patch, zonesPath + u"/6"_s) == 1; }));
    EXPECT_EQ(lastBody(patch, zonesPath + u"/6"_s),
              QByteArray(R"({"fee":35.0,"min_order":150.0,"minutes":30})"))
        << "what the dialog held when it opened, with the fee typed";
    // Zone 5 now sits in row 1, where the dialog was opened. An edit that remembered the row
    // instead of the zone's id would be sent to it.
    EXPECT_EQ(count(patch, zonesPath + u"/5"_s), 0);
}

TEST_F(ZonesScreenTest, ASwitchSendsTheNewStateAndReloads) {
    server().on(patch, zonesPath + u"/5"_s, Answer::json(json("{}")));
    openScreen(true);
    ASSERT_TRUE(pressButton(0, u"zoneSwitch"_s));
    ASSERT_TRUE(waitUntil([&] { return count(patch, zonesPath + u"/5"_s) == 1; }));
    // Zone 5 starts active, so the press sends false. No other field goes along, so a switch can't
    // write back a stale fee or minimum.
    EXPECT_EQ(lastBody(patch, zonesPath + u"/5"_s), QByteArray(R"({"is_active":false})"));
    ASSERT_TRUE(waitUntil([&] { return count(get, zonesPath) == 2; }));
}

// The switch is reached from the keyboard too; while its change is sent it is busy and a second
// press sends nothing.
TEST_F(ZonesScreenTest, ASwitchIsBusyWhileItsChangeIsSent) {
    // The delay holds the answer back long enough for the busy checks below to run while the
    // change is still on its way.
    server().on(patch, zonesPath + u"/6"_s, Answer::json(json("{}")).after(300ms));
    openScreen(true);
    // The switch is only painted, so it can't take focus. Making its row current brings up a real
    // button that stands in for it, and that one takes the Space key.
    list()->setCurrentIndex(list()->model()->index(1, 0));
    auto* standIn = findByName<QAbstractButton>(list(), u"zonesListButton1"_s);
    ASSERT_NE(standIn, nullptr);
    ASSERT_TRUE(waitUntil([&] { return standIn->isVisible() && standIn->isEnabled(); }));
    standIn->setFocus();
    QTest::keyClick(standIn, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return count(patch, zonesPath + u"/6"_s) == 1; }));
    EXPECT_EQ(lastBody(patch, zonesPath + u"/6"_s), QByteArray(R"({"is_active":true})"));
    // Being busy belongs to one zone's button: zone 6 is locked while zone 5 keeps working.
    EXPECT_TRUE(list()->isBusy(6, u"zoneSwitch"_s));
    EXPECT_FALSE(list()->isBusy(5, u"zoneSwitch"_s));
    EXPECT_FALSE(standIn->isEnabled());
    EXPECT_FALSE(list()->isPressable(6, u"zoneSwitch"_s));
    // The click does land on the painted switch, so this returns true; it is the count of one
    // patch at the end that proves it sent nothing.
    ASSERT_TRUE(pressButton(1, u"zoneSwitch"_s));
    // The patches are counted only after the reload has been asked for and the switch is free, so
    // a second request would have had time to show up.
    ASSERT_TRUE(waitUntil([&] { return count(get, zonesPath) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return list() && !list()->isBusy(6, u"zoneSwitch"_s); }));
    EXPECT_EQ(count(patch, zonesPath + u"/6"_s), 1);
}

// Assistive technology hears a painted switch as one: checkable, with its state, and the new
// state once the change is in; the row's other buttons stay plain buttons.
TEST_F(ZonesScreenTest, AssistiveTechnologyHearsASwitchsState) {
    server().on(patch, zonesPath + u"/5"_s, Answer::json(json("{}")));
    openScreen(true);
    // The row's switch, and how many of its parts are checkable.
    const auto switchOf = [&](int row, int* checkable) -> QAccessibleInterface* {
        // Walks from the list to the row to its parts. The switch is known by its name, which
        // starts with the Arabic word for activating, because its role is a plain Button. An
        // absent row gives null and a count of 0.
        QAccessibleInterface* rows =
            list() ? QAccessible::queryAccessibleInterface(list()) : nullptr;
        QAccessibleInterface* card = rows && row < rows->childCount() ? rows->child(row) : nullptr;
        QAccessibleInterface* found = nullptr;
        *checkable = 0;
        for (int i = 0; card && i < card->childCount(); ++i) {
            QAccessibleInterface* part = card->child(i);
            if (part && part->state().checkable)
                ++*checkable;
            if (part && part->text(QAccessible::Name).startsWith(u"تفعيل"_s))
                found = part;
        }
        return found;
    };
    int checkable = 0;
    QAccessibleInterface* on = switchOf(0, &checkable);
    ASSERT_NE(on, nullptr);
    // Of the parts in the row only the switch is checkable, so the delete button is not announced
    // as something with a state.
    EXPECT_EQ(checkable, 1);
    EXPECT_EQ(on->role(), QAccessible::Button);
    EXPECT_TRUE(on->state().checked);
    QAccessibleInterface* off = switchOf(1, &checkable);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->state().checkable);
    EXPECT_FALSE(off->state().checked);

    // Set before the press, so that the reload it causes brings zone 5 back as inactive.
    server().on(get, zonesPath, Answer::json(json(R"({"data":[
        {"id":5,"city":"الجيزة","area":null,"fee":"25","min_order":0,"is_active":false},
        {"id":6,"city":"القاهرة","area":"مصر الجديدة","fee":30.0,"min_order":"150",
         "minutes":"30.0","is_active":false}]})")));
    ASSERT_TRUE(pressButton(0, u"zoneSwitch"_s));
    // The second load being counted says only that it was asked for. The switch must also be free
    // and painted as off before the accessible state is read. An empty switchedOn does not equal
    // false, so it keeps the wait going.
    ASSERT_TRUE(waitUntil([&] {
        return count(get, zonesPath) == 2 && list() && !list()->isBusy(5, u"zoneSwitch"_s) &&
               !switches().isEmpty() && switches().first().switchedOn == false;
    }));
    // Asked for again rather than reusing the earlier pointer, since the reload may have replaced
    // the interface behind it.
    on = switchOf(0, &checkable);
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->state().checkable);
    EXPECT_FALSE(on->state().checked);
}

// Hundreds of zones: the reload after a switch repaints the list where it is scrolled to.
TEST_F(ZonesScreenTest, AReloadAfterASwitchKeepsTheListWhereItIs) {
    // Ids run from 1 to 300 in row order, so a zone's key is its row plus 1. The zone with the
    // given id is inactive; 0 matches none and leaves all 300 active.
    const auto answer = [](int switchedOff) {
        std::string rows;
        for (int id = 1; id <= 300; ++id)
            rows += (id > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) +
                    R"(,"city":"الجيزة","area":"منطقة )" + std::to_string(id) +
                    R"(","fee":10,"min_order":0,"is_active":)" +
                    (id == switchedOff ? "false" : "true") + "}";
        return json(("{\"data\":[" + rows + "]}").c_str());
    };
    server().on(get, zonesPath, Answer::json(answer(0)));
    open([this](const kit::PageContext& page) {
        return new ZonesScreen(container(), kFacility, true, page);
    });
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 300; }));
    QScrollBar* bar = list()->verticalScrollBar();
    // A maximum above 0 means that the list is longer than its view, but rows still being laid out
    // would move that maximum, so events settle before the middle is worked out from it.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    ASSERT_TRUE(eventsSettled()) << "every row laid out";
    // From the middle, both a jump to the top and a jump to the end would change the value
    // compared at the end.
    bar->setValue(bar->maximum() / 2);
    ASSERT_TRUE(eventsSettled());
    const int scrolled = bar->value();
    ASSERT_TRUE(waitUntil([&] { return list()->shownRows().size() > 2; }));
    // The second row in view is taken, as the first may be cut off by the upper edge.
    const QModelIndex shown = list()->shownRows().value(1);
    ASSERT_TRUE(shown.isValid());
    // Guards the test itself: a row this close to the top would mean that the list had not really
    // been scrolled.
    ASSERT_GT(shown.row(), 2);
    const qint64 key = rows()[shown.row()].key;
    const QString path = zonesPath + u"/"_s + QString::number(key);
    server().on(patch, path, Answer::json(json("{}")));
    server().on(get, zonesPath, Answer::json(answer(int(key))));
    // A QPointer turns null when its object is destroyed, so a list built anew can't pass as the
    // old one, even at the same address.
    QPointer<OfficeRowList> before = list();
    ASSERT_TRUE(pressButton(shown.row(), u"zoneSwitch"_s));
    ASSERT_TRUE(waitUntil([&] { return count(patch, path) == 1; }));
    // A row without a switch counts as still on, so the wait ends only when the reloaded state is
    // painted as off.
    ASSERT_TRUE(waitUntil([&] {
        return list() && !list()->isBusy(key, u"zoneSwitch"_s) &&
               !switches().value(shown.row()).switchedOn.value_or(true);
    }));
    EXPECT_EQ(list(), before.data()) << "the list shown is updated, not built anew";
    EXPECT_EQ(list()->verticalScrollBar()->value(), scrolled);
}

// A refused change shows the server's message and the list still reloads.
TEST_F(ZonesScreenTest, ARefusedChangeShowsTheMessageAndReloads) {
    server().on(patch, zonesPath + u"/5"_s,
                Answer::json(json(R"({"message":"المنطقة مستخدمة"})"), 422));
    openScreen(true);
    ASSERT_TRUE(pressButton(0, u"zoneSwitch"_s));
    ASSERT_TRUE(waitUntil([&] { return message() == u"المنطقة مستخدمة"_s; }));
    ASSERT_TRUE(waitUntil([&] { return count(get, zonesPath) == 2; }));
    // The list's answer still has zone 5 active, so the refused change must not stay painted as if
    // it had been stored.
    EXPECT_TRUE(switches().value(0).switchedOn.value_or(false))
        << "the stored state after the reload";
}

TEST_F(ZonesScreenTest, AZoneIsDeletedOnlyOnceConfirmed) {
    server().on(del, zonesPath + u"/5"_s, Answer::json(json("{}")));
    openScreen(true);
    // Backing out comes first: it has to leave the row and its button usable, since the second
    // pass presses the same one.
    for (const bool confirm : {false, true}) {
        ASSERT_TRUE(pressButton(0, u"deleteZoneButton"_s));
        QDialog* question = openDialog(view.get());
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(click(
            findByName<QPushButton>(question, confirm ? u"confirmButton"_s : u"backButton"_s)));
        // That nothing was sent can only be judged once events have settled; the request of the
        // confirmed pass is waited for after the loop.
        if (!confirm) {
            ASSERT_TRUE(settled());
            EXPECT_EQ(count(del, zonesPath + u"/5"_s), 0);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return count(del, zonesPath + u"/5"_s) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return count(get, zonesPath) == 2; }));
}

} // namespace
} // namespace zuvo::test
