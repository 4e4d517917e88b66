/*
 * Checks how role, permission and status texts become typed values, and which members the access
 * rules let through. Texts are matched exactly, and a role or facility status that is not known
 * keeps its own text. Memberships are made by a small helper or read from JSON, then passed to the
 * access functions whole or by their role alone. The tables list refused roles beside accepted
 * ones, so a rule that grows too wide fails as well as one that is too narrow.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/access.h"
#include "core/src/models/facility_status.h"
#include "core/src/models/lab_value.h"
#include "core/src/models/membership.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zuvo;

namespace {

// The role goes through StaffRole::parse, so a misspelt or unknown one becomes the same kind of
// value as it would from a server's record. Permissions are wire names and are empty unless given.
Membership member(const char* role, QStringList permissions = {}) {
    Membership m;
    m.providerId = 1;
    m.role = StaffRole::parse(QString::fromUtf8(role));
    m.permissions = std::move(permissions);
    return m;
}

} // namespace

TEST(StaffRoleTest, ReadsTheKnownRolesAndKeepsAnyOtherText) {
    struct Case {
        const char* text;
        StaffRole::Value value;
        QString label;
    };
    // An unknown text is its own label, so it can still be shown to a user. An empty text is none,
    // not other, and has an empty label.
    const std::vector<Case> cases = {
        {"owner", StaffRole::owner, QStringLiteral(u"مالك")},
        {"manager", StaffRole::manager, QStringLiteral(u"مدير")},
        {"doctor", StaffRole::doctor, QStringLiteral(u"طبيب")},
        {"receptionist", StaffRole::receptionist, QStringLiteral(u"استقبال")},
        {"pharmacist", StaffRole::pharmacist, QStringLiteral(u"صيدلي")},
        {"cashier", StaffRole::cashier, QStringLiteral(u"كاشير")},
        {"technician", StaffRole::technician, QStringLiteral(u"فني")},
        {"delivery", StaffRole::delivery, QStringLiteral(u"مندوب")},
        // Exact texts only: another case or a space is another role.
        {"Owner", StaffRole::other, QStringLiteral("Owner")},
        {" manager", StaffRole::other, QStringLiteral(" manager")},
        {"lab_supervisor", StaffRole::other, QStringLiteral("lab_supervisor")},
        {"", StaffRole::none, QString()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const StaffRole role = StaffRole::parse(text);
        EXPECT_EQ(role.value(), c.value) << c.text;
        EXPECT_EQ(role.label(), c.label) << c.text;
        // The wire text goes back unchanged, an unknown one included.
        EXPECT_EQ(role.text(), text) << c.text;
    }
    // Two unknown roles differ by their texts.
    EXPECT_NE(StaffRole::parse(QStringLiteral("a")), StaffRole::parse(QStringLiteral("b")));
    // A parsed role equals one built straight from the enum value, which is what lets other code
    // compare a role with a constant.
    EXPECT_EQ(StaffRole::parse(QStringLiteral("owner")), StaffRole(StaffRole::owner));
}

TEST(StaffRoleTest, TheMembershipReadsItsRoleOnce) {
    // value() throws if the literal is not valid JSON, so a slip in a test's text fails the test
    // and is not read as an empty record.
    const auto read = [](const char* text) {
        return Membership::fromJson(parseJson(QByteArrayView(text)).value());
    };
    EXPECT_EQ(read(R"({"provider_id": 1, "role": "cashier"})").role, StaffRole::cashier);
    EXPECT_EQ(read(R"({"provider_id": 1, "role": "nurse"})").role.text(), QStringLiteral("nurse"));
    EXPECT_EQ(read(R"({"provider_id": 1, "role": "nurse"})").roleLabel(), QStringLiteral("nurse"));
    // An empty role and a missing one both read as none; a record without a role is still
    // accepted.
    EXPECT_EQ(read(R"({"provider_id": 1, "role": ""})").role, StaffRole::none);
    EXPECT_EQ(read(R"({"provider_id": 1})").role, StaffRole::none);
}

TEST(AccessTest, RoleSetsOfTheDeskTheResultsAndTheManagers) {
    struct Case {
        const char* role;
        bool owner, managers, desk, results;
    };
    // The sets nest: the owner is among the managers, the managers are in the results set with the
    // technician, and the desk set adds the receptionist and the cashier to those. "Owner" is an
    // unknown role and passes nothing.
    const std::vector<Case> cases = {
        {"owner", true, true, true, true},          {"manager", false, true, true, true},
        {"technician", false, false, true, true},   {"receptionist", false, false, true, false},
        {"cashier", false, false, true, false},     {"doctor", false, false, false, false},
        {"pharmacist", false, false, false, false}, {"delivery", false, false, false, false},
        {"Owner", false, false, false, false},      {"lab_supervisor", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        const Membership m = member(c.role);
        EXPECT_EQ(access::isOwner(m), c.owner) << c.role;
        EXPECT_EQ(access::ownerOrManager(m), c.managers) << c.role;
        // The rule can be asked with a membership or with a role alone, and both forms must give
        // the same answer.
        EXPECT_EQ(access::ownerOrManager(m.role), c.managers) << c.role;
        EXPECT_EQ(access::deskRole(m.role), c.desk) << c.role;
        EXPECT_EQ(access::resultsRole(m.role), c.results) << c.role;
    }
}

TEST(AccessTest, TheLeadsAndTheCouriersRoles) {
    struct Case {
        const char* role;
        bool leads, deletesLeads, deliveries;
    };
    // These sets do not nest. The receptionist works with leads but may not delete them, and the
    // deliveries rule leaves out the owner and the manager, so rank does not open it.
    const std::vector<Case> cases = {
        {"owner", true, true, false},         {"manager", true, true, false},
        {"receptionist", true, false, false}, {"technician", false, false, true},
        {"pharmacist", false, false, true},   {"delivery", false, false, true},
        {"cashier", false, false, false},     {"doctor", false, false, false},
        {"DELIVERY", false, false, false},    {"", false, false, false},
    };
    for (const Case& c : cases) {
        const StaffRole role = member(c.role).role;
        EXPECT_EQ(access::leadsRole(role), c.leads) << c.role;
        EXPECT_EQ(access::deletesLeads(role), c.deletesLeads) << c.role;
        EXPECT_EQ(access::ownDeliveriesRole(role), c.deliveries) << c.role;
    }
}

TEST(AccessTest, PermissionsAreTestedByTheirWireNamesAndTheOwnerPassesEvery) {
    // The wire names are spelt out because a member's permissions are compared with them as text.
    // Renaming an enumerator must not change them.
    const QString view = access::nameOf(Permission::accountingView);
    const QString close = access::nameOf(Permission::accountingCloseDay);
    EXPECT_EQ(view, QStringLiteral("accounting.view"));
    EXPECT_EQ(close, QStringLiteral("accounting.close_day"));
    EXPECT_EQ(access::nameOf(Permission::accountingManage), QStringLiteral("accounting.manage"));
    EXPECT_EQ(access::nameOf(Permission::attendanceView), QStringLiteral("attendance.view"));
    EXPECT_EQ(access::nameOf(Permission::attendanceManage), QStringLiteral("attendance.manage"));
    EXPECT_EQ(access::nameOf(Permission::reportsView), QStringLiteral("reports.view"));
    // canAnyNone is the answer to an empty list of permissions, where the owner's pass and an
    // ordinary any-of check part ways.
    struct Case {
        Membership m;
        bool canView, canAnyViewOrClose, canAnyNone;
    };
    // The owner passes with no permissions listed. The technician holds close only, so view fails
    // while the any-of check over view and close passes. "Accounting.View" differs in case and
    // grants nothing. In the last row the role is empty and the permission still counts, so can()
    // does not need a known role.
    const std::vector<Case> cases = {
        {member("owner"), true, true, true},
        // A manager holds only the permissions listed.
        {member("manager"), false, false, false},
        {member("technician", {close}), false, true, false},
        {member("cashier", {view}), true, true, false},
        {member("cashier", {QStringLiteral("Accounting.View")}), false, false, false},
        {member("", {view}), true, true, false},
    };
    for (const Case& c : cases) {
        const auto name = c.m.role.text().toStdString();
        EXPECT_EQ(access::can(c.m, Permission::accountingView), c.canView) << name;
        EXPECT_EQ(access::canAny(c.m, {Permission::accountingView, Permission::accountingCloseDay}),
                  c.canAnyViewOrClose)
            << name;
        // With nothing to look for no permission can match, so the answer is false for all but the
        // owner, who passes before the list matters.
        EXPECT_EQ(access::canAny(c.m, {}), c.canAnyNone) << name;
    }
}

TEST(StatusEnumsTest, FacilityAndResultStatusesReadTheirExactTexts) {
    struct FacilityCase {
        const char* text;
        FacilityStatus::Value value;
    };
    // An empty status is other here, unlike an empty role, which has a value of its own.
    const std::vector<FacilityCase> facilities = {
        {"pending", FacilityStatus::pending},
        {"active", FacilityStatus::active},
        {"incomplete", FacilityStatus::incomplete},
        {"rejected", FacilityStatus::rejected},
        {"suspended", FacilityStatus::suspended},
        {"Active", FacilityStatus::other},
        {"", FacilityStatus::other},
    };
    for (const FacilityCase& c : facilities) {
        const FacilityStatus status = FacilityStatus::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(status.value(), c.value) << c.text;
        // The text is kept even when the value is other, so "Active" comes back as it was written
        // and not as the known "active".
        EXPECT_EQ(status.text(), QString::fromUtf8(c.text)) << c.text;
    }
    struct ResultCase {
        const char* text;
        ValueStatus value;
    };
    // "amended", "Approved" and an empty text all end in other, so a status that is not known does
    // not pass for an approved or a draft one.
    const std::vector<ResultCase> results = {
        {"draft", ValueStatus::draft},    {"approved", ValueStatus::approved},
        {"Approved", ValueStatus::other}, {"amended", ValueStatus::other},
        {"", ValueStatus::other},
    };
    for (const ResultCase& c : results)
        EXPECT_EQ(valueStatusOf(QString::fromUtf8(c.text)), c.value) << c.text;
}
