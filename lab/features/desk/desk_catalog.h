#pragma once

#include "core/src/json/json.h"
#include "core/src/models/desk_catalog.h"
#include "core/src/models/desk_records.h"
#include "core/src/repositories/lab_office_inputs.h"
#include "kit/state/async_provider.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace kit {
class Clock;
}

// The data of the desk registration: its catalogue, the form's values, and what the form makes
// of them (the total, the checks and the order body). Pure, so that tables can test them.
namespace zuvo::lab {

// The form of one visit as the receptionist has filled it.
struct DeskForm {
    QString name;
    QString phone;
    QString age;
    QString referredBy;
    QString discount;
    QString paid;
    QString memberNo;
    std::optional<QString> gender; // "male" or "female"
    QString method = QStringLiteral("cash");
    std::optional<DeskPatient> picked; // a row of the patient lookup
    std::optional<Json> company;       // a row of the catalogue's companies
    // In the order of ticking.
    QList<qint64> testIds;
    QList<qint64> panelIds;
    QString clientRef;
};

struct PaymentMethod {
    QString key;
    QString label;
};
// In the order they are offered.
const QList<PaymentMethod>& paymentMethods();

namespace desk_screen {

// The desk catalogue of the selected facility, read on the thread pool; dropped when no screen
// watches it.
extern const kit::AsyncProvider<DeskCatalog> catalogProvider;

// The typed text read as a decimal number (decimalNumber); 0 when it does not read.
double n(const QString& text);

// The rows chosen in the form that the catalogue holds: panels, then tests, each in the order
// of ticking.
QList<const CatalogRow*> chosenRows(const DeskCatalog& catalog, const DeskForm& form);
// What the visit costs: the chosen prices less the company's discount percentage, less the
// typed discount without a company, times what the company leaves to the patient.
double total(const DeskCatalog& catalog, const DeskForm& form);

// The first of the checks that run before anything is sent, with its message; extrasProblem is
// the visit extras' own problem.
std::optional<QString> formProblem(const DeskForm& form,
                                   const std::optional<QString>& extrasProblem);
// No patient is picked and the gender or the age is missing: the save asks first.
bool asksForAgeAndGender(const DeskForm& form);
// The order the form registers; extras are the visit extras for the form's company.
DeskOrderInput orderInput(const DeskForm& form, DeskVisitExtras extras);

// The client reference of a new visit: microseconds since the epoch, "-", random below 2^30.
QString newClientRef(const kit::Clock& clock, quint32 random);

} // namespace desk_screen

} // namespace zuvo::lab
