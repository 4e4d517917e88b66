/*
 * Shows the chart of accounts and the journal in one stacked area, opens an account's ledger in a
 * dialog, and sends new accounts, manual entries and reversals to the books. Both lists are fed by
 * async views whose updaters refill the existing list widget. A journal row is built from the
 * loaded entry plus three id sets (expanded, being reversed, reversed here), so a change to a set
 * must be followed by updateJournalRow(). The actions are static coroutines that hold the tab by
 * QPointer and test it before using it after a wait, because it may be deleted meanwhile.
 */
#include "ui/src/accounting/accounts_tab.h"

#include "core/src/fmt/typed_number.h"
#include "core/src/json/record_reader.h"
#include "core/src/providers_accounting.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "ui/src/accounting/accounting_providers.h"
#include "ui/src/accounting/overview_tab.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/segmented_choice.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <limits>
#include <memory>
#include <utility>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using namespace accounting_screen;

namespace {

// The code and the balance in bold around the name.
const QList<LedgerColumn> chartColumns = {{LedgerColumn::Kind::Date, {}, 64, true},
                                          {LedgerColumn::Kind::Text},
                                          {LedgerColumn::Kind::Amount, {}, 130, true}};
const QList<LedgerColumn> ledgerColumns = {{LedgerColumn::Kind::Text},
                                           {LedgerColumn::Kind::Amount, {}, 150},
                                           {LedgerColumn::Kind::Amount, {}, 140}};
const QList<LedgerColumn> journalColumns = {{LedgerColumn::Kind::Text},
                                            {LedgerColumn::Kind::Amount, {}, 110}};
// Index of the reversal text both in a journal row's cells and in journalColumns. journalRow()
// appends it right after the single text cell, so the two orders must agree.
constexpr int kReverseCell = 1;

// For a reversed entry the status word takes the place of the source type, which is how the row
// tells that it was reversed.
QString journalSubtitle(const JournalEntry& entry) {
    return ltr(entry.entryDate) + u" · "_s +
           (entry.status == JournalEntry::Status::reversed ? u"معكوس"_s : entry.sourceType);
}

// The id is required because reverse() dereferences it.
bool offersReversal(const JournalEntry& entry, bool canManage) {
    return canManage && entry.status == JournalEntry::Status::posted && entry.id;
}

// An account's row of the chart: its code, name and balance over its type.
LedgerRow accountRow(const Account& account, qint64 key) {
    // The cells follow the order of chartColumns.
    return {key, {ltr(account.code), account.nameAr, moneyText(account.balance)}, account.type};
}

QList<Keyed<Account>> chartRecords(const QList<Account>& accounts) {
    QList<Keyed<Account>> records;
    records.reserve(accounts.size());
    // An account without an id gets a negative key from its place: -1 for the first row, -3 for
    // the third. Such keys stay apart from the real ids as long as those are not negative.
    for (qsizetype i = 0; i < accounts.size(); ++i)
        records.append({accounts[i].id.value_or(-1 - i), accounts[i]});
    return records;
}

// The outline has the key and the type but no cells, so no balance is formatted for it.
const RowBuilding<Account, LedgerRow> chartBuilding{
    .build = accountRow, .outline = [](const Account& account, qint64 key) {
        return LedgerRow{key, {}, account.type};
    }};

// Under a ledger line's description: its entry's number and date.
QString ledgerDetail(const LedgerLine& line) {
    return ltr(line.entryNo) + u" · "_s + ltr(line.date);
}

// Used for the dialog's first lines and for the full ledger that replaces them, so both read
// alike. The cells follow ledgerColumns: description, debit with credit, balance.
const RowBuilding<LedgerLine, LedgerRow> ledgerBuilding{
    .build =
        [](const LedgerLine& line, qint64 key) {
            return LedgerRow{key,
                             {line.description, debitCreditText(line.debit, line.credit),
                              u"رصيد: "_s + moneyText(line.balance)},
                             ledgerDetail(line)};
        },
    .outline =
        [](const LedgerLine& line, qint64 key) {
            return LedgerRow{key, {}, ledgerDetail(line)};
        }};

// The row of the journal list that a painted row stands for.
const LedgerRow& rowAt(const QModelIndex& index) {
    // The cast is unchecked: it holds only for an index of a LedgerModel, such as those that the
    // journal list's view hands to its callbacks.
    return static_cast<const LedgerModel*>(index.model())->record(index);
}

// Dereferences each account's id, so the caller must have left out accounts without one. Items
// keep the order of the accounts, on which ManualJournalDialog::entry() relies.
void addAccounts(QComboBox* box, const QList<Account>& accounts) {
    for (const Account& account : accounts)
        box->addItem(codeAndName(account.code, account.nameAr), QVariant::fromValue(*account.id));
}

} // namespace

