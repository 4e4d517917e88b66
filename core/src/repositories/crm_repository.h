#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/crm_lead.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// A lead added by hand: the campaign and the notes go only when not empty.
struct NewLead {
    QString name;
    QString phone;
    QString source;
    QString campaign;
    QString notes;
};

// The sales leads of one facility: the list by status and source, changes, the statistics and
// the import of a lead file, which the server reads.
class CrmRepository {
public:
    CrmRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // The query carries status, then source, each only when not empty; read off the UI thread.
    // With first, a long answer's first leads go to it while the rest arrives (ApiClient's
    // ListHead); the leads returned, or the failure, are those of the whole answer.
    QCoro::Task<QList<CrmLead>> leads(QString source = {}, QString status = {},
                                      std::function<void(QList<CrmLead>)> first = {}) const;
    // The new lead's id.
    QCoro::Task<qint64> addLead(NewLead lead) const;
    QCoro::Task<> updateLead(qint64 leadId, QString status) const;
    // An empty note sends an empty object.
    QCoro::Task<Json> logContact(qint64 leadId, QString note = {}) const;
    QCoro::Task<Json> deleteLead(qint64 leadId) const;
    QCoro::Task<CrmStats> stats() const;
    // The file part goes with its name as raw bytes and no Content-Type; source only when not
    // empty.
    QCoro::Task<LeadImport> importLeads(QByteArray bytes, QString fileName,
                                        QString source = {}) const;

private:
    QString leadsPath() const;

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
