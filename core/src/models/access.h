#pragma once

#include <QtCore/QString>

#include <initializer_list>

// Who may do what: the staff roles and the permission names, each read once from its wire text,
// and every rule over them. Screens ask these predicates; they never compare a role or a
// permission text of their own.
namespace zuvo {

struct Membership;

// The member's role in one facility. A known text becomes its enumerator; the empty text (the
// server named none) is `none`, which grants nothing; any other text is `other` and keeps its
// text, which is then shown.
class StaffRole {
public:
    enum Value {
        none,
        owner,
        manager,
        doctor,
        receptionist,
        pharmacist,
        cashier,
        technician,
        delivery,
        other
    };

    StaffRole(Value value = none) : value_(value) {}
    static StaffRole parse(const QString& text);

    Value value() const { return value_; }
    // The wire text, as the staff screens send it back.
    QString text() const;
    // "مالك", "مدير", ...; any other role shows its own text, none the empty text.
    QString label() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const StaffRole&) const = default;

private:
    Value value_;
    QString other_; // the text of an unknown role
};

// The permission names that the rules below test.
enum class Permission {
    accountingView,
    accountingManage,
    accountingCloseDay,
    attendanceView,
    attendanceManage,
    reportsView,
};

namespace access {

// The wire name of a permission ("accounting.view").
QString nameOf(Permission permission);

bool isOwner(StaffRole role);
// The owner or a manager: the facility's managers.
bool ownerOrManager(StaffRole role);
// The roles that work the desk: the managers, reception, the cashier and the technician.
bool deskRole(StaffRole role);
// The roles that enter results and see the laboratory's own tools: the managers and the
// technician.
bool resultsRole(StaffRole role);
// The roles that see the incoming patient payments: the desk's roles and the pharmacist.
bool seesIncomingPayments(StaffRole role);
// Works the cash drawer: the managers, the pharmacist, the cashier, reception and the technician.
bool shiftRole(StaffRole role);
// Changes the stock of supplies: the managers, the doctor, the pharmacist and the technician.
bool suppliesEditor(StaffRole role);
// Follows the sales leads: the managers and reception.
bool leadsRole(StaffRole role);
// Deletes a sales lead: the managers (reception follows the leads but deletes none).
bool deletesLeads(StaffRole role);
// Carries the orders given to them as a courier: the delivery, the technician and the
// pharmacist.
bool ownDeliveriesRole(StaffRole role);

bool isOwner(const Membership& member);
bool ownerOrManager(const Membership& member);
// The owner passes every permission test, even with no permission listed.
bool can(const Membership& member, Permission permission);
bool canAny(const Membership& member, std::initializer_list<Permission> permissions);

} // namespace access

} // namespace zuvo
