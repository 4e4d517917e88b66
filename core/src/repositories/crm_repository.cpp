/*
 * Serves a facility's leads, their statistics and the import of a lead file, one request per call.
 * The arguments become a query, a JSON body or a form before the method returns its task. What the
 * caller needs from the answer then picks the helper: sent drops it, whole returns it, readAnswer
 * passes it to a reader function, and the lead list goes through getRead, which can deliver its
 * first rows early.
 */
#include "core/src/repositories/crm_repository.h"
#include "core/src/repositories/answer_read.h"

#include "core/src/models/supplies.h"

namespace zuvo {

namespace {

// Each holds the client until its request ends.
QCoro::Task<> sent([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    // The answer is dropped, but the await is still needed: it makes the task last until the
    // request ends and lets a failure reach the caller.
    co_await std::move(call);
}

QCoro::Task<Json> whole([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_return co_await std::move(call);
}

} // namespace

// base_ stops at the facility, /provider/7 for facility 7; leadsPath() and stats() add the crm
// part themselves.
CrmRepository::CrmRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QString CrmRepository::leadsPath() const {
    return base_ + QStringLiteral("/crm/leads");
}

// Both filters are QString and source comes first, so swapped arguments still compile and would
// filter by the wrong field.
QCoro::Task<QList<CrmLead>> CrmRepository::leads(QString source, QString status,
                                                 std::function<void(QList<CrmLead>)> first) const {
    // Stays empty when neither filter is set, so no query is passed rather than an empty object.
    // An empty status with source "web" gives the single key source.
    std::optional<Json> query;
    if (!status.isEmpty() || !source.isEmpty()) {
        query = Json::object();
        if (!status.isEmpty())
            (*query)["status"] = toStd(status);
        if (!source.isEmpty())
            (*query)["source"] = toStd(source);
    }
    return api_->getRead<QList<CrmLead>>(
        leadsPath(), std::move(query), [](Json answer) { return crmLeadsOf(std::move(answer)); },
        firstRows(std::move(first)));
}

QCoro::Task<qint64> CrmRepository::addLead(NewLead lead) const {
    Json body = Json::object();
    body["name"] = toStd(lead.name);
    body["phone"] = toStd(lead.phone);
    body["source"] = toStd(lead.source);
    // name, phone and source are set even when empty; campaign and notes are left out unless they
    // hold text.
    if (!lead.campaign.isEmpty())
        body["campaign"] = toStd(lead.campaign);
    if (!lead.notes.isEmpty())
        body["notes"] = toStd(lead.notes);
    // The result type is spelled out because it appears in none of readAnswer's parameters and
    // cannot be deduced.
    return readAnswer<qint64>(api_, api_->post(leadsPath(), std::move(body)), &newRecordId);
}

QCoro::Task<> CrmRepository::updateLead(qint64 leadId, QString status) const {
    Json body = Json::object();
    body["status"] = toStd(status);
    return sent(api_, api_->patch(leadsPath() + u'/' + QString::number(leadId), std::move(body)));
}

// Without a note the body is still an object, only with no keys, so a contact can be logged with
// no text.
QCoro::Task<Json> CrmRepository::logContact(qint64 leadId, QString note) const {
    Json body = Json::object();
    if (!note.isEmpty())
        body["note"] = toStd(note);
    return whole(
        api_, api_->post(leadsPath() + u'/' + QString::number(leadId) + QStringLiteral("/contact"),
                         std::move(body)));
}

QCoro::Task<Json> CrmRepository::deleteLead(qint64 leadId) const {
    return whole(api_, api_->del(leadsPath() + u'/' + QString::number(leadId)));
}

QCoro::Task<CrmStats> CrmRepository::stats() const {
    return readAnswer<CrmStats>(api_, api_->get(base_ + QStringLiteral("/crm/stats")), &crmStatsOf);
}

QCoro::Task<LeadImport> CrmRepository::importLeads(QByteArray bytes, QString fileName,
                                                   QString source) const {
    // An empty source leaves file as the only part. The name and the bytes are moved into the
    // upload, and the form into the request, so neither is usable here afterwards.
    FormData form;
    if (!source.isEmpty())
        form.addField(QStringLiteral("source"), source);
    // No media type of its own: the part goes without a Content-Type.
    form.addFile(QStringLiteral("file"),
                 UploadFile{std::move(fileName), std::move(bytes), std::nullopt});
    return readAnswer<LeadImport>(
        api_, api_->post(leadsPath() + QStringLiteral("/import"), std::move(form)), &leadImportOf);
}

} // namespace zuvo
