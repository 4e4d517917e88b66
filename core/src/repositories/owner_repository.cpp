/*
 * Builds the owner's requests under one facility's path and hands back either typed records or the
 * raw answer. Reads pass a fromJson converter to the client's getRead, while writes fill a JSON
 * body and return the whole answer. The public methods are plain functions, not coroutines: they
 * call the client at once, then give the pending task and a copy of api_ to a helper coroutine.
 * Nothing in the returned task therefore reads this object again.
 */
#include "core/src/repositories/owner_repository.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the client until its request ends.
QCoro::Task<Json> wholeFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                            QCoro::Task<Json> call) {
    // The api parameter is taken by value, so the coroutine frame owns a share of the client until
    // this co_return finishes; a reference would not keep it alive.
    co_return co_await std::move(call);
}

// The same hold as wholeFrom, for calls whose answer has already been turned into a T.
template <class T>
QCoro::Task<T> readFrom([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<T> call) {
    co_return co_await std::move(call);
}

} // namespace

OwnerRepository::OwnerRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(u"/provider/"_s + QString::number(facilityId)) {}

QCoro::Task<PayrollMonth> OwnerRepository::payroll(QString month) const {
    Json query = Json::object();
    query["month"] = toStd(month);
    // api_ is copied rather than moved, so it stays usable for the getRead call beside it,
    // whichever argument is evaluated first.
    return readFrom(
        api_, api_->getRead<PayrollMonth>(base_ + u"/payroll"_s, std::move(query), [](Json answer) {
            return PayrollMonth::fromJson(answer);
        }));
}

QCoro::Task<Json> OwnerRepository::savePayroll(qint64 memberId, PayrollEntry entry) const {
    Json body = Json::object();
    body["month"] = toStd(entry.month);
    body["base"] = entry.base;
    body["bonus"] = entry.bonus;
    body["deduction"] = entry.deduction;
    // The optional is tested, not the text: a note that is present but empty still goes as "", and
    // only an absent one leaves the key out.
    if (entry.note)
        body["note"] = toStd(*entry.note);
    body["paid"] = entry.paid;
    // The member is in the path and the month in the body: facility 3 and member 7 give PUT
    // /provider/3/payroll/7.
    return wholeFrom(
        api_, api_->put(base_ + u"/payroll/"_s + QString::number(memberId), std::move(body)));
}

QCoro::Task<Branches> OwnerRepository::branches() const {
    return readFrom(
        api_, api_->getRead<Branches>(base_ + u"/branches"_s, std::nullopt,
                                      [](Json answer) { return Branches::fromJson(answer); }));
}

QCoro::Task<Json> OwnerRepository::addBranch(NewBranch branch) const {
    Json body = Json::object();
    body["name_ar"] = toStd(branch.nameAr);
    body["phone"] = toStd(branch.phone);
    body["city"] = toStd(branch.city);
    body["area"] = toStd(branch.area);
    body["address"] = toStd(branch.address);
    body["license_number"] = toStd(branch.licenseNumber);
    return wholeFrom(api_, api_->post(base_ + u"/branches"_s, std::move(body)));
}

QCoro::Task<BranchAccounts> OwnerRepository::branchAccounts(QString from, QString to) const {
    Json query = Json::object();
    query["from"] = toStd(from);
    query["to"] = toStd(to);
    return readFrom(api_, api_->getRead<BranchAccounts>(
                              base_ + u"/branches/accounts"_s, std::move(query),
                              [](Json answer) { return BranchAccounts::fromJson(answer); }));
}

} // namespace zuvo
