/*
 * Shows the quality-control overview of one facility as a scrolling page, and lets the user record
 * a control run or report the fix of a test out of control. qcProvider loads a QcOverview,
 * AsyncView hands it to buildList, and buildList turns its entries into RunRow and ResolveRow
 * values that two delegates paint by hand. The coroutines resolve and record write through the
 * office repository and then invalidate qcProvider, so the page is built again from a new load and
 * not patched. The ids in resolving_ belong to the screen and not to the list, so a busy button
 * stays busy across such a rebuild.
 */
#include "lab/features/qc/lab_qc_screen.h"

#include "core/src/providers_office.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "lab/data/orders_context.h"
#include "lab/features/qc/qc_run_dialog.h"
#include "lab/features/qc/qc_texts.h"
#include "lab/session/session_provider.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/facility/tinted_box.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

namespace lab_screens {

namespace {

// The repository is taken by value: the coroutine's frame then keeps it alive until qcRuns
// answers.
QCoro::Task<QcOverview> loadOverview(std::shared_ptr<LabOfficeRepository> office) {
    co_return co_await office->qcRuns();
}

} // namespace

// Both the lab id and its repository are watched, not just read, so a change of the selected
// facility loads the overview again.
const kit::AsyncProvider<QcOverview> qcProvider{[](kit::Ref& ref) {
    return loadOverview(ref.watch(labOfficeProvider(ref.watch(labIdProvider))));
}};

} // namespace lab_screens

namespace lab_qc_screen {

namespace {

// A number of the run as the server wrote it, isolated; absent when the run has none.
std::optional<QString> isolated(const std::optional<QString>& number) {
    if (!number)
        return std::nullopt;
    return ltr(*number);
}

} // namespace

// A level without a label adds no separator, so the title does not end in a stray dot.
QString runTitle(const QcRun& run) {
    const QString level = run.level.label();
    QString title = rtl(run.test.isEmpty() ? u"تحليل"_s : run.test);
    if (!level.isEmpty())
        title += u" · "_s + level;
    return title;
}

// Builds up to two parts joined by a dot: the reading with its target in brackets, then the
// deviation. A run with none of the four numbers gives an empty string.
QString runSubtitle(const QcRun& run) {
    QStringList parts;
    QString reading;
    if (const auto value = isolated(run.value))
        reading = u"قراءة "_s + *value;
    const auto mean = isolated(run.mean);
    const auto sd = isolated(run.sd);
    QString target;
    // A mean of 5 and a deviation of 0.2 give "(المتوسط 5 ± 0.2)"; the mean alone gives "(المتوسط
    // 5)" and the deviation alone "(± 0.2)".
    if (mean && sd)
        target = u"(المتوسط "_s + *mean + u" ± "_s + *sd + u')';
    else if (mean)
        target = u"(المتوسط "_s + *mean + u')';
    else if (sd)
        target = u"(± "_s + *sd + u')';
    // The space goes in only between two texts that are both there; a target without a reading
    // stands alone.
    if (!target.isEmpty())
        reading = reading.isEmpty() ? target : reading + u' ' + target;
    if (!reading.isEmpty())
        parts.append(reading);
    if (const auto z = isolated(run.z))
        parts.append(u"انحراف "_s + *z);
    return parts.join(u" · "_s);
}

// The position becomes the row's key in RunModel, so the caller must give each run of one list a
// different one.
RunRow runRow(const QcRun& run, qint64 position) {
    return {position, runTitle(run), runSubtitle(run), run.status.label(),
            statusColour(run.status)};
}

namespace {

constexpr int kPadding = 16;
constexpr int kGap = 12;
// The title takes 12 to 36 and the subtitle 36 to 56 from the card's top, which leaves 12 below.
// Change this together with the offsets in RunDelegate::paintCard.
constexpr int kCardHeight = 68;

} // namespace

// The limit of 700 repeats the width of the page's BodyColumn in buildList, and that column
// already has margins of its own.
RunDelegate::RunDelegate(RecordListView* view)
    : RecordDelegate(view, Column{.maxWidth = 700, .margin = 0, .spacing = 8}) {}

// Title and subtitle are each drawn as one line, so the height depends on neither the row nor the
// width.
int RunDelegate::cardHeight(const QModelIndex&, int) const {
    return kCardHeight;
}

void RunDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                            const QStyleOptionViewItem& option) const {
    // The cast is unchecked: this delegate may only be set on a view whose model is a RunModel, as
    // buildList does.
    const RunRow& row = static_cast<const RunModel*>(index.model())->record(index);
    const Qt::LayoutDirection dir = view()->layoutDirection();
    // Places are worked out as if lines ran left to right, then mirrored inside the card. In a
    // card 700 wide at x 0, a box at 16 that is 24 wide moves to 660 when the layout runs right to
    // left.
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };
    const QRect inner = card.adjusted(kPadding, 0, -kPadding, 0);

    // The chip at the end, as wide as its label.
    int chipWidth = 0;
    const QFont chipFont = sized(option.font, 12, QFont::DemiBold);
    // Without a status there is no chip, chipWidth stays 0 and the texts below get the whole inner
    // width.
    if (!row.status.isEmpty()) {
        chipWidth = QFontMetrics(chipFont).horizontalAdvance(row.status) + 20;
        // QRect::right() is the last pixel inside, hence the + 1: with inner from 16 to 683 and a
        // chip of 80, the chip starts at 604 and ends at 683.
        const QRect chip =
            place(QRect(inner.right() - chipWidth + 1, card.center().y() - 13, chipWidth, 26));
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = row.colour;
        fill.setAlphaF(0.12f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(chip), 13, 13);
        painter->setPen(row.colour);
        painter->setFont(chipFont);
        QTextOption centred = paragraph(dir);
        centred.setAlignment(Qt::AlignCenter);
        painter->drawText(QRectF(chip), row.status, centred);
    }

    // An inner width of 668 and a chip of 80 leave 668 - 92 = 576 for the texts.
    const int textWidth = inner.width() - (chipWidth ? chipWidth + kGap : 0);
    const QRect title = place(QRect(inner.left(), card.top() + 12, textWidth, 24));
    const QRect subtitle = place(QRect(inner.left(), card.top() + 36, textWidth, 20));
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    drawLine(painter, title, row.title, dir);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->setFont(sized(option.font, 13));
    drawLine(painter, subtitle, row.subtitle, dir);
}

