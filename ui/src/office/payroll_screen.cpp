/*
 * Shows a month's payroll as painted cards and lets the owner save or pay a member's month.
 * Payroll rows and attendance hints load from two providers under the same facility and month key,
 * and arrive independently. linesOf merges them into PayrollLine records, which PayrollList holds
 * and PayrollDelegate measures and paints. A click or the pay action emits editRequested, which
 * leads through edit to change: dialog, check by entryOf, save, then invalidation of the payroll.
 * The edit coroutines may outlive the screen, so they hold it by QPointer and test it after each
 * wait.
 */
#include "ui/src/office/payroll_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_office.h"
#include "core/src/providers_owner.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/platform/clock.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/month_bar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace payroll_screen {

const kit::AsyncProviderFamily<PayrollMonth, MonthKey> payrollProvider{
    [](kit::Ref& ref, const MonthKey& key) {
        return ref.watch(ownerRepositoryProvider(key.facilityId))->payroll(key.month);
    }};

namespace {

// Both parameters are taken by value, so the coroutine keeps the repository alive while the
// request is out.
QCoro::Task<QHash<qint64, PayrollHint>> hintsOf(std::shared_ptr<AttendanceRepository> attendance,
                                                QString month) {
    const std::vector<Json> rows = co_await attendance->payrollPreview(std::move(month));
    co_return payrollHintsOf(rows);
}

} // namespace

const kit::AsyncProviderFamily<QHash<qint64, PayrollHint>, MonthKey> hintsProvider{
    [](kit::Ref& ref, const MonthKey& key) {
        return hintsOf(ref.watch(attendanceRepositoryProvider(key.facilityId)), key.month);
    }};

// The same text is the provider key, the month sent with an entry, part of the action key and part
// of the dialog title, so a change of format reaches all four.
QString monthKey(QDate month) {
    return QString::number(month.year()) + u"-"_s +
           QString::number(month.month()).rightJustified(2, u'0');
}

QHash<QString, QString> initialValues(const PayrollRow& row,
                                      const std::optional<PayrollHint>& hint) {
    QHash<QString, QString> values;
    values.insert(u"base"_s, row.base.value_or(row.salary.value_or(QString())));
    // A stored bonus wins even when it is zero, so a suggestion never replaces a decision already
    // saved. With a stored "0" and a suggested "150" the field starts at "0"; with nothing stored
    // it starts at "150", and without a hint it is empty. The deduction follows the same rule.
    values.insert(u"bonus"_s, row.bonus
                                  ? *row.bonus
                                  : (hint ? hint->suggestedBonus.value_or(QString()) : QString()));
    values.insert(u"deduction"_s,
                  row.deduction
                      ? *row.deduction
                      : (hint ? hint->suggestedDeduction.value_or(QString()) : QString()));
    values.insert(u"note"_s, row.note.value_or(QString()));
    return values;
}

// The base must be a number, while bonus and deduction may be left out. Typing 5000, nothing and
// 200 gives an entry of 5000, 0 and 200. Any refusal comes back as the message to show, so the
// caller must check which alternative it holds before sending.
std::variant<PayrollEntry, QString> entryOf(const QString& month, const OrderedTexts& typed,
                                            bool pay) {
    const std::optional<double> base = decimalNumber(typed.value(u"base"_s));
    if (!base)
        return u"اكتب المرتب الأساسي."_s;
    // Left empty it is none; a typo is refused, never paid as 0.
    const std::optional<double> bonus = decimalOr(typed.value(u"bonus"_s), 0);
    const std::optional<double> deduction = decimalOr(typed.value(u"deduction"_s), 0);
    if (!bonus || !deduction)
        return u"اكتب الحوافز والخصومات بالأرقام."_s;
    // The values are given by position, and base, bonus and deduction are all doubles: swapping
    // two of them would still compile and would save wrong amounts.
    PayrollEntry entry{month, *base, *bonus, *deduction, std::nullopt, pay};
    // A note of blanks only counts as no note, and the entry's field stays unset.
    const QString note = typed.value(u"note"_s).trimmed();
    if (!note.isEmpty())
        entry.note = note;
    return entry;
}

} // namespace payroll_screen