namespace accounting_screen {

// An empty ledger gives a centred label and not a list, so whoever reuses the widget later must
// test its type, as replaceLedgerLines() does.
QWidget* ledgerContent(const QList<LedgerLine>& lines, QWidget* parent) {
    if (lines.isEmpty()) {
        QLabel* none = textLabel(u"لا توجد حركات على هذا الحساب."_s, u"ledgerEmpty"_s, parent);
        none->setAlignment(Qt::AlignCenter);
        return none;
    }
    auto* list = new LedgerList(ledgerColumns, parent);
    list->setObjectName(u"ledgerList"_s);
    list->setRecords(ledgerRecords(lines), ledgerBuilding);
    return list;
}

// Keys count from 0, so the rows of a ledger's first lines and of its full list share their keys
// from the top down.
QList<Keyed<LedgerLine>> ledgerRecords(const QList<LedgerLine>& lines) {
    QList<Keyed<LedgerLine>> records;
    records.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        records.append({i, lines[i]});
    return records;
}

std::optional<ManualEntry> manualEntryOf(const QString& description, const QString& amountText,
                                         qint64 debitAccount, qint64 creditAccount) {
    const std::optional<double> amount = decimalNumber(amountText, Digits::AsTyped);
    const QString text = description.trimmed();
    // The length is taken after trimming: two letters between spaces are still too short. An
    // amount of exactly 0 is refused too.
    if (text.size() < 3 || !amount || *amount <= 0)
        return std::nullopt;
    // One amount goes to both lines, so the entry balances by construction: 250 gives a debit of
    // 250 and a credit of 250.
    return ManualEntry{text,
                       {{debitAccount, PostedLine::Side::debit, *amount},
                        {creditAccount, PostedLine::Side::credit, *amount}}};
}

ManualJournalDialog::ManualJournalDialog(const QList<Account>& accounts, QWidget* parent)
    : FormDialog({.title = u"قيد يومي متوازن"_s,
                  .saveLabel = u"ترحيل"_s,
                  .saveName = u"postJournalButton"_s,
                  .width = 440},
                 parent) {
    setObjectName(u"manualJournalDialog"_s);
    backButton()->setText(u"إلغاء"_s);
    // Filled in the same order as the two boxes below, which lets entry() turn a box's current
    // index into an account id.
    for (const Account& account : accounts)
        ids_.append(*account.id);
    description_ =
        addField(rows(), form(), {.key = u"description"_s, .label = u"البيان / وصف القيد"_s});
    debit_ = addChoice(rows(), form(), u"الحساب المدين (من حـ/)"_s, u"debitAccount"_s,
                       ChoiceLabel::Muted);
    addAccounts(debit_, accounts);
    credit_ = addChoice(rows(), form(), u"الحساب الدائن (إلى حـ/)"_s, u"creditAccount"_s,
                        ChoiceLabel::Muted);
    addAccounts(credit_, accounts);
    // A filled combo box starts on its first item, so without this both sides would start on the
    // same account. Index 1 needs the second account that the caller guarantees.
    credit_->setCurrentIndex(1);
    amount_ = addField(rows(), form(), {.key = u"amount"_s, .label = u"المبلغ"_s, .amount = true});
    // The check runs entry() itself, so the form's condition and the entry that gets posted follow
    // one set of rules.
    setCheck([this] { return entry().has_value(); });
    description_->setFocus();
}

// value() gives 0 for an index outside the list, such as the -1 of a box with nothing chosen,
// where at() would assert.
std::optional<ManualEntry> ManualJournalDialog::entry() const {
    return manualEntryOf(description_->text(), amount_->text(), ids_.value(debit_->currentIndex()),
                         ids_.value(credit_->currentIndex()));
}

} // namespace accounting_screen