namespace {

// Holds the tallest content, a title of 22, a gap of 2 and two subtitle lines of 18, with 14 left
// above and below.
constexpr int kResolveHeight = 88;
constexpr int kIcon = 24;
constexpr int kButtonHeight = 36;
constexpr int kTitleHeight = 22;
constexpr int kLineHeight = 18;

// One source for the label: buttonRect measures it, the delegate paints it and the row action
// speaks it.
QString resolveLabel() {
    return u"اتصلّح"_s;
}

// Measuring and painting must use the same font, or the label would no longer fit the width worked
// out for it.
QFont buttonFont(const QFont& base) {
    return sized(base, 14, QFont::DemiBold);
}

} // namespace

// The advice is the same for each test; the id is what the button later sends.
ResolveRow resolveRow(const QcOutOfControl& test) {
    return {test.testId, rtl(test.name) + u": خارج السيطرة"_s,
            u"صحّح، ثم أعد تشغيل الضابط، ثم سجّل الإجراء"_s};
}

// The list keeps no busy state of its own. It asks the resolving callback at each paint and for
// the row action, and hands a press to the resolve callback, so both must be callable for as long
// as the list lives.
ResolveList::ResolveList(std::function<void(qint64)> resolve, std::function<bool(qint64)> resolving,
                         QWidget* parent)
    : RecordListView(parent),
      model_(new ResolveModel(
          {.id = [](const ResolveRow& r) { return r.testId; },
           .display = [](const ResolveRow& r) { return r.title; },
           .accessible = [](const ResolveRow& r) { return r.title + u"، "_s + r.subtitle; }},
          this)),
      resolve_(std::move(resolve)), resolving_(std::move(resolving)) {
    setObjectName(u"qcResolveList"_s);
    setModel(model_);
    setItemDelegate(new ResolveDelegate(this));
    // The list grows to the height of its rows, and the surrounding page does the scrolling.
    setFitsContents(true);
    // Only the button does something: the card shows no shade.
    setTappable(false);
    viewport()->setCursor(Qt::ArrowCursor);
    // The painted button, pressed by a click on it, reachable by keyboard and read aloud with its
    // test.
    addRowAction(
        {.objectName = u"qcResolveAction"_s,
         .rect = [this](const QModelIndex& index) { return buttonOf(index); },
         .name =
             [this](const QModelIndex& index) {
                 // The buttons all bear the same label, so the title is added to tell them apart
                 // when read aloud.
                 return resolveLabel() + u"، "_s + model_->record(index).title;
             },
         .trigger = [this](const QModelIndex& index) { resolve_(model_->record(index).testId); },
         .enabled =
             [this](const QModelIndex& index) {
                 // Reads the same callback as the painting, so a button drawn busy is also one
                 // that cannot be pressed.
                 return !resolving_(model_->record(index).testId);
             }});
}

