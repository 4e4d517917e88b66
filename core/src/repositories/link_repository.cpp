/*
 * Gets links through two requests whose answers go through webLinkOf(), and builds one address
 * without a request.
 */
#include "core/src/repositories/link_repository.h"

#include "core/src/models/web_link.h"

namespace zuvo {

namespace {

QString attachmentPath(qint64 attachmentId) {
    return QStringLiteral("/attachments/") + QString::number(attachmentId);
}

// Holds the client until its request ends.
QCoro::Task<std::optional<QString>> linkFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                             QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return webLinkOf(answer);
}

} // namespace

LinkRepository::LinkRepository(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

QCoro::Task<std::optional<QString>> LinkRepository::printLink(QString path) const {
    return linkFrom(api_, api_->post(std::move(path)));
}

QCoro::Task<std::optional<QString>> LinkRepository::attachmentLink(qint64 attachmentId) const {
    return linkFrom(api_, api_->get(attachmentPath(attachmentId) + QStringLiteral("/link")));
}

// Sends nothing and attaches no token itself. The path begins with a slash, so the client's base
// URL must not end in one: attachment 7 adds "/attachments/7".
QUrl LinkRepository::attachmentImage(qint64 attachmentId) const {
    return QUrl(api_->baseUrl() + attachmentPath(attachmentId));
}

} // namespace zuvo
