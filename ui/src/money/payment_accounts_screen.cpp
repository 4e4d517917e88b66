/*
 * Shows a facility's payment methods and its deposit share, and lets them be added, edited,
 * switched on or off and deleted. The page watches the accounts and builds its whole list again
 * for each loaded value, while the deposit box follows the profile by itself. Switches, deletes
 * and deposit changes run in the page's ActionScope under a key, so their controls can follow the
 * running request. Edits go through AccountDialog, whose raw input accountBody checks and turns
 * into the fields to send. Once a request is done, the providers are invalidated and the new
 * values come back through the same watching.
 */
#include "ui/src/money/payment_accounts_screen.h"

#include "core/src/json/record_reader.h"
#include "core/src/providers_money.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/row_card.h"
#include "ui/src/common/switch.h"
#include "ui/src/common/tap_card.h"
#include "ui/src/money/money_screens.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace payment_accounts {

namespace {

constexpr int kMargin = 16;

// Turns an empty text into an absent field, so that an optional entry left blank is not sent as an
// empty string.
std::optional<QString> textOrNone(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Joins kind, account and holder with a dot. A kind without a label is left out, and so is an
// account or holder that is not text in the record. One that is text but empty still takes its
// place: kind K, an empty account and holder H give K, two dots in a row, then H.
QString subtitleOf(const PaymentAccount& a) {
    QStringList parts;
    if (const QString kind = paymentKindLabel(a.kind); !kind.isEmpty())
        parts << kind;
    if (a.accountIsText)
        parts << (a.account.isEmpty() ? QString() : ltr(a.account));
    if (a.holderIsText)
        parts << (a.holder.isEmpty() ? QString() : rtl(a.holder));
    return parts.join(u" · "_s);
}

FormField* field(const QString& key, const QString& label, QWidget* parent, bool leftToRight) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.leftToRight = leftToRight;
    auto* f = new FormField(std::move(options), parent);
    f->setObjectName(key);
    return f;
}

} // namespace

// Checks and trims what the dialog holds. For a kind other than cash, an account of spaces alone
// is refused, and " 123 " is sent as "123". For cash the account and holder are left unset even if
// the hidden fields still hold text. A blank label falls back to the label of the kind, and the
// kind itself goes out as the text it came in, so an unknown one survives an edit.
AccountBody accountBody(const AccountInput& input) {
    const bool cash = input.kind == paymentKindWire(PaymentKind::cash);
    const QString account = input.account.trimmed();
    if (!cash && account.isEmpty())
        return {std::nullopt, u"اكتب رقم أو عنوان الحساب."_s};
    const QString label = input.label.trimmed();
    QString fallback = paymentKindLabel(paymentKindOf(input.kind));
    PaymentAccountFields fields{input.kind, label.isEmpty() ? fallback : label};
    if (!cash) {
        fields.account = account;
        fields.holder = textOrNone(input.holder.trimmed());
    }
    // Set for cash as well, unlike the account and the holder.
    fields.instructions = textOrNone(input.instructions.trimmed());
    return {std::move(fields), {}};
}