// The caller must have changed the busy state first, because both the repaint and the row actions
// read it anew.
void ResolveList::refresh(qint64 testId) {
    const int row = model_->rowOf(testId);
    // The test may have left the list while its resolve ran; then there is no card to repaint, but
    // the row actions are still brought up to date.
    if (row >= 0)
        viewport()->update(visualRect(model_->index(row)));
    updateRowActions();
}

// The delegate paints the button here and buttonOf places the row action here, so what is seen and
// what is pressed share one calculation. The fonts the two pass in have to match for the widths to
// agree.
QRect ResolveList::buttonRect(const QRect& card, Qt::LayoutDirection direction, const QFont& font) {
    // At the card's end, as wide as its label: its left side when lines run right to left.
    const int width = QFontMetrics(buttonFont(font)).horizontalAdvance(resolveLabel()) + 40;
    // In a card of 88 starting at 0 the centre is 43, so the button starts at 43 - 18 + 1 = 26 and
    // leaves 26 above and below.
    const QRect logical(card.right() - kPadding - width + 1,
                        card.center().y() - kButtonHeight / 2 + 1, width, kButtonHeight);
    return QStyle::visualRect(direction, card, logical);
}

QRect ResolveList::buttonOf(const QModelIndex& index) const {
    // The card's place within a row is known to the delegate alone; without a RecordDelegate or a
    // valid index the answer is an empty rectangle.
    auto* cards = qobject_cast<RecordDelegate*>(itemDelegate());
    if (!index.isValid() || !cards)
        return {};
    // visualRect gives the whole row, and cardRect narrows it to the card that paintCard receives.
    return buttonRect(cards->cardRect(visualRect(index), index), layoutDirection(), font());
}

// The view is kept under its own type as well, because painting needs its rows and its busy state.
ResolveDelegate::ResolveDelegate(ResolveList* view)
    : RecordDelegate(view, Column{.maxWidth = 700, .margin = 0, .spacing = 8}), list_(view) {}

// The subtitle is asked for in at most two lines, so one fixed height is enough.
int ResolveDelegate::cardHeight(const QModelIndex&, int) const {
    return kResolveHeight;
}

void ResolveDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const ResolveRow& row = list_->rows()->record(index);
    const Qt::LayoutDirection dir = list_->layoutDirection();
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };
    // Asked at paint time and not stored in the row, so a change shows only after
    // ResolveList::refresh.
    const bool busy = list_->isResolving(row.testId);

    // The button: the accent's fill with the label, or with a spinner's arc while it runs.
    const QRect button = ResolveList::buttonRect(card, dir, option.font);
    // The Active group is named outright, so the button keeps its colours when the window loses
    // focus.
    const QColor accent = option.palette.color(QPalette::Active, QPalette::Highlight);
    // The pen, brush, font and antialiasing set for the button end at the restore below and do not
    // reach the icon and texts.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(accent);
    painter->drawRoundedRect(QRectF(button), kButtonHeight / 2.0, kButtonHeight / 2.0);
    if (busy) {
        painter->setPen(QPen(Colors::onAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(Qt::NoBrush);
        const QRectF arc(button.center().x() - 10, button.center().y() - 10, 20, 20);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: the
        // arc starts at the top and runs 270 degrees, leaving the upper right quarter open.
        painter->drawArc(arc, 90 * 16, 270 * 16);
    } else {
        painter->setPen(option.palette.color(QPalette::Active, QPalette::HighlightedText));
        painter->setFont(buttonFont(option.font));
        QTextOption centred = paragraph(dir);
        centred.setAlignment(Qt::AlignCenter);
        painter->drawText(QRectF(button), resolveLabel(), centred);
    }
    painter->restore();

    // The icon at the start, then the title over the subtitle up to the button.
    const QRect inner = card.adjusted(kPadding, 0, -kPadding, 0);
    const int start = inner.left() + kIcon + kGap;
    // With a card of 700 and a button of 100, start is 16 + 24 + 12 = 52 and the width is 684 -
    // 100 - 12 - 52 = 520. A card too narrow for the button gives 0, not a negative width.
    const int width = qMax(0, inner.right() + 1 - button.width() - kGap - start);
    const QFont subtitleFont = sized(option.font, 13);
    const QStringList lines = linesOf(row.subtitle, subtitleFont, width, 2);
    // Centres the icon and texts by the lines really used: one line makes a block of 42 that
    // starts 23 down, two lines make 60 and start 14 down.
    const int block = kTitleHeight + 2 + int(lines.size()) * kLineHeight;
    const int top = card.top() + (card.height() - block) / 2;
    icon(u"error_outline"_s, Colors::error, kIcon)
        .paint(painter, place(QRect(inner.left(), top, kIcon, kIcon)));
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    drawLine(painter, place(QRect(start, top, width, kTitleHeight)), row.title, dir);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->setFont(subtitleFont);
    int y = top + kTitleHeight + 2;
    for (const QString& line : lines) {
        drawLine(painter, place(QRect(start, y, width, kLineHeight)), line, dir);
        y += kLineHeight;
    }
}

} // namespace lab_qc_screen

