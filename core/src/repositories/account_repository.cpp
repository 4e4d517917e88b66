/*
 * Sends the member's profile changes and support messages through the API client, and reads back
 * the support history. Each call is wrapped in a small coroutine whose frame owns a reference to
 * the client, so the returned task does not need the repository to outlive it.
 */
#include "core/src/repositories/account_repository.h"

namespace zuvo {

namespace {

const QString kSupport = QStringLiteral("/support");

// Each holds the client until its request ends.
QCoro::Task<> sent([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_await std::move(call);
}

QCoro::Task<QList<SupportTicket>> ticketsFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                              QCoro::Task<QList<SupportTicket>> call) {
    co_return co_await std::move(call);
}

} // namespace

AccountRepository::AccountRepository(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

QCoro::Task<> AccountRepository::updateMe(QString name, std::optional<QString> phone) const {
    Json changes = Json::object();
    changes["name"] = toStd(name.trimmed());
    // Three cases: nullopt leaves the key out of the request, an empty text sends null, and other
    // text goes as it stands, without the trimming the name gets.
    if (phone)
        changes["phone"] = phone->isEmpty() ? Json() : Json(toStd(*phone));
    return sent(api_, api_->patch(QStringLiteral("/me"), std::move(changes)));
}

QCoro::Task<QList<SupportTicket>> AccountRepository::supportTickets() const {
    // A long history: read off the UI thread.
    return ticketsFrom(api_,
                       api_->getRead<QList<SupportTicket>>(kSupport, std::nullopt, [](Json answer) {
                           return supportTicketsOf(answer);
                       }));
}

QCoro::Task<> AccountRepository::sendSupportTicket(QString topic, QString body) const {
    Json request = Json::object();
    request["topic"] = toStd(topic);
    request["body"] = toStd(body);
    return sent(api_, api_->post(kSupport, std::move(request)));
}

} // namespace zuvo