using payroll_screen::hintsProvider;
using payroll_screen::payrollProvider;

namespace {

// cardHeight, the painting code and payRect all compute from these sizes, so a new row or gap in a
// card has to be added to both its height and its painting.
constexpr int kPadding = 16;
constexpr int kTitleHeight = 22;
constexpr int kLineHeight = 20;
constexpr int kPayWidth = 72;
constexpr int kPayHeight = 36;

// Without a net the line falls back to the salary, and without that it says nothing is set yet.
// The paid remark is added only beside a net.
QString firstLine(const PayrollRow& row) {
    if (!row.net)
        return row.salary ? u"الأساسي "_s + *row.salary : u"لم يُحدَّد بعد"_s;
    return u"الصافي "_s + *row.net + (row.paid ? u" · صُرف"_s : QString());
}

const QString kNoOne =
    QStringLiteral(u"لا يوجد موظفون ولا رواتب مسجَّلة لهذا الشهر. أضف الفريق من شاشة الموظفين أولًا.");
constexpr qint64 kTotalsKey = std::numeric_limits<qint64>::min();
constexpr qint64 kNoOneKey = kTotalsKey + 1;

QString totalLine(const PayrollLine& line) {
    return u"الإجمالي "_s + Fmt::money(line.total);
}

QString paidLine(const PayrollLine& line) {
    return u"صُرف "_s + Fmt::money(line.paid);
}

QString hintLine(const PayrollHint& hint) {
    return u"البصمة: حضور "_s + Fmt::n(hint.presentDays) + u" يوم · تأخير "_s +
           Fmt::n(hint.lateMinutes) + u" د · غياب "_s + Fmt::n(hint.absentDays);
}

class PayrollDelegate : public RecordDelegate {
public:
    explicit PayrollDelegate(PayrollList* list)
        : RecordDelegate(list, Column{.maxWidth = 700, .margin = 16, .spacing = 8}), list_(list) {}

protected:
    // Must agree with what paintCard draws. A member's text starts 12 below the top and takes 22 +
    // 4 + 20, which ends at 58 of a 74 high card; a hint adds one line of 20 and makes it 94. The
    // totals card also comes to 74: 28 + 22 + 4 + 20.
    int cardHeight(const QModelIndex& index, int width) const override {
        const PayrollLine& line = list_->lines()->record(index);
        switch (line.kind) {
        case PayrollLine::Kind::totals:
            return 2 * kPadding - 4 + kTitleHeight + 4 + kLineHeight;
        // The text is wrapped here just as in paintTotalsOrNone: size 14, the width less both
        // paddings, four lines at most. If the two differed, lines would be cut off or space left
        // over. Three lines give 28 + 60 = 88.
        case PayrollLine::Kind::none:
            return 2 * kPadding - 4 +
                   kLineHeight *
                       int(linesOf(kNoOne, sized(list_->font(), 14), width - 2 * kPadding, 4)
                               .size());
        case PayrollLine::Kind::member:
            break;
        }
        return 2 * kPadding - 8 + kTitleHeight + kLineHeight * (line.hint ? 2 : 1) + 8;
    }

    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override {
        const PayrollLine& line = list_->lines()->record(index);
        const Qt::LayoutDirection dir = list_->layoutDirection();
        if (!line.isMember()) {
            paintTotalsOrNone(painter, card, line, option, dir);
            return;
        }
        // Rectangles are worked out as for left-to-right and mirrored inside the card here, so the
        // arithmetic below needs no case for the direction.
        const auto place = [&](const QRect& logical) {
            return QStyle::visualRect(dir, card, logical);
        };
        const int start = card.left() + kPadding;
        // The name and lines stop short of the pay area, on paid rows too, so the text keeps the
        // same width once a row is paid. For a card at x 0 and 700 wide, the text runs from 16 for
        // 587 pixels and the pay area begins at 612.
        const int end = card.right() - kPadding - kPayWidth - 8;
        const int width = end - start;
        int y = card.top() + kPadding - 4;
        painter->setFont(sized(option.font, 15, QFont::DemiBold));
        painter->setPen(option.palette.color(QPalette::WindowText));
        drawLine(painter, place(QRect(start, y, width, kTitleHeight)), line.row.name, dir);
        y += kTitleHeight + 4;
        painter->setFont(sized(option.font, 13));
        painter->setPen(mutedColor(list_));
        drawLine(painter, place(QRect(start, y, width, kLineHeight)), firstLine(line.row), dir);
        if (line.hint)
            drawLine(painter, place(QRect(start, y + kLineHeight, width, kLineHeight)),
                     hintLine(*line.hint), dir);

        // Taken from the same function that gives the row action its rectangle, so the painted
        // button and the place that answers a click cannot drift apart.
        const QRect end_ = PayrollList::payRect(card, dir);
        // Saved so that the antialiasing, brush and pen set for the button or mark do not carry
        // over to whatever is painted next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (line.row.paid) {
            const QRect mark(end_.center().x() - 13, end_.center().y() - 13, 26, 26);
            icon(u"check_circle"_s, Colors::success, 26).paint(painter, mark);
        } else {
            // While the row's save runs, the button is paler and shows dots instead of its label.
            // setBusy repaints the row when this changes.
            const bool busy = list_->isBusy(line.key);
            QColor fill = option.palette.color(QPalette::Highlight);
            fill.setAlphaF(busy ? 0.08f : 0.16f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(end_, end_.height() / 2.0, end_.height() / 2.0);
            painter->setFont(sized(option.font, 14, QFont::DemiBold));
            painter->setPen(busy ? mutedColor(list_) : option.palette.color(QPalette::Highlight));
            painter->drawText(end_, Qt::AlignCenter, busy ? u"…"_s : u"صرف"_s);
        }
        painter->restore();
    }

private:
    void paintTotalsOrNone(QPainter* painter, const QRect& card, const PayrollLine& line,
                           const QStyleOptionViewItem& option, Qt::LayoutDirection dir) const {
        // The lines here span the whole inner width with equal side paddings, so they need no
        // mirroring; the direction matters only to drawLine.
        const QRect inner = card.adjusted(kPadding, kPadding - 4, -kPadding, -(kPadding - 4));
        painter->setPen(option.palette.color(QPalette::WindowText));
        if (line.kind == PayrollLine::Kind::none) {
            const QFont font = sized(option.font, 14);
            painter->setFont(font);
            int y = inner.top();
            for (const QString& text : linesOf(kNoOne, font, inner.width(), 4)) {
                drawLine(painter, QRect(inner.left(), y, inner.width(), kLineHeight), text, dir);
                y += kLineHeight;
            }
            return;
        }
        painter->setFont(sized(option.font, 16, QFont::Bold));
        drawLine(painter, QRect(inner.left(), inner.top(), inner.width(), kTitleHeight),
                 totalLine(line), dir);
        painter->setFont(sized(option.font, 14));
        drawLine(painter,
                 QRect(inner.left(), inner.top() + kTitleHeight + 4, inner.width(), kLineHeight),
                 paidLine(line), dir);
    }