using namespace lab_qc_screen;

namespace {

// A row of the list: an icon, a title and an optional subtitle, and what stands at its end.
QFrame* infoRow(QFrame* box, const QString& iconName, const QColor& iconColour,
                const QString& title, const QString& subtitle, const QString& name) {
    // The layout is installed on the box passed in, which must not have one yet; the same box is
    // returned. The name is a prefix: "qcAlarm" gives "qcAlarmTitle" and "qcAlarmSubtitle".
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(iconLabel(iconName, iconColour, 24, box), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(title, name + u"Title"_s, box, {0, QFont::DemiBold}));
    if (!subtitle.isEmpty())
        texts->addWidget(mutedText(subtitle, name + u"Subtitle"_s, box, 13));
    row->addLayout(texts, 1);
    return box;
}

} // namespace

LabQcScreen::LabQcScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                         QWidget* parent)
    : ScreenPage(u"ضبط الجودة"_s, page, Leading::Back, parent), container_(container) {
    setObjectName(u"labQcScreen"_s);
    // Set before the view is made, because buildList reads it to decide on the resolve rows.
    canResolve_ = canResolve();
    view_ = AsyncView<QcOverview>::watching(
        container, lab_screens::qcProvider,
        [this](const QcOverview& overview) { return buildList(overview); }, this);
    setBody(view_);
    // A change of role shows or hides the resolve rows.
    session_ = container.listen(lab::sessionProvider, this, [this] {
        // The session can change without touching this right; only a real change is worth building
        // the page again.
        const bool can = canResolve();
        if (can == canResolve_)
            return;
        // Must come before the rebuild, which reads the new value.
        canResolve_ = can;
        view_->rebuild();
    });

    // The recording outlives the click that starts it, so it gets a guarded pointer and not this.
    const QPointer<LabQcScreen> self(this);
    record_ = setFloatingButton(u"تشغيل ضابط"_s, u"add"_s, u"recordRunButton"_s,
                                [self] { return record(self); });
}

// No membership in the session counts as no right.
bool LabQcScreen::canResolve() const {
    const auto& membership = container_.read(lab::sessionProvider).membership;
    return membership && access::ownerOrManager(*membership);
}