// Without an account the form starts empty with a preset kind; with one it is filled from the
// record, including the fields that showKind then hides.
AccountDialog::AccountDialog(const std::optional<PaymentAccount>& account, QWidget* parent)
    : FormDialog({.title = account ? u"تعديل طريقة الدفع"_s : u"طريقة دفع جديدة"_s,
                  .filledSave = true,
                  .width = 440},
                 parent) {
    setObjectName(u"accountDialog"_s);
    QWidget* content = form();
    QVBoxLayout* rows = this->rows();
    const QString kind = account ? account->kindText : u"instapay"_s;

    rows->addWidget(textLabel(u"النوع"_s, u"kindLabel"_s, content));
    kind_ = new QComboBox(content);
    kind_->setObjectName(u"kind"_s);
    // A kind the list does not know is kept as it is, never replaced by the first entry.
    if (paymentKindOf(kind) == PaymentKind::other)
        kind_->addItem(ltr(kind), kind);
    // An entry shows the label but carries the wire text as its data. findData, showKind and value
    // all work on that data, so the shown text can change freely.
    for (const PaymentKind k : kPaymentKinds)
        kind_->addItem(paymentKindLabel(k), paymentKindWire(k));
    kind_->setCurrentIndex(kind_->findData(kind));
    rows->addWidget(kind_);

    label_ = field(u"label"_s, u"الاسم الذي يظهر للمريض"_s, content, false);
    // Created without a label, because its wording depends on the kind; showKind fills it in.
    account_ = field(u"account"_s, {}, content, true);
    holder_ = field(u"holder"_s, u"اسم صاحب الحساب"_s, content, false);
    QLabel* instructionsLabel = textLabel(u"تعليمات (اختياري)"_s, u"instructionsLabel"_s, content);
    // Two lines high; Enter starts a new line and longer text scrolls inside.
    instructions_ = new QPlainTextEdit(content);
    instructions_->setObjectName(u"instructions"_s);
    // Otherwise Tab would type a tab character, and the keyboard could not leave the field that
    // way.
    instructions_->setTabChangesFocus(true);
    instructionsLabel->setBuddy(instructions_);
    fitToLines(instructions_, 2);
    if (account) {
        label_->setText(account->label);
        account_->setText(account->account);
        holder_->setText(account->holder);
        instructions_->setPlainText(account->instructions);
    }
    rows->addWidget(label_);
    rows->addWidget(account_);
    rows->addWidget(holder_);
    rows->addWidget(instructionsLabel);
    rows->addWidget(instructions_);
    // Connected after the stored kind was selected, so that selection does not reach showKind; the
    // direct call below sets up the first view.
    connect(kind_, &QComboBox::currentIndexChanged, this, &AccountDialog::showKind);
    showKind();
}

void AccountDialog::showKind() {
    const QString kind = kind_->currentData().toString();
    const bool cash = kind == paymentKindWire(PaymentKind::cash);
    // Hidden fields keep what was typed in them while the dialog is open.
    account_->setVisible(!cash);
    holder_->setVisible(!cash);
    // Looks inside the account field alone for its label, by object name. If no such label is
    // found, the wording stays as it is.
    if (auto* label = account_->findChild<QLabel*>(u"label"_s))
        label->setText(paymentAccountFieldLabel(paymentKindOf(kind)));
}

// Gives the input as typed, hidden fields included; trimming and the rules for cash are left to
// accountBody.
AccountInput AccountDialog::value() const {
    return {kind_->currentData().toString(), label_->text(), account_->text(), holder_->text(),
            instructions_->toPlainText()};
}

DepositBox::DepositBox(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    box_ = new QComboBox(this);
    box_->setObjectName(u"depositBox"_s);
    layout->addWidget(box_);
    // QComboBox emits activated when the user picks an entry, not when code sets the index, so
    // refilling the box cannot send a change.
    connect(box_, &QComboBox::activated, this, [this](int index) {
        // Read first, because showShare clears the box and index would then point into a new list.
        const int share = box_->itemData(index).toInt();
        // The stored share stays shown until the profile has reloaded.
        const int stored = shown_;
        // Resets the remembered share so that showShare does not return early. With 20 stored and
        // 50 picked, the box is filled again at 20, and then chosen(50) goes out.
        shown_ = -1;
        showShare(stored);
        Q_EMIT chosen(share);
    });
    profile_ = container.listen(
        money_screens::profileProvider(facilityId), this,
        [this](const kit::AsyncValue<FacilityMoneyProfile>& value) {
            // An error counts as 0 even if an older value is known, and so does a profile that has
            // not arrived yet.
            showShare(!value.hasError() && value.value() ? value.value()->depositShare : 0);
        },
        true);
}

// Fills the box for one share and selects it. An unchanged share returns at once, so a profile
// reload that brings the same number does not disturb the box.
void DepositBox::showShare(int share) {
    if (share == shown_)
        return;
    shown_ = share;
    // Clearing and refilling move the current index several times; listeners on the box hear none
    // of it.
    const QSignalBlocker quiet(box_);
    box_->clear();
    for (const int choice : depositChoices(share))
        box_->addItem(choice == 0 ? u"من غير"_s : QString::number(choice) + u"%"_s, choice);
    box_->setCurrentIndex(box_->findData(share));
}

} // namespace payment_accounts

using money_screens::accountsProvider;
using money_screens::profileProvider;
using payment_accounts::AccountDialog;
using payment_accounts::DepositBox;

