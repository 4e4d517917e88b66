#pragma once

#include "core/src/models/membership.h"
#include "kit/router/route_table.h"
#include "ui/src/common/form_dialog.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class FormField;
class ErrorLine;

// The market tiles of the settings tab: data export and import, contracts, zones, the cash
// drawer, test panels, support and the change of the user's own password, each only for the
// roles that may use it. A tap opens its screen as a page above the shell.
class MarketTiles : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        qint64 facilityId = 0;
        StaffRole role;
        // Puts a page above the shell; what it returns is not used.
        std::function<void(kit::PageBuilder)> open;
        // The companies' contracts page.
        kit::PageBuilder contracts;
    };

    MarketTiles(kit::ProviderContainer& container, Inputs inputs, QWidget* parent = nullptr);
};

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
