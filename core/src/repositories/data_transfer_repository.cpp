/*
 * Turns a data set's key and the caller's choices into requests under the facility's data-sets
 * path, and reads each answer into a link or an import review. The public methods are ordinary
 * functions: they build the path and body at once, then return a helper coroutine that awaits the
 * call. That helper owns a copy of the client pointer, so a request under way does not depend on
 * the repository object. Export and template links share one endpoint and differ only in the body.
 */
#include "core/src/repositories/data_transfer_repository.h"

#include "core/src/models/web_link.h"
#include "core/src/repositories/supplies_repository.h"

#include <QtCore/QUrl>

namespace zuvo {

namespace {

// The api parameter is never read; being in the coroutine's frame, it keeps the client alive until
// the awaited call has finished.
QCoro::Task<std::optional<QString>> linkFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                             QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return webLinkOf(answer);
}

QCoro::Task<ImportReview> reviewFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                     QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return importReviewOf(answer);
}

} // namespace

DataTransferRepository::DataTransferRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QString DataTransferRepository::setsPath() const {
    return base_ + QStringLiteral("/data-sets");
}

QString DataTransferRepository::setPath(const QString& setKey) const {
    // The key is the server's, but it goes into a path: one segment, whatever it holds.
    return setsPath() + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(setKey));
}

QCoro::Task<std::optional<QString>> DataTransferRepository::exportLink(QString setKey,
                                                                       ExportChoice choice) const {
    Json body = Json::object();
    body["format"] = toStd(choice.format);
    // Without a period neither key is sent; with one, both ends go, first as from and second as
    // to.
    if (choice.range) {
        body["from"] = toStd(SuppliesRepository::dayText(choice.range->first));
        body["to"] = toStd(SuppliesRepository::dayText(choice.range->second));
    }
    return linkFrom(api_,
                    api_->post(setPath(setKey) + QStringLiteral("/export-link"), std::move(body)));
}

QCoro::Task<std::optional<QString>> DataTransferRepository::templateLink(QString setKey) const {
    Json body = Json::object();
    body["format"] = "xlsx";
    body["template"] = true;
    return linkFrom(api_,
                    api_->post(setPath(setKey) + QStringLiteral("/export-link"), std::move(body)));
}

QCoro::Task<ImportReview> DataTransferRepository::importFile(QString setKey, QString fileName,
                                                             QByteArray bytes, bool dryRun) const {
    FormData form;
    // The flag travels as form text, "1" or "0", not as a JSON boolean.
    form.addField(QStringLiteral("dry_run"), dryRun ? QStringLiteral("1") : QStringLiteral("0"));
    form.addFile(QStringLiteral("file"), UploadFile{std::move(fileName), std::move(bytes),
                                                    QStringLiteral("application/octet-stream")});
    return reviewFrom(api_,
                      api_->post(setPath(setKey) + QStringLiteral("/import"), std::move(form)));
}

} // namespace zuvo
