#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#ifndef Q_MOC_RUN
#include "core/src/models/accounting.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/ledger_list.h"
#endif

class QVBoxLayout;

namespace zuvo {

// The six figures of the facility's money and, under them, the report the user picks: the
// income statement, the trial balance or the balance sheet. Only the report shown is watched,
// so a report chosen again is requested again.
class OverviewReportsTab : public QWidget {
    Q_OBJECT

public:
    OverviewReportsTab(kit::ProviderContainer& container, qint64 facilityId,
                       QWidget* parent = nullptr);

    QString chosenReport() const { return chosen_; }

private:
    void showReport(const QString& key);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    QString chosen_ = QStringLiteral("pnl");
    QVBoxLayout* reportSlot_;
    QPointer<QWidget> report_;
};

namespace accounting_screen {

// One line of a statement: the label takes the free width, the value stands at the line's end.
LedgerRow lineRow(qint64 id, const QString& label, const QString& value, bool bold = false);
// The code-and-name label of a report line, the code isolated.
QString codeAndName(const QString& code, const QString& nameAr);

QWidget* summaryCards(const AccountingSummary& summary);
QWidget* incomeStatementCard(const IncomeStatement& statement);
QWidget* trialBalanceCard(const TrialBalance& balance);
QWidget* balanceSheetCard(const BalanceSheet& sheet);

} // namespace accounting_screen

} // namespace zuvo