// Runs for each new overview and for each rebuild, and makes the whole page afresh: the alarm, the
// resolve rows, the tests still due, then the runs. Sections without content are left out.
QWidget* LabQcScreen::buildList(const QcOverview& overview) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"qcList"_s);
    QVBoxLayout* column = list->column();
    // Room under the last row for the floating button.
    column->setContentsMargins(16, 16, 16, kFloatingRoom);
    column->setSpacing(8);

    // The count is a value of its own beside the outOfControl list, and it does not depend on the
    // role: a user who may not resolve still sees the alarm.
    if (const qsizetype count = overview.outOfControlCount; count > 0) {
        QFrame* box = tintedBox(u"qcAlarmCard"_s, Colors::error, 0.12, 12, list);
        infoRow(box, u"warning_amber"_s, Colors::error,
                QString::number(count) + u" تحليل خارج السيطرة"_s,
                u"أوقف نتائجه حتى يُصلَح، ثم أعد التشغيل."_s, u"qcAlarm"_s);
        column->addWidget(box);
    }
    if (canResolve_ && !overview.outOfControl.empty()) {
        QList<ResolveRow> rows;
        rows.reserve(qsizetype(overview.outOfControl.size()));
        for (const QcOutOfControl& test : overview.outOfControl)
            rows.append(resolveRow(test));
        const QPointer<LabQcScreen> self(this);
        // The callbacks go through the guarded pointer, so a call after the screen is gone does
        // nothing and reports no test as busy.
        auto* resolveList = new ResolveList(
            [self](qint64 testId) {
                if (self)
                    self->startResolve(testId);
            },
            [self](qint64 testId) { return self && self->resolving_.contains(testId); }, list);
        resolveList->rows()->setRecords(std::move(rows));
        // setResolving repaints through this pointer, so it has to name the newest list. As a
        // QPointer it turns null when that list is destroyed.
        resolveList_ = resolveList;
        column->addWidget(resolveList);
    }
    // An absent count and a count of 0 both show no row.
    if (const auto due = overview.dueCount; due && *due > 0) {
        QFrame* box = card(u"qcDueRow"_s, list);
        infoRow(box, u"schedule"_s, Colors::warning,
                QString::number(*due) + u" تحليلًا لم يُشغَّل ضابطه اليوم بعد"_s, QString(),
                u"qcDue"_s);
        column->addWidget(box);
    }

    const std::vector<QcRun>& all = overview.runs;
    // The cards added above stay; only the run list gives way to the message, which the two
    // stretches centre in the room left.
    if (all.empty()) {
        QLabel* empty = textLabel(u"لا توجد تشغيلات بعد."_s, u"qcEmpty"_s, list,
                                  {0, QFont::Normal, mutedColor(list)});
        empty->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(empty);
        column->addStretch(1);
        return list;
    }
    QList<RunRow> rows;
    rows.reserve(qsizetype(all.size()));
    // rows.size() is read before the append, so the positions run 0, 1, 2 in the order of the
    // overview.
    for (const QcRun& run : all)
        rows.append(runRow(run, rows.size()));
    auto* runList = new RecordListView(list);
    runList->setObjectName(u"qcRunList"_s);
    auto* model = new RunModel(
        {.id = [](const RunRow& r) { return r.position; },
         .display = [](const RunRow& r) { return r.title; },
         .accessible =
             [](const RunRow& r) { return r.title + u"، "_s + r.subtitle + u"، "_s + r.status; }},
        runList);
    model->setRecords(std::move(rows));
    runList->setModel(model);
    runList->setItemDelegate(new RunDelegate(runList));
    runList->setFitsContents(true);
    runList->setTappable(false);
    column->addWidget(runList);
    column->addStretch(1);
    // Called while view_ still holds the previous page, whose scroll position is read there.
    keepScroll(list);
    return list;
}

// Finds the page now shown by its object name, notes how far it is scrolled and carries that over
// to the new page. On the first build there is none, and the new page stays at the top.
void LabQcScreen::keepScroll(QWidget* list) const {
    auto* shown = view_ ? view_->findChild<BodyColumn*>(u"qcList"_s) : nullptr;
    auto* before = shown ? shown->findChild<QScrollArea*>() : nullptr;
    auto* after = list->findChild<QScrollArea*>();
    const int wanted = before ? before->verticalScrollBar()->value() : 0;
    if (!after || wanted <= 0)
        return;
    // The new page has its height once it is laid out: scroll it then.
    QScrollBar* bar = after->verticalScrollBar();
    // The slot has to disconnect itself, but its connection is known only once connect has
    // returned; the shared holder lets both slots reach it.
    auto follow = std::make_shared<QMetaObject::Connection>();
    *follow = connect(bar, &QScrollBar::rangeChanged, bar, [bar, wanted, follow](int, int maximum) {
        // The range may grow in steps. With 500 wanted, a maximum of 300 scrolls to 300 and keeps
        // listening; a later maximum of 800 scrolls to 500 and ends it. setValue does not emit
        // actionTriggered, so this is not taken for the user's own scrolling.
        bar->setValue(qMin(wanted, maximum));
        if (maximum >= wanted)
            QObject::disconnect(*follow);
    });
    // Once the user scrolls, the page is theirs.
    connect(bar, &QScrollBar::actionTriggered, bar, [follow] { QObject::disconnect(*follow); });
}

