/*
 * Joins the chosen district and the typed address, trimming the address only when a district goes
 * before it.
 */
#include "ui/src/location/location_value.h"

using namespace Qt::StringLiterals;

namespace zuvo {

QString LocationValue::withDistrict(const QString& address) const {
    if (!district || *district == u"أخرى"_s)
        return address;
    const QString trimmed = address.trimmed();
    return trimmed.isEmpty() ? *district : *district + u"، "_s + trimmed;
}

} // namespace zuvo