    PayrollList* list_;
};

// Gives the totals first, then one line per payroll row, or the single card for an empty month.
// Three rows make four lines and no rows make two, so the reserve covers both cases.
QList<PayrollLine> linesOf(const PayrollMonth& month, const QHash<qint64, PayrollHint>& hints) {
    QList<PayrollLine> lines;
    lines.reserve(month.rows.size() + 2);
    // The totals scroll with the rows, as their first card.
    PayrollLine totals;
    totals.kind = PayrollLine::Kind::totals;
    totals.key = kTotalsKey;
    totals.total = month.total;
    totals.paid = month.paid;
    lines.append(std::move(totals));
    if (month.rows.isEmpty()) {
        PayrollLine none;
        none.kind = PayrollLine::Kind::none;
        none.key = kNoOneKey;
        lines.append(std::move(none));
    }
    // Rows without a member id get -1, -2 and so on in list order, so rows with ids 12, none and
    // none are keyed 12, -1 and -2. Such a key belongs to a position and not to a person: it may
    // pass to another row after a reload. These rows take no hint and cannot be edited.
    qint64 standIn = 0;
    for (const PayrollRow& row : month.rows) {
        PayrollLine line;
        line.key = row.memberId ? *row.memberId : --standIn;
        line.row = row;
        if (row.memberId)
            if (const auto hint = hints.constFind(*row.memberId); hint != hints.cend())
                line.hint = *hint;
        lines.append(std::move(line));
    }
    return lines;
}

} // namespace

