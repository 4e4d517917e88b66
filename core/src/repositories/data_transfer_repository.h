#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/market_office.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <utility>

namespace zuvo {

// What an export covers: a format (xlsx, csv, ods or json) and, for a dated set, a period.
struct ExportChoice {
    QString format = QStringLiteral("xlsx");
    std::optional<std::pair<QDate, QDate>> range;
};

// The data sets that the facility moves in and out of spreadsheet files. The server builds the
// files and reads the uploads; the client asks for links and sends files as they are.
class DataTransferRepository {
public:
    DataTransferRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // GET: the data sets under data (dataSetsOf).
    QString setsPath() const;

    // The download link of an export, absent when the answer carries none.
    QCoro::Task<std::optional<QString>> exportLink(QString setKey, ExportChoice choice) const;
    // The link of the set's import template (xlsx).
    QCoro::Task<std::optional<QString>> templateLink(QString setKey) const;
    // A dry run checks the file and saves nothing; otherwise the file's lines are saved. The file
    // goes as application/octet-stream with its name.
    QCoro::Task<ImportReview> importFile(QString setKey, QString fileName, QByteArray bytes,
                                         bool dryRun) const;

private:
    QString setPath(const QString& setKey) const;

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
