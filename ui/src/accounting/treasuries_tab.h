#pragma once

#include "ui/src/common/form_dialog.h"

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
#endif

#include <functional>
#include <optional>

class QComboBox;
class QVBoxLayout;

namespace zuvo {

class BusyButton;
class FormField;
class OfficeRowList;

// The treasuries with their balances, transfers between them and the closing of a treasury's
// day; between them, with the view right, the expense vouchers. Every accepted change runs the
// screen's refresh.
class TreasuriesExpensesTab : public QWidget {
    Q_OBJECT

public:
    struct Rights {
        bool view = false;
        bool manage = false;
        bool closeDay = false;
    };

    TreasuriesExpensesTab(kit::ProviderContainer& container, qint64 facilityId, Rights rights,
                          std::function<void()> changed, QWidget* parent = nullptr);

    Rights rights() const { return rights_; }

private:
    // The sections of the tab, top to bottom; the expenses only with the right to view them.
    void addTreasuries(QWidget* page, QVBoxLayout* column);
    void addExpenses(QWidget* page, QVBoxLayout* column);
    void addClosings(QWidget* page, QVBoxLayout* column);
    QWidget* treasuryCards(const QList<Treasury>& treasuries);
    QWidget* expenseList(const QList<Expense>& expenses);
    void showExpenses(OfficeRowList* list, const QList<Expense>& expenses) const;
    QWidget* closingCards(const QList<DayClosing>& closings);
    void updateButtons();

    static QCoro::Task<> addTreasury(QPointer<TreasuriesExpensesTab> self);
    static QCoro::Task<> transfer(QPointer<TreasuriesExpensesTab> self);
    static QCoro::Task<> closeDay(QPointer<TreasuriesExpensesTab> self, Treasury treasury);
    static QCoro::Task<> addExpense(QPointer<TreasuriesExpensesTab> self);
    static QCoro::Task<> deleteExpense(QPointer<TreasuriesExpensesTab> self, Expense expense);
    std::shared_ptr<AccountingRepository> books() const;

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    Rights rights_;
    std::function<void()> changed_;
    BusyButton* transfer_ = nullptr;
    BusyButton* addExpense_ = nullptr;
    // As loaded last, also through a reload or a failed one.
    kit::Latest<QList<Treasury>> treasuries_;
    kit::Latest<QList<Account>> accounts_;
    // The vouchers painted now, and their list (there is none while they load or failed).
    QList<Expense> expenses_;
    QPointer<OfficeRowList> expenseList_;
};

namespace accounting_screen {

// "تحويل بين الخزنات": from, to, the amount and a note; "تحويل" passes once the amount reads as
// typed, is above zero and the two treasuries differ.
class TransferDialog : public FormDialog {
    Q_OBJECT

public:
    // treasuries: those with an id, at least two; the first is the source, the second the
    // destination.
    TransferDialog(const QList<Treasury>& treasuries, QWidget* parent = nullptr);

    std::optional<TreasuryTransfer> transfer() const;

private:
    QList<qint64> ids_;
    QComboBox* from_;
    QComboBox* to_;
    FormField* amount_;
    FormField* note_;
};

// "سند مصروف جديد": the expense account, the treasury, the amount, the payee and the notes;
// "تسجيل" passes once the amount reads as typed and is above zero.
class ExpenseDialog : public FormDialog {
    Q_OBJECT

public:
    ExpenseDialog(const QList<Account>& accounts, const QList<Treasury>& treasuries,
                  QWidget* parent = nullptr);

    std::optional<NewExpense> expense() const;

private:
    QList<qint64> accountIds_;
    QList<qint64> treasuryIds_;
    QComboBox* account_;
    QComboBox* treasury_;
    FormField* amount_;
    FormField* payee_;
    FormField* notes_;
};

// "cash" when the name holds "خزين", else "bank".
QString treasuryKindOf(const QString& name);
// A trimmed text, absent when blank.
std::optional<QString> givenText(const QString& text);

} // namespace accounting_screen

} // namespace zuvo
