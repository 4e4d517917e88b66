#pragma once

#include "core/src/api/api_client.h"
#include "core/src/models/owner_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace zuvo {

// One member's pay for a month as the owner sets it; the server computes the net.
struct PayrollEntry {
    QString month; // "YYYY-MM"
    double base = 0;
    double bonus = 0;
    double deduction = 0;
    std::optional<QString> note; // sent only when given
    bool paid = false;
};

// A branch to register; every key is sent, empty texts included.
struct NewBranch {
    QString nameAr;
    QString phone;
    QString city; // the governorate
    QString area; // the city
    QString address;
    QString licenseNumber;
};

// The owner's office of one facility: payroll, branches and the branches' accounts.
class OwnerRepository {
public:
    OwnerRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // month: "YYYY-MM". Read off the UI thread.
    QCoro::Task<PayrollMonth> payroll(QString month) const;
    QCoro::Task<Json> savePayroll(qint64 memberId, PayrollEntry entry) const;

    QCoro::Task<Branches> branches() const;
    QCoro::Task<Json> addBranch(NewBranch branch) const;
    // from and to: "YYYY-MM-DD".
    QCoro::Task<BranchAccounts> branchAccounts(QString from, QString to) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
