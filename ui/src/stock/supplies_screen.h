#pragma once

#include "ui/src/common/tabbed_screen.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/access.h"
#include "kit/state/provider_container.h"
#include "kit/widgets/bottom_sheet.h"
#include "ui/src/common/async_view.h"
#include "ui/src/stock/icon_rows.h"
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
IconRow supplyRow(const Supply& supply);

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
IconRow reportRow(const ReportLine& line);

// A quantity typed into a form: a whole number above 0; absent otherwise.
std::optional<qint64> typedQuantity(const QString& text);
// An expiry typed as an ISO 8601 date, with or without a time; the outer absent when the text is
// not one, the inner when nothing was typed.
std::optional<std::optional<QDate>> typedExpiry(const QString& text);

// One supply with its batches ("supplySheet"), the content of its bottom sheet: receiving,
// using, editing and deleting it, and writing off part of a batch, for editors. What it shows
// follows the supplies list; a delete closes the sheet.
class SupplySheet : public QWidget {
    Q_OBJECT

public:
    SupplySheet(kit::BottomSheet* sheet, kit::ProviderContainer& container,
                stock_data::Supplies repo, Supply supply, bool canEdit, QWidget* parent = nullptr);

    const Supply& supply() const { return supply_; }

private:
    void showSupply(const Supply& supply);
    QWidget* batchRows(const QList<SupplyBatch>& batches);
    // Reloads the supplies list, this supply's batches and the report, in that order.
    void refresh();
    void start(const QString& key, std::function<QCoro::Task<>()> action);
    static QCoro::Task<> receive(QPointer<SupplySheet> self);
    static QCoro::Task<> consume(QPointer<SupplySheet> self);
    static QCoro::Task<> edit(QPointer<SupplySheet> self);
    static QCoro::Task<> remove(QPointer<SupplySheet> self);
    static QCoro::Task<> writeOff(QPointer<SupplySheet> self, SupplyBatch batch);

    QPointer<kit::BottomSheet> sheet_;
    kit::ProviderContainer& container_;
    stock_data::Supplies repo_;
    Supply supply_;
    bool canEdit_;
    QLabel* header_;
    QLabel* note_;
    kit::Subscription list_;
};

} // namespace supplies_screen

} // namespace zuvo
