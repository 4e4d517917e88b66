/*
 * Sends the cash-drawer and test-panel requests of one facility and reads what comes back. Paths
 * and bodies are built before a method returns; a file-local coroutine then holds the client and
 * either drops the answer, as sent() does, or gives back what was read from it. The public path
 * builders also serve the methods here, so a screen's cached reads and the changes start from the
 * same paths.
 */
#include "core/src/repositories/market_repository.h"

#include "core/src/models/market_answers.h"

namespace zuvo {

namespace {

// Each holds the client until its request ends.
QCoro::Task<> sent([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_await std::move(call);
}

QCoro::Task<double> differenceFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                   QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return closingDifference(answer);
}

QCoro::Task<QList<PastShift>> shiftsFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                         QCoro::Task<QList<PastShift>> call) {
    co_return co_await std::move(call);
}

} // namespace

MarketRepository::MarketRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QString MarketRepository::shiftPath() const {
    return base_ + QStringLiteral("/shift");
}

QString MarketRepository::shiftsPath() const {
    return base_ + QStringLiteral("/shifts");
}

QString MarketRepository::panelsPath() const {
    return base_ + QStringLiteral("/lab-panels");
}

QCoro::Task<QList<PastShift>> MarketRepository::pastShifts() const {
    return shiftsFrom(
        api_, api_->getRead<QList<PastShift>>(shiftsPath(), std::nullopt,
                                              [](Json answer) { return pastShiftsOf(answer); }));
}

QCoro::Task<> MarketRepository::openShift(double opening) const {
    Json body = Json::object();
    body["opening"] = opening;
    return sent(api_, api_->post(shiftPath() + QStringLiteral("/open"), std::move(body)));
}

QCoro::Task<double> MarketRepository::closeShift(double counted, QString note) const {
    Json body = Json::object();
    body["counted"] = counted;
    // An empty note leaves the key out altogether; one made of spaces alone is not empty and is
    // sent.
    if (!note.isEmpty())
        body["note"] = toStd(note);
    return differenceFrom(api_,
                          api_->post(shiftPath() + QStringLiteral("/close"), std::move(body)));
}

QCoro::Task<> MarketRepository::addPanel(NewTestPanel panel) const {
    Json body = Json::object();
    body["name"] = toStd(panel.name.trimmed());
    // A price of 0 is sent as 0 and an absent one as null, so the key is present either way. Both
    // branches are spelled as Json because the conditional needs one common type.
    body["price"] = panel.price ? Json(*panel.price) : Json(nullptr);
    // Starting as an array, a panel without tests sends [] and not null.
    Json ids = Json::array();
    for (const qint64 id : panel.testIds)
        ids.push_back(id);
    body["test_ids"] = std::move(ids);
    return sent(api_, api_->post(panelsPath(), std::move(body)));
}

QCoro::Task<> MarketRepository::deletePanel(qint64 panelId) const {
    return sent(api_, api_->del(panelsPath() + u'/' + QString::number(panelId)));
}

} // namespace zuvo