// The model identifies a record by its key, which is what rowOf looks up in setBusy and in
// PayrollScreen::change. The cards are painted and have no child labels, so the accessible text
// joins the figures that the display text leaves out.
PayrollList::PayrollList(QWidget* parent)
    : RecordListView(parent), model_(new RecordListModel<PayrollLine>(
                                  {.id = [](const PayrollLine& l) { return l.key; },
                                   .display =
                                       [](const PayrollLine& l) {
                                           switch (l.kind) {
                                           case PayrollLine::Kind::totals:
                                               return totalLine(l);
                                           case PayrollLine::Kind::none:
                                               return kNoOne;
                                           case PayrollLine::Kind::member:
                                               break;
                                           }
                                           return l.row.name;
                                       },
                                   .accessible =
                                       [](const PayrollLine& l) {
                                           if (l.kind == PayrollLine::Kind::totals)
                                               return totalLine(l) + u"، "_s + paidLine(l);
                                           if (l.kind == PayrollLine::Kind::none)
                                               return kNoOne;
                                           QString text = l.row.name + u"، "_s + firstLine(l.row);
                                           if (l.hint)
                                               text += u"، "_s + hintLine(*l.hint);
                                           return text;
                                       }},
                                  this)) {
    setObjectName(u"payrollList"_s);
    setModel(model_);
    setItemDelegate(new PayrollDelegate(this));
    // Asks for an edit without paying. The pay action below tests the same conditions and differs
    // only in sending true, so a new condition belongs in both.
    connect(this, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        const PayrollLine& line = model_->record(index);
        if (line.isMember() && !line.row.paid && line.row.memberId && !busy_.contains(line.key))
            Q_EMIT editRequested(line, false);
    });
    addRowAction({.objectName = u"payrollPay"_s,
                  .rect = [this](const QModelIndex& index) { return payRect(index); },
                  .name =
                      [this](const QModelIndex& index) {
                          return u"صرف "_s + model_->record(index).row.name;
                      },
                  .trigger =
                      [this](const QModelIndex& index) {
                          const PayrollLine& line = model_->record(index);
                          if (line.isMember() && !line.row.paid && line.row.memberId &&
                              !busy_.contains(line.key))
                              Q_EMIT editRequested(line, true);
                      },
                  .enabled =
                      [this](const QModelIndex& index) {
                          return !busy_.contains(model_->record(index).key);
                      }});
}

// The busy keys are kept apart from the records, so a reload in the middle of a save leaves the
// member's row busy. The row actions are refreshed after the records, because a row may have
// become paid or moved.
void PayrollList::setLines(const PayrollMonth& month, const QHash<qint64, PayrollHint>& hints) {
    model_->setRecords(linesOf(month, hints));
    updateRowActions();
}

// The key is recorded even when no row has it at the moment; then there is only nothing to
// repaint. Each call with true needs a later call with false, or the row stays closed to clicks.
void PayrollList::setBusy(qint64 key, bool busy) {
    if (busy)
        busy_.insert(key);
    else
        busy_.remove(key);
    const int row = model_->rowOf(key);
    if (row >= 0)
        viewport()->update(visualRect(model_->index(row)));
    updateRowActions();
}

// QRect::right() is the last pixel inside, hence the + 1. A card at 0,0 of 700 by 74 gives x = 699
// - 16 - 72 + 1 = 612 and y = 36 - 18 + 1 = 19, which leaves 16 pixels at the end and 19 above and
// below.
QRect PayrollList::payRect(const QRect& card, Qt::LayoutDirection direction) {
    const QRect logical(card.right() - kPadding - kPayWidth + 1,
                        card.center().y() - kPayHeight / 2 + 1, kPayWidth, kPayHeight);
    return QStyle::visualRect(direction, card, logical);
}

