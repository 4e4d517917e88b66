/*
 * Drives the attendance screen against a fake server, a fixed clock and a scripted file picker,
 * and checks both what it shows and what it sends. A test usually opens the screen through openAs,
 * sets or replaces the answers for the paths it needs, presses a named widget, and waits until a
 * message, a widget or a request count shows that the work is done. Request counts are taken
 * before the press, so that an earlier request cannot satisfy the wait. The plain tests near the
 * end call the row helpers directly, with no screen.
 */
#include "ui/src/office/attendance_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/theme/colors.h"
#include "kit/platform/clock.h"
#include "kit/platform/file_picker.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/office/office_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/secret_once_dialog.h"
#include "ui/src/common/switch.h"
#include "ui/src/office/attendance_data.h"
#include "ui/src/office/attendance_devices_tab.h"
#include "ui/src/office/attendance_punches_tab.h"
#include "ui/src/office/attendance_summary_tab.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// The 12 in the path is the provider id that member() gives its membership, and the staff path
// used for binding carries it too. They have to change together.
const QString kBase = u"/provider/12/attendance"_s;
const QString kSummary = kBase + u"/summary"_s;
const QString kLogs = kBase + u"/logs"_s;
const QString kDevices = kBase + u"/devices"_s;
const QString kShifts = kBase + u"/shifts"_s;
const QString kImport = kBase + u"/import"_s;
// The tenth of the month keeps the three range chips apart: today starts on the 10th, the week on
// the 4th and the month on the 1st. On the first of a month two of them would be the same range.
const QDate kToday(2025, 3, 10);

using Pairs = QList<QPair<QString, QString>>;

// Fills in only what the rights depend on: the role and the list of extra permissions. Without a
// list the role stands alone, as in the "no right" and "owner" cases.
Membership member(StaffRole role, QStringList permissions = {}) {
    Membership m;
    m.providerId = 12;
    m.role = role;
    m.permissions = std::move(permissions);
    return m;
}

// Holds the screen, its canned answers and the lookups that the tests share. The clock and the
// picker are kept as members, so that a test can script the picker and read its requests after the
// screen has used it.
class AttendanceScreenTest : public OfficeRowsFixture {
protected:
    // The members declared at the end of the class are already built when this body runs, so both
    // fakes exist when they are handed over. The overrides go in before a page is opened, so the
    // screen never sees the real clock or file picker.
    AttendanceScreenTest() {
        app.emplace(std::vector<kit::Override>{
            clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(clock)),
            filePickerProvider.overrideWithValue(std::shared_ptr<kit::FilePicker>(picker))});
    }

    // Registers an answer for each list before opening, then waits for the summary list, so a test
    // starts with a loaded screen. An empty optional stands for a user with no membership. A test
    // that needs other records calls on() again for the same path afterwards, and the later answer
    // takes over. It returns void because ASSERT_TRUE can only be used in such a function.
    void openAs(std::optional<Membership> membership) {
        server().on(get, kSummary, Answer::json(json(R"({"data":{"employees":[{"name":"منى",
                        "present_days":"8","worked_hours":7.5}],"daily":[]}})")));
        server().on(get, kLogs, Answer::json(json(kPunches)));
        server().on(get, kDevices, Answer::json(json(R"({"data":[]})")));
        server().on(get, kShifts, Answer::json(json(R"({"data":[]})")));
        open([this, membership](const kit::PageContext& page) {
            return new AttendanceScreen(container(), kFacility, membership, page);
        });
        ASSERT_TRUE(waitUntil([&] { return summaryList() != nullptr; }));
    }
    AttendanceScreen* screen() const { return qobject_cast<AttendanceScreen*>(page()); }
    OfficeRowList* summaryList() const { return named<OfficeRowList>(u"summaryList"_s); }
    OfficeRowList* punchList() const { return named<OfficeRowList>(u"punchList"_s); }
    // The heading is the summary row with id -1. A missing row gives an empty text, so a
    // comparison fails with a message instead of reading through a null pointer.
    QString heading() const {
        const OfficeRow* row = rowOf(summaryList(), -1);
        return row ? row->title : QString();
    }
    // The pairs keep the order in which they were sent, and comparing two lists depends on that
    // order: "from" comes before "to". With no request yet the result is an empty list.
    Pairs lastQuery(const QString& path) {
        const auto sent = server().requestsTo(get, path);
        return sent.isEmpty() ? Pairs{} : sent.back().query;
    }
    // Switches to the punch log and waits for its list. It returns null if the list does not show
    // in time, so callers assert on the pointer before using it.
    OfficeRowList* openPunches() {
        screen()->showTab(AttendanceScreen::PunchesTab);
        return waitUntil([&] { return punchList() != nullptr; }) ? punchList() : nullptr;
    }

    // Two punches that differ where the log has to treat them differently. 31 belongs to member 4
    // and has a time in UTC, marked by the Z; 32 has only a fingerprint code and a time without a
    // zone. Only 32 can therefore be bound.
    static inline const char* kPunches = R"({"data":[
        {"id":31,"direction":"in","member_id":4,"member_name":"منى",
         "punched_at":"2025-03-10T06:05:00Z","source":"csv","device_name":"الباب"},
        {"id":32,"direction":"out","biometric_code":"117","punched_at":"2025-03-10T15:00:00",
         "source":"biometric_agent"}]})";

    // Time stands at 11:00 on kToday, so the ranges that the screen asks for are the same on
    // whatever day the tests run.
    std::shared_ptr<kit::FakeClock> clock =
        std::make_shared<kit::FakeClock>(QDateTime(kToday, QTime(11, 0)));
    std::shared_ptr<kit::FakeFilePicker> picker = std::make_shared<kit::FakeFilePicker>();
};

