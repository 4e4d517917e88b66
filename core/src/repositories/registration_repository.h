#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/upload_file.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

namespace zuvo {

// A new laboratory's registration, and the completion of an incomplete one. Both answer the
// server's message, or a fixed text when it sends none.
class RegistrationRepository {
public:
    explicit RegistrationRepository(std::shared_ptr<ApiClient> api);

    // Every text is trimmed but the password.
    QCoro::Task<QString> submit(QString name, QString phone, QString city, QString area,
                                QString address, QString licenseNumber, QString ownerName,
                                QString ownerPhone, QString ownerEmail, QString password,
                                QList<UploadFile> documents) const;
    // For the signed-in owner's facility; an empty licence number is left out.
    QCoro::Task<QString> complete(QString name, QString phone, QString city, QString area,
                                  QString address, QString licenseNumber,
                                  QList<UploadFile> documents) const;

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
