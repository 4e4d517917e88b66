#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/support_ticket.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace zuvo {

// The signed-in member's own account: their data and their messages to the platform's support.
class AccountRepository {
public:
    explicit AccountRepository(std::shared_ptr<ApiClient> api);

    // PATCH /me: the name, trimmed, then the mobile number when phone is given (an empty one goes
    // as null).
    QCoro::Task<> updateMe(QString name, std::optional<QString> phone) const;
    // GET /support.
    QCoro::Task<QList<SupportTicket>> supportTickets() const;
    // POST /support; topic and body go as given.
    QCoro::Task<> sendSupportTicket(QString topic, QString body) const;

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
