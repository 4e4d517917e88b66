#pragma once

#include "core/src/models/accounting.h"
#include "kit/state/provider_container.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The accounting screen's data, per facility id, each dropped when no page watches it.
namespace zuvo::accounting_screen {

extern const kit::AsyncProviderFamily<AccountingSummary, qint64> accSummaryProvider;
extern const kit::AsyncProviderFamily<QList<Account>, qint64> accountsProvider;
extern const kit::AsyncProviderFamily<QList<Treasury>, qint64> treasuriesProvider;
extern const kit::AsyncProviderFamily<QList<Expense>, qint64> expensesProvider;
extern const kit::AsyncProviderFamily<QList<JournalEntry>, qint64> journalsProvider;
extern const kit::AsyncProviderFamily<QList<DayClosing>, qint64> closingsProvider;
extern const kit::AsyncProviderFamily<IncomeStatement, qint64> pnlProvider;
extern const kit::AsyncProviderFamily<TrialBalance, qint64> tbProvider;
extern const kit::AsyncProviderFamily<BalanceSheet, qint64> bsProvider;

// Invalidates all nine for the facility, in the order above.
void refreshAll(kit::ProviderContainer& container, qint64 facilityId);

// An amount's money text ("—" when it is no number) and its whole-number text.
QString moneyText(const Amount& amount);
QString wholeText(const Amount& amount);
// "م: " debit " | د: " credit, both whole numbers.
QString debitCreditText(const Amount& debit, const Amount& credit);

} // namespace zuvo::accounting_screen