// The delegate narrows the row's full rectangle to its card first. The totals card, the card for
// an empty month and paid rows give an empty rectangle.
QRect PayrollList::payRect(const QModelIndex& index) const {
    auto* cards = qobject_cast<RecordDelegate*>(itemDelegate());
    if (!index.isValid() || !cards || !model_->record(index).isMember() ||
        model_->record(index).row.paid)
        return {};
    return payRect(cards->cardRect(visualRect(index), index), layoutDirection());
}

PayrollScreen::PayrollScreen(kit::ProviderContainer& container, qint64 facilityId,
                             const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"المرتبات"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"payrollScreen"_s);
    const QDate today = container.read(clockProvider)->now().date();
    // The month is held as its first day, the form the month bar is started with. Today comes from
    // the clock provider, not from the system directly.
    month_ = QDate(today.year(), today.month(), 1);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::No);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(0, 8, 0, 0);
    bar_ = new MonthBar(month_, u"payrollMonth"_s, body);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    view_ = new AsyncView<PayrollMonth>([this](const PayrollMonth& month) { return build(month); },
                                        {}, body);
    view_->setObjectName(u"payrollView"_s);
    // New data refills the list already on screen through update, which answers false when the
    // shown widget holds no list.
    view_->setUpdater(
        [this](QWidget* shown, const PayrollMonth& month) { return update(shown, month); });
    column->addWidget(view_, 1);
    setBody(body);
    // month_ has to change before showMonth, which builds both provider keys from it.
    connect(bar_, &MonthBar::monthChanged, this, [this](QDate month) {
        month_ = month;
        showMonth();
    });
    showMonth();
}

payroll_screen::MonthKey PayrollScreen::key() const {
    return {facilityId_, payroll_screen::monthKey(month_)};
}

void PayrollScreen::showMonth() {
    // Emptied before the new month is watched, so that hints of the month left are not merged into
    // its rows.
    hints_.clear();
    hintsSubscription_ = container_.listen(
        hintsProvider(key()), this,
        [this](const kit::AsyncValue<QHash<qint64, PayrollHint>>& value) {
            // Hints that failed or still load are none.
            hintsArrived(!value.hasError() && value.value() ? *value.value()
                                                            : QHash<qint64, PayrollHint>());
        },
        true);
    view_->watch(container_, payrollProvider(key()));
    // The retry may be pressed at any later time, so it holds the container weakly and checks that
    // it is not disposed. It reloads the payroll and leaves the hints alone.
    const QPointer<kit::ProviderContainer> owner(&container_);
    view_->setRetry([owner] {
        if (owner && !owner->isDisposed())
            owner->invalidate(payrollProvider);
    });
}

// Hints may come before or after the rows. If there is no list yet they are only stored, and
// update merges them later; otherwise the lines are rebuilt from the month kept in shown_. Loading
// and failure both arrive as an empty hash, equal to the cleared one, and so cause no needless
// reset of the list.
void PayrollScreen::hintsArrived(const QHash<qint64, PayrollHint>& hints) {
    if (hints == hints_)
        return;
    hints_ = hints;
    if (list_)
        list_->setLines(shown_, hints_);
}

