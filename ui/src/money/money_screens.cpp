#include "ui/src/money/money_screens.h"

#include "core/src/providers_money.h"
#include "kit/async/action_scope.h"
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

QCoro::Task<QList<IncomingPayment>> paymentsFrom(std::shared_ptr<FacilityMoneyRepository> money,
                                                 QString status) {
    QCoro::Task<QList<IncomingPayment>> loading = money->paymentRecords(std::move(status));
    co_return co_await std::move(loading);
}

QCoro::Task<Json> profileFrom(std::shared_ptr<FacilityMoneyRepository> money) {
    QCoro::Task<Json> loading = money->profile();
    co_return co_await std::move(loading);
}

} // namespace

const kit::AsyncProviderFamily<Json, qint64> profileProvider{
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

const kit::AsyncProviderFamily<QList<IncomingPayment>, PaymentsKey> paymentsProvider{
    [](kit::Ref& ref, const PaymentsKey& key) {
        return paymentsFrom(ref.watch(facilityMoneyProvider(key.facilityId)), key.status);
    }};

QCoro::Task<> runChange(QPointer<QWidget> screen, QCoro::Task<Json> action,
                        std::function<void()> reload) {
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && screen)
        showError(screen, failure);
    reload();
}

void holdWhileRunning(kit::ActionScope* scope, const QString& key, QWidget* control) {
    if (!scope->running(key))
        return;
    control->setEnabled(false);
    QObject::connect(scope, &kit::ActionScope::finished, control,
                     [control, key](const QString& finished) {
                         if (finished == key)
                             control->setEnabled(true);
                     });
}

} // namespace zuvo::money_screens
