/*
 * Shows an owner's branches with their recent activity, registers new ones, and shows the accounts
 * of the branches over a chosen period. Both screens watch a provider that asks the owner
 * repository and build their content from its answer. Adding a branch invalidates the branch list,
 * so it loads again; choosing a period changes the key the accounts view watches. The accounts are
 * painted by a delegate rather than built from widgets, so its height and painting code must
 * agree. Coroutines hold their screen through a QPointer and check it again after a dialog.
 */
#include "ui/src/office/branches_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_owner.h"
#include "kit/async/detach.h"
#include "kit/platform/clock.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/date_range_dialog.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/row_card.h"
#include "ui/src/common/totals_card.h"
#include "ui/src/common/zuvo_style.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyle>

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace branches_screen {

const kit::AsyncProviderFamily<Branches, qint64> branchesProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return ref.watch(ownerRepositoryProvider(facilityId))->branches();
    }};

// The period is part of the key, so two periods are two separate entries and going to another one
// does not overwrite the first.
const kit::AsyncProviderFamily<BranchAccounts, AccountsKey> branchAccountsProvider{
    [](kit::Ref& ref, const AccountsKey& key) {
        return ref.watch(ownerRepositoryProvider(key.facilityId))->branchAccounts(key.from, key.to);
    }};

// The text goes into the provider's key and into the request, so one day must always give the same
// string: 3 May 2024 is "2024-05-03".
QString accountsDay(QDate day) {
    return day.toString(u"yyyy-MM-dd"_s);
}

} // namespace branches_screen

using branches_screen::branchAccountsProvider;
using branches_screen::branchesProvider;

