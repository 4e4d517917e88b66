#include "core/src/models/facility_type.h"

namespace zuvo {

FacilityType FacilityType::parse(const std::optional<QString>& text) {
    if (!text)
        return pharmacy;
    for (const Value v : {clinic, pharmacy, lab, radiology}) {
        if (FacilityType(v).name() == *text)
            return v;
    }
    return pharmacy;
}

QString FacilityType::name() const {
    switch (m_value) {
    case clinic:
        return QStringLiteral("clinic");
    case pharmacy:
        return QStringLiteral("pharmacy");
    case lab:
        return QStringLiteral("lab");
    case radiology:
        return QStringLiteral("radiology");
    }
    return QStringLiteral("pharmacy");
}

} // namespace zuvo
