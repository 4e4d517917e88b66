/*
 * Works one facility's order inbox: it builds each order's path, fills the request body, and reads
 * the order back where the caller needs it. Most actions start the request in a plain function and
 * pass the task to orderFrom or sent, whose frames keep the client alive. The list and the upload
 * are coroutines themselves, so they copy api_ into a local first. Bodies differ in what they do
 * with blank values: some keys are dropped, others are sent regardless.
 */
#include "core/src/repositories/provider_order_repository.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Holds the client until its request ends.
QCoro::Task<Order> orderFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                             QCoro::Task<Json> call) {
    // The answer is a local of its own so that it can be moved into requireObject below instead of
    // being copied.
    Json answer = co_await std::move(call);
    co_return Order::fromJson(requireObject(std::move(answer), "data"));
}

// Holds the client until its request ends; the answer is not used.
QCoro::Task<> sent([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_await std::move(call);
}

} // namespace

ProviderOrderRepository::ProviderOrderRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId) +
            QStringLiteral("/orders")) {}

// The actions append their own segment to this path: facility 3 and order 42 give
// /provider/3/orders/42, and quoting posts to /provider/3/orders/42/quote.
QString ProviderOrderRepository::orderPath(qint64 orderId) const {
    return base_ + u'/' + QString::number(orderId);
}

QCoro::Task<Paged<Order>>
ProviderOrderRepository::list(QStringList statuses, std::function<void(Paged<Order>)> first) const {
    // This method is a coroutine and may be suspended while the repository goes away. The local
    // copy keeps the client alive in the frame, and no member is read after the co_await.
    const auto api = api_;
    Json query = Json::object();
    // Several statuses travel as one comma-separated value: "a" and "b" become "a,b". With an
    // empty list the key is left out rather than sent empty.
    if (!statuses.isEmpty())
        query["status"] = toStd(statuses.join(u','));
    query["page"] = 1;
    // A page of orders runs to hundreds of KiB: parsed and read off the UI thread, a long one a
    // slice at a time.
    co_return co_await api->getListRead<Paged<Order>, UnsettledOrder>(
        base_, std::move(query),
        [](Json answer) { return Paged<Order>::fromJson(std::move(answer), Order::fromJson); },
        OrderListReader(),
        [](ListRead<UnsettledOrder> orders) {
            // The list reader gathers UnsettledOrder values, so they must go through settled
            // before a page of Order can be built from them.
            return Paged<Order>::fromList(settled(std::move(orders)));
        },
        firstRows(std::move(first)));
}

QCoro::Task<Order> ProviderOrderRepository::show(qint64 orderId) const {
    return orderFrom(api_, api_->get(orderPath(orderId)));
}

// The items key is sent on every quote, as an empty array when there are no lines; the contract,
// the fee and the note are added only when there is something to send.
QCoro::Task<Order> ProviderOrderRepository::quote(qint64 orderId, QList<QuoteLine> lines,
                                                  std::optional<ContractReply> contract,
                                                  std::optional<double> deliveryFee,
                                                  QString note) const {
    Json body = Json::object();
    if (contract) {
        Json reply = Json::object();
        reply["decision"] = toStd(wireName(contract->decision));
        // This note is tested untrimmed, unlike the order's own note further down, so one made
        // only of spaces is still sent.
        if (!contract->note.isEmpty())
            reply["note"] = toStd(contract->note);
        body["contract"] = std::move(reply);
    }
    Json items = Json::array();
    for (const QuoteLine& line : lines)
        items.push_back(line.toJson());
    body["items"] = std::move(items);
    // A fee of 0 is still sent, because the test is whether a value is present and not whether it
    // is above zero.
    if (deliveryFee)
        body["delivery_fee"] = *deliveryFee;
    if (const QString trimmed = note.trimmed(); !trimmed.isEmpty())
        body["note"] = toStd(trimmed);
    return orderFrom(api_,
                     api_->post(orderPath(orderId) + QStringLiteral("/quote"), std::move(body)));
}

QCoro::Task<Order> ProviderOrderRepository::reject(qint64 orderId, QString reason) const {
    // The body stays an empty optional unless the trimmed reason has text, so "  " posts the same
    // request as "".
    std::optional<Json> body;
    if (const QString trimmed = reason.trimmed(); !trimmed.isEmpty())
        body = Json{{"reason", toStd(trimmed)}};
    return orderFrom(api_,
                     api_->post(orderPath(orderId) + QStringLiteral("/reject"), std::move(body)));
}

QCoro::Task<Order> ProviderOrderRepository::advance(qint64 orderId, bool force) const {
    // Without force the request carries no body at all, rather than a force key set to false.
    std::optional<Json> body;
    if (force)
        body = Json{{"force", true}};
    return orderFrom(api_,
                     api_->post(orderPath(orderId) + QStringLiteral("/advance"), std::move(body)));
}

QCoro::Task<> ProviderOrderRepository::uploadResult(qint64 orderId, QList<UploadFile> files,
                                                    QString title) const {
    // The upload awaits the client directly, so this local does the work that the helpers' api
    // parameter does elsewhere.
    const auto api = api_;
    FormData form;
    form.addField(QStringLiteral("title"), title.trimmed());
    // Each file is added under the same repeated field name. The loop moves files out of the list;
    // iterating a non-const QList detaches it first if it is shared, so a list the caller still
    // holds keeps its files.
    for (UploadFile& file : files)
        form.addFile(QStringLiteral("files[]"), std::move(file));
    co_await api->post(orderPath(orderId) + QStringLiteral("/results"), std::move(form));
}

QCoro::Task<> ProviderOrderRepository::cancel(qint64 orderId, QString reason) const {
    // Unlike reject, a body is always sent here, with the reason key present even when the text is
    // empty.
    Json body = Json::object();
    body["reason"] = toStd(reason);
    return sent(api_, api_->post(orderPath(orderId) + QStringLiteral("/cancel"), std::move(body)));
}

QCoro::Task<> ProviderOrderRepository::assignCourier(qint64 orderId,
                                                     std::optional<qint64> userId) const {
    Json body = Json::object();
    // Both branches are wrapped in Json because the conditional needs one common type. The key is
    // always present, which keeps "no courier" distinct from a request that says nothing about it.
    body["user_id"] = userId ? Json(*userId) : Json(nullptr);
    return sent(api_, api_->post(orderPath(orderId) + QStringLiteral("/assign"), std::move(body)));
}

QCoro::Task<> ProviderOrderRepository::delivered(qint64 orderId, double cashCollected) const {
    Json body = Json::object();
    body["cash_collected"] = cashCollected;
    return sent(api_,
                api_->post(orderPath(orderId) + QStringLiteral("/delivered"), std::move(body)));
}

} // namespace zuvo
