#include "lab/session/session_provider.h"

#include <memory>

namespace zuvo::lab {

const kit::NotifierProvider<StaffSessionNotifier> sessionProvider{[] {
    return std::make_unique<StaffSessionNotifier>(
        FacilityType::lab, QStringLiteral("lab-app"),
        QStringLiteral(u"هذا الحساب غير مسجَّل كمعمل. إن كنت مريضًا فحمّل تطبيق زوفو للمرضى، وإن "
                       u"كانت لديك عيادة أو صيدلية فاستخدم تطبيقها."));
}};

} // namespace zuvo::lab
