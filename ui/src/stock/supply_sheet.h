#pragma once

#include <QtWidgets/QWidget>

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/state/provider_container.h"
#include "kit/widgets/bottom_sheet.h"
#include "ui/src/stock/stock_data.h"
#endif

#include <QtCore/QPointer>

#include <functional>

class QLabel;

namespace zuvo {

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

} // namespace zuvo
