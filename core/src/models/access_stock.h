#pragma once

#include "core/src/models/access.h"

// Who may work the cash drawer, the stock of supplies and the sales leads.
namespace zuvo::access {

// The managers, the pharmacist, the cashier, reception and the technician.
bool shiftRole(StaffRole role);
// Changes the stock: the managers, the doctor, the pharmacist and the technician.
bool suppliesEditor(StaffRole role);
// Follows the sales leads: the managers and reception.
bool leadsRole(StaffRole role);

} // namespace zuvo::access