AccountsJournalsTab::AccountsJournalsTab(kit::ProviderContainer& container, qint64 facilityId,
                                         bool canManage, std::function<void()> changed,
                                         QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId), canManage_(canManage),
      changed_(std::move(changed)) {
    setObjectName(u"accountsJournalsTab"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new BodyColumn(820, BodyColumn::Scrolling::No, this);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    choice_ = new SegmentedChoice(
        {{u"accounts"_s, u"شجرة الحسابات"_s}, {u"journals"_s, u"القيود اليومية"_s}}, chosen_,
        u"listChoice"_s, page);
    header->addWidget(choice_, 1);
    // Without the manage right add_ stays null; showList() and callers of addButton() must allow
    // for that.
    if (canManage_) {
        add_ = new BusyButton(u"حساب"_s, {}, std::nullopt, page);
        add_->setObjectName(u"addButton"_s);
        setIdleIcon(add_, u"add"_s);
        header->addWidget(add_, 0);
    }
    column->addLayout(header);

    lists_ = new QStackedLayout;
    chart_ = AsyncView<QList<Account>>::watching(
        container, accountsProvider(facilityId),
        [this](const QList<Account>& accounts) { return buildChart(accounts); }, page);
    chart_->setObjectName(u"chartView"_s);
    // Refilling the shown list keeps the tap connection that buildChart() made on it. When the
    // shown widget is no LedgerList, nothing is touched and the answer is false.
    chart_->setUpdater([](QWidget* shown, const QList<Account>& accounts) {
        auto* list = qobject_cast<LedgerList*>(shown);
        if (!list)
            return false;
        list->setRecords(chartRecords(accounts), chartBuilding);
        return true;
    });
    journals_ = AsyncView<QList<JournalEntry>>::watching(
        container, journalsProvider(facilityId),
        [this](const QList<JournalEntry>& entries) { return buildJournals(entries); }, page);
    journals_->setObjectName(u"journalsView"_s);
    // Compared with journalList_, the list that buildJournals() made last, because that is the one
    // showJournals() fills.
    journals_->setUpdater([this](QWidget* shown, const QList<JournalEntry>& entries) {
        if (shown != journalList_.data())
            return false;
        // Replaced before the rows are set: showJournals() takes its records from entries_, and
        // the reversal action looks its entry up there.
        entries_ = entries;
        showJournals();
        return true;
    });
    // An entry reversed here reads as reversed until the list that follows the reversal is in.
    journalsWatch_ = container.listen(journalsProvider(facilityId), this,
                                      [this](const kit::AsyncValue<QList<JournalEntry>>& value) {
                                          // The marks stay while the journals are still loading,
                                          // because the rows on screen then predate the reversal.
                                          // The first value that is no longer loading drops them.
                                          if (value.isLoading() || reversed_.isEmpty())
                                              return;
                                          // Emptied before the rows are rebuilt: journalRow()
                                          // reads reversed_, and with the ids still in it the rows
                                          // would come out as reversed whatever the new list says.
                                          const QSet<qint64> reversed =
                                              std::exchange(reversed_, {});
                                          for (const qint64 id : reversed)
                                              updateJournalRow(id);
                                      });
    // showList() relies on this order: the chart is index 0, the journals index 1.
    lists_->addWidget(chart_);
    lists_->addWidget(journals_);
    column->addLayout(lists_, 1);

    // "قيد" needs a chart that loaded once; a reload keeps the one loaded before.
    accounts_.watch(container, accountsProvider(facilityId), this, [this] { showList(chosen_); });
    connect(choice_, &SegmentedChoice::chosen, this, [this](const QString& key) { showList(key); });
    // Gives the add button its label and action for the starting list, so it has to follow the
    // creation of the button and of both views.
    showList(chosen_);
}

// Also runs with the list already chosen when the watched chart changes, to bring the add button's
// state up to date.
void AccountsJournalsTab::showList(const QString& key) {
    chosen_ = key;
    const bool journals = key == u"journals";
    lists_->setCurrentIndex(journals ? 1 : 0);
    if (!add_)
        return;
    // The coroutines get the tab as a QPointer so that they can notice its deletion while they
    // wait.
    const QPointer<AccountsJournalsTab> self(this);
    add_->setLabel(journals ? u"قيد"_s : u"حساب"_s);
    if (journals)
        add_->setAction([self] { return addManualJournal(self); });
    else
        add_->setAction([self] { return addAccount(self); });
    // Off in one case: the journals are chosen, no chart has loaded yet and the button is not
    // busy. The watch on accounts_ calls showList() again, which turns it on once the chart is in.
    add_->setEnabled(add_->isBusy() || !journals || accounts_.has_value());
}

QWidget* AccountsJournalsTab::buildChart(const QList<Account>& accounts) {
    auto* list = new LedgerList(chartColumns);
    list->setObjectName(u"chartList"_s);
    list->view()->setTappable(true);
    const QPointer<AccountsJournalsTab> self(this);
    // The account is looked up by row in the view's current value, since the accounts passed to
    // this method are outdated once the updater has refilled the list. That works because
    // chartRecords() keeps their order; the size test covers a row beyond the end of the current
    // value.
    connect(list->view(), &RecordListView::recordActivated, this, [self](const QModelIndex& index) {
        if (self && index.row() < self->chart_->value().value()->size())
            kit::detach(showLedger(self, self->chart_->value().value()->at(index.row())));
    });
    list->setRecords(chartRecords(accounts), chartBuilding);
    return list;
}

LedgerRow AccountsJournalsTab::journalRow(const JournalEntry& listed, qint64 id) const {
    // A copy, so that a reversal made here changes what the row shows and leaves the loaded entry
    // as it came.
    JournalEntry entry = listed;
    if (reversed_.contains(id))
        entry.status = JournalEntry::Status::reversed;
    LedgerRow row{id, {ltr(entry.entryNo) + u" · "_s + entry.description}, journalSubtitle(entry)};
    if (expanded_.contains(id)) {
        // Each line as a title with its debit and credit under it.
        for (const JournalLine& line : entry.lines)
            row.detail += u'\n' + codeAndName(line.accountCode, line.accountName) + u'\n' +
                          debitCreditText(line.debit, line.credit);
        // The second cell is also the sign that the entry can be reversed: placeReversal() gives
        // no button area to a row without it. A collapsed row has one cell, an expanded posted
        // entry with the manage right has two. As the copy already carries the local status, an
        // entry in reversed_ loses the cell.
        if (offersReversal(entry, canManage_))
            row.cells.append(reversing_.contains(id) ? u"جارٍ العكس…"_s : u"↶ عكس القيد"_s);
    }
    return row;
}

void AccountsJournalsTab::showJournals() {
    // The journals may not have been built yet, or their list may be gone; entries_ then waits for
    // the next buildJournals().
    if (!journalList_)
        return;
    QList<Keyed<JournalEntry>> records;
    records.reserve(entries_.size());
    // An entry without an id gets a key from its place, -1 for the first. It can be expanded under
    // that key, but offersReversal() refuses it.
    for (qsizetype i = 0; i < entries_.size(); ++i)
        records.append({entries_[i].id.value_or(-1 - i), entries_[i]});
    const QPointer<AccountsJournalsTab> self(this);
    // Rows read the tab's state when built: a change of it rebuilds the row (updateJournalRow).
    journalList_->setRecords(
        std::move(records),
        RowBuilding<JournalEntry, LedgerRow>{.build = [self](const JournalEntry& entry, qint64 id) {
            return self ? self->journalRow(entry, id) : LedgerRow{id};
        }});
    // Follows the new records because the area of a row's action depends on the cells of that row.
    journalList_->view()->updateRowActions();
}

void AccountsJournalsTab::updateJournalRow(qint64 id) {
    if (!journalList_)
        return;
    // The rebuild comes first: it adds or drops the reversal cell, from which the action's area is
    // then worked out.
    journalList_->rebuild(id);
    journalList_->view()->updateRowActions();
}

// The expanded ids belong to the tab and not to the list, so an entry stays expanded when its list
// is built anew.
QWidget* AccountsJournalsTab::buildJournals(const QList<JournalEntry>& entries) {
    entries_ = entries;
    auto* list = new LedgerList(journalColumns);
    list->setObjectName(u"journalList"_s);
    // An expanded entry shows every one of its lines.
    list->setDetailLines(std::numeric_limits<int>::max());
    list->view()->setTappable(true);
    // Set before showJournals(), which does nothing without a list.
    journalList_ = list;
    connect(list->view(), &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        const qint64 id = rowAt(index).id;
        // remove() answers false when the id was not in the set, so one press expands the entry
        // and the next collapses it.
        if (!expanded_.remove(id))
            expanded_.insert(id);
        updateJournalRow(id);
    });
    // Added before the rows are filled, since showJournals() ends by updating the row actions.
    placeReversal(list);
    showJournals();
    return list;
}