TEST_F(AttendanceScreenTest, RightsChooseTabsImportAndHeading) {
    struct Case {
        const char* name;
        std::optional<Membership> membership;
        int tabs;
        bool import;
        QString heading;
    };
    const QString all = u"ملخص الموظفين ("_s;
    const QString mine = u"ملخصي ("_s;
    // The view permission changes the heading alone: the summary covers all employees, but there
    // are still two tabs and no import. The manage permission, the owner role and a missing
    // membership each give the third tab and the import as well.
    const std::vector<Case> cases = {
        {"no right", member(StaffRole::technician), 2, false, mine},
        {"view", member(StaffRole::cashier, {u"attendance.view"_s}), 2, false, all},
        {"manage", member(StaffRole::technician, {u"attendance.manage"_s}), 3, true, all},
        {"owner", member(StaffRole::owner), 3, true, all},
        {"no membership", std::nullopt, 3, true, all},
    };
    for (const Case& c : cases) {
        openAs(c.membership);
        EXPECT_EQ(screen()->title(), u"الحضور والانصراف والبصمة"_s) << c.name;
        EXPECT_EQ(screen()->tabBar()->count(), c.tabs) << c.name;
        EXPECT_EQ(named<QToolButton>(u"importPunchesButton"_s) != nullptr, c.import) << c.name;
        // The dates are those of the range the screen opens with, from the first of the month to
        // today.
        EXPECT_EQ(heading(),
                  c.heading + ltr(u"2025-03-01"_s) + u" ← "_s + ltr(u"2025-03-10"_s) + u")"_s)
            << c.name;
        // The punch log is read-only without the manage right.
        OfficeRowList* punches = openPunches();
        ASSERT_NE(punches, nullptr) << c.name;
        EXPECT_EQ(named<Switch>(u"unmatchedSwitch"_s) != nullptr, c.import) << c.name;
        // Bind is offered only on the punch without a member, and only with the manage right.
        // Punch 31 already has its member, so it has no bind button in any case.
        EXPECT_EQ(hasRowButton(punches, 32, u"bind"_s), c.import) << c.name;
        EXPECT_EQ(hasRowButton(punches, 31, u"delete"_s), c.import) << c.name;
        EXPECT_FALSE(hasRowButton(punches, 31, u"bind"_s)) << c.name;
    }
}

TEST_F(AttendanceScreenTest, RangeChipsSendTheirPeriodAndMarkFromTheTexts) {
    openAs(std::nullopt);
    // Nothing has been pressed yet: the screen opens on the month so far.
    EXPECT_EQ(lastQuery(kSummary),
              (Pairs{{u"from"_s, u"2025-03-01"_s}, {u"to"_s, u"2025-03-10"_s}}));
    struct Case {
        QString chip;
        QString from;
        bool today, week, month;
    };
    // The screen opens on the month, so going week, today, month makes each press a real change of
    // range. The week is seven days with today included: the 10th less six days is the 4th.
    for (const Case& c : {Case{u"rangeWeek"_s, u"2025-03-04"_s, false, true, false},
                          Case{u"rangeToday"_s, u"2025-03-10"_s, true, false, false},
                          Case{u"rangeMonth"_s, u"2025-03-01"_s, false, false, true}}) {
        // Taken before the press, so that the wait below needs a new request and the query checked
        // after it is the one this chip caused.
        const qsizetype before = count(get, kSummary);
        ASSERT_TRUE(click(named<QPushButton>(c.chip)));
        ASSERT_TRUE(waitUntil([&] { return count(get, kSummary) > before; }))
            << c.chip.toStdString();
        EXPECT_EQ(lastQuery(kSummary), (Pairs{{u"from"_s, c.from}, {u"to"_s, u"2025-03-10"_s}}));
        EXPECT_EQ(named<QPushButton>(u"rangeToday"_s)->isChecked(), c.today);
        EXPECT_EQ(named<QPushButton>(u"rangeWeek"_s)->isChecked(), c.week);
        EXPECT_EQ(named<QPushButton>(u"rangeMonth"_s)->isChecked(), c.month);
    }
    // On the first of a month, today is the month so far too; the year is not padded.
    using attendance_screen::marksOf;
    // A range of one day on 1 March runs from the 1st to the 1st, which equals both today's range
    // and the month's. The week stays unmarked, since its range would start on 23 February.
    EXPECT_EQ(marksOf(attendance_screen::rangeOf(1, QDate(2025, 3, 1)), QDate(2025, 3, 1)),
              (attendance_screen::RangeMarks{true, false, true}));
    EXPECT_EQ(attendance_screen::ymd(QDate(999, 1, 2)), u"999-01-02"_s);
    // The seven days include both ends, so counting back from 3 March crosses into February: six
    // days earlier is 25 February.
    EXPECT_EQ(attendance_screen::rangeOf(7, QDate(2025, 3, 3)),
              (attendance_screen::Range{u"2025-02-25"_s, u"2025-03-03"_s}));
}

// The buttons carry the icons that say what they do.
TEST_F(AttendanceScreenTest, ActionButtonsShowTheirIcons) {
    openAs(std::nullopt);
    screen()->showTab(AttendanceScreen::DevicesTab);
    // The shift button belongs to the devices tab and is waited for; the two punch buttons can be
    // found while that tab is showing, so one opened tab serves the whole table.
    ASSERT_TRUE(waitUntil([&] { return named<BusyButton>(u"addShiftButton"_s) != nullptr; }));
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"checkInButton", u"login"},
        {u"checkOutButton", u"logout"},
        {u"addDeviceButton", u"fingerprint"},
        {u"addShiftButton", u"schedule"},
    };
    for (const auto& [button, name] : cases) {
        auto* shown = named<BusyButton>(QString::fromUtf16(button));
        ASSERT_NE(shown, nullptr);
        // QIcon has no comparison, so both icons are drawn and their pixels compared. Size, pixel
        // ratio and colour have to be the same on both sides, or equal icons would give different
        // images.
        EXPECT_EQ(
            shown->icon().pixmap(QSize(20, 20), 1.0).toImage(),
            icon(QString::fromUtf16(name), Qt::white, 20).pixmap(QSize(20, 20), 1.0).toImage())
            << QString::fromUtf16(button).toStdString();
    }
}

