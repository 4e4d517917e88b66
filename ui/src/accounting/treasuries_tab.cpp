/*
 * Builds the accounting tab in which treasuries, expense vouchers and day closings share one
 * scrolling column, and runs the dialogs that change them. Each section is drawn by an AsyncView
 * over a provider of the facility; a change goes to the repository from books() through runChange,
 * which is also handed a callback to changed_. The tab watches treasuries, and accounts where the
 * user may manage, a second time for itself: these values fill the dialogs' choices and decide
 * when the header buttons are enabled. The actions are static coroutines holding a QPointer to the
 * tab, because it can be destroyed while a dialog or request is pending, so self is tested again
 * after a wait before it is used.
 */
#include "ui/src/accounting/treasuries_tab.h"

#include "core/src/fmt/typed_number.h"
#include "core/src/providers_accounting.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/accounting/accounting_providers.h"
#include "ui/src/accounting/overview_tab.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/common/row_card.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using namespace accounting_screen;

namespace {

// The title takes the stretch, so buttons added after it stand at the row's end. The layout has no
// parent yet: the caller must add it to a column.
QHBoxLayout* headerRow(const QString& title, const QString& name, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(textLabel(title, name, parent, {16, QFont::Bold}), 1);
    return row;
}

BusyButton* headerButton(const QString& label, const QString& iconName, const QString& name,
                         BusyButton::Action action, QWidget* parent) {
    auto* button = new BusyButton(label, std::move(action), std::nullopt, parent);
    button->setObjectName(name);
    setIdleIcon(button, iconName);
    return button;
}

// Keeps to one detail line, in step with the oneLineOutline that closingCards pairs with it; a
// second line here needs another outline there.
OfficeRow closingRow(const DayClosing& closing) {
    return {.title = closing.treasuryName + u" · "_s + ltr(closing.closeDate),
            .lines = {u"المتوقع "_s + moneyText(closing.expected) + u" · الجرد "_s +
                      moneyText(closing.counted)},
            .trailing = u"فرق: "_s + moneyText(closing.difference),
            .trailingBold = true};
}

constexpr char kDelete[] = "delete";

// One key per voucher, such as delete-expense:7 for id 7, so a running delete is told apart from
// those of other rows.
QString deleteKey(qint64 expenseId) {
    return u"delete-expense:"_s + QString::number(expenseId);
}

OfficeRow expenseRow(const Expense& expense, qint64 key, bool manage) {
    OfficeRow row;
    row.key = key;
    row.title = expense.accountName + u" · "_s + moneyText(expense.amount);
    row.lines.append(ltr(expense.expenseNo) + u" · "_s + ltr(expense.expenseDate) + u" · "_s +
                     expense.treasuryName);
    if (expense.notes)
        row.lines.append(*expense.notes);
    // A voucher without an id gets no button, as deleteExpense dereferences the id.
    if (manage && expense.id)
        row.buttons.append({.id = QString::fromLatin1(kDelete),
                            .icon = u"delete_outline"_s,
                            .color = Colors::error,
                            .name = u"حذف"_s});
    return row;
}

// A voucher's row is built when first shown; its height is that of its number of lines.
RowBuilding<Expense, OfficeRow> expenseBuilding(bool manage) {
    // manage is captured by value because the row is built later, after this function has
    // returned.
    return {.build = [manage](const Expense& expense,
                              qint64 key) { return expenseRow(expense, key, manage); },
            .outline =
                [](const Expense& expense, qint64 key) {
                    OfficeRow outline;
                    outline.key = key;
                    // Just the count matters, so the strings are empty: two lines for a voucher
                    // with notes, one without, as in expenseRow.
                    outline.lines =
                        expense.notes ? QStringList{QString(), QString()} : QStringList{QString()};
                    return outline;
                }};
}

// Gives a value for amounts above zero; text that is not a number, 0 and -5 all give nullopt,
// which the dialogs treat as not ready to save.
std::optional<double> typedAmount(const QString& text) {
    const std::optional<double> amount = decimalNumber(text, Digits::AsTyped);
    if (!amount || *amount <= 0)
        return std::nullopt;
    return amount;
}

} // namespace

