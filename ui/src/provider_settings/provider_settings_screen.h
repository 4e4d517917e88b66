#pragma once

#include "core/src/models/provider_profile.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/provider_orders/order_wording.h"
#include "ui/src/provider_orders/orders_context.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class BusyButton;
class FormField;

namespace settings_screen {

// The reply times offered: the standard minutes and the current one, ascending, once each.
QList<qint64> responseOptions(qint64 current);
// "حالة الحساب: " follows this: the wording of a known status, else the status itself.
QString statusLabel(const FacilityStatus& status);
// A typed amount: trimmed, Arabic-Indic digits as ASCII, read as a real number; a blank field is
// 0. Absent when the text is no number, so that a mistyped amount is never saved as 0.
std::optional<double> amount(const QString& text);

// The laboratory's service terms, filled once from the profile it is made with. A reload of the
// profile changes only the status line: what was typed and chosen stays. Without the manage
// right every input is disabled and there is no save.
class Form : public QWidget {
    Q_OBJECT

public:
    Form(kit::ProviderContainer& container, OrdersContext context, const ProviderProfile& profile,
         bool canManage, QWidget* parent = nullptr);

    void setProfile(const ProviderProfile& profile);
    qint64 responseMinutes() const { return response_; }

    static constexpr int kAboutMaxLength = 2000;

private:
    // The form's parts, top to bottom; each gives back the inputs a reader without the manage
    // right sees disabled.
    void addLock(QVBoxLayout* column);
    QList<QWidget*> addTextFields(QVBoxLayout* column, const ProviderProfile& profile);
    QList<QWidget*> addAbout(QVBoxLayout* column, const ProviderProfile& profile);
    QList<QWidget*> addSwitches(QVBoxLayout* column, const ProviderProfile& profile);
    QList<QWidget*> addDeliveryFields(QVBoxLayout* column, const ProviderProfile& profile);
    QList<QWidget*> addResponseChoice(QVBoxLayout* column);
    QCoro::Task<> save();
    void limitAbout();

    QPointer<kit::ProviderContainer> container_;
    OrdersContext context_;
    OrderWording wording_;
    FormField* nameAr_;
    FormField* nameEn_;
    FormField* phone_;
    FormField* whatsapp_;
    FormField* address_;
    QPlainTextEdit* about_;
    QCheckBox* is24h_;
    QCheckBox* delivers_;
    QWidget* deliveryFields_;
    FormField* fee_;
    FormField* minOrder_;
    QComboBox* responseChoice_;
    QLabel* status_;
    BusyButton* save_ = nullptr;
    qint64 response_ = 10;
};

} // namespace settings_screen

// The settings tab: the staff member's card, the tiles handed in, the integrations tile for
// those who may manage, the service terms of the laboratory, switching facility and signing out.
class ProviderSettingsScreen : public ScreenPage {
    Q_OBJECT

public:
    using AsyncAction = std::function<QCoro::Task<>()>;
    using Action = std::function<void()>;

    struct Inputs {
        OrdersContext context;
        QString title;    // the staff member's name
        QString subtitle; // e-mail, line break, role label, " · ", facility name
        bool canManage = false;
        AsyncAction logout;
        Action switchFacility; // empty: no switch button
        Action openIntegrations;
        Action editProfile; // empty: the header card does nothing
        // Shown under the header in this order; the screen takes them over.
        QList<QWidget*> tiles;
    };

    ProviderSettingsScreen(kit::ProviderContainer& container, Inputs inputs,
                           const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QCoro::Task<> signOut();

    AsyncAction logout_;
    QPushButton* logoutButton_;
};

} // namespace zuvo
