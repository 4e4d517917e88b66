/*
 * Translates staff roles and permissions to and from their names and decides what each role may
 * do. StaffRole::parse(), text() and label() share the roles table, and a name outside it is
 * carried along in other_. Most role checks build on ownerOrManager(), so a change there reaches
 * them all. can() and canAny() let an owner through first and only then look at the member's own
 * permissions.
 */
#include "core/src/models/access.h"

#include "core/src/models/membership.h"
#include "core/src/models/wire_names.h"

#include <algorithm>

namespace zuvo {

namespace {

struct RoleEntry {
    StaffRole::Value value;
    const char16_t* name;
    const char16_t* label;
};

// A role without a row here would be parsed as other, and its text() and label() would be empty.
constexpr std::array<RoleEntry, 8> roles{{
    {StaffRole::owner, u"owner", u"مالك"},
    {StaffRole::manager, u"manager", u"مدير"},
    {StaffRole::doctor, u"doctor", u"طبيب"},
    {StaffRole::receptionist, u"receptionist", u"استقبال"},
    {StaffRole::pharmacist, u"pharmacist", u"صيدلي"},
    {StaffRole::cashier, u"cashier", u"كاشير"},
    {StaffRole::technician, u"technician", u"فني"},
    {StaffRole::delivery, u"delivery", u"مندوب"},
}};

// can() looks for these exact strings among a member's permissions, so a changed spelling would
// deny the permission to everyone but owners.
constexpr std::array<Named<Permission>, 6> permissionNames{{
    {Permission::accountingView, u"accounting.view"},
    {Permission::accountingManage, u"accounting.manage"},
    {Permission::accountingCloseDay, u"accounting.close_day"},
    {Permission::attendanceView, u"attendance.view"},
    {Permission::attendanceManage, u"attendance.manage"},
    {Permission::reportsView, u"reports.view"},
}};

const RoleEntry* entryOf(StaffRole::Value value) {
    for (const RoleEntry& entry : roles)
        if (entry.value == value)
            return &entry;
    return nullptr;
}

} // namespace

StaffRole StaffRole::parse(const QString& text) {
    // An empty text gives the default role, not other with an empty name.
    if (text.isEmpty())
        return {};
    for (const RoleEntry& entry : roles)
        if (text == QStringView(entry.name))
            return entry.value;
    // An unknown name is kept word for word: "nurse" becomes other, and both text() and label()
    // return "nurse".
    StaffRole role(other);
    role.other_ = text;
    return role;
}

QString StaffRole::text() const {
    if (value_ == other)
        return other_;
    const RoleEntry* entry = entryOf(value_);
    return entry ? QString::fromUtf16(entry->name) : QString();
}

QString StaffRole::label() const {
    if (value_ == other)
        return other_;
    const RoleEntry* entry = entryOf(value_);
    return entry ? QString::fromUtf16(entry->label) : QString();
}

namespace access {

QString nameOf(Permission permission) {
    return zuvo::nameOf(permissionNames, permission);
}

bool isOwner(StaffRole role) {
    return role == StaffRole::owner;
}

bool ownerOrManager(StaffRole role) {
    return role == StaffRole::owner || role == StaffRole::manager;
}

bool deskRole(StaffRole role) {
    return ownerOrManager(role) || role == StaffRole::receptionist || role == StaffRole::cashier ||
           role == StaffRole::technician;
}

bool resultsRole(StaffRole role) {
    return ownerOrManager(role) || role == StaffRole::technician;
}

bool seesIncomingPayments(StaffRole role) {
    return deskRole(role) || role == StaffRole::pharmacist;
}

// Admits the same roles as seesIncomingPayments(), but lists them itself, so a change to
// deskRole() does not carry over.
bool shiftRole(StaffRole role) {
    return ownerOrManager(role) || role == StaffRole::pharmacist || role == StaffRole::cashier ||
           role == StaffRole::receptionist || role == StaffRole::technician;
}

bool suppliesEditor(StaffRole role) {
    return ownerOrManager(role) || role == StaffRole::doctor || role == StaffRole::pharmacist ||
           role == StaffRole::technician;
}

bool leadsRole(StaffRole role) {
    return ownerOrManager(role) || role == StaffRole::receptionist;
}

// Narrower than leadsRole(): a receptionist works with leads but cannot delete them.
bool deletesLeads(StaffRole role) {
    return ownerOrManager(role);
}

// Owners and managers are not included, unlike in the checks built on ownerOrManager().
bool ownDeliveriesRole(StaffRole role) {
    return role == StaffRole::delivery || role == StaffRole::technician ||
           role == StaffRole::pharmacist;
}

bool isOwner(const Membership& member) {
    return isOwner(member.role);
}

bool ownerOrManager(const Membership& member) {
    return ownerOrManager(member.role);
}

bool can(const Membership& member, Permission permission) {
    return isOwner(member) || member.permissions.contains(nameOf(permission));
}

bool canAny(const Membership& member, std::initializer_list<Permission> permissions) {
    // With an empty list of permissions this is true for an owner and false for anyone else.
    return isOwner(member) || std::any_of(permissions.begin(), permissions.end(),
                                          [&](Permission p) { return can(member, p); });
}

} // namespace access

} // namespace zuvo