namespace accounting_screen {

// The kind is derived from the name alone: one that contains the word stem, such as خزينة, is
// cash, and any other name is bank. Changing the stem changes how new treasuries are filed.
QString treasuryKindOf(const QString& name) {
    return name.contains(u"خزين"_s) ? u"cash"_s : u"bank"_s;
}

// Text of nothing but spaces counts as not given, so an optional field left blank is sent as
// nullopt and not as an empty string.
std::optional<QString> givenText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The caller must pass treasuries that all have an id, since it is dereferenced here, and at least
// two of them, since the second is preselected as the target. The static transfer() of the tab
// filters and counts them before opening the dialog.
TransferDialog::TransferDialog(const QList<Treasury>& treasuries, QWidget* parent)
    : FormDialog({.title = u"تحويل بين الخزنات"_s,
                  .saveLabel = u"تحويل"_s,
                  .saveName = u"sendTransferButton"_s,
                  .width = 420},
                 parent) {
    setObjectName(u"transferDialog"_s);
    backButton()->setText(u"إلغاء"_s);
    from_ = addChoice(rows(), form(), u"من"_s, u"fromTreasury"_s, ChoiceLabel::Muted);
    to_ = addChoice(rows(), form(), u"إلى"_s, u"toTreasury"_s, ChoiceLabel::Muted);
    // ids_ grows in step with both combo boxes, so one index finds the same treasury in all three.
    // Skipping or sorting items in one of them would send money to the wrong treasury.
    for (const Treasury& treasury : treasuries) {
        ids_.append(*treasury.id);
        from_->addItem(treasury.name + u" ("_s + moneyText(treasury.balance) + u")"_s);
        to_->addItem(treasury.name);
    }
    // Both boxes would otherwise start on the first treasury, a pair that transfer() refuses.
    to_->setCurrentIndex(1);
    amount_ = addField(rows(), form(), {.key = u"amount"_s, .label = u"المبلغ"_s, .amount = true});
    note_ = addField(rows(), form(), {.key = u"note"_s, .label = u"ملاحظة (اختياري)"_s});
    // The check asks for the very value the dialog will hand over, so what enables saving and what
    // is sent follow the same rules.
    setCheck([this] { return transfer().has_value(); });
    amount_->setFocus();
}

// Maps the chosen indexes back to ids: with ids_ 4 and 9, indexes 0 and 1 and the amount 50, the
// result is from 4 to 9, 50. Equal ids or an amount that is not positive give nullopt. The balance
// of the source is not compared with the amount here.
std::optional<TreasuryTransfer> TransferDialog::transfer() const {
    const std::optional<double> amount = typedAmount(amount_->text());
    const qint64 from = ids_.value(from_->currentIndex());
    const qint64 to = ids_.value(to_->currentIndex());
    if (!amount || from == to)
        return std::nullopt;
    return TreasuryTransfer{from, to, *amount, givenText(note_->text())};
}

// Both lists must be non-empty and their entries must have ids; addExpense filters them before it
// opens the dialog.
ExpenseDialog::ExpenseDialog(const QList<Account>& accounts, const QList<Treasury>& treasuries,
                             QWidget* parent)
    : FormDialog({.title = u"سند مصروف جديد"_s,
                  .saveLabel = u"تسجيل"_s,
                  .saveName = u"sendExpenseButton"_s,
                  .width = 440},
                 parent) {
    setObjectName(u"expenseDialog"_s);
    backButton()->setText(u"إلغاء"_s);
    account_ = addChoice(rows(), form(), u"بند المصروف"_s, u"expenseAccount"_s, ChoiceLabel::Muted);
    // accountIds_ follows the order of the combo box, as expense() looks the id up by the current
    // index. The treasuries below are kept the same way.
    for (const Account& account : accounts) {
        accountIds_.append(*account.id);
        account_->addItem(codeAndName(account.code, account.nameAr));
    }
    treasury_ =
        addChoice(rows(), form(), u"الصرف من خزينة"_s, u"expenseTreasury"_s, ChoiceLabel::Muted);
    for (const Treasury& treasury : treasuries) {
        treasuryIds_.append(*treasury.id);
        treasury_->addItem(treasury.name);
    }
    amount_ = addField(rows(), form(), {.key = u"amount"_s, .label = u"المبلغ"_s, .amount = true});
    payee_ =
        addField(rows(), form(), {.key = u"payee"_s, .label = u"المستفيد / المورد (اختياري)"_s});
    notes_ =
        addField(rows(), form(), {.key = u"notes"_s, .label = u"البيان / ملاحظات (اختياري)"_s});
    setCheck([this] { return expense().has_value(); });
    amount_->setFocus();
}

// The amount is the one thing tested. The account and treasury need no test as long as the lists
// were filled, because a filled combo box has its first item selected from the start.
std::optional<NewExpense> ExpenseDialog::expense() const {
    const std::optional<double> amount = typedAmount(amount_->text());
    if (!amount)
        return std::nullopt;
    return NewExpense{accountIds_.value(account_->currentIndex()),
                      treasuryIds_.value(treasury_->currentIndex()), *amount,
                      givenText(payee_->text()), givenText(notes_->text())};
}

} // namespace accounting_screen

