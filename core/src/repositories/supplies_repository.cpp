/*
 * Manages one facility's consumable supplies: listing and editing them, receiving batches, taking
 * stock out and reading the report. Paths grow from base_ through supplyPath, and each write fills
 * a JSON body before calling the client. The task then goes to a helper chosen by what the caller
 * gets back: sent drops the answer, whole returns it as it came, and readAnswer converts it. No
 * quantities are worked out or kept here, so a caller that wants fresh figures must read them
 * again.
 */
#include "core/src/repositories/supplies_repository.h"
#include "core/src/repositories/answer_read.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

namespace {

// Each holds the client until its request ends.
QCoro::Task<> sent([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    // Awaiting without using the result drops the answer, yet an exception from the request still
    // reaches the caller.
    co_await std::move(call);
}

QCoro::Task<Json> whole([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_return co_await std::move(call);
}

// Present but empty text goes as "", and only an absent one as null.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

} // namespace

SuppliesRepository::SuppliesRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId) +
            QStringLiteral("/supplies")) {}

QString SuppliesRepository::supplyPath(qint64 supplyId) const {
    return base_ + u'/' + QString::number(supplyId);
}

// Each part is padded with zeros to a fixed width, four digits for the year and two for the
// others, so month 3 and day 7 become 03 and 07. Building it from numbers keeps the locale out of
// it. The day must be valid: an invalid QDate has parts of zero and gives 0000-00-00.
QString SuppliesRepository::dayText(const QDate& day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<QList<Supply>>
SuppliesRepository::list(std::function<void(QList<Supply>)> first) const {
    // The null query asks for the list with no filter or page; firstRows adapts the caller's
    // callback for the early part of a long answer.
    return api_->getRead<QList<Supply>>(
        base_, std::nullopt, [](Json answer) { return suppliesOf(std::move(answer)); },
        firstRows(std::move(first)));
}

QCoro::Task<qint64> SuppliesRepository::add(NewSupply supply) const {
    Json body = Json::object();
    body["name"] = toStd(supply.name);
    if (!supply.unit.isEmpty())
        body["unit"] = toStd(supply.unit);
    // A reorder level of 0 is still sent, since the optional only tells given from not given.
    if (supply.minQty)
        body["min_qty"] = *supply.minQty;
    if (!supply.note.isEmpty())
        body["note"] = toStd(supply.note);
    // The caller gets only the id that newRecordId takes from the answer, not the stored supply.
    return readAnswer<qint64>(api_, api_->post(base_, std::move(body)), &newRecordId);
}

QCoro::Task<> SuppliesRepository::update(qint64 supplyId, SupplyChanges changes) const {
    Json body = Json::object();
    body["name"] = toStd(changes.name);
    body["unit"] = textOrNull(changes.unit);
    body["min_qty"] = changes.minQty;
    body["note"] = textOrNull(changes.note);
    return sent(api_, api_->patch(supplyPath(supplyId), std::move(body)));
}

QCoro::Task<Json> SuppliesRepository::deleteSupply(qint64 supplyId) const {
    return whole(api_, api_->del(supplyPath(supplyId)));
}

QCoro::Task<QList<SupplyBatch>> SuppliesRepository::batches(qint64 supplyId) const {
    // This is the path receive posts to: GET reads the batches and POST adds one, as in
    // /provider/3/supplies/8/batches.
    return office_answers::readOffThread<QList<SupplyBatch>>(
        api_, supplyPath(supplyId) + QStringLiteral("/batches"), std::nullopt, &supplyBatchesOf);
}

QCoro::Task<> SuppliesRepository::receive(qint64 supplyId, ReceivedBatch batch) const {
    Json body = Json::object();
    if (!batch.batchNo.isEmpty())
        body["batch_no"] = toStd(batch.batchNo);
    // The quantity is the one key that is always sent; the number, expiry and cost around it each
    // depend on having a value. A cost of 0 counts as given.
    body["qty"] = batch.qty;
    if (batch.expiresOn)
        body["expires_on"] = toStd(dayText(*batch.expiresOn));
    if (batch.cost)
        body["cost"] = *batch.cost;
    return sent(api_,
                api_->post(supplyPath(supplyId) + QStringLiteral("/batches"), std::move(body)));
}

// Takes a quantity from the supply as a whole: no batch is named in the request, in contrast to
// writeOff.
QCoro::Task<Json> SuppliesRepository::consume(qint64 supplyId, qint64 qty, QString note) const {
    Json body = Json::object();
    body["qty"] = qty;
    if (!note.isEmpty())
        body["note"] = toStd(note);
    return whole(api_, api_->post(supplyPath(supplyId) + QStringLiteral("/use"), std::move(body)));
}

QCoro::Task<Json> SuppliesRepository::writeOff(qint64 supplyId, qint64 batchId, qint64 qty,
                                               QString note) const {
    Json body = Json::object();
    // A write-off names its batch in the body, while the path still names the supply, so the two
    // ids must belong together.
    body["batch_id"] = batchId;
    body["qty"] = qty;
    if (!note.isEmpty())
        body["note"] = toStd(note);
    return whole(api_,
                 api_->post(supplyPath(supplyId) + QStringLiteral("/write-off"), std::move(body)));
}

// The report covers the whole facility, so it hangs off base_ directly and not off a supply's
// path.
QCoro::Task<SuppliesReport> SuppliesRepository::report() const {
    return readAnswer<SuppliesReport>(api_, api_->get(base_ + QStringLiteral("/report")),
                                      &suppliesReportOf);
}

} // namespace zuvo
