#pragma once

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/money_records.h"
#include "core/src/repositories/facility_money_repository.h"
#include "kit/state/provider_container.h"
#include "kit/state/subscription.h"
#include "ui/src/money/money_screens.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <optional>

class QComboBox;
class QPlainTextEdit;

namespace kit {
class ActionScope;
}

namespace zuvo {

class FormField;

namespace payment_accounts {

// What the editor holds when it is saved.
struct AccountInput {
    QString kind; // the wire text, an unknown one included
    QString label, account, holder, instructions;
};

// The five keys of the save in order, or the refusal: a kind other than cash needs the account.
using AccountBody = money_screens::Checked<PaymentAccountFields>;
AccountBody accountBody(const AccountInput& input);

// "طريقة دفع جديدة" or "تعديل طريقة الدفع": the kind, the label, the account and the holder
// (not for cash) and the instructions. A kind the list does not know stays chosen under its own
// text, so saving without touching it sends it back unchanged.
class AccountDialog : public FormDialog {
    Q_OBJECT

public:
    AccountDialog(const std::optional<PaymentAccount>& account, QWidget* parent = nullptr);

    AccountInput value() const;
    QComboBox* kindBox() const { return kind_; }

private:
    void showKind();

    QComboBox* kind_;
    FormField* label_;
    FormField* account_;
    FormField* holder_;
    QPlainTextEdit* instructions_;
};

// The deposit drop-down: the stored share among the choices; a choice asks for it and the box
// shows the stored share again until the profile reloads.
class DepositBox : public QWidget {
    Q_OBJECT

public:
    DepositBox(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent = nullptr);

    QComboBox* box() const { return box_; }
    int shown() const { return shown_; }

Q_SIGNALS:
    void chosen(int share);

private:
    void showShare(int share);

    QComboBox* box_;
    int shown_ = -1;
    kit::Subscription profile_;
};

} // namespace payment_accounts

// The ways patients pay the facility, and the deposit share ("paymentAccountsScreen").
class PaymentAccountsScreen : public ScreenPage {
    Q_OBJECT

public:
    PaymentAccountsScreen(kit::ProviderContainer& container, qint64 facilityId,
                          const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QWidget* buildList(const QList<PaymentAccount>& accounts);
    QWidget* accountCard(const PaymentAccount& account, QWidget* parent);
    // Runs a change of the deposit, a switch or a deletion once under key, then reloads the
    // accounts and the profile.
    void change(const QString& key, std::function<QCoro::Task<Json>()> action);
    static QCoro::Task<> remove(QPointer<PaymentAccountsScreen> self, PaymentAccount account);
    static QCoro::Task<> edit(QPointer<PaymentAccountsScreen> self,
                              std::optional<PaymentAccount> account);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    kit::ActionScope* scope_;
};

} // namespace zuvo