// Puts a pressable area over the reversal text of the journal rows. The callbacks read the row and
// the tab's sets when they are called, so the action itself is added once per list.
void AccountsJournalsTab::placeReversal(LedgerList* list) {
    if (!canManage_)
        return;
    RecordListView* view = list->view();
    const QPointer<AccountsJournalsTab> self(this);
    view->addRowAction(
        {u"reverseButton"_s,
         [view](const QModelIndex& index) -> QRect {
             // An empty rectangle for a row without the reversal cell, such as a collapsed entry
             // or one that is no longer posted.
             if (rowAt(index).cells.size() <= kReverseCell)
                 return {};
             // The cast is unchecked and relies on the view keeping a RecordDelegate as its item
             // delegate.
             const auto* delegate = static_cast<RecordDelegate*>(view->itemDelegate());
             const QRect card = delegate->cardRect(view->visualRect(index), index);
             // Uses the columns the list was made with and the view's direction, so the area falls
             // on the reversal column in a right-to-left layout as well.
             const QRect cell =
                 ledgerCells(journalColumns, card, view->layoutDirection()).at(kReverseCell);
             // Starts 4 below the card's top and is one text height plus 16 tall: a font height of
             // 20 gives 36. It does not grow with the lines of an expanded entry.
             return {cell.left(), card.top() + 4, cell.width(), view->fontMetrics().height() + 16};
         },
         [](const QModelIndex&) { return u"عكس القيد"_s; },
         [self](const QModelIndex& index) {
             const qint64 id = rowAt(index).id;
             if (!self || self->reversed_.contains(id))
                 return;
             // An entry without an id cannot match here. reverse() takes its entry by value, so a
             // reload that replaces entries_ does not disturb a running reversal.
             for (const JournalEntry& entry : self->entries_)
                 if (entry.id == id)
                     kit::detach(reverse(self, entry));
         },
         [self](const QModelIndex& index) {
             // Off in two stages: reversing_ covers the running request, reversed_ the time from
             // its success until the journals have reloaded. After a failure the id is in neither
             // set and the entry can be reversed again.
             const qint64 id = rowAt(index).id;
             return self && !self->reversing_.contains(id) && !self->reversed_.contains(id);
         }});
}

