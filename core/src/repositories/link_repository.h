#pragma once

#include "core/src/api/api_client.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

namespace zuvo {

// Links that open outside the application: print pages, signed file links, and the address of
// an attachment's image.
class LinkRepository {
public:
    explicit LinkRepository(std::shared_ptr<ApiClient> api);

    // POST of a print request whose path a repository built ("…/receipt-link"); the page's
    // link, absent when the answer carries none.
    QCoro::Task<std::optional<QString>> printLink(QString path) const;
    // GET /attachments/{id}/link: a signed link to the file, absent when the answer has none.
    QCoro::Task<std::optional<QString>> attachmentLink(qint64 attachmentId) const;
    // /attachments/{id} under the API's base URL, loaded with the bearer token.
    QUrl attachmentImage(qint64 attachmentId) const;

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
