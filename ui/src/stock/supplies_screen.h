#pragma once

#include "ui/src/common/tabbed_screen.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/access.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/stock/stock_data.h"
#endif

#include <QtCore/QPointer>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zuvo {

// The supplies ("suppliesScreen"): the stock tab with one painted row per supply, and the tab
// of expired, expiring and low-stock items. Editors add supplies; the managers set how many
// days ahead a batch counts as expiring.
class SuppliesScreen : public TabbedScreen {
    Q_OBJECT

public:
    SuppliesScreen(kit::ProviderContainer& container, qint64 facilityId, bool canEdit,
                   bool canSetAlert, const kit::PageContext& page, QWidget* parent = nullptr);

    // The expiry alert window in force (30 until the profile says otherwise).
    qint64 alertWindow() const { return window_; }

private:
    QWidget* stockTab();
    QWidget* reportTab();
    void openSheet(qint64 supplyId);
    static QCoro::Task<> addSupply(QPointer<SuppliesScreen> self);
    static QCoro::Task<> editWindow(QPointer<SuppliesScreen> self);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    stock_data::Supplies supplies_;
    bool canEdit_;
    bool canSetAlert_;
    qint64 window_ = 30;
    QPointer<AsyncView<SuppliesReport>> report_;
    kit::Subscription profile_;
    kit::Subscription reportLoad_;
};

namespace supplies_screen {

// A supply as its stock row shows it.
qint64 supplyKey(const Supply& supply);
OfficeRow supplyRow(const Supply& supply);

// One line of the report tab: a section's title or one of its rows, keyed by its place.
struct ReportLine {
    enum class Kind { Heading, Expired, Expiring, Low };
    qint64 key = 0;
    Kind kind = Kind::Heading;
    QString heading; // a heading's text
    Json row;        // a row's batch or supply
    bool operator==(const ReportLine&) const = default;
};
// The report's sections in order (expired, expiring within window days, low), each under its
// title and only when it has rows.
QList<ReportLine> reportLines(const SuppliesReport& report, qint64 window);
qint64 reportLineKey(const ReportLine& line);
OfficeRow reportRow(const ReportLine& line);

} // namespace supplies_screen

} // namespace zuvo