QCoro::Task<> AccountsJournalsTab::reverse(QPointer<AccountsJournalsTab> self, JournalEntry entry) {
    // Not tested here: the caller found the entry by comparing its id with the row's.
    const qint64 id = *entry.id;
    kit::ActionScope* scope = kit::ActionScope::of<AccountsJournalsTab>(self);
    // One reversal per entry while its request runs, however often it is pressed.
    const auto send = [self, id] { return sendReversal(self, id); };
    // The id is part of the key, so entries 7 and 8 run under the separate keys reverse:7 and
    // reverse:8.
    co_await scope->run(u"reverse:"_s + QString::number(id), send);
}

QCoro::Task<> AccountsJournalsTab::sendReversal(QPointer<AccountsJournalsTab> self, qint64 id) {
    if (!self)
        co_return;
    // Marked and redrawn before the request starts, so the row shows the reversal as running
    // during the wait.
    self->reversing_.insert(id);
    self->updateJournalRow(id);
    const auto books = self->container_.read(accountingRepositoryProvider(self->facilityId_));
    // The row shows the outcome before the books reload.
    QCoro::Task<std::optional<Json>> reversing =
        runChange(self.data(), books->reverseJournal(id), {});
    // A result with a value counts as reversed; without one the row goes back to offering the
    // reversal.
    const bool reversed = (co_await std::move(reversing)).has_value();
    if (!self)
        co_return;
    // Both sets are settled before the row is rebuilt, so it goes straight from running to its
    // outcome.
    self->reversing_.remove(id);
    if (reversed)
        self->reversed_.insert(id);
    self->updateJournalRow(id);
    // Comes last because it reloads the journals, and their arrival is what empties reversed_. A
    // reversal that failed reloads nothing.
    if (reversed)
        self->changed_();
}