namespace {

// Starts with a space because it is appended directly to a branch's name.
const QString kAwaiting = u" (بانتظار الموافقة)"_s;

// Shared by the total card and the branch cards, so both word their figures alike.
QString activity(double appointments, double orders, double revenue) {
    return u"آخر ٣٠ يوم: "_s + countText(appointments, u"حجز"_s, u"حجوزات"_s) + u" · "_s +
           countText(orders, u"طلب"_s, u"طلبات"_s) + u" · "_s + Fmt::money(revenue);
}

// A coroutine of its own: the form's submit step is a lambda, whose captures may be gone once
// the request waits.
QCoro::Task<> sendBranch(std::shared_ptr<OwnerRepository> owner, NewBranch branch) {
    co_await owner->addBranch(std::move(branch));
}

// Gives five lines whatever the figures are, zeros included, so the cards of the total and of the
// branches come out equally high.
QStringList figureLines(const AccountFigures& f) {
    return {u"الخزينة (نقدًا): "_s + Fmt::money(f.cash),
            u"المبيعات: "_s + countText(f.salesCount, u"عملية"_s, u"عمليات"_s) + u" · "_s +
                Fmt::money(f.salesTotal),
            u"الطلبات: "_s + countText(f.ordersCount, u"طلب"_s, u"طلبات"_s) + u" · المكتمل "_s +
                Fmt::n(f.ordersCompleted) + u" بقيمة "_s + Fmt::money(f.ordersCompletedTotal),
            u"الحجوزات: "_s + countText(f.appointmentsCount, u"حجز"_s, u"حجوزات"_s),
            u"الإيراد المحصَّل: "_s + Fmt::money(f.revenue)};
}

// cardHeight() and paintCard() both count with these three values; a change to how one uses them
// has to be made in the other.
constexpr int kCardPaddingX = 16;
constexpr int kCardPaddingY = 14;
constexpr int kLineGap = 4;

QFont bold(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

// The cards as the labelled cards of the other office screens look: the title in bold, the
// lines in the text colour under it.
class AccountsDelegate : public RecordDelegate {
public:
    explicit AccountsDelegate(BranchAccountsList* list)
        : RecordDelegate(list, Column{.maxWidth = 700, .margin = 16, .spacing = 10}), list_(list) {}

protected:
    // The title and each line are counted with one gap per line. With a 20 px title, 18 px lines
    // and five lines that is 28 + 20 + 5 × 22 = 158. paintCard() ends its last line at 144, which
    // leaves the 14 px of bottom padding.
    int cardHeight(const QModelIndex& index, int) const override {
        const AccountsCard& card = list_->cards()->record(index);
        const int title = QFontMetrics(bold(list_->font())).height();
        const int line = QFontMetrics(list_->font()).height();
        return 2 * kCardPaddingY + title + int(card.lines.size()) * (line + kLineGap);
    }

    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override {
        const AccountsCard& shown = list_->cards()->record(index);
        const Qt::LayoutDirection dir = list_->layoutDirection();
        if (shown.total) {
            // Without a current theme the total card just goes without its fill; the text below is
            // painted either way.
            if (const ZuvoTheme* theme = ZuvoStyle::current()) {
                QPainterPath path;
                // Drawn slightly inside the card's rectangle and before the text, which would
                // otherwise be covered.
                path.addRoundedRect(QRectF(card).adjusted(1, 1, -1, -2), ZuvoTheme::radius,
                                    ZuvoTheme::radius);
                painter->setRenderHint(QPainter::Antialiasing);
                painter->fillPath(path, theme->colors.primaryContainer);
            }
        }
        // The bottom is not inset, since cardHeight() has already added that padding and the lines
        // are placed from the top.
        const QRect inner = card.adjusted(kCardPaddingX, kCardPaddingY, -kCardPaddingX, 0);
        const QFont titleFont = bold(option.font);
        const int titleHeight = QFontMetrics(titleFont).height();
        const int lineHeight = QFontMetrics(option.font).height();
        // Pen and fonts are set here explicitly, as the painter keeps whatever was set last: the
        // title font first, then the plain one for the lines.
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->setFont(titleFont);
        int y = inner.top();
        drawLine(painter, QRect(inner.left(), y, inner.width(), titleHeight), shown.title, dir);
        y += titleHeight + kLineGap;
        painter->setFont(option.font);
        for (const QString& line : shown.lines) {
            drawLine(painter, QRect(inner.left(), y, inner.width(), lineHeight), line, dir);
            y += lineHeight + kLineGap;
        }
    }

private:
    BranchAccountsList* list_;
};
} // namespace

BranchesScreen::BranchesScreen(kit::ProviderContainer& container, qint64 facilityId,
                               const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"الفروع"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"branchesScreen"_s);
    // The outer column does not scroll because buildList() returns a column that does; two nested
    // scroll areas would compete for the wheel.
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::No);
    body->column()->addWidget(AsyncView<Branches>::watching(
        container, branchesProvider(facilityId),
        [this](const Branches& branches) { return buildList(branches); }, body));
    setBody(body);
    // The button's callback holds a QPointer rather than this, and addBranch() checks it before
    // touching the screen.
    const QPointer<BranchesScreen> self(this);
    setFloatingButton(u"إضافة فرع"_s, u"add"_s, u"addBranchButton"_s,
                      [self] { return addBranch(self); });
}

QWidget* BranchesScreen::buildList(const Branches& branches) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"branchesList"_s);
    QVBoxLayout* column = list->column();
    // The larger bottom margin lets the last card scroll clear of the floating button.
    column->setContentsMargins(16, 16, 16, kFloatingRoom);
    column->setSpacing(10);
    // The total needs both several branches and a total in the answer. With a single branch it is
    // left out even if the answer has one.
    if (branches.rows.size() > 1 && branches.total) {
        const BranchTotals& total = *branches.total;
        column->addWidget(fillRowCard(
            totalsCard(u"branchesTotal"_s, list),
            {.icon = u"functions"_s,
             .title = u"إجمالي كل الفروع ("_s + Fmt::n(double(branches.rows.size())) + u")"_s,
             .lines = {activity(total.appointments, total.orders, total.revenue)}}));
    }
    // A name passes through rtl() when the waiting note follows it; an approved name stands alone
    // and is used as it is.
    for (const BranchRow& branch : branches.rows) {
        column->addWidget(
            rowCard(branch.isHead ? u"headBranch"_s : u"branchCard"_s,
                    {.icon = branch.isHead ? u"home_work"_s : u"storefront"_s,
                     .title = branch.approved ? branch.name : rtl(branch.name) + kAwaiting,
                     .lines = {branch.area + u"، "_s + branch.city,
                               activity(branch.appointments, branch.orders, branch.revenue)}},
                    list));
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    return list;
}