TEST_F(AttendanceScreenTest, SelfPunchSendsAnEmptyObjectAndSaysWhatTheServerSays) {
    openAs(member(StaffRole::technician));
    struct Case {
        QString button;
        QString path;
        Answer answer;
        QString shown;
    };
    // The three answers take different ways to a message. One without a text falls back to the
    // screen's own wording, one with a text shows that text, and a 422 shows the reason that came
    // with it.
    const std::vector<Case> cases = {
        {u"checkInButton"_s, kBase + u"/check-in"_s, Answer::json(json(R"({"data":{}})")),
         u"تم تسجيل الحضور."_s},
        {u"checkOutButton"_s, kBase + u"/check-out"_s,
         Answer::json(json(R"({"message":"انصراف 5:02 م"})")), u"انصراف 5:02 م"_s},
        {u"checkInButton"_s, kBase + u"/check-in"_s,
         Answer::json(json(R"({"message":"خارج نطاق المعمل"})"), 422), u"خارج نطاق المعمل"_s},
    };
    for (const Case& c : cases) {
        // The delay keeps the request under way while the two checks below look at the disabled
        // buttons. An immediate answer could enable them again first.
        server().on(post, c.path, c.answer.after(150ms));
        ASSERT_TRUE(click(named<BusyButton>(c.button)));
        // Both buttons wait for the one request.
        EXPECT_FALSE(named<BusyButton>(u"checkInButton"_s)->isEnabled());
        EXPECT_FALSE(named<BusyButton>(u"checkOutButton"_s)->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return message() == c.shown; })) << c.shown.toStdString();
        // The body is an empty JSON object, not an empty body.
        EXPECT_EQ(lastBody(post, c.path), "{}");
        // The message can show before the button is free, and the next case would then press a
        // disabled button. This wait keeps the cases apart.
        ASSERT_TRUE(waitUntil([&] { return named<BusyButton>(c.button)->isEnabled(); }));
    }
}

TEST_F(AttendanceScreenTest, ImportSendsThePickedFileOnceAndCatchesAFailedRead) {
    openAs(std::nullopt);
    QToolButton* import = named<QToolButton>(u"importPunchesButton"_s);
    ASSERT_NE(import, nullptr);

    // The scripted file has no bytes and its last field makes the read fail. The failure has to
    // end in the general message, with nothing sent to the server and the button usable again.
    picker->script({{u"clock.dat"_s, QByteArray(), std::nullopt, true}});
    ASSERT_TRUE(click(import));
    ASSERT_TRUE(waitUntil([&] { return message() == u"حدثت مشكلة. حاول مرة أخرى."_s; }));
    EXPECT_EQ(count(post, kImport), 0);
    ASSERT_TRUE(waitUntil([&] { return import->isEnabled(); }));

    // The answer has one count as text and one as a number, and leaves out the count of unbound
    // punches. The report below expects 40, 2 and 0, so text is read as a number and a missing
    // count shows as zero.
    server().on(post, kImport,
                Answer::json(json(R"({"data":{"imported":"40","duplicates":2}})")).after(200ms));
    picker->script({{u"punches.txt"_s, QByteArray("101,2025-03-10 08:59\n")}});
    // Taken before the import, for the last check of the test: imported punches change the
    // summary, so it has to load again.
    const qsizetype summaries = count(get, kSummary);
    ASSERT_TRUE(click(import));
    // While it runs the action is off: a second press starts nothing.
    EXPECT_FALSE(import->isEnabled());
    import->click();
    const QString report = u"تم استيراد "_s + Fmt::n(40) + u" حركة · مكرر "_s + Fmt::n(2) +
                           u" · غير مربوط "_s + Fmt::n(0);
    ASSERT_TRUE(waitUntil([&] { return message() == report; }));
    EXPECT_EQ(count(post, kImport), 1);
    // One request came from the failed read and one from the import. The press on the disabled
    // button would have made it three.
    EXPECT_EQ(picker->requests.size(), 2);
    EXPECT_EQ(picker->requests.back().title, u"اختر ملف البصمة"_s);
    EXPECT_EQ(picker->requests.back().extensions, (QStringList{u"csv"_s, u"txt"_s}));
    const RecordedRequest sent = server().requestsTo(post, kImport).front();
    ASSERT_EQ(sent.parts.size(), 1);
    EXPECT_EQ(sent.parts[0].name, u"file"_s);
    EXPECT_EQ(sent.parts[0].fileName, u"punches.txt"_s);
    // The part is sent as text/csv even though the picked file ends in .txt.
    EXPECT_EQ(sent.parts[0].contentType, QByteArray("text/csv"));
    ASSERT_TRUE(waitUntil([&] { return count(get, kSummary) > summaries; }));
}