QCoro::Task<> AccountsJournalsTab::addAccount(QPointer<AccountsJournalsTab> self) {
    OrderedTexts fields;
    fields.set(u"code"_s, u"الكود (مثال: 5450)"_s);
    fields.set(u"name_ar"_s, u"اسم الحساب"_s);
    fields.set(u"type"_s, u"النوع (asset / liability / equity / revenue / expense)"_s);
    AskFieldsOptions options;
    options.initial.insert(u"type"_s, u"expense"_s);
    const std::optional<OrderedTexts> values =
        co_await askFields(self, std::move(fields), u"حساب جديد في الشجرة"_s, std::move(options));
    // Either the tab went away while the fields were open, or no values came back; in both cases
    // nothing is sent.
    if (!self || !values)
        co_return;
    const QString code = values->value(u"code"_s).trimmed();
    const QString name = values->value(u"name_ar"_s).trimmed();
    // A code or name made only of spaces is empty after trimming and ends the action without a
    // request.
    if (code.isEmpty() || name.isEmpty())
        co_return;
    const auto books = self->container_.read(accountingRepositoryProvider(self->facilityId_));
    // Holds the tab by QPointer, as the tab may be gone by the time the request ends.
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    QCoro::Task<std::optional<Json>> saving = runChange(
        self.data(), books->saveAccount(code, name, values->value(u"type"_s).trimmed()), reload);
    co_await std::move(saving);
}

QCoro::Task<> AccountsJournalsTab::addManualJournal(QPointer<AccountsJournalsTab> self) {
    // The add button is off until the chart has loaded; this test guards the dereference below in
    // its own right.
    if (!self->accounts_)
        co_return;
    // Inactive accounts cannot be posted to from here, and those without an id are left out
    // because the dialog dereferences every id.
    QList<Account> active;
    for (const Account& account : *self->accounts_)
        if (account.active && account.id)
            active.append(account);
    // The dialog needs one account for each side and preselects the second for the credit.
    if (active.size() < 2)
        co_return;
    auto* dialog = new ManualJournalDialog(active, self);
    std::optional<ManualEntry> entry;
    // Copies the entry out of the dialog, so that the dialog itself is not touched after the wait.
    // The captured reference stays valid because entry lives in this coroutine's frame. If the
    // callback does not run, entry stays absent and nothing is posted.
    const auto read = [dialog, &entry] { entry = dialog->entry(); };
    co_await runForm(dialog, read);
    if (!self || !entry)
        co_return;
    const auto books = self->container_.read(accountingRepositoryProvider(self->facilityId_));
    const std::function<void()> reload = [self] {
        if (self)
            self->changed_();
    };
    QCoro::Task<std::optional<Json>> posting = runChange(
        self.data(), books->postJournal(entry->description, std::move(entry->lines)), reload);
    co_await std::move(posting);
}

