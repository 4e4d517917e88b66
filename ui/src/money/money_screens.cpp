/*
 * Loads the lists and the profile that the money screens show, and runs their change, delete and
 * edit steps. A provider takes the facility's repository and hands it to a small coroutine, which
 * awaits the request and gives back models. The steps hold the screen by QPointer, since it can
 * close during a wait, and pass their request to runChange together with the caller's reload.
 */
#include "ui/src/money/money_screens.h"

#include "core/src/providers_money.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_dialog.h"
#include "ui/src/common/message_bar.h"

namespace zuvo::money_screens {

namespace {

// Each holds the repository until its request ends.
QCoro::Task<QList<PaymentAccount>> accountsFrom(std::shared_ptr<FacilityMoneyRepository> money) {
    QCoro::Task<std::vector<Json>> loading = money->accounts();
    co_return paymentAccountsOf(co_await std::move(loading));
}

QCoro::Task<QList<PricedService>> servicesFrom(std::shared_ptr<FacilityMoneyRepository> money) {
    QCoro::Task<std::vector<Json>> loading = money->services();
    co_return servicesOf(co_await std::move(loading));
}

// A long inbox's first payments show while the rest arrives (kit::early).
QCoro::Task<QList<IncomingPayment>>
paymentsFrom(std::shared_ptr<FacilityMoneyRepository> money, QString status,
             std::function<void(QList<IncomingPayment>)> first) {
    QCoro::Task<QList<IncomingPayment>> loading =
        money->paymentRecords(std::move(status), std::move(first));
    co_return co_await std::move(loading);
}

QCoro::Task<FacilityMoneyProfile> profileFrom(std::shared_ptr<FacilityMoneyRepository> money) {
    QCoro::Task<Json> loading = money->profile();
    co_return moneyProfileOf(co_await std::move(loading));
}

} // namespace

const kit::AsyncProviderFamily<FacilityMoneyProfile, qint64> profileProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return profileFrom(ref.watch(facilityMoneyProvider(facilityId)));
    }};

const kit::AsyncProviderFamily<QList<PaymentAccount>, qint64> accountsProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return accountsFrom(ref.watch(facilityMoneyProvider(facilityId)));
    }};

const kit::AsyncProviderFamily<QList<PricedService>, qint64> servicesProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return servicesFrom(ref.watch(facilityMoneyProvider(facilityId)));
    }};

// Facility and status form the key together, so two statuses of one facility are two separate
// lists.
const kit::AsyncProviderFamily<QList<IncomingPayment>, PaymentsKey> paymentsProvider{
    [](kit::Ref& ref, const PaymentsKey& key) {
        return paymentsFrom(ref.watch(facilityMoneyProvider(key.facilityId)), key.status,
                            kit::early<QList<IncomingPayment>>(ref));
    }};

// action is called here, once, to start the request. The control the user touched may already show
// the new state, so the reload after a failure brings back what is stored.
QCoro::Task<> changeThenReload(QPointer<QWidget> screen, std::function<QCoro::Task<Json>()> action,
                               std::function<void()> reload) {
    QCoro::Task<std::optional<Json>> change =
        runChange(screen, action(), std::move(reload), Reload::Always);
    co_await std::move(change);
}

QCoro::Task<> removeOnceConfirmed(QPointer<QWidget> screen, QString message, QString title,
                                  std::function<QCoro::Task<Json>()> remove,
                                  std::function<void()> reload) {
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> asking = confirmDialog(screen, message, QStringLiteral(u"حذف"), title, true);
    const bool yes = co_await std::move(asking);
    // The screen is tested again because it can close while the question is open. An empty remove
    // also ends here, after a yes, with neither a request nor a reload.
    if (!yes || !screen || !remove)
        co_return;
    QCoro::Task<std::optional<Json>> change =
        runChange(screen, remove(), std::move(reload), Reload::Always);
    co_await std::move(change);
}

QCoro::Task<> editThenSend(QPointer<QWidget> screen, FormDialog* dialog,
                           std::function<CheckedSend()> check, std::function<void()> reload) {
    if (!screen)
        co_return;
    // Lives in the coroutine's frame, so the reference the callback holds stays valid while this
    // coroutine waits for the form.
    CheckedSend checked;
    // Read while the dialog is there: it is gone once the form has closed.
    QCoro::Task<bool> asking = runForm(dialog, [&checked, check] { checked = check(); });
    const bool saved = co_await std::move(asking);
    if (!saved || !screen)
        co_return;
    // The dialog has closed by now, so the refusal is shown on the screen beneath it.
    if (!checked.send) {
        showInfo(screen, checked.refusal);
        co_return;
    }
    // Without Reload::Always a failed save leaves the list as it is; nothing on it was changed
    // ahead of the answer.
    QCoro::Task<std::optional<Json>> sending = runChange(screen, checked.send(), std::move(reload));
    co_await std::move(sending);
}

} // namespace zuvo::money_screens