TEST_F(AttendanceScreenTest, PunchLogNarrowsBindsAndDeletesAfterAsking) {
    // Times sent in UTC show on the local clock, as every other screen shows them. The zone
    // goes back as it was, so that later tests keep theirs.
    const char* zone = std::getenv("TZ");
    // The value is copied into a string, because the pointer from getenv may no longer be good
    // once setenv has changed the variable. An empty optional records that TZ was not set at all,
    // which is not the same as set to nothing.
    const std::optional<std::string> zoneBefore =
        zone ? std::optional<std::string>(zone) : std::nullopt;
    // A guard and not a few lines at the end, because a failed ASSERT returns from the test early
    // and the zone has to be put back then too.
    const auto restore = qScopeGuard([zoneBefore] {
        if (zoneBefore)
            setenv("TZ", zoneBefore->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    });
    // Set before the screen opens, so that the punch times are turned into text in this zone.
    // tzset makes the C library read the variable again.
    setenv("TZ", "Africa/Cairo", 1);
    tzset();
    openAs(std::nullopt);
    OfficeRowList* punches = openPunches();
    ASSERT_NE(punches, nullptr);
    const OfficeRow* bound = rowOf(punches, 31);
    ASSERT_NE(bound, nullptr);
    // 06:05 UTC is 08:05 in Cairo.
    EXPECT_EQ(bound->lines, (QStringList{Fmt::dateTime(QDateTime(QDate(2025, 3, 10), QTime(8, 5))),
                                         u"ملف CSV · "_s + rtl(u"الباب"_s)}));
    // The line above builds its expected text with the same formatter as the screen. This one
    // spells the hour out in Arabic digits, so an error in the formatter cannot hide on both
    // sides.
    EXPECT_TRUE(bound->lines.at(0).contains(u"٨:٠٥"_s));
    const OfficeRow* unbound = rowOf(punches, 32);
    ASSERT_NE(unbound, nullptr);
    // With no member there is no name to show, so the title is made from the fingerprint code.
    EXPECT_EQ(unbound->title, u"كود بصمة غير مربوط: "_s + ltr(u"117"_s));
    EXPECT_EQ(unbound->lines.at(1), u"جهاز البصمة"_s);

    // The switch narrows the log to punches that belong to nobody.
    ASSERT_TRUE(click(named<Switch>(u"unmatchedSwitch"_s)));
    // The switch adds a third pair after the two that the log is otherwise asked with.
    ASSERT_TRUE(waitUntil([&] { return lastQuery(kLogs).size() == 3; }));
    EXPECT_EQ(lastQuery(kLogs).back(), (QPair<QString, QString>{u"unmatched"_s, u"1"_s}));
    // The list is looked up again once the narrowed log has loaded, so the following presses do
    // not rely on the earlier pointer.
    ASSERT_TRUE(waitUntil([&] { return punchList() != nullptr; }));
    punches = punchList();

    // Binding loads the staff on every press and lists the role keys.
    server().on(get, u"/provider/12/staff"_s,
                Answer::json(json(R"({"data":[{"id":4,"name":"منى","role":"technician"}]})")));
    server().on(patch, kBase + u"/punches/32"_s, Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(pressRowButton(punches, 32, u"bind"_s));
    QDialog* choice = openDialog(view.get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(dialogTitle(choice), u"ربط كود البصمة ("_s + ltr(u"117"_s) + u") بموظف"_s);
    auto* mona = findByName<QPushButton>(choice, u"choice-4"_s);
    ASSERT_NE(mona, nullptr);
    // The role stands as the key that the server sent, not as a translated name.
    EXPECT_EQ(mona->text(), rtl(u"منى"_s) + u" ("_s + ltr(u"technician"_s) + u")"_s);
    const qsizetype logs = count(get, kLogs);
    ASSERT_TRUE(click(mona));
    ASSERT_TRUE(waitUntil([&] { return message() == u"تم الربط وحفظ رقم البصمة للموظف."_s; }));
    // The member id comes from the pressed choice and the punch id from the row. The flag asks for
    // the code to be kept for the employee too, which is what the message reports.
    EXPECT_EQ(lastBody(patch, kBase + u"/punches/32"_s),
              R"({"member_id":4,"bind_biometric":true})");
    ASSERT_TRUE(waitUntil([&] { return count(get, kLogs) > logs; }));

    // A delete asks first; a refusal is shown and reloads nothing.
    server().on(del, kBase + u"/punches/31"_s, Answer::json(json(R"({"message":"مقفل"})"), 409));
    ASSERT_TRUE(pressRowButton(punchList(), 31, u"delete"_s));
    QDialog* ask = openDialog(view.get());
    ASSERT_NE(ask, nullptr);
    // The open question has sent nothing, yet the row's delete button is already busy, so a second
    // question for the same punch cannot be started.
    EXPECT_EQ(count(del, kBase + u"/punches/31"_s), 0);
    EXPECT_TRUE(punchList()->isBusy(31, u"delete"_s));
    // Taken after the reload that followed the binding. Once the refusal is on show the count
    // still has to be the same, and the row's button has to be free again.
    const qsizetype before = count(get, kLogs);
    ASSERT_TRUE(click(findByName<QPushButton>(ask, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"مقفل"_s; }));
    EXPECT_EQ(count(del, kBase + u"/punches/31"_s), 1);
    EXPECT_EQ(count(get, kLogs), before);
    EXPECT_FALSE(punchList()->isBusy(31, u"delete"_s));
}

TEST_F(AttendanceScreenTest, DevicesShowTheTokenOnceAndShiftsRefuseAGraceThatIsNoWholeNumber) {
    openAs(std::nullopt);
    screen()->showTab(AttendanceScreen::DevicesTab);
    ASSERT_TRUE(waitUntil([&] { return named<QWidget>(u"noDevices"_s) != nullptr; }));

    // The token and the address stand beside "data" in the answer, not inside it, and the dialog
    // has to take them from there.
    server().on(
        post, kDevices,
        Answer::json(json(
            R"({"data":{"id":3},"sync_token":"zk-7f3a9","adms_url":"https://api.example/iclock"})")));
    ASSERT_TRUE(click(named<BusyButton>(u"addDeviceButton"_s)));
    QDialog* form = openDialog(view.get());
    ASSERT_NE(form, nullptr);
    // The spaces around the name are typed on purpose: the body checked further down carries the
    // name without them.
    ASSERT_TRUE(typeText(input(form, u"name"_s), u" الاستقبال "_s));
    const qsizetype devices = count(get, kDevices);
    ASSERT_TRUE(click(findByName<QPushButton>(form, u"confirmButton"_s)));
    // The form has to give way to the next dialog, which comes only after the answer. The dialog
    // may be a child of the view or a modal window, so either ends the wait, and the cast below
    // then proves that it is the right kind.
    ASSERT_TRUE(waitUntil([&] {
        return view->findChild<SecretOnceDialog*>() != nullptr ||
               QApplication::activeModalWidget() != nullptr;
    }));
    auto* secret = qobject_cast<SecretOnceDialog*>(openDialog(view.get()));
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(lastBody(post, kDevices), R"({"name":"الاستقبال","vendor":"zkteco"})");
    EXPECT_EQ(findByName<QLabel>(secret, u"secretText"_s)->text(), u"zk-7f3a9"_s);
    EXPECT_EQ(findByName<QLabel>(secret, u"admsUrl"_s)->text(), u"https://api.example/iclock"_s);
    EXPECT_EQ(findByName<QPushButton>(secret, u"secretCopy"_s)->text(), u"نسخ الرمز"_s);
    EXPECT_TRUE(findByName<QLabel>(secret, u"secretNote"_s)->font().bold());
    // The copy takes the token, not the address, and the dialog stays.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(click(findByName<QPushButton>(secret, u"secretCopy"_s)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"zk-7f3a9"_s);
    EXPECT_TRUE(secret->isVisible());
    secret->reject(); // Escape or a stray click leaves it open
    EXPECT_TRUE(secret->isVisible());
    // The device list loads again behind the dialog, which is still open at this point. Waiting
    // for the token to be put away is not needed for the new device to appear.
    ASSERT_TRUE(waitUntil([&] { return count(get, kDevices) > devices; }));
    ASSERT_TRUE(click(findByName<QPushButton>(secret, u"secretDone"_s)));
    ASSERT_TRUE(waitUntil([&] { return !secret->isVisible(); }));

    // A refusal shows in red inside the form, which keeps what was typed.
    struct Case {
        QString name;
        QString grace;
        QByteArray body; // empty: refused with the text, nothing sent
        QString refusal;
    };
    // The %1 is filled in by hand for each case. The times and the early leave minutes are not
    // typed by the test, so they are what the form holds by itself.
    const QByteArray sent =
        R"({"name":"صباحي","starts_at":"09:00","ends_at":"17:00","grace_minutes":%1,)"
        R"("early_leave_grace_minutes":10})";
    // Arabic digits are read as a number, so ٢٠ is sent as 20, and a blank grace is sent as 15. A
    // fraction or a word is refused, and so is a name made only of spaces, even with a valid
    // grace. The copy of the template matters because replace changes the array it is called on.
    const std::vector<Case> cases = {
        {u"صباحي"_s, u"٢٠"_s, QByteArray(sent).replace("%1", "20"), {}},
        {u"صباحي"_s, u" "_s, QByteArray(sent).replace("%1", "15"), {}},
        {u"صباحي"_s, u"7.5"_s, {}, u"اكتب سماح التأخير بالدقائق رقمًا صحيحًا."_s},
        {u"صباحي"_s, u"ربع"_s, {}, u"اكتب سماح التأخير بالدقائق رقمًا صحيحًا."_s},
        {u"  "_s, u"15"_s, {}, u"اكتب اسم الوردية."_s},
    };
    server().on(post, kShifts, Answer::json(json(R"({"data":[]})")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grace.toStdString());
        ASSERT_TRUE(click(named<BusyButton>(u"addShiftButton"_s)));
        QDialog* shift = openDialog(view.get());
        ASSERT_NE(shift, nullptr);
        ASSERT_TRUE(typeText(input(shift, u"name"_s), c.name));
        // Cleared first, so that the typed text is the whole content and does not join a value
        // already in the field.
        input(shift, u"grace"_s)->clear();
        ASSERT_TRUE(typeText(input(shift, u"grace"_s), c.grace));
        const qsizetype before = count(post, kShifts);
        const qsizetype loads = count(get, kShifts);
        ASSERT_TRUE(click(findByName<QPushButton>(shift, u"confirmButton"_s)));
        // An empty body marks a case that is refused inside the form. Otherwise one post goes out
        // and the shifts load again.
        if (!c.body.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return count(post, kShifts) == before + 1; }));
            EXPECT_EQ(lastBody(post, kShifts), c.body);
            ASSERT_TRUE(waitUntil([&] { return count(get, kShifts) > loads; }));
        } else {
            auto* refusal = findByName<QLabel>(shift, u"message"_s);
            ASSERT_NE(refusal, nullptr);
            ASSERT_TRUE(waitUntil([&] { return refusal->isVisible(); }));
            EXPECT_EQ(refusal->text(), c.refusal);
            EXPECT_EQ(refusal->palette().color(QPalette::WindowText), errorColor());
            EXPECT_TRUE(shift->isVisible());
            // The field keeps the text exactly as typed, spaces included. Trimming applies to what
            // is sent, not to what the user sees.
            EXPECT_EQ(input(shift, u"name"_s)->text(), c.name);
            EXPECT_EQ(input(shift, u"grace"_s)->text(), c.grace);
            EXPECT_EQ(count(post, kShifts), before);
            ASSERT_TRUE(click(findByName<QPushButton>(shift, u"backButton"_s)));
        }
        // The button stays busy until its form is finished with. The next case presses it again,
        // so it has to be free first.
        ASSERT_TRUE(waitUntil([&] { return !named<BusyButton>(u"addShiftButton"_s)->isBusy(); }));
    }
}

} // namespace
} // namespace zuvo::test

namespace zuvo::test {
namespace {

TEST_F(AttendanceScreenTest, DeletingADeviceOrAShiftAsksFirstAndShowsAFailure) {
    openAs(std::nullopt);
    // These take the place of the empty lists from openAs. They are set before the tab is shown,
    // so that its cards are built from them.
    server().on(get, kDevices,
                Answer::json(json(R"({"data":[{"id":3,"name":"الباب","vendor":"zkteco",
                    "token_prefix":"zk7f"}]})")));
    server().on(get, kShifts, Answer::json(json(R"({"data":[{"id":5,"name":"مسائي","is_default":1,
                    "starts_at":"14:00","ends_at":"22:00","grace_minutes":"10"}]})")));
    screen()->showTab(AttendanceScreen::DevicesTab);
    // The devices and the shifts load apart.
    ASSERT_TRUE(waitUntil([&] {
        return named<QToolButton>(u"shiftCardDelete"_s) &&
               named<QToolButton>(u"deviceCardDelete"_s);
    }));
    EXPECT_EQ(texts(u"shiftCardTitle"_s), QStringList{rtl(u"مسائي"_s)}); // 1 is not true
    // This device has no serial number, which shows as a dash, and no time of a last sync, which
    // leaves that line out entirely.
    EXPECT_EQ(texts(u"deviceCardLine"_s), QStringList{ltr(u"SN:"_s) + u" "_s + ltr(u"—"_s) +
                                                      u" · "_s + ltr(u"zk7f"_s) + u"…"_s});

    struct Case {
        QString bin;
        QString path;
        bool confirm;
        Answer answer;
        QString shown;
    };
    // The order matters. Going back leaves the device in place and its bin free, so the second
    // case can press the same bin, and the refusal there leaves the list as it was for the shift
    // case.
    const std::vector<Case> cases = {
        {u"deviceCardDelete"_s, kDevices + u"/3"_s, false, Answer::json(json("{}")), QString()},
        {u"deviceCardDelete"_s, kDevices + u"/3"_s, true,
         Answer::json(json(R"({"message":"الجهاز متصل الآن"})"), 409), u"الجهاز متصل الآن"_s},
        {u"shiftCardDelete"_s, kShifts + u"/5"_s, true, Answer::json(json("{}")), QString()},
    };
    for (const Case& c : cases) {
        server().on(del, c.path, c.answer);
        QToolButton* bin = named<QToolButton>(c.bin);
        ASSERT_TRUE(click(bin));
        EXPECT_FALSE(bin->isEnabled()); // one deletion per press
        QDialog* ask = openDialog(view.get());
        ASSERT_NE(ask, nullptr);
        const qsizetype loads = count(get, kShifts);
        ASSERT_TRUE(
            click(findByName<QPushButton>(ask, c.confirm ? u"confirmButton"_s : u"backButton"_s)));
        if (!c.confirm) {
            // Going back gives no message or request to wait for, so the screen is left to settle
            // before the count shows that nothing was sent.
            ASSERT_TRUE(settled());
            EXPECT_EQ(count(del, c.path), 0);
            continue;
        }
        // Only the shift case gets here with no text to show, so it is the shift list that has to
        // load again after a deletion that worked.
        if (c.shown.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return count(get, kShifts) > loads; }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return message() == c.shown; }));
            EXPECT_EQ(count(get, kShifts), loads);
        }
        // The device path has been through two cases by now, one given up and one confirmed, and
        // the count of one covers both.
        EXPECT_EQ(count(del, c.path), 1) << c.path.toStdString();
    }
}