namespace {

// The ledger's lines in the dialog's fixed box.
QWidget* ledgerBox(const QList<LedgerLine>& lines, QDialog* dialog) {
    QWidget* content = accounting_screen::ledgerContent(lines, dialog);
    // The same size for the list and for the label, so the dialog does not jump when one takes the
    // other's place.
    content->setFixedSize(520, 400);
    return content;
}

// The ledger's dialog over parent, showing lines.
QDialog* openLedger(QWidget* parent, const Account& account, const QList<LedgerLine>& lines) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(u"ledgerDialog"_s);
    // The dialog deletes itself on closing, which is why LedgerOpening holds it by QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(u"كشف حساب: "_s + ltr(account.code) + u" "_s + account.nameAr);
    auto* column = new QVBoxLayout(dialog);
    // The order is title, content, button: replaceLedgerLines() takes the content from index 1 of
    // this layout.
    column->addWidget(
        textLabel(dialog->windowTitle(), u"ledgerTitle"_s, dialog, {16, QFont::Bold}));
    column->addWidget(ledgerBox(lines, dialog));
    QPushButton* close = textButton(u"إغلاق"_s, u"closeLedgerButton"_s, dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignTrailing);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, unlike exec(), so the full ledger can go on arriving while the
    // dialog shows its first lines.
    dialog->open();
    return dialog;
}

// The dialog's lines replaced by lines: the list it shows keeps its place when there are any.
void replaceLedgerLines(QDialog* dialog, const QList<LedgerLine>& lines) {
    QLayout* column = dialog->layout();
    QWidget* shown = column->itemAt(1)->widget();
    // The list is refilled only when both the old and the new content are rows. If either side is
    // empty, ledgerBox() makes a new list or label for the same place.
    if (auto* list = qobject_cast<LedgerList*>(shown); list && !lines.isEmpty()) {
        list->setRecords(accounting_screen::ledgerRecords(lines), ledgerBuilding);
        return;
    }
    // replaceWidget() hands back the layout item of the old widget and leaves the widget itself
    // alive, so each is deleted on its own.
    delete column->replaceWidget(shown, ledgerBox(lines, dialog));
    delete shown;
}

// Whether the ledger's dialog was opened with the first lines, and the dialog while it is open.
struct LedgerOpening {
    bool once = false;
    QPointer<QDialog> dialog;
};

// Opens the dialog over parent with the first lines given.
std::function<void(QList<LedgerLine>)> openWithFirstLines(QPointer<QWidget> parent,
                                                          const Account& account,
                                                          std::shared_ptr<LedgerOpening> opening) {
    // Captures by value, because the callback may run while showLedger() is suspended. If the
    // parent is gone nothing opens and once stays false.
    return [parent, account, opening](const QList<LedgerLine>& lines) {
        if (!parent)
            return;
        opening->once = true;
        opening->dialog = openLedger(parent, account, lines);
    };
}

} // namespace

// Reads the ledger in one request that may deliver its first lines early through a callback. The
// dialog opens with whichever comes first, the first lines or the complete ledger.
QCoro::Task<> AccountsJournalsTab::showLedger(QPointer<AccountsJournalsTab> self, Account account) {
    if (!account.id) {
        showError(self, RecordError("account without an id"));
        co_return;
    }
    const auto books = self->container_.read(accountingRepositoryProvider(self->facilityId_));
    // A long ledger's dialog opens with its first lines while the rest arrives; closed by then,
    // it stays closed.
    const auto opened = std::make_shared<LedgerOpening>();
    // The callback and this coroutine share opened: the callback records the dialog there, and the
    // code after the wait decides by it.
    std::function<void(QList<LedgerLine>)> first = openWithFirstLines(self.data(), account, opened);
    QCoro::Task<QList<LedgerLine>> reading = books->ledgerLines(*account.id, std::move(first));
    QList<LedgerLine> lines;
    // A failed read arrives as an exception at the co_await.
    try {
        lines = co_await std::move(reading);
    } catch (...) {
        // The first lines go with the dialog: what failed is the ledger.
        if (opened->dialog)
            opened->dialog->close();
        if (self)
            showError(self, std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    // If the callback did not run, the dialog opens now with the complete ledger. If it ran and
    // the dialog is still open, the lines are replaced. If the user closed it, once is true and
    // dialog is null, so nothing opens again.
    if (!opened->once)
        openLedger(self, account, lines);
    else if (opened->dialog)
        replaceLedgerLines(opened->dialog, lines);
}

} // namespace zuvo