namespace {

// The accounts and the deposit share, loaded again.
std::function<void()> reloadBoth(QPointer<kit::ProviderContainer> container, qint64 facilityId) {
    // Runs after a request, when the page and even the container may be gone, hence the guarded
    // pointer and the test for disposal.
    return [container, facilityId] {
        if (!container || container->isDisposed())
            return;
        container->invalidate(accountsProvider(facilityId));
        container->invalidate(profileProvider(facilityId));
    };
}

} // namespace

PaymentAccountsScreen::PaymentAccountsScreen(kit::ProviderContainer& container, qint64 facilityId,
                                             const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"طرق الدفع والعربون"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId), scope_(kit::ActionScope::ofOwner(this)) {
    setObjectName(u"paymentAccountsScreen"_s);
    // buildList runs again for each loaded list, so state that has to last belongs in scope_ or
    // the providers, not in the widgets.
    setBody(AsyncView<QList<PaymentAccount>>::watching(
        container, accountsProvider(facilityId),
        [this](const QList<PaymentAccount>& accounts) { return buildList(accounts); }, this));
    const QPointer<PaymentAccountsScreen> self(this);
    // No account means a new one; tapping a card passes its account to the same edit.
    setFloatingButton(u"طريقة دفع"_s, u"add"_s, u"addAccountButton"_s,
                      [self] { return edit(self, std::nullopt); });
}

QWidget* PaymentAccountsScreen::buildList(const QList<PaymentAccount>& accounts) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"accountsList"_s);
    QVBoxLayout* column = list->column();
    // The bottom margin differs from the others to leave room for the floating button below the
    // last card.
    column->setContentsMargins(payment_accounts::kMargin, payment_accounts::kMargin,
                               payment_accounts::kMargin, kFloatingRoom);
    column->setSpacing(8);

    QFrame* deposit = card(u"depositCard"_s, list);
    auto* depositRow = new QHBoxLayout(deposit);
    depositRow->setContentsMargins(16, 12, 16, 12);
    depositRow->setSpacing(12);
    depositRow->addWidget(iconLabel(u"percent"_s, mutedColor(deposit), 24, deposit));
    auto* depositTexts = new QVBoxLayout;
    depositTexts->setSpacing(2);
    depositTexts->addWidget(
        textLabel(u"العربون المطلوب"_s, u"depositTitle"_s, deposit, {0, QFont::DemiBold}));
    depositTexts->addWidget(
        mutedText(u"يظهر للمريض كمبلغ مقترح يدفعه مقدمًا"_s, u"depositSubtitle"_s, deposit, 13));
    depositRow->addLayout(depositTexts, 1);
    auto* box = new DepositBox(container_, facilityId_, deposit);
    // The key has to match the one given to change below, or the box would not follow the request
    // it started.
    kit::followAction(box->box(), kit::scopeOf(scope_), u"deposit"_s);
    connect(box, &DepositBox::chosen, this, [this](int share) {
        // Read when a share is chosen and copied into the action, which then does not need the
        // page to reach the repository.
        const auto money = container_.read(facilityMoneyProvider(facilityId_));
        change(u"deposit"_s, [money, share] { return money->setDepositPercent(share); });
    });
    depositRow->addWidget(box);
    column->addWidget(deposit);

    cardColumn<PaymentAccount>(
        column, accounts,
        {u"لم تضف طريقة دفع بعد. سيدفع المرضى نقدًا لديك حتى تضيف."_s, u"accountsEmpty"_s},
        [this, list](const PaymentAccount& account) { return accountCard(account, list); });
    column->addStretch(1);
    return list;
}

