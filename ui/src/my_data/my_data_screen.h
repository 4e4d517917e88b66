#pragma once

#include "core/src/models/app_user.h"
#include "core/src/repositories/account_repository.h"
#include "kit/router/route_table.h"
#include "kit/state/provider_container.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kit {
class Router;
}

namespace zuvo {

class BusyButton;
class FormField;

// "تعديل بياناتي": the signed-in staff member's own name and mobile number, saved through the
// account repository; the e-mail address, the sign-in name, is shown only. Filled once from the
// user it is opened with. After a save it runs afterSave (the session's refresh), then closes when
// a page lies under it.
class MyDataScreen : public QWidget {
    Q_OBJECT
public:
    using AfterSave = std::function<QCoro::Task<>()>;

    MyDataScreen(kit::ProviderContainer& container, AppUser user, AfterSave afterSave,
                 const kit::PageContext& page, QWidget* parent = nullptr);

    // The mobile number as it is sent: trimmed, Arabic-Indic digits as ASCII digits.
    static QString normalisedPhone(const QString& typed);

private:
    QCoro::Task<> save();
    static QCoro::Task<> send(QPointer<MyDataScreen> self,
                              std::shared_ptr<AccountRepository> account, AfterSave afterSave,
                              QPointer<kit::Router> router, QString name,
                              std::optional<QString> phone);
    void phoneEdited();

    std::shared_ptr<AccountRepository> account_;
    AppUser user_;
    AfterSave afterSave_;
    QPointer<kit::Router> router_;
    FormField* name_;
    FormField* phone_;
    BusyButton* saveButton_;
};

} // namespace zuvo
