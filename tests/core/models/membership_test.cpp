/*
 * Tests how a staff membership is read from JSON and what follows from it: facility type and
 * status, role labels, access checks and whether the membership can be used. Most tests turn a
 * JSON text into a record through read and compare its fields; those that need only a role or a
 * status fill a record by hand. Together they pin two kinds of key: provider_id and the plain
 * texts throw RecordError on a wrong type, while flags, shift id and permissions fall back to
 * defaults.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/membership.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

// A RecordError from fromJson passes straight through, which lets the failing cases wrap this call
// in EXPECT_THROW.
Membership read(const char* text) {
    return Membership::fromJson(parsed(text));
}

// Fills the record without any JSON, so a test of labels or usability does not depend on the
// reader. Fields not set here keep the defaults of Membership.
Membership withRole(const char* role, QStringList permissions = {}) {
    Membership m;
    m.providerId = 1;
    // A null role skips the parse and leaves the default role in place.
    if (role)
        m.role = StaffRole::parse(QString::fromUtf8(role));
    m.permissions = std::move(permissions);
    return m;
}

} // namespace

// The match is exact, so case and spaces count: "lab" gives lab, while "Lab" and " lab" fall back
// to pharmacy, as do a null string and no text at all.
TEST(FacilityTypeTest, ParsesExactNamesAndFallsBackToPharmacy) {
    struct Case {
        std::optional<QString> text;
        FacilityType expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("clinic"), FacilityType::clinic},
        {QStringLiteral("pharmacy"), FacilityType::pharmacy},
        {QStringLiteral("lab"), FacilityType::lab},
        {QStringLiteral("radiology"), FacilityType::radiology},
        {QStringLiteral("Lab"), FacilityType::pharmacy},
        {QStringLiteral(" lab"), FacilityType::pharmacy},
        {QString(), FacilityType::pharmacy},
        {std::nullopt, FacilityType::pharmacy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FacilityType::parse(c.text), c.expected)
            << c.text.value_or(QStringLiteral("-")).toStdString();
    }
    EXPECT_EQ(FacilityType(FacilityType::radiology).name(), QStringLiteral("radiology"));
    // Name and parse must be inverses, or a type written out and read back would turn into
    // pharmacy.
    EXPECT_EQ(FacilityType::parse(FacilityType(FacilityType::lab).name()), FacilityType::lab);
}

// Only provider_id is required. The defaults are not all "off": a member is active unless told
// otherwise, while the facility counts as pending.
TEST(MembershipTest, MissingKeysTakeTheirDefaults) {
    const Membership m = read(R"({"provider_id": 7})");
    EXPECT_EQ(m.providerId, 7);
    EXPECT_EQ(m.providerName, QString());
    EXPECT_EQ(m.providerType, FacilityType::pharmacy);
    EXPECT_EQ(m.providerStatus, FacilityStatus::pending);
    EXPECT_EQ(m.memberId, std::nullopt);
    EXPECT_FALSE(m.invited);
    EXPECT_TRUE(m.memberActive);
    EXPECT_TRUE(m.permissions.isEmpty());
    EXPECT_EQ(m.biometricCode, std::nullopt);
    EXPECT_EQ(m.shiftId, std::nullopt);
    EXPECT_TRUE(m.isPending());
    // The facility is still pending here, so usable does not depend on the facility status.
    EXPECT_TRUE(m.usable());
    // Nulls read as missing.
    EXPECT_EQ(read(R"({"provider_id": 7, "provider_status": null, "role": null})"), m);
}

// Role and permissions are separate sources of access. Without a role the member is neither owner
// nor manager, yet the one permission listed, reports.view, is still granted.
TEST(MembershipTest, AMissingRoleGrantsNoOwnerRights) {
    const Membership m = read(R"({"provider_id": 7, "permissions": ["reports.view"]})");
    EXPECT_EQ(m.role, StaffRole::none);
    EXPECT_FALSE(access::isOwner(m));
    EXPECT_FALSE(access::ownerOrManager(m));
    EXPECT_FALSE(access::can(m, Permission::accountingView));
    EXPECT_TRUE(access::can(m, Permission::reportsView));
    // One held permission would be enough for canAny; the member holds neither of these two.
    EXPECT_FALSE(access::canAny(m, {Permission::accountingView, Permission::attendanceView}));
    EXPECT_EQ(m.roleLabel(), QString());
}

TEST(MembershipTest, ReadsEveryKey) {
    const Membership m = read(R"({
        "provider_id": 12, "provider_name": "معمل النور", "provider_type": "lab",
        "provider_status": "active", "role": "technician", "member_id": 99, "invited": true,
        "is_active": false, "permissions": ["reports.view", 5, true],
        "biometric_code": "0042", "shift_id": "3"})");
    // Comparing with a record built by hand checks the keys together, and every value differs from
    // its default so that an unread key shows up.
    Membership expected;
    expected.providerId = 12;
    expected.providerName = QStringLiteral(u"معمل النور");
    expected.providerType = FacilityType::lab;
    expected.providerStatus = FacilityStatus::active;
    expected.role = StaffRole::technician;
    expected.memberId = 99;
    expected.invited = true;
    expected.memberActive = false;
    // Entries that are not texts are kept in their text form and in order: the number 5 becomes
    // "5" and true becomes "true".
    expected.permissions = {QStringLiteral("reports.view"), QStringLiteral("5"),
                            QStringLiteral("true")};
    // The code stays a text, because as a number "0042" would lose its leading zeros. The shift id
    // goes the other way, from the text "3" to the number 3.
    expected.biometricCode = QStringLiteral("0042");
    expected.shiftId = 3;
    EXPECT_EQ(m, expected);
}

// Only a JSON true or false sets a flag. The text "false" and the number 0 both leave is_active at
// its default, true. A shift id may be a whole number or its text, spaces allowed, so " 5 " gives
// 5 but 2.5 gives none. Permissions that are not a list read as empty.
TEST(MembershipTest, FlagsAndLenientValuesReadOnlyTheirExactForms) {
    struct Case {
        const char* json;
        bool invited;
        bool memberActive;
        std::optional<qint64> shiftId;
        QStringList permissions;
    };
    const std::vector<Case> cases = {
        {R"({"provider_id":1,"invited":"true","is_active":"false"})", false, true, {}, {}},
        {R"({"provider_id":1,"invited":1,"is_active":0})", false, true, {}, {}},
        {R"({"provider_id":1,"invited":false,"is_active":true})", false, true, {}, {}},
        {R"({"provider_id":1,"shift_id":4})", false, true, 4, {}},
        {R"({"provider_id":1,"shift_id":" 5 "})", false, true, 5, {}},
        {R"({"provider_id":1,"shift_id":2.5})", false, true, {}, {}},
        {R"({"provider_id":1,"shift_id":"x"})", false, true, {}, {}},
        {R"({"provider_id":1,"shift_id":true})", false, true, {}, {}},
        {R"({"provider_id":1,"permissions":"reports.view"})", false, true, {}, {}},
        {R"({"provider_id":1,"permissions":{"a":1}})", false, true, {}, {}},
    };
    for (const Case& c : cases) {
        const Membership m = read(c.json);
        EXPECT_EQ(m.invited, c.invited) << c.json;
        EXPECT_EQ(m.memberActive, c.memberActive) << c.json;
        EXPECT_EQ(m.shiftId, c.shiftId) << c.json;
        EXPECT_EQ(m.permissions, c.permissions) << c.json;
    }
}

// The id is stricter than shift_id: the text "7" and the real 7.0 are both refused. A text key
// that is present with another type fails the whole record instead of taking its default.
TEST(MembershipTest, ABadIdOrTextFailsWithTheRecordError) {
    const std::vector<const char*> bad = {
        R"({})",
        R"({"provider_id": null})",
        R"({"provider_id": "7"})",
        R"({"provider_id": 7.0})",
        R"({"provider_id": 7, "provider_name": 5})",
        R"({"provider_id": 7, "role": ["owner"]})",
        R"({"provider_id": 7, "provider_type": 1})",
        R"([7])",
    };
    for (const char* json : bad) {
        EXPECT_THROW(read(json), RecordError) << json;
    }
}

// Rejected and suspended both count as blocked. "Active" with a capital is an unknown status and
// matches none of the four tests, so it does not fall back to pending.
TEST(MembershipTest, StatusTestsReadTheFacilityStatus) {
    struct Case {
        const char* status;
        bool pending, active, blocked, incomplete;
    };
    const std::vector<Case> cases = {
        {"pending", true, false, false, false},    {"active", false, true, false, false},
        {"incomplete", false, false, false, true}, {"rejected", false, false, true, false},
        {"suspended", false, false, true, false},  {"Active", false, false, false, false},
    };
    for (const Case& c : cases) {
        Membership m;
        m.providerStatus = FacilityStatus::parse(QString::fromUtf8(c.status));
        m.memberActive = false; // the member's own switch does not count here
        EXPECT_EQ(m.isPending(), c.pending) << c.status;
        EXPECT_EQ(m.isActive(), c.active) << c.status;
        EXPECT_EQ(m.isBlocked(), c.blocked) << c.status;
        EXPECT_EQ(m.isIncomplete(), c.incomplete) << c.status;
    }
}

// A role without a label of its own shows its wire text, as lab_supervisor does, so a new role is
// still readable on screen.
TEST(MembershipTest, RoleLabels) {
    const std::vector<std::pair<const char*, QString>> cases = {
        {"owner", QStringLiteral(u"مالك")},
        {"manager", QStringLiteral(u"مدير")},
        {"doctor", QStringLiteral(u"طبيب")},
        {"receptionist", QStringLiteral(u"استقبال")},
        {"pharmacist", QStringLiteral(u"صيدلي")},
        {"cashier", QStringLiteral(u"كاشير")},
        {"technician", QStringLiteral(u"فني")},
        {"delivery", QStringLiteral(u"مندوب")},
        {"lab_supervisor", QStringLiteral("lab_supervisor")},
    };
    for (const auto& [role, label] : cases) {
        EXPECT_EQ(withRole(role).roleLabel(), label) << role;
    }
}

// Each condition is broken alone, with the other restored first, so neither can hide a failure of
// the other.
TEST(MembershipTest, UsableNeedsNoOpenInvitationAndAnActiveMember) {
    Membership m = withRole("doctor");
    EXPECT_TRUE(m.usable());
    m.invited = true;
    EXPECT_FALSE(m.usable());
    m.invited = false;
    m.memberActive = false;
    EXPECT_FALSE(m.usable());
}
