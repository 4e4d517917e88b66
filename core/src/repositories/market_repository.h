#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/market_answers.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace zuvo {

// A panel to create: the price is absent when none was typed.
struct NewTestPanel {
    QString name;
    std::optional<double> price;
    QList<qint64> testIds;
};

// The cash-drawer shift and the test panels of one facility. The screens read these through
// the cached GETs of the paths below (market_answers.h reads the answers).
class MarketRepository {
public:
    MarketRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // GET: data is the open shift, or null.
    QString shiftPath() const;
    // GET: the last shifts under data.
    QString shiftsPath() const;
    // GET: the panels under data.
    QString panelsPath() const;

    // The last shifts (GET shiftsPath()), read off the UI thread: the list can be long.
    QCoro::Task<QList<PastShift>> pastShifts() const;
    QCoro::Task<> openShift(double opening) const;
    // The note goes only when it is not empty. The closing's difference (closingDifference).
    QCoro::Task<double> closeShift(double counted, QString note) const;
    // The name goes trimmed, an absent price as null.
    QCoro::Task<> addPanel(NewTestPanel panel) const;
    QCoro::Task<> deletePanel(qint64 panelId) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