// Asks for the fields in a form that sends the branch itself, then reloads the list and tells the
// owner that approval is pending. The static function takes a QPointer because the screen can be
// closed while the form is open.
QCoro::Task<> BranchesScreen::addBranch(QPointer<BranchesScreen> self) {
    if (!self)
        co_return;
    // Fetched before the form opens and kept by the submit step, so sending does not have to reach
    // through the screen.
    const std::shared_ptr<OwnerRepository> owner =
        self->container_.read(ownerRepositoryProvider(self->facilityId_));
    // The keys are the ones the submit step looks up, so rename them in both places. The labels
    // sit one level above the keys: "city" is asked for as the governorate and "area" as the city.
    OrderedTexts fields{{u"name_ar"_s, u"اسم الفرع"_s}, {u"phone"_s, u"الهاتف"_s},
                        {u"city"_s, u"المحافظة"_s},     {u"area"_s, u"المدينة"_s},
                        {u"address"_s, u"العنوان"_s},   {u"license_number"_s, u"رقم الترخيص"_s}};
    AskFieldsOptions options;
    options.confirmLabel = u"إضافة"_s;
    options.submit = [owner](OrderedTexts values) {
        // Filled by position, so the order must follow the members of NewBranch. The phone alone
        // goes through asciiDigits(); the licence number is sent as typed.
        return sendBranch(owner, {values.value(u"name_ar"_s), asciiDigits(values.value(u"phone"_s)),
                                  values.value(u"city"_s), values.value(u"area"_s),
                                  values.value(u"address"_s), values.value(u"license_number"_s)});
    };
    QString title = u"فرع جديد"_s;
    const std::optional<OrderedTexts> added =
        co_await askFields(self, std::move(fields), std::move(title), std::move(options));
    // Ends quietly when the form gave no answer. The screen is tested again because it may have
    // been destroyed while the form was waiting.
    if (!added || !self)
        co_return;
    // Marks the list this screen watches as stale, so the new branch appears with its waiting note
    // if the answer includes it.
    self->container_.invalidate(branchesProvider(self->facilityId_));
    showInfo(self,
             u"سُجِّل الفرع وبانتظار موافقة الإدارة. سيظهر في «تغيير المنشأة» عند دخولك مرة أخرى."_s);
}

BranchAccountsList::BranchAccountsList(QWidget* parent)
    : RecordListView(parent), model_(new RecordListModel<AccountsCard>(
                                  {.id = [](const AccountsCard& c) { return c.key; },
                                   .display = [](const AccountsCard& c) { return c.title; },
                                   .accessible =
                                       [](const AccountsCard& c) {
                                           // The card is painted and has no child labels, so its
                                           // accessible text has to carry the title and all the
                                           // figure lines.
                                           QStringList parts{c.title};
                                           parts += c.lines;
                                           return parts.join(u"، "_s);
                                       }},
                                  this)) {
    setObjectName(u"branchAccountsList"_s);
    setModel(model_);
    setItemDelegate(new AccountsDelegate(this));
    // The cards just show figures and lead nowhere.
    setTappable(false);
}

// The total, if there is one, comes first with key 0, and the branches follow from 1. Two branches
// give 0, 1, 2 with a total and 1, 2 without, so a branch keeps its key whether or not the total
// is there.
void BranchAccountsList::setAccounts(const BranchAccounts& accounts) {
    QList<AccountsCard> cards;
    cards.reserve(accounts.rows.size() + 1);
    if (accounts.total)
        cards.append({0, u"الإجمالي"_s, figureLines(*accounts.total), true});
    qint64 place = 0;
    for (const BranchAccount& row : accounts.rows)
        cards.append({++place, (row.approved ? row.name : rtl(row.name) + kAwaiting),
                      figureLines(row.figures), false});
    model_->setRecords(std::move(cards));
}

