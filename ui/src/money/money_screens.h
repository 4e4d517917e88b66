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

// The facility's own record (the map under data), shared by the deposit card and the location
// tile.
extern const kit::AsyncProviderFamily<Json, qint64> profileProvider;
extern const kit::AsyncProviderFamily<QList<PaymentAccount>, qint64> accountsProvider;
extern const kit::AsyncProviderFamily<QList<PricedService>, qint64> servicesProvider;

// The payments of one status of one facility.
struct PaymentsKey {
    qint64 facilityId = 0;
    QString status;
    bool operator==(const PaymentsKey&) const = default;
};
extern const kit::AsyncProviderFamily<QList<IncomingPayment>, PaymentsKey> paymentsProvider;

// What an editor's input gives once checked: the body to send, or the refusal to show.
struct CheckedBody {
    std::optional<Json> body;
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
// and nothing is sent), send sends the body, and a failure goes to showError while a success
// runs reload.
QCoro::Task<> editThenSave(QPointer<QWidget> screen, FormDialog* dialog,
                           std::function<CheckedBody()> check,
                           std::function<QCoro::Task<Json>(Json)> send,
                           std::function<void()> reload);

} // namespace zuvo::money_screens