// Guards against deleting by position. The list changes while the question is open, and the answer
// must still apply to the record that was asked about, for devices and shifts alike.
TEST_F(AttendanceScreenTest, AReloadDuringADeleteQuestionKeepsTheRecordAndItsBinBusy) {
    openAs(std::nullopt);
    const QString device = uR"({"id":3,"name":"الباب","vendor":"zkteco","token_prefix":"zk7f"})"_s;
    const QString shift = uR"({"id":5,"name":"مسائي","starts_at":"14:00","ends_at":"22:00"})"_s;
    // Wraps ready-made records in the server's list form, so that a reload can put another record
    // in front without writing the first one out again.
    const auto rows = [](const QStringList& records) {
        return Answer::json(json((u"{\"data\":["_s + records.join(u',') + u"]}"_s).toUtf8()));
    };
    server().on(get, kDevices, rows({device}));
    server().on(get, kShifts, rows({shift}));
    screen()->showTab(AttendanceScreen::DevicesTab);
    ASSERT_TRUE(waitUntil([&] {
        return named<QToolButton>(u"shiftCardDelete"_s) &&
               named<QToolButton>(u"deviceCardDelete"_s);
    }));
    // Hidden bins are left out, so that cards remaining from before a reload do not count. The
    // result keeps the order of the widgets, which the checks on the first and second bin rely on.
    const auto bins = [this](const QString& name) {
        QList<QToolButton*> shown;
        for (QToolButton* bin : page()->findChildren<QToolButton*>(name))
            if (bin->isVisible())
                shown.append(bin);
        return shown;
    };
    // The reload is a function because devices and shifts each have a provider of their own to
    // invalidate. Each case names the paths of both records, so the test can show that one was
    // deleted and the other was not.
    struct Case {
        QString bin;
        QString list;
        QString record;
        QString asked;  // the path of the record asked about
        QString before; // a record the reload puts in front of it
        QString other;  // and its path
        std::function<void()> reload;
    };
    const Case cases[] = {
        {u"deviceCardDelete"_s, kDevices, device, kDevices + u"/3"_s,
         uR"({"id":8,"name":"المخزن","vendor":"zkteco","token_prefix":"zk11"})"_s,
         kDevices + u"/8"_s,
         [this] { container().invalidate(attendance_screen::devicesProvider(kFacility)); }},
        {u"shiftCardDelete"_s, kShifts, shift, kShifts + u"/5"_s,
         uR"({"id":9,"name":"صباحي","starts_at":"08:00","ends_at":"14:00"})"_s, kShifts + u"/9"_s,
         [this] { container().invalidate(attendance_screen::shiftsProvider(kFacility)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bin.toStdString());
        server().on(del, c.asked, Answer::json(json("{}")));
        ASSERT_TRUE(click(named<QToolButton>(c.bin)));
        QDialog* ask = openDialog(view.get());
        ASSERT_NE(ask, nullptr);

        // The list grows from one record to two while the question is open. For devices it goes
        // from 3 alone to 8 and then 3, so the first position now belongs to a record nobody asked
        // about.
        server().on(get, c.list, rows({c.before, c.record}));
        const qsizetype loads = count(get, c.list);
        c.reload();
        // The request alone is not enough, because the cards change only after its answer. Two
        // visible bins show that the new list has been drawn.
        ASSERT_TRUE(
            waitUntil([&] { return count(get, c.list) > loads && bins(c.bin).size() == 2; }));
        // The record asked about is second now: its bin stays busy, the other one is free.
        EXPECT_TRUE(bins(c.bin)[0]->isEnabled());
        EXPECT_FALSE(bins(c.bin)[1]->isEnabled());

        ASSERT_TRUE(click(findByName<QPushButton>(ask, u"confirmButton"_s)));
        ASSERT_TRUE(waitUntil([&] { return count(del, c.asked) == 1; }));
        // The reload above accounts for one load, so a second one has to come from the confirmed
        // deletion.
        ASSERT_TRUE(waitUntil([&] { return count(get, c.list) > loads + 1; }));
        EXPECT_EQ(count(del, c.other), 0);
    }
}

TEST_F(AttendanceScreenTest, AReloadDuringTheBindDialogBindsThePunchItWasOpenedFor) {
    openAs(std::nullopt);
    OfficeRowList* punches = openPunches();
    ASSERT_NE(punches, nullptr);
    server().on(get, u"/provider/12/staff"_s,
                Answer::json(json(R"({"data":[{"id":4,"name":"منى","role":"technician"}]})")));
    server().on(patch, kBase + u"/punches/32"_s, Answer::json(json(R"({"data":{}})")));
    ASSERT_TRUE(pressRowButton(punches, 32, u"bind"_s));
    QDialog* choice = openDialog(view.get());
    ASSERT_NE(choice, nullptr);

    // A reload brings another unbound punch first.
    server().on(get, kLogs, Answer::json(json(R"({"data":[
        {"id":33,"direction":"in","biometric_code":"118","punched_at":"2025-03-10T16:00:00",
         "source":"biometric_agent"},
        {"id":32,"direction":"out","biometric_code":"117","punched_at":"2025-03-10T15:00:00",
         "source":"biometric_agent"}]})")));
    const qsizetype logs = count(get, kLogs);
    container().invalidate(attendance_screen::logsProvider);
    // Row 33 exists only in the new answer, so finding it proves that the log was rebuilt and not
    // merely asked for.
    ASSERT_TRUE(waitUntil([&] {
        return count(get, kLogs) > logs && punchList() && rowOf(punchList(), 33) != nullptr;
    }));
    // The reload must not close the dialog, and the busy mark goes by punch id and button name.
    // Punch 33 arrives free although its bind button has the same name.
    EXPECT_TRUE(choice->isVisible());
    EXPECT_TRUE(punchList()->isBusy(32, u"bind"_s));
    EXPECT_FALSE(punchList()->isBusy(33, u"bind"_s));

    ASSERT_TRUE(click(findByName<QPushButton>(choice, u"choice-4"_s)));
    ASSERT_TRUE(waitUntil([&] { return message() == u"تم الربط وحفظ رقم البصمة للموظف."_s; }));
    // The choice made in the older dialog still goes to punch 32, and the busy mark is taken off
    // that same row afterwards.
    EXPECT_EQ(lastBody(patch, kBase + u"/punches/32"_s),
              R"({"member_id":4,"bind_biometric":true})");
    EXPECT_EQ(count(patch, kBase + u"/punches/33"_s), 0);
    EXPECT_FALSE(punchList()->isBusy(32, u"bind"_s));
}

} // namespace
} // namespace zuvo::test

