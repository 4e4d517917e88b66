/*
 * Decides three role questions by asking ownerOrManager first and then naming the further roles
 * one by one, so a role that is not named here, such as none, is refused.
 */
#include "core/src/models/access_stock.h"

namespace zuvo::access {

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

} // namespace zuvo::access