TreasuriesExpensesTab::TreasuriesExpensesTab(kit::ProviderContainer& container, qint64 facilityId,
                                             Rights rights, std::function<void()> changed,
                                             QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId), rights_(rights),
      changed_(std::move(changed)) {
    setObjectName(u"treasuriesExpensesTab"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new BodyColumn(820, BodyColumn::Scrolling::Yes, this);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    addTreasuries(page, column);
    // Without the view right the vouchers are neither shown nor requested by this tab, and
    // addExpense_ is not created.
    if (rights_.view)
        addExpenses(page, column);
    addClosings(page, column);
    column->addStretch(1);
    // Comes after the sections, when the buttons exist, and sets the state they start in whether
    // or not the watched data has arrived.
    updateButtons();
}

void TreasuriesExpensesTab::addTreasuries(QWidget* page, QVBoxLayout* column) {
    const QPointer<TreasuriesExpensesTab> self(this);
    QHBoxLayout* treasuriesHeader =
        headerRow(u"الخزنات والحسابات البنكية"_s, u"treasuriesHeading"_s, page);
    // Without the manage right transfer_ is not created, which is why updateButtons tests the
    // pointer first.
    if (rights_.manage) {
        transfer_ = headerButton(
            u"تحويل"_s, u"swap_horiz"_s, u"transferButton"_s, [self] { return transfer(self); },
            page);
        treasuriesHeader->addWidget(transfer_);
        treasuriesHeader->addWidget(headerButton(
            u"خزينة"_s, u"add"_s, u"addTreasuryButton"_s, [self] { return addTreasury(self); },
            page));
    }
    column->addLayout(treasuriesHeader);
    auto* treasuries = AsyncView<QList<Treasury>>::watching(
        container_, treasuriesProvider(facilityId_),
        [this](const QList<Treasury>& rows) { return treasuryCards(rows); }, page);
    treasuries->setObjectName(u"treasuriesView"_s);
    column->addWidget(treasuries);
    // The view above draws the cards; this second watch keeps the value that transfer() and
    // addExpense() read and renews the buttons when it changes.
    treasuries_.watch(container_, treasuriesProvider(facilityId_), this,
                      [this] { updateButtons(); });
}

void TreasuriesExpensesTab::addExpenses(QWidget* page, QVBoxLayout* column) {
    const QPointer<TreasuriesExpensesTab> self(this);
    column->addSpacing(12);
    QHBoxLayout* expensesHeader = headerRow(u"سندات المصروفات"_s, u"expensesHeading"_s, page);
    if (rights_.manage) {
        addExpense_ = headerButton(
            u"سند مصروف"_s, u"receipt_long"_s, u"addExpenseButton"_s,
            [self] { return addExpense(self); }, page);
        expensesHeader->addWidget(addExpense_);
        // Accounts are needed just for the expense dialog, so they are watched only where its
        // button exists.
        accounts_.watch(container_, accountsProvider(facilityId_), this,
                        [this] { updateButtons(); });
    }
    column->addLayout(expensesHeader);
    auto* expenses = AsyncView<QList<Expense>>::watching(
        container_, expensesProvider(facilityId_),
        [this](const QList<Expense>& rows) { return expenseList(rows); }, page);
    expenses->setObjectName(u"expensesView"_s);
    // A reload repaints the rows that changed in the list shown, where it is scrolled to.
    expenses->setUpdater([this](QWidget* shown, const QList<Expense>& rows) {
        // Only the list last made by expenseList can be updated in place; for any other widget the
        // updater answers false and changes nothing.
        if (!expenseList_ || shown != expenseList_.data())
            return false;
        // Must be renewed together with the rows: the delete button looks its voucher up here by
        // key, and with the old list a newly added voucher would not be found.
        expenses_ = rows;
        showExpenses(expenseList_, rows);
        return true;
    });
    column->addWidget(expenses);
}

void TreasuriesExpensesTab::addClosings(QWidget* page, QVBoxLayout* column) {
    column->addSpacing(12);
    column->addWidget(
        textLabel(u"آخر إقفالات اليومية"_s, u"closingsHeading"_s, page, {16, QFont::Bold}));
    auto* closings = AsyncView<QList<DayClosing>>::watching(
        container_, closingsProvider(facilityId_),
        [this](const QList<DayClosing>& rows) { return closingCards(rows); }, page);
    closings->setObjectName(u"closingsView"_s);
    column->addWidget(closings);
}

// A transfer needs the treasuries, an expense needs the accounts as well: with treasuries loaded
// and accounts still pending, just the transfer button is enabled. A busy button is left alone, so
// data arriving during its action does not change its state.
void TreasuriesExpensesTab::updateButtons() {
    if (transfer_ && !transfer_->isBusy())
        transfer_->setEnabled(treasuries_.has_value());
    if (addExpense_ && !addExpense_->isBusy())
        addExpense_->setEnabled(treasuries_.has_value() && accounts_.has_value());
}

// Reads the repository of this facility from the container on each call; the tab keeps no copy of
// its own.
std::shared_ptr<AccountingRepository> TreasuriesExpensesTab::books() const {
    return container_.read(accountingRepositoryProvider(facilityId_));
}

QWidget* TreasuriesExpensesTab::treasuryCards(const QList<Treasury>& treasuries) {
    auto* list = new QWidget;
    list->setObjectName(u"treasuryCards"_s);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QPointer<TreasuriesExpensesTab> self(this);
    // Taken from the tab and not from the cards, since the cards are made anew for a new list
    // while the tab stays.
    kit::ActionScope* scope = kit::ActionScope::of<TreasuriesExpensesTab>(this);
    cardColumn<Treasury>(column, treasuries, {}, [&](const Treasury& treasury) -> QWidget* {
        OfficeRow row{.icon = treasury.cash ? u"point_of_sale"_s : u"account_balance"_s,
                      .iconColor = Colors::seed,
                      .title = treasury.name,
                      .lines = {u"الرصيد الحالي: "_s + moneyText(treasury.balance)}};
        // The id is required besides the right, because both the action's key and closeDay
        // dereference it.
        const bool closes = rights_.closeDay && treasury.id;
        if (closes)
            row.buttons = {{.id = u"closeDayButton"_s, .text = u"إقفال اليوم"_s}};
        QFrame* box = rowCard(u"treasuryCard"_s, row, list);
        // The key carries the treasury's id, as in close-day:3, so closing one treasury is told
        // apart from closing another. The action holds its own copy of the treasury, which the
        // dialog then uses even if the cards are replaced meanwhile.
        if (closes)
            kit::bindAction(rowCardButton(box, u"closeDayButton"_s), kit::scopeOf(scope),
                            u"close-day:"_s + QString::number(*treasury.id),
                            [self, treasury] { return closeDay(self, treasury); });
        return box;
    });
    return list;
}

QWidget* TreasuriesExpensesTab::expenseList(const QList<Expense>& expenses) {
    expenses_ = expenses;
    auto* list = new OfficeRowList(u"expenseList"_s);
    // The tab's column has its margins; the page scrolls, not the list.
    if (auto* cards = qobject_cast<RecordDelegate*>(list->itemDelegate()))
        cards->setColumn({.maxWidth = 820, .margin = 0, .spacing = 8});
    list->setFitsContents(true);
    showExpenses(list, expenses);
    // A delete that runs on from the list this one replaces keeps its row busy until it ends.
    const QPointer<TreasuriesExpensesTab> self(this);
    list->bindButton(QString::fromLatin1(kDelete),
                     kit::scopeOf(kit::ActionScope::of<TreasuriesExpensesTab>(this)), &deleteKey,
                     [self](qint64 key) -> kit::ActionScope::Action {
                         if (!self || !self->rights_.manage)
                             return {};
                         // Reads the member and not the list this function was given, because an
                         // update in place changes the rows without binding the button again.
                         const QList<Expense>& shown = self->expenses_;
                         const auto found =
                             std::find_if(shown.cbegin(), shown.cend(),
                                          [key](const Expense& e) { return e.id && *e.id == key; });
                         if (found == shown.cend())
                             return {};
                         // The voucher is copied, since a reload can replace expenses_ while the
                         // confirmation is open.
                         return [self, expense = *found] { return deleteExpense(self, expense); };
                     });
    // Remembered so that the updater set in addExpenses can recognise the list and repaint it on
    // the next reload.
    expenseList_ = list;
    return list;
}

// Serves both the first filling and later updates in place, so it sets the whole content each
// time, including the change between the empty notice and real records.
void TreasuriesExpensesTab::showExpenses(OfficeRowList* list,
                                         const QList<Expense>& expenses) const {
    if (expenses.isEmpty()) {
        OfficeRow none;
        none.title = u"لا توجد مصروفات مسجلة بعد."_s;
        none.compact = true;
        list->setRows({std::move(none)});
        return;
    }
    QList<Keyed<Expense>> records;
    records.reserve(expenses.size());
    // Vouchers without an id get -1, -2 and so on, so ids 5, none, none become the keys 5, -1, -2.
    // The keys stay distinct as long as real ids are not negative.
    qint64 standIn = 0;
    for (const Expense& expense : expenses)
        records.append({expense.id ? *expense.id : --standIn, expense});
    list->setRecords(std::move(records), expenseBuilding(rights_.manage));
}

QWidget* TreasuriesExpensesTab::closingCards(const QList<DayClosing>& closings) {
    // Painted: the server does not bound how many closings it sends.
    auto* list = new OfficeRowList(u"closingCards"_s);
    if (auto* cards = qobject_cast<RecordDelegate*>(list->itemDelegate()))
        cards->setColumn({.maxWidth = 820, .margin = 0, .spacing = 8});
    list->setFitsContents(true);
    if (closings.isEmpty()) {
        OfficeRow none{.title = u"لا توجد إقفالات يومية بعد."_s, .compact = true};
        list->setRows({std::move(none)});
        return list;
    }
    QList<Keyed<DayClosing>> records;
    records.reserve(closings.size());
    // The position serves as key: the size is read before the append, giving 0, 1, 2. That is
    // enough here because the rows have no button that must find its closing again.
    for (const DayClosing& closing : closings)
        records.append({qint64(records.size()), closing});
    list->setRecords(std::move(records), builtBy(&closingRow, &oneLineOutline<DayClosing>));
    return list;
}

// Asks for a name and an opening balance and saves the new treasury, its kind derived from the
// name. Cancelling ends it without a change.
QCoro::Task<> TreasuriesExpensesTab::addTreasury(QPointer<TreasuriesExpensesTab> self) {
    AskFieldsOptions options;
    options.initial.insert(u"opening"_s, u"0"_s);
    options.numbers.insert(u"opening"_s);
    OrderedTexts fields;
    fields.set(u"name"_s, u"الاسم (مثال: البنك الأهلي / إنستاباي)"_s);
    fields.set(u"opening"_s, u"الرصيد الافتتاحي (اختياري)"_s);
    const std::optional<OrderedTexts> values = co_await askFields(
        self, std::move(fields), u"خزينة أو حساب بنكي جديد"_s, std::move(options));
    if (!self || !values)
        co_return;
    const QString name = values->value(u"name"_s).trimmed();
    // A blank name ends the action without saving and without a message.
    if (name.isEmpty())
        co_return;
    // An opening balance that is empty or not a number becomes 0, in keeping with the field being
    // optional.
    const double opening = decimalNumber(values->value(u"opening"_s)).value_or(0.0);
    // Holds the QPointer and tests it when run, as the request may finish after the tab is gone.
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    NewTreasury treasury{treasuryKindOf(name), name, opening};
    QCoro::Task<std::optional<std::vector<Json>>> saving =
        runChange(self.data(), self->books()->saveTreasury(std::move(treasury)), reload);
    co_await std::move(saving);
}

QCoro::Task<> TreasuriesExpensesTab::transfer(QPointer<TreasuriesExpensesTab> self) {
    QList<Treasury> rows;
    // Treasuries without an id are left out, both because the dialog dereferences it and because a
    // transfer names its two sides by id.
    for (const Treasury& treasury : self->treasuries_.value_or(QList<Treasury>{}))
        if (treasury.id)
            rows.append(treasury);
    // Counted after the filter: two treasuries of which one has no id still lead to this message.
    if (rows.size() < 2) {
        showInfo(self, u"يلزم وجود خزينتين على الأقل للتحويل."_s);
        co_return;
    }
    auto* dialog = new TransferDialog(rows, self);
    std::optional<TreasuryTransfer> chosen;
    // Copies the answer out through chosen, which lives in this coroutine's frame across the wait,
    // so the dialog itself is not touched after runForm has ended.
    const auto read = [dialog, &chosen] { chosen = dialog->transfer(); };
    co_await runForm(dialog, read);
    if (!self || !chosen)
        co_return;
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    QCoro::Task<std::optional<std::vector<Json>>> sending =
        runChange(self.data(), self->books()->transfer(*chosen), reload);
    // Success is the presence of a result, not its content: an empty vector still counts as sent.
    const bool sent = (co_await std::move(sending)).has_value();
    if (self && sent)
        showInfo(self, u"تم التحويل وتقييده محاسبيًا."_s);
}

// The treasury is taken by value, so the coroutine keeps its own copy across the waits. Its id
// must be set, which treasuryCards ensures by binding the button just for such treasuries.
QCoro::Task<> TreasuriesExpensesTab::closeDay(QPointer<TreasuriesExpensesTab> self,
                                              Treasury treasury) {
    if (!self)
        co_return;
    AskFieldsOptions options;
    options.confirmLabel = u"إقفال اليوم"_s;
    // The count starts at the current balance, so confirming without a change sends the balance as
    // the counted sum.
    options.initial.insert(u"counted"_s, treasury.balanceText);
    options.numbers.insert(u"counted"_s);
    OrderedTexts fields;
    fields.set(u"counted"_s, u"الجرد الفعلي بالدرج"_s);
    fields.set(u"note"_s, u"ملاحظة (اختياري)"_s);
    const std::optional<OrderedTexts> values = co_await askFields(
        self, std::move(fields), u"إقفال يومية: "_s + treasury.name, std::move(options));
    if (!self || !values)
        co_return;
    // Unlike typedAmount this accepts 0, since a drawer can be counted empty. Text that is not a
    // number ends the action without closing the day.
    const std::optional<double> counted = decimalNumber(values->value(u"counted"_s));
    if (!counted)
        co_return;
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    DayClose closing{*treasury.id, *counted, givenText(values->value(u"note"_s))};
    QCoro::Task<std::optional<Amount>> closingDay =
        runChange(self.data(), self->books()->closeDay(std::move(closing)), reload);
    const std::optional<Amount> difference = co_await std::move(closingDay);
    // Tests whether a difference came back, not its value, so a closing with a difference of 0 is
    // reported too.
    if (self && difference)
        showInfo(self, u"تم الإقفال · الفرق: "_s + moneyText(*difference));
}

QCoro::Task<> TreasuriesExpensesTab::addExpense(QPointer<TreasuriesExpensesTab> self) {
    QList<Account> accounts;
    // Only expense accounts with an id are offered, as the dialog dereferences the id and sends it
    // with the voucher.
    for (const Account& account : self->accounts_.value_or(QList<Account>{}))
        if (account.isExpenseAccount() && account.id)
            accounts.append(account);
    QList<Treasury> treasuries;
    for (const Treasury& treasury : self->treasuries_.value_or(QList<Treasury>{}))
        if (treasury.id)
            treasuries.append(treasury);
    // The button is enabled once both lists have loaded, even if they are empty, so this test
    // keeps the dialog from opening without choices.
    if (accounts.isEmpty() || treasuries.isEmpty())
        co_return;
    auto* dialog = new ExpenseDialog(accounts, treasuries, self);
    std::optional<NewExpense> expense;
    const auto read = [dialog, &expense] { expense = dialog->expense(); };
    co_await runForm(dialog, read);
    if (!self || !expense)
        co_return;
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    QCoro::Task<std::optional<Json>> adding =
        runChange(self.data(), self->books()->addExpense(*expense), reload);
    co_await std::move(adding);
}

// Runs from the question to the reloaded list as one action, with the voucher held by value
// because the row it came from may be replaced on the way.
QCoro::Task<> TreasuriesExpensesTab::deleteExpense(QPointer<TreasuriesExpensesTab> self,
                                                   Expense expense) {
    if (!self)
        co_return;
    // The voucher goes with its posted entry: nothing is deleted without a yes.
    const bool confirmed =
        co_await confirmDialog(self,
                               u"يُحذف السند "_s + ltr(expense.expenseNo) + u" ("_s +
                                   moneyText(expense.amount) + u") مع قيده المحاسبي."_s,
                               u"حذف"_s, u"حذف سند المصروف؟"_s, true);
    if (!self || !confirmed)
        co_return;
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    // Taken out of the tab before the request, so that the wait for the list further down does not
    // go through self.
    kit::ProviderContainer* container = &self->container_;
    const qint64 facilityId = self->facilityId_;
    // The id is present: a voucher without one gets no button, and the lookup in expenseList does
    // not match it.
    QCoro::Task<std::optional<Json>> deleting =
        runChange(self.data(), self->books()->deleteExpense(*expense.id), reload);
    // A failed delete ends here and frees the row at once, since no new list is to be expected; so
    // does a tab that has gone.
    if (!co_await std::move(deleting) || !self)
        co_return;
    // The row stays busy until the list without it is in.
    try {
        co_await container->future(expensesProvider(facilityId));
    } catch (...) {
        // The list shows its failure itself.
    }
}

} // namespace zuvo