void LabQcScreen::startResolve(qint64 testId) {
    if (resolving_.contains(testId))
        return;
    // Marked before the coroutine starts, so a second press is dropped even while the reason
    // dialog is still open.
    setResolving(testId, true);
    kit::detach(resolve(QPointer<LabQcScreen>(this), testId));
}

// The set changes first and the repaint follows, since the list reads the set through its
// callback.
void LabQcScreen::setResolving(qint64 testId, bool resolving) {
    if (resolving)
        resolving_.insert(testId);
    else
        resolving_.remove(testId);
    // Null when the page shown has no resolve rows.
    if (resolveList_)
        resolveList_->refresh(testId);
}

// Static with a guarded pointer, because the screen may be closed while the dialog or the request
// is pending; self is tested again after the wait.
QCoro::Task<> LabQcScreen::resolve(QPointer<LabQcScreen> self, qint64 testId) {
    if (!self)
        co_return;
    // Taken before the wait: the overview must be invalidated even if the screen is gone by then,
    // and self could no longer lead to the container.
    const QPointer<kit::ProviderContainer> container(&self->container_);
    // Read once, so the note goes to the facility that was selected at the press, even if the
    // selection changes meanwhile.
    const std::shared_ptr<LabOfficeRepository> office =
        container->read(labOfficeProvider(container->read(labIdProvider)));
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    const std::function<QCoro::Task<>(QString)> action = [office, testId](QString note) {
        return office->resolveQc(testId, note);
    };
    const QString hint = u"ماذا فعلتم (5 أحرف على الأقل)"_s;
    const QString title = u"الإجراء التصحيحي"_s;
    bool done = false;
    try {
        done = co_await runWithReason(self, action, hint, title);
    } catch (...) {
        // The reason dialog reports its own failures; the test is free again below.
    }
    // Reached after success, refusal and failure alike; otherwise the button would stay busy and
    // startResolve would turn the test away.
    if (self)
        self->setResolving(testId, false);
    // Without a completed resolve nothing has changed, so the overview is not loaded again.
    if (done && container && !container->isDisposed())
        container->invalidate(lab_screens::qcProvider);
}

// Loads the catalogue, asks for the run, sends it and shows the verdict. After each wait the
// screen is checked before it is used as a parent for dialogs or messages.
QCoro::Task<> LabQcScreen::record(QPointer<LabQcScreen> self) {
    if (!self)
        co_return;
    const QPointer<kit::ProviderContainer> container(&self->container_);
    std::exception_ptr failure;
    try {
        const std::shared_ptr<LabOfficeRepository> office =
            container->read(labOfficeProvider(container->read(labIdProvider)));
        // Filtered before the dialog opens, so a catalogue whose rows all lack an id is treated
        // like an empty one.
        const std::vector<LabTest> tests = choosableTests(co_await office->tests());
        if (!self)
            co_return;
        if (tests.empty()) {
            showInfo(self, u"أضف التحاليل إلى الكتالوج أولًا."_s);
            co_return;
        }
        const std::optional<RunInput> input = co_await askRun(self, tests);
        // No input means the dialog was left without recording.
        if (!self || !input)
            co_return;
        // Only an unreadable reading stops here; an unusable mean or deviation merely leaves the
        // run without a target.
        const std::optional<QcRunInput> run = newRun(*input);
        if (!run) {
            showInfo(self, u"اكتب القراءة رقمًا."_s);
            co_return;
        }
        const Json answer = co_await office->recordQcRun(*run);
        // Recorded: the list shows it even when the answer below is not understood.
        if (container && !container->isDisposed())
            container->invalidate(lab_screens::qcProvider);
        const QcVerdict verdict = QcVerdict::fromJson(answer);
        if (!self)
            co_return;
        showInfo(self, verdict.status.label() + u" (انحراف "_s +
                           (verdict.z.isEmpty() ? verdict.z : ltr(verdict.z)) + u")."_s);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure after the screen has closed has nowhere to be shown and is dropped.
    if (failure && self)
        showError(self, failure);
}

} // namespace zuvo::lab