namespace zuvo::test {
namespace {

// Each kind of summary row shows its texts; the day's status its label and colour.
TEST(AttendanceSummaryRows, EachEntryShowsItsTextsAndEachStatusItsColour) {
    using Kind = attendance_screen::SummaryItem::Kind;
    EmployeeAttendance mona;
    mona.name = u"منى"_s;
    mona.presentDays = 20;
    mona.absentDays = 2;
    mona.lateMinutes = 45;
    mona.overtimeMinutes = 30;
    mona.workedHours = 160.5;
    mona.biometricCode = u"101"_s;
    // A copy that differs only in name and in having no fingerprint code, so the two employee
    // cases differ only by the ending of the line that shows the code.
    EmployeeAttendance sami = mona;
    sami.name = u"سامي"_s;
    sami.biometricCode.reset();
    // Builds the item for one day. Without clocked the two times keep their defaults, which the
    // row shows as dashes.
    const auto day = [](DayStatus status, const QString& text, bool clocked) {
        AttendanceDay d;
        d.name = u"منى"_s;
        d.date = u"2025-03-09"_s;
        if (clocked) {
            d.firstIn = u"08:55"_s;
            d.lastOut = u"17:02"_s;
        }
        d.status = status;
        d.statusText = text;
        return attendance_screen::SummaryItem{.kind = Kind::Day, .day = d};
    };
    const QString counts = u"حضور: "_s + Fmt::n(20) + u" يوم · غياب: "_s + Fmt::n(2) +
                           u" · تأخير: "_s + Fmt::n(45) + u" د · إضافي: "_s + Fmt::n(30) + u" د"_s;
    const QString dayTitle = rtl(u"منى"_s) + u" · "_s + ltr(u"2025-03-09"_s);
    const QString clocked = u"دخول: "_s + ltr(u"08:55"_s) + u" · خروج: "_s + ltr(u"17:02"_s);
    const QString unclocked = u"دخول: "_s + ltr(u"—"_s) + u" · خروج: "_s + ltr(u"—"_s);
    struct Case {
        const char* name;
        attendance_screen::SummaryItem item;
        QString title;
        QStringList lines;
        QString trailing;
        QColor colour;
    };
    // A known status shows its Arabic label in its own colour. An unknown one, such as "holiday",
    // shows the text as sent with no colour of its own, which is an invalid QColor. Late and a
    // missing check-out share the warning colour, so only the label tells them apart.
    const std::vector<Case> cases = {
        {"empty",
         {Kind::Empty, u"لا توجد حركات حضور في هذه الفترة."_s},
         u"لا توجد حركات حضور في هذه الفترة."_s,
         {},
         {},
         {}},
        {"employee with a code",
         {.kind = Kind::Employee, .employee = mona},
         rtl(u"منى"_s),
         {counts + u" · بصمة "_s + ltr(u"101"_s)},
         Fmt::n(160.5) + u" س"_s,
         {}},
        {"employee without a code",
         {.kind = Kind::Employee, .employee = sami},
         rtl(u"سامي"_s),
         {counts},
         Fmt::n(160.5) + u" س"_s,
         {}},
        {"present",
         day(DayStatus::present, u"present"_s, true),
         dayTitle,
         {clocked},
         u"حاضر"_s,
         Colors::success},
        {"late",
         day(DayStatus::late, u"late"_s, true),
         dayTitle,
         {clocked},
         u"متأخر"_s,
         Colors::warning},
        {"no check-out",
         day(DayStatus::incomplete, u"incomplete"_s, false),
         dayTitle,
         {unclocked},
         u"بلا انصراف"_s,
         Colors::warning},
        {"absent",
         day(DayStatus::absent, u"absent"_s, false),
         dayTitle,
         {unclocked},
         u"غائب"_s,
         Colors::error},
        {"another status",
         day(DayStatus::other, u"holiday"_s, false),
         dayTitle,
         {unclocked},
         rtl(u"holiday"_s),
         QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OfficeRow row = attendance_screen::summaryRow(c.item, 7);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.lines, c.lines);
        EXPECT_EQ(row.trailing, c.trailing);
        EXPECT_EQ(row.trailingColor, c.colour);
        // The trailing text is bold whenever there is one, which leaves only the empty notice
        // without it. Days are the only compact rows.
        EXPECT_EQ(row.trailingBold, !c.trailing.isEmpty());
        EXPECT_EQ(row.compact, c.item.kind == Kind::Day);
    }
}

// The source of a punch in its wording; one it does not know shows as sent.
TEST(AttendancePunchRows, EachSourceHasItsWording) {
    const std::pair<PunchSource, QString> cases[] = {
        {PunchSource::app, u"تطبيق"_s},
        {PunchSource::manual, u"يدوي"_s},
        {PunchSource::biometricAdms, u"بصمة (مباشر)"_s},
        {PunchSource::biometricAgent, u"جهاز البصمة"_s},
        {PunchSource::csv, u"ملف CSV"_s},
        {PunchSource::other, rtl(u"kiosk"_s)},
    };
    for (const auto& [source, wording] : cases) {
        Punch punch;
        punch.source = source;
        // The raw text is set for each source, so the table also shows that a known source ignores
        // it and only the unknown one falls back to it.
        punch.sourceText = u"kiosk"_s;
        EXPECT_EQ(attendance_screen::sourceWording(punch), wording);
    }
}

TEST_F(AttendanceScreenTest, AnEmptyPunchLogSaysSo) {
    openAs(std::nullopt);
    // Replaces the two punches from openAs before the log is opened.
    server().on(get, kLogs, Answer::json(json(R"({"data":[]})")));
    OfficeRowList* punches = openPunches();
    ASSERT_NE(punches, nullptr);
    // The empty log is one row that holds the notice, not a list without rows. It has no buttons,
    // as there is no punch to act on.
    ASSERT_EQ(punches->rows()->rowCount(), 1);
    EXPECT_EQ(punches->rows()->record(0).title, u"لا توجد حركات مسجّلة."_s);
    EXPECT_TRUE(punches->rows()->record(0).buttons.isEmpty());
}

// What the device and shift cards show, and the empty shift list.
TEST_F(AttendanceScreenTest, DeviceAndShiftCardsShowTheirLines) {
    openAs(std::nullopt);
    // The first device has a serial number and a last sync and so takes two lines. The second has
    // neither and takes one line with a dash, which makes three lines for two cards.
    server().on(get, kDevices, Answer::json(json(R"({"data":[
        {"id":3,"name":"الباب","vendor":"zkteco","serial_number":"A1B2","token_prefix":"zk7f",
         "last_sync_at":"2025-03-10 08:00"},
        {"id":4,"name":"المخزن","vendor":"zkteco","token_prefix":"zk80"}]})")));
    struct Case {
        const char* shifts;
        QStringList titles;
        QStringList lines;
        bool none;
    };
    // Only a JSON true marks the default shift; the text "true" does not. The grace minutes may
    // come as text or as a number, and a fraction such as 7.5 is shown as it is, though the form
    // for a new shift refuses it.
    const std::vector<Case> cases = {
        {R"({"data":[{"id":5,"name":"صباحي","is_default":true,"starts_at":"09:00",
             "ends_at":"17:00","grace_minutes":"15"},
            {"id":6,"name":"مسائي","is_default":"true","starts_at":"14:00","ends_at":"22:00",
             "grace_minutes":7.5}]})",
         {rtl(u"صباحي"_s) + u" (افتراضية)"_s, rtl(u"مسائي"_s)},
         {ltr(u"09:00"_s) + u" - "_s + ltr(u"17:00"_s) + u" · سماح تأخير "_s + Fmt::n(15) + u" د"_s,
          ltr(u"14:00"_s) + u" - "_s + ltr(u"22:00"_s) + u" · سماح تأخير "_s + Fmt::n(7.5) +
              u" د"_s},
         false},
        {R"({"data":[]})", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shifts);
        server().on(get, kShifts, Answer::json(json(c.shifts)));
        // The second case asks for the same list again, so the held result has to be dropped or
        // the shifts of the first case would stay. Named without a facility, unlike in the reload
        // test.
        container().invalidate(attendance_screen::shiftsProvider);
        screen()->showTab(AttendanceScreen::DevicesTab);
        // Devices and shifts load apart, so the wait covers both: two device titles, and either
        // the expected shift titles or the empty notice.
        ASSERT_TRUE(waitUntil([&] {
            return texts(u"deviceCardTitle"_s).size() == 2 &&
                   (c.none ? named<QWidget>(u"noShifts"_s) != nullptr
                           : texts(u"shiftCardTitle"_s) == c.titles);
        }));
        // An empty shift list has to leave no card lines behind from the case before it.
        EXPECT_EQ(texts(u"shiftCardLine"_s), c.lines);
        if (c.none) {
            EXPECT_EQ(texts(u"noShifts"_s), QStringList{u"لم تُعرَّف ورديات بعد."_s});
        }
    }
    EXPECT_EQ(texts(u"deviceCardTitle"_s),
              (QStringList{rtl(u"الباب"_s) + u" ("_s + ltr(u"zkteco"_s) + u")"_s,
                           rtl(u"المخزن"_s) + u" ("_s + ltr(u"zkteco"_s) + u")"_s}));
    // The lines are gathered across the cards in order, so the sync line of the first device
    // stands between the two serial lines.
    EXPECT_EQ(
        texts(u"deviceCardLine"_s),
        (QStringList{ltr(u"SN:"_s) + u" "_s + ltr(u"A1B2"_s) + u" · "_s + ltr(u"zk7f"_s) + u"…"_s,
                     u"آخر مزامنة: "_s + ltr(u"2025-03-10 08:00"_s),
                     ltr(u"SN:"_s) + u" "_s + ltr(u"—"_s) + u" · "_s + ltr(u"zk80"_s) + u"…"_s}));
}

} // namespace
} // namespace zuvo::test
