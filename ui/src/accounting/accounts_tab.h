#pragma once

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/ledger_list.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#ifndef Q_MOC_RUN
#include "core/src/models/accounting.h"
#include "core/src/repositories/accounting_repository.h"
#include "kit/state/latest.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QModelIndex;
class QStackedLayout;

namespace zuvo {

class BusyButton;
class FormField;
class SegmentedChoice;

// The chart of accounts with each account's ledger, and the journal entries with their lines.
// With the manage right it adds an account, posts a two-line manual entry and reverses a posted
// entry; every accepted change runs the screen's refresh.
class AccountsJournalsTab : public QWidget {
    Q_OBJECT

public:
    AccountsJournalsTab(kit::ProviderContainer& container, qint64 facilityId, bool canManage,
                        std::function<void()> changed, QWidget* parent = nullptr);

    QString chosenList() const { return chosen_; }
    BusyButton* addButton() const { return add_; }

private:
    void showList(const QString& key);
    QWidget* buildChart(const QList<Account>& accounts);
    QWidget* buildJournals(const QList<JournalEntry>& entries);
    LedgerRow journalRow(const JournalEntry& entry, qint64 id) const;
    // The entries in the list, each row built when first shown.
    void showJournals();
    // The row of this entry again, after its expansion or reversal changed.
    void updateJournalRow(qint64 id);
    void placeReversal(LedgerList* list);

    static QCoro::Task<> addAccount(QPointer<AccountsJournalsTab> self);
    static QCoro::Task<> addManualJournal(QPointer<AccountsJournalsTab> self);
    static QCoro::Task<> showLedger(QPointer<AccountsJournalsTab> self, Account account);
    static QCoro::Task<> reverse(QPointer<AccountsJournalsTab> self, JournalEntry entry);
    static QCoro::Task<> sendReversal(QPointer<AccountsJournalsTab> self, qint64 id);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    bool canManage_;
    std::function<void()> changed_;
    QString chosen_ = QStringLiteral("accounts");
    SegmentedChoice* choice_;
    BusyButton* add_ = nullptr;
    QStackedLayout* lists_;
    AsyncView<QList<Account>>* chart_;
    AsyncView<QList<JournalEntry>>* journals_;
    kit::Subscription journalsWatch_;
    // The chart as loaded last, also through a reload or a failed one.
    kit::Latest<QList<Account>> accounts_;
    QList<JournalEntry> entries_;
    QPointer<LedgerList> journalList_;
    QSet<qint64> expanded_;
    QSet<qint64> reversing_;
    // Reversed here, while the list on screen still has them posted: until the journals reload.
    QSet<qint64> reversed_;
};

namespace accounting_screen {

// What an account's ledger shows: its rows in columns, or the line saying it has none.
QWidget* ledgerContent(const QList<LedgerLine>& lines, QWidget* parent);
// The ledger's lines as the list's records, keyed by their place.
QList<Keyed<LedgerLine>> ledgerRecords(const QList<LedgerLine>& lines);

// What a manual entry posts: its description and the two lines, the debit first.
struct ManualEntry {
    QString description;
    std::vector<PostedLine> lines;
};

// The checks of the manual entry in their order; absent while the dialog must stay open: the
// amount read as typed (Arabic-Indic digits and a comma do not parse), a description of at
// least three characters, an amount that parsed and is above zero.
std::optional<ManualEntry> manualEntryOf(const QString& description, const QString& amount,
                                         qint64 debitAccount, qint64 creditAccount);

// "قيد يومي متوازن": the description, the debit and credit accounts and the amount.
class ManualJournalDialog : public FormDialog {
    Q_OBJECT

public:
    // accounts: the active accounts, at least two; the first is debited, the second credited.
    ManualJournalDialog(const QList<Account>& accounts, QWidget* parent = nullptr);

    std::optional<ManualEntry> entry() const;

private:
    QList<qint64> ids_;
    FormField* description_;
    QComboBox* debit_;
    QComboBox* credit_;
    FormField* amount_;
};

} // namespace accounting_screen

} // namespace zuvo
