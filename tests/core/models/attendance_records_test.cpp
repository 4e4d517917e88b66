/*
 * Checks the readers for attendance summaries, punches, devices, shifts and staff answers against
 * inputs that mix numbers, texts, nulls and wrong shapes. Figures fall back to zero and unknown
 * words keep their text beside a catch-all value, so one odd field does not lose the row. Times
 * are turned into local time where they can be parsed. The staff answer is stricter about its
 * member list, whose wrong shape raises RecordError.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/attendance_records.h"
#include "core/src/models/staff_records.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

using zuvo::test::q;

} // namespace

TEST(AttendanceRecordsTest, SummaryFiguresReadFromTheirTextForm) {
    struct Case {
        const char* value;
        double read;
    };
    // Both a number and its text form count, with blanks around the text dropped. Anything else
    // gives 0, and so does true, which is not taken as 1.
    for (const Case& c : std::vector<Case>{{"12", 12},
                                           {R"("12")", 12},
                                           {R"(" 7 ")", 7},
                                           {R"("7.5")", 7.5},
                                           {"7.5", 7.5},
                                           {R"("x")", 0},
                                           {"null", 0},
                                           {"true", 0},
                                           {"[1]", 0}}) {
        const Json row = parsed(c.value);
        EXPECT_EQ(attendanceNumber(&row), c.read) << c.value;
    }
    // A null pointer is accepted and gives 0, the same as a JSON null.
    EXPECT_EQ(attendanceNumber(nullptr), 0);

    // The bare 3 among the employees is skipped, so two remain. The biometric code 101 is kept as
    // text.
    const AttendanceSummary summary = AttendanceSummary::fromJson(parsed(R"({
        "employees":[{"name":"منى","present_days":"12","worked_hours":7.5},{"biometric_code":101},3],
        "daily":[{"name":"منى","date":"2025-03-02","first_in":"08:55","status":"incomplete"},
                 {"status":"vacation"},{"status":"absent"}]})"));
    ASSERT_EQ(summary.employees.size(), 2);
    EXPECT_EQ(summary.employees[0].presentDays, 12);
    EXPECT_EQ(summary.employees[0].workedHours, 7.5);
    EXPECT_EQ(summary.employees[0].biometricCode, std::nullopt);
    EXPECT_EQ(summary.employees[1].name, QString());
    EXPECT_EQ(summary.employees[1].biometricCode, q("101"));
    ASSERT_EQ(summary.daily.size(), 3);
    EXPECT_EQ(summary.daily[0].firstIn, q("08:55"));
    EXPECT_EQ(summary.daily[0].lastOut, std::nullopt);
    EXPECT_EQ(summary.daily[0].status, DayStatus::incomplete);
    // A status the enum lacks reads as other, and its word survives in statusText.
    EXPECT_EQ(summary.daily[1].status, DayStatus::other);
    EXPECT_EQ(summary.daily[1].statusText, q("vacation"));
    EXPECT_EQ(summary.daily[2].status, DayStatus::absent);
    // Lists that are no lists count as empty.
    EXPECT_EQ(AttendanceSummary::fromJson(parsed(R"({"employees":{},"daily":"x"})")),
              AttendanceSummary{});
}

TEST(AttendanceRecordsTest, PunchesReadTheirSourceBindingAndLocalTime) {
    // The rows differ on purpose: the first is tied to a member and states its time in UTC, the
    // second has a text id, a null member and a time without a zone, and the third has an unknown
    // source and a time that is no date.
    const std::vector<Json> rows = {
        parsed(R"({"id":1,"direction":"out","member_id":4,"member_name":"منى",)"
               R"("punched_at":"2025-03-02T06:30:00Z","source":"csv","device_name":"الاستقبال"})"),
        parsed(R"({"id":"2","direction":"IN","member_id":null,"biometric_code":101,)"
               R"("punched_at":"2025-03-02 08:30","source":"biometric_adms"})"),
        parsed(R"({"source":"kiosk","punched_at":"أمس"})"),
    };
    const QList<Punch> punches = punchesOf(rows);
    ASSERT_EQ(punches.size(), 3);
    EXPECT_EQ(punches[0].id, 1);
    EXPECT_TRUE(punches[0].out);
    // A punch is bound when it has a member id; the null member_id of the second punch leaves it
    // unbound.
    EXPECT_TRUE(punches[0].bound);
    EXPECT_EQ(punches[0].source, PunchSource::csv);
    EXPECT_EQ(punches[0].deviceName, q("الاستقبال"));
    // A time stated in UTC is the same instant in local time.
    ASSERT_TRUE(punches[0].punchedAt);
    // Comparing QDateTime values compares instants and would not notice a time left in UTC, so the
    // time spec is checked on its own.
    EXPECT_EQ(punches[0].punchedAt->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(punches[0].punchedAt->toUTC(), QDateTime(QDate(2025, 3, 2), QTime(6, 30), Qt::UTC));

    EXPECT_EQ(punches[1].id, 2);
    // The direction "IN" is not out, so this reads as an arrival.
    EXPECT_FALSE(punches[1].out);
    EXPECT_FALSE(punches[1].bound);
    EXPECT_EQ(punches[1].memberName, std::nullopt);
    EXPECT_EQ(punches[1].biometricCode, q("101"));
    EXPECT_EQ(punches[1].source, PunchSource::biometricAdms);
    // A time without a zone is taken as local, so 08:30 stays 08:30 in whatever zone the test
    // runs.
    EXPECT_EQ(punches[1].punchedAt, QDateTime(QDate(2025, 3, 2), QTime(8, 30)));

    EXPECT_EQ(punches[2].id, std::nullopt);
    EXPECT_EQ(punches[2].source, PunchSource::other);
    EXPECT_EQ(punches[2].sourceText, q("kiosk"));
    EXPECT_EQ(punches[2].punchedAt, std::nullopt);
    // When the time cannot be parsed, its text is kept so that it can still be shown.
    EXPECT_EQ(punches[2].punchedAtText, q("أمس"));
}

TEST(AttendanceRecordsTest, DevicesShiftsConnectionAndCounts) {
    const QList<PunchDevice> devices = punchDevicesOf(
        {parsed(R"({"id":3,"name":"الباب","vendor":"zkteco","token_prefix":"ab12"})"),
         parsed(R"({"id":4,"serial_number":"CQZ7","last_sync_at":"2025-03-02 09:00"})")});
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].serialNumber, std::nullopt);
    EXPECT_EQ(devices[0].lastSyncAt, std::nullopt);
    EXPECT_EQ(devices[1].serialNumber, q("CQZ7"));
    // The last sync stays the text that was sent; it is not parsed into a time as a punch's is.
    EXPECT_EQ(devices[1].lastSyncAt, q("2025-03-02 09:00"));

    // Only the boolean true marks the default shift.
    struct ShiftCase {
        const char* row;
        bool isDefault;
        double grace;
    };
    // The grace minutes follow the lenient number rule: "10" gives 10, while "x" and a missing key
    // give 0.
    for (const ShiftCase& c :
         std::vector<ShiftCase>{{R"({"is_default":true,"grace_minutes":15})", true, 15},
                                {R"({"is_default":"true","grace_minutes":"10"})", false, 10},
                                {R"({"is_default":1,"grace_minutes":"x"})", false, 0},
                                {R"({})", false, 0}}) {
        const QList<WorkShift> shifts = workShiftsOf({parsed(c.row)});
        // Even an empty row yields a shift made of defaults, so each case has exactly one to look
        // at.
        ASSERT_EQ(shifts.size(), 1);
        EXPECT_EQ(shifts[0].isDefault, c.isDefault) << c.row;
        EXPECT_EQ(shifts[0].graceMinutes, c.grace) << c.row;
    }

    // An empty address becomes nullopt, so it need not be told apart from a missing one.
    EXPECT_EQ(DeviceConnection::fromAnswer(parsed(R"({"sync_token":"tok","adms_url":""})")),
              (DeviceConnection{q("tok"), std::nullopt}));
    // The keys are looked up at the top level only: the token inside data is ignored and reads as
    // an empty text, while the address beside data is found.
    EXPECT_EQ(DeviceConnection::fromAnswer(
                  parsed(R"({"data":{"sync_token":"inner"},"adms_url":"http://a/iclock"})")),
              (DeviceConnection{QString(), q("http://a/iclock")}));

    EXPECT_EQ(ImportCounts::fromData(parsed(R"({"imported":"40","duplicates":2})")),
              (ImportCounts{40, 2, 0}));
    // Unreadable counts and missing ones both give 0, so a partly broken answer still yields a
    // result.
    EXPECT_EQ(ImportCounts::fromData(parsed(R"({"imported":"x","unmatched":[1]})")),
              (ImportCounts{0, 0, 0}));
}

TEST(AttendanceRecordsTest, APunchAnswerGivesItsMessageInTextForm) {
    // The message must sit at the top level of an object. A nested one is not searched for, and an
    // answer that is a list gives nullopt instead of an error.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {R"({"message":"تم تسجيل حضورك 08:02"})", q("تم تسجيل حضورك 08:02")},
        {R"({"message":7})", q("7")},
        {R"({"message":null})", std::nullopt},
        {R"({"data":{"message":"inner"}})", std::nullopt},
        {R"(["message"])", std::nullopt},
    };
    for (const auto& [answer, message] : cases)
        EXPECT_EQ(punchMessage(parsed(answer)), message) << answer;
}

TEST(StaffRecordsTest, AnswerReadsMembersAndWhatMayBeGiven) {
    // One answer covers several rules at once: text and number forms of ids, a role outside the
    // known ones, a shift without an id, a catalog entry with only its key, and a default list
    // with a repeat.
    const StaffAnswer staff = StaffAnswer::fromJson(parsed(R"({
        "data":[{"id":4,"name":"منى","email":"m@lab.eg","role":"technician","is_active":true,
                 "permissions":["a","b"],"biometric_code":101,"shift_id":"2","salary":3500},
                {"id":5,"role":"lab_assistant","is_active":"true","invited":true}],
        "roles":["manager","technician"],
        "shifts":[{"id":2,"name":"صباحي","starts_at":"09:00","ends_at":"17:00"},{"name":"بلا رقم"}],
        "doctors":[{"id":8,"name":"د. سامي"}],
        "permissions_catalog":[{"key":"a","label":"أ","group":"المعمل"},{"key":"b"}],
        "role_defaults":{"technician":["a","a","b"],"manager":[]}})"));
    ASSERT_EQ(staff.members.size(), 2);
    const StaffMember& mona = staff.members[0];
    EXPECT_EQ(mona.role, StaffRole::technician);
    EXPECT_TRUE(mona.active);
    EXPECT_EQ(mona.permissions, (QStringList{q("a"), q("b")}));
    EXPECT_EQ(mona.biometricCode, q("101"));
    // The shift id arrives as the text "2" and reads as 2; the salary goes the other way, from the
    // number 3500 to text.
    EXPECT_EQ(mona.shiftId, 2);
    EXPECT_EQ(mona.salary, q("3500"));
    EXPECT_EQ(mona.doctorId, std::nullopt);
    const StaffMember& other = staff.members[1];
    // The unknown role keeps its text.
    EXPECT_EQ(other.role.text(), q("lab_assistant"));
    EXPECT_FALSE(other.active); // only the boolean true
    EXPECT_TRUE(other.invited);
    EXPECT_EQ(other.salary, std::nullopt);

    EXPECT_EQ(staff.offeredRoles(), (QList<StaffRole>{StaffRole::manager, StaffRole::technician}));
    // The second shift has no id, so no member could refer to it, and it is dropped.
    ASSERT_EQ(staff.shifts.size(), 1);
    EXPECT_EQ(staff.shiftName(2), q("صباحي"));
    // An id without a shift gives an empty name.
    EXPECT_EQ(staff.shiftName(3), QString());
    ASSERT_EQ(staff.catalog.size(), 2);
    // An entry with only a key uses that key as its label and falls into a default group.
    EXPECT_EQ(staff.catalog[1], (PermissionEntry{q("b"), q("b"), q("عام")}));
    // Repeats are removed with the order kept, so a, a, b becomes a, b. A role that the answer
    // does not list has no defaults, which is no error.
    EXPECT_EQ(staff.defaultsFor(StaffRole::technician), (QStringList{q("a"), q("b")}));
    EXPECT_EQ(staff.defaultsFor(StaffRole::doctor), QStringList());

    // No roles at all is told apart from an empty list.
    EXPECT_EQ(StaffAnswer::fromJson(parsed(R"({"data":[]})")).roles, std::nullopt);
    EXPECT_EQ(StaffAnswer::fromJson(parsed(R"({"roles":[]})")).roles, QList<StaffRole>{});
    // An object in place of the member list is an error, while the attendance summary reads the
    // same mistake as an empty list.
    EXPECT_THROW(StaffAnswer::fromJson(parsed(R"({"data":{"id":1}})")), RecordError);
}