QWidget* PayrollScreen::build(const PayrollMonth& month) {
    auto* content = new QWidget;
    content->setObjectName(u"payrollContent"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto* list = new PayrollList(content);
    column->addWidget(list, 1);
    // A QPointer, so it becomes null by itself when the view drops this content; hintsArrived and
    // change both test it.
    list_ = list;
    // edit is detached and runs on after the signal, so it receives a guarded pointer and the
    // plain id and not the line, which is a reference owned by the emitter.
    connect(list, &PayrollList::editRequested, this,
            [self = QPointer<PayrollScreen>(this)](const PayrollLine& line, bool pay) {
                if (line.row.memberId)
                    kit::detach(edit(self, *line.row.memberId, pay));
            });
    update(content, month);
    return content;
}

bool PayrollScreen::update(QWidget* shown, const PayrollMonth& month) {
    auto* list = shown->findChild<PayrollList*>();
    if (!list)
        return false;
    // Kept so that hints arriving later can be merged without loading the payroll again.
    shown_ = month;
    list->setLines(month, hints_);
    return true;
}

// Static, so that nothing after a wait reaches the screen through an implicit this.
QCoro::Task<> PayrollScreen::edit(QPointer<PayrollScreen> self, qint64 memberId, bool pay) {
    if (!self)
        co_return;
    // Under the member's month, so that a second press while the first runs starts nothing and
    // a change still saving in the month left does not hold up the month shown.
    kit::ActionScope* scope = kit::ActionScope::of<ScreenPage>(self);
    // For member 12 in March 2026 the key is "payroll:2026-03:12". Saving and paying share it, so
    // the two cannot overlap for one member and month.
    QString key =
        u"payroll:"_s + payroll_screen::monthKey(self->month_) + u":"_s + QString::number(memberId);
    kit::ActionScope::Action action = [self, memberId, pay] { return change(self, memberId, pay); };
    co_await scope->run(std::move(key), std::move(action));
}

QCoro::Task<> PayrollScreen::change(QPointer<PayrollScreen> self, qint64 memberId, bool pay) {
    if (!self || !self->list_)
        co_return;
    // The row as it is shown now, copied: a reload may replace it while the dialog is open.
    const int shownRow = self->list_->lines()->rowOf(memberId);
    if (shownRow < 0)
        co_return;
    const PayrollLine line = self->list_->lines()->record(shownRow);
    // Fixed before the dialog opens, so the title and the entry name the month that was shown when
    // the edit began.
    const QString month = payroll_screen::monthKey(self->month_);
    // These keys link three places: initialValues fills them, options.numbers marks the numeric
    // ones, and entryOf reads them back. A renamed key must change in all of them.
    OrderedTexts fields{{u"base"_s, u"المرتب الأساسي"_s},
                        {u"bonus"_s, u"حوافز"_s},
                        {u"deduction"_s, u"خصومات"_s},
                        {u"note"_s, u"ملاحظة"_s}};
    AskFieldsOptions options;
    options.confirmLabel = pay ? u"صُرف"_s : u"حفظ"_s;
    options.initial = payroll_screen::initialValues(line.row, line.hint);
    options.numbers = {u"base"_s, u"bonus"_s, u"deduction"_s};
    QString title = rtl(line.row.name) + u" · "_s + ltr(month);
    // The wait ends with no value when nothing was confirmed, and the screen may be gone by then;
    // either way nothing is sent.
    const std::optional<OrderedTexts> typed =
        co_await askFields(self, std::move(fields), std::move(title), std::move(options));
    if (!typed || !self)
        co_return;
    const auto entry = payroll_screen::entryOf(month, *typed, pay);
    if (const QString* refused = std::get_if<QString>(&entry)) {
        showInfo(self, *refused);
        co_return;
    }
    // Taken before the save, because self may be null after it. The shared pointer keeps the
    // repository alive during the request, and the container is only watched, not owned.
    const QPointer<kit::ProviderContainer> container(&self->container_);
    const std::shared_ptr<OwnerRepository> owner =
        self->container_.read(ownerRepositoryProvider(self->facilityId_));
    // The list of the month saved: another month may be shown once the save ends.
    const auto busy = [rows = QPointer<PayrollList>(self->list_), key = line.key](bool on) {
        if (rows)
            rows->setBusy(key, on);
    };
    busy(true);
    // The exception is stored instead of handled in the catch, so the row leaves its busy state on
    // both paths before anything else happens. After a failure the payroll is not invalidated and
    // the list keeps its values.
    std::exception_ptr failure;
    try {
        PayrollEntry sent = std::get<PayrollEntry>(entry);
        co_await owner->savePayroll(memberId, std::move(sent));
    } catch (...) {
        failure = std::current_exception();
    }
    busy(false);
    if (failure) {
        if (self)
            showError(self, failure);
        co_return;
    }
    // Every month of the family reloads; the attendance hints do not.
    if (container)
        container->invalidate(payrollProvider);
}

} // namespace zuvo