BranchAccountsScreen::BranchAccountsScreen(kit::ProviderContainer& container, qint64 facilityId,
                                           const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"حسابات كل الفروع"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"branchAccountsScreen"_s);
    // The period opens as the month so far: on 17 May it runs from 1 to 17 May, and on the first
    // of a month both ends are that same day. Today comes from the clock provider, the same source
    // pick() uses for its upper limit.
    to_ = container.read(clockProvider)->now().date();
    from_ = QDate(to_.year(), to_.month(), 1);
    const QPointer<BranchAccountsScreen> self(this);
    addAction(u"date_range"_s, u"الفترة"_s, u"periodButton"_s, [self] { kit::detach(pick(self)); });
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::No);
    view_ = new AsyncView<BranchAccounts>(
        [](const BranchAccounts& accounts) { return buildList(accounts); }, {}, body);
    // Lets a new answer fill the existing label and list instead of replacing them; updateList()
    // is static and works on the widget it is given.
    view_->setUpdater(&BranchAccountsScreen::updateList);
    body->column()->addWidget(view_);
    setBody(body);
    // Comes last because it needs both dates and view_. It is this class's own show(), which
    // starts the loading, not the one of QWidget.
    show();
}

// Points the view at the current period; call it after each change of from_ or to_. The name hides
// QWidget::show() inside this class and for callers holding this type.
void BranchAccountsScreen::show() {
    view_->watch(container_,
                 branchAccountsProvider({branches_screen::accountsDay(from_), facilityId_,
                                         branches_screen::accountsDay(to_)}));
}

QCoro::Task<> BranchAccountsScreen::pick(QPointer<BranchAccountsScreen> self) {
    if (!self)
        co_return;
    const std::shared_ptr<kit::Clock> clock = self->container_.read(clockProvider);
    // Days from the start of 2024 up to today are offered, with the current period preselected.
    DateRangeRequest request{QDate(2024, 1, 1), clock->now().date(),
                             DateRange{self->from_, self->to_}};
    const std::optional<DateRange> range = co_await pickDateRange(self, clock, std::move(request));
    // A cancelled dialog leaves the period and the loaded accounts as they are, and a screen
    // closed meanwhile is not touched.
    if (!range || !self)
        co_return;
    self->from_ = range->first;
    self->to_ = range->last;
    self->show();
}

// Creates the label and the list empty and leaves the filling to updateList(), so the first answer
// and later ones take the same path. The result can be ignored here because both children have
// just been made.
QWidget* BranchAccountsScreen::buildList(const BranchAccounts& accounts) {
    auto* content = new QWidget;
    content->setObjectName(u"branchAccountsContent"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* period = mutedText({}, u"accountsPeriod"_s, content, 13);
    period->setContentsMargins(16, 16, 16, 0);
    column->addWidget(period);
    // The stretch gives the list all the height under the period, and it scrolls by itself there.
    column->addWidget(new BranchAccountsList(content), 1);
    updateList(content, accounts);
    return content;
}

// Finds the list by type and the label by object name, so renaming "accountsPeriod" in buildList()
// alone would break updates. Returns false if either is missing.
bool BranchAccountsScreen::updateList(QWidget* shown, const BranchAccounts& accounts) {
    auto* list = shown->findChild<BranchAccountsList*>();
    auto* period = shown->findChild<QLabel*>(u"accountsPeriod"_s);
    if (!list || !period)
        return false;
    // The dates come from the answer and not from the screen's fields, so the label always belongs
    // to the figures under it.
    period->setText(u"من "_s + ltr(accounts.from) + u" إلى "_s + ltr(accounts.to));
    list->setAccounts(accounts);
    return true;
}

} // namespace zuvo
