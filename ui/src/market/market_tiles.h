#pragma once

#include "ui/src/common/form_dialog.h"

#ifndef Q_MOC_RUN
#include "ui/src/common/tile_group.h"
#endif

#include <QtCore/QString>
#include <optional>

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class FormField;
class ErrorLine;

// The market entries of the settings tab, in their order: data export and import, contracts,
// zones, the cash drawer, test panels, support and the change of the user's own password, each
// only for the roles that may use it. contracts is the companies' contracts page.
QList<TileEntry> marketEntries(kit::ProviderContainer& container, qint64 facilityId,
                               const Membership& member, kit::PageBuilder contracts);

namespace market_tiles {

// What the password dialog holds when "تغيير" closes it.
struct PasswordChange {
    QString current;
    QString password;
    QString repeated;
    bool operator==(const PasswordChange&) const = default;
};

// The first rule the texts break, as the dialog shows it; absent when they may be sent.
std::optional<QString> passwordRefusal(const PasswordChange& change);

// "تغيير كلمة السر": three hidden fields and the red line of the first broken rule.
class PasswordDialog : public FormDialog {
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    PasswordChange value() const;

private:
    FormField* current_;
    FormField* password_;
    FormField* repeated_;
};

} // namespace market_tiles

// Asks for the texts and sends the change; completes when all is done. The result shows on
// context while it exists.
QCoro::Task<> changePassword(QWidget* context, kit::ProviderContainer* container);

} // namespace zuvo
