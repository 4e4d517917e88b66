#pragma once

#include "core/src/json/json.h"
#include "core/src/models/money_records.h"
#include "kit/state/provider_container.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace zuvo {
class FormDialog;
}

#include <QtWidgets/QWidget>

// What the money screens share: their lists, each dropped when no screen watches it, and their
// delete and edit steps.
namespace zuvo::money_screens {

// What the deposit card and the location tile show of the facility's own record.
extern const kit::AsyncProviderFamily<FacilityMoneyProfile, qint64> profileProvider;
extern const kit::AsyncProviderFamily<QList<PaymentAccount>, qint64> accountsProvider;
extern const kit::AsyncProviderFamily<QList<PricedService>, qint64> servicesProvider;

// The payments of one status of one facility.
struct PaymentsKey {
    qint64 facilityId = 0;
    QString status;
    bool operator==(const PaymentsKey&) const = default;
};
extern const kit::AsyncProviderFamily<QList<IncomingPayment>, PaymentsKey> paymentsProvider;

// What an editor's input gives once checked: the fields to send, or the refusal to show.
template <class Fields> struct Checked {
    std::optional<Fields> fields;
    QString refusal;
};

// A switch's or the deposit's change: action through runChange, reloading after a failure too.
QCoro::Task<> changeThenReload(QPointer<QWidget> screen, std::function<QCoro::Task<Json>()> action,
                               std::function<void()> reload);

// The delete of a row of the accounts and the price list: confirmDialog (danger) with message,
// the confirm label "حذف" and title; on yes, remove (none: nothing is sent) through runChange,
// reloading after a failure too.
QCoro::Task<> removeOnceConfirmed(QPointer<QWidget> screen, QString message, QString title,
                                  std::function<QCoro::Task<Json>()> remove,
                                  std::function<void()> reload);

// The editor of the accounts and the price list: dialog closes before its input is checked;
// once saved and while screen is there, check reads and checks it (a refusal goes to showInfo
// and nothing is sent), send sends the fields, and a failure goes to showError while a success
// runs reload.
struct CheckedSend {
    std::function<QCoro::Task<Json>()> send; // none: refused
    QString refusal;
};
QCoro::Task<> editThenSend(QPointer<QWidget> screen, FormDialog* dialog,
                           std::function<CheckedSend()> check, std::function<void()> reload);

template <class Fields>
QCoro::Task<>
editThenSave(QPointer<QWidget> screen, FormDialog* dialog, std::function<Checked<Fields>()> check,
             std::function<QCoro::Task<Json>(Fields)> send, std::function<void()> reload) {
    std::function<CheckedSend()> checkThenBind = [check = std::move(check),
                                                  send = std::move(send)]() -> CheckedSend {
        Checked<Fields> checked = check();
        if (!checked.fields)
            return {{}, std::move(checked.refusal)};
        return {[send, fields = std::move(*checked.fields)] { return send(fields); }, {}};
    };
    return editThenSend(std::move(screen), dialog, std::move(checkThenBind), std::move(reload));
}

} // namespace zuvo::money_screens