// One card: a tap opens the editor, the switch turns the method on or off, and the bin deletes it.
// Switch and bin share one key, such as "account:12", so both follow whichever request runs for
// that account. A record without an id cannot be addressed, so its switch and bin are disabled and
// bound to no action.
QWidget* PaymentAccountsScreen::accountCard(const PaymentAccount& account, QWidget* parent) {
    auto* box = new TapCard(TapCard::Look::Raised, parent);
    box->setObjectName(u"accountCard"_s);
    const QString key = u"account:"_s + QString::number(account.id.value_or(-1));

    auto* active = new Switch({}, u"accountSwitch"_s, box);
    active->setChecked(account.active);
    active->setEnabled(account.id.has_value());
    if (account.id)
        kit::followAction(active, kit::scopeOf(scope_), key);
    active->setAccessibleName(account.label);
    const auto money = container_.read(facilityMoneyProvider(facilityId_));
    // Connected after setChecked, so showing the stored state sends nothing. The id is read
    // without a test, which relies on the switch being disabled when there is none.
    connect(active, &Switch::switchedTo, this, [this, money, key, account](bool on) {
        change(key, [money, on, id = *account.id] { return money->setAccountActive(id, on); });
    });
    fillRowCard(box,
                {.title = rtl(account.label),
                 .lines = {payment_accounts::subtitleOf(account)},
                 .buttons = {{.id = u"deleteAccountButton"_s,
                              .icon = u"delete_outline"_s,
                              .color = errorColor(),
                              .name = u"حذف"_s}}},
                {.title = u"accountTitle"_s, .line = u"accountSubtitle"_s}, active);
    // Found by the id given to fillRowCard, so it has to come after that call and the two ids have
    // to stay equal.
    auto* bin = qobject_cast<QToolButton*>(rowCardButton(box, u"deleteAccountButton"_s));
    bin->setEnabled(account.id.has_value());
    const QPointer<PaymentAccountsScreen> self(this);
    if (account.id)
        kit::bindAction(bin, kit::scopeOf(scope_), key,
                        [self, account] { return remove(self, account); });
    connect(box, &TapCard::clicked, this, [self, account] { kit::detach(edit(self, account)); });
    return box;
}

// Starts a request under key and returns without waiting for it. The coroutine gets its own copies
// of the action and the reload, and the screen as a guarded pointer, because it can still be
// running after the page has closed.
void PaymentAccountsScreen::change(const QString& key, std::function<QCoro::Task<Json>()> action) {
    const QPointer<QWidget> screen(this);
    std::function<void()> reload = reloadBoth(&container_, facilityId_);
    kit::detach(scope_->run(key, [screen, action = std::move(action), reload = std::move(reload)] {
        return money_screens::changeThenReload(screen, action, reload);
    }));
}

QCoro::Task<> PaymentAccountsScreen::remove(QPointer<PaymentAccountsScreen> self,
                                            PaymentAccount account) {
    if (!self)
        co_return;
    // Stays empty for an account without an id, which removeOnceConfirmed takes as nothing to
    // send.
    std::function<QCoro::Task<Json>()> removing;
    if (account.id)
        removing = [money = self->container_.read(facilityMoneyProvider(self->facilityId_)),
                    id = *account.id] { return money->deleteAccount(id); };
    // The account's label is the message under the title, so the user sees which method is about
    // to go.
    QCoro::Task<> step = money_screens::removeOnceConfirmed(
        self.data(), account.label, u"حذف طريقة الدفع؟"_s, std::move(removing),
        reloadBoth(&self->container_, self->facilityId_));
    co_await std::move(step);
}

QCoro::Task<> PaymentAccountsScreen::edit(QPointer<PaymentAccountsScreen> self,
                                          std::optional<PaymentAccount> account) {
    if (!self)
        co_return;
    auto* dialog = new AccountDialog(account, self);
    // The repository, the container and the ids are taken before the wait, because self may be
    // null once the form has closed.
    const auto money = self->container_.read(facilityMoneyProvider(self->facilityId_));
    const QPointer<kit::ProviderContainer> container(&self->container_);
    const qint64 facilityId = self->facilityId_;
    const std::optional<qint64> id = account ? account->id : std::nullopt;
    // The check keeps a plain pointer to the dialog, which holds because editThenSend calls it
    // while the form still exists. An absent id goes to saveAccount as it is.
    QCoro::Task<> step = money_screens::editThenSave<PaymentAccountFields>(
        self.data(), dialog, [dialog] { return payment_accounts::accountBody(dialog->value()); },
        [money, id](PaymentAccountFields fields) {
            return money->saveAccount(std::move(fields), id);
        },
        [container, facilityId] {
            // The form does not touch the deposit share, so the accounts alone are loaded again,
            // unlike in reloadBoth.
            if (container && !container->isDisposed())
                container->invalidate(accountsProvider(facilityId));
        });
    co_await std::move(step);
}

} // namespace zuvo
