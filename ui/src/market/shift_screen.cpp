/*
 * Shows the state of the cash drawer, opens and closes its shift and, for an owner or manager,
 * lists the past shifts. The body is built from the answer at shiftPath(), which decides whether
 * opening or closing is offered. openShift and closeShift ask for the amount, refuse one that does
 * not read, send it through market_ and call reload(). That invalidates both the drawer's answer
 * and pastShiftsProvider, which PastShifts listens to by itself. The coroutines hold a QPointer
 * and test it after each wait, as the screen may be gone by then.
 */
#include "ui/src/market/shift_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/models/market_answers.h"
#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The word carries the sign, so the amount is always shown positive: -15 gives "عجز " with the
// money text of 15, and 15 gives "زيادة " with the same text.
QString differenceText(double difference) {
    if (difference == 0)
        return u"مظبوط."_s;
    if (difference > 0)
        return u"زيادة "_s + Fmt::money(difference);
    return u"عجز "_s + Fmt::money(-difference);
}

// One text for both coroutines, so that opening and closing refuse an unreadable amount in the
// same words.
QString notACountText() {
    return u"اكتب المبلغ بالأرقام."_s;
}

BusyButton* drawerButton(const QString& label, const QString& name, const QString& iconName,
                         BusyButton::Action action, QWidget* parent) {
    auto* button = new BusyButton(label, std::move(action), std::nullopt, parent);
    button->setObjectName(name);
    button->setMinimumHeight(52);
    // The button fills the width of the column, while its height stays at its hint and never below
    // 52.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setIdleIcon(button, iconName);
    return button;
}

} // namespace

ShiftScreen::ShiftScreen(kit::ProviderContainer& container, qint64 facilityId, bool ownerOrManager,
                         const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"وردية الخزنة"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId), market_(container.read(marketRepositoryProvider(facilityId))),
      ownerOrManager_(ownerOrManager) {
    setObjectName(u"shiftScreen"_s);
    setBody(AsyncView<Json>::watching(
        container, getProvider(shiftPath()),
        [this](const Json& answer) { return buildList(answer); }, this));
}

QWidget* ShiftScreen::buildList(const Json& answer) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"shiftList"_s);
    QVBoxLayout* column = list->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // The buttons' actions outlive this call and may fire a coroutine that outlives the screen, so
    // they capture a guarded pointer.
    const QPointer<ShiftScreen> self(this);

    // Exactly one of the two buttons is built: opening when the answer holds no open shift,
    // closing together with the amounts when it does.
    const std::optional<OpenShift> open = openShiftOf(answer);
    if (!open) {
        column->addWidget(drawerButton(
            u"افتح وردية"_s, u"openShiftButton"_s, u"lock_open"_s,
            [self] { return openShift(self); }, list));
    } else {
        QFrame* box = card(u"openShiftCard"_s, list);
        auto* lines = new QVBoxLayout(box);
        lines->addWidget(
            textLabel(u"الوردية مفتوحة"_s, u"openShiftTitle"_s, box, {16, QFont::DemiBold}));
        lines->addWidget(textLabel(u"بدأت بـ"_s + Fmt::money(open->opening) +
                                       u"، والمفروض في الدرج "_s + Fmt::money(open->expected),
                                   u"openShiftAmounts"_s, box));
        column->addWidget(box);
        column->addWidget(drawerButton(
            u"اقفل الوردية"_s, u"closeShiftButton"_s, u"lock"_s,
            [self] { return closeShift(self); }, list));
    }

    // The list is created only under this flag, so for other users the screen does not listen to
    // the past shifts at all.
    if (ownerOrManager_) {
        column->addSpacing(16);
        column->addWidget(
            textLabel(u"آخر الورديات"_s, u"pastShiftsTitle"_s, list, {0, QFont::Bold}));
        column->addWidget(new shift_screen::PastShifts(container_, facilityId_, list));
    }
    column->addStretch(1);
    return list;
}

QCoro::Task<> ShiftScreen::openShift(QPointer<ShiftScreen> self) {
    AskFieldsOptions options;
    options.confirmLabel = u"فتح"_s;
    options.numbers = {u"opening"_s};
    OrderedTexts fields;
    fields.set(u"opening"_s, u"النقدية في الدرج الآن"_s);
    const std::optional<OrderedTexts> typed =
        co_await askFields(self, std::move(fields), u"فتح وردية"_s, std::move(options));
    if (!typed || !self)
        co_return;
    // An empty drawer opens at 0; a count that does not read is refused, never sent as 0.
    const std::optional<double> opening = decimalOr(typed->value(u"opening"_s), 0);
    // An empty text has already become 0 and passes, "250" passes as 250, and only a text that
    // does not read stops here with a message.
    if (!opening) {
        showInfo(self, notACountText());
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await self->market_->openShift(*opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(self, failure);
    // Runs after a failure as well: the request may have reached the server before the error, so
    // the state on screen is no longer certain.
    self->reload();
}

QCoro::Task<> ShiftScreen::closeShift(QPointer<ShiftScreen> self) {
    AskFieldsOptions options;
    options.confirmLabel = u"قفل"_s;
    options.numbers = {u"counted"_s};
    OrderedTexts fields;
    fields.set(u"counted"_s, u"عدّ الكاش واكتبه"_s);
    fields.set(u"note"_s, u"ملاحظة"_s);
    const std::optional<OrderedTexts> typed =
        co_await askFields(self, std::move(fields), u"قفل الوردية"_s, std::move(options));
    if (!typed || !self)
        co_return;
    const QString counted = typed->value(u"counted"_s);
    // Unlike opening, an empty field does not mean 0 here: nothing is sent and the shift stays
    // open. A drawer that is really empty has to be entered as 0.
    if (counted.isEmpty())
        co_return;
    // A count that does not read would record the whole drawer as short.
    const std::optional<double> cash = decimalNumber(counted);
    if (!cash) {
        showInfo(self, notACountText());
        co_return;
    }
    std::exception_ptr failure;
    // Declared outside the try because it is shown after it. The starting 0 would read as an exact
    // count, so it must not be shown when the request failed; the branch below sees to that.
    double difference = 0;
    try {
        difference = co_await self->market_->closeShift(*cash, typed->value(u"note"_s));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(self, failure);
    else
        showInfo(self, differenceText(difference));
    self->reload();
}

// Opening or closing a shift changes the drawer's state and the history alike. Without the second
// line the past shifts could keep showing rows from before the change.
void ShiftScreen::reload() {
    container_.invalidate(getProvider(shiftPath()));
    container_.invalidate(shift_screen::pastShiftsProvider(facilityId_));
}

namespace shift_screen {

// The repository is watched, not just read, so the list loads again if the facility's repository
// is replaced.
const kit::AsyncProviderFamily<QList<PastShift>, qint64> pastShiftsProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return ref.watch(marketRepositoryProvider(facilityId))->pastShifts();
    }};

OfficeRow pastShiftRow(qint64 place, const PastShift& shift) {
    OfficeRow row;
    row.key = place; // shifts carry no id here: a row is keyed by its place
    row.title = ltr(shift.name);
    row.lines = {shift.closedAt ? ltr(*shift.closedAt) : u"مفتوحة"_s};
    // A shift without a difference gets no amount at the end of its row.
    if (shift.difference) {
        row.trailing = ltr(*shift.difference) + u" ج"_s;
        // The text comes from difference and the colour from differenceValue: 0 and above take the
        // success colour, -5 the error colour.
        row.trailingColor = shift.differenceValue >= 0 ? Colors::success : Colors::error;
        row.trailingBold = true;
    }
    row.compact = true;
    return row;
}

PastShifts::PastShifts(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent)
    : OfficeRowList(u"pastShifts"_s, 700, parent) {
    // Inside the page's column, which has its margins and scrolls.
    if (auto* cards = qobject_cast<RecordDelegate*>(itemDelegate()))
        cards->setColumn({.maxWidth = 700, .margin = 0, .spacing = 8});
    setFitsContents(true);
    // The rows are for reading only, so presses are off and the pointer stays an arrow over them.
    setTappable(false);
    viewport()->setCursor(Qt::ArrowCursor);
    // New values of the provider go to show, which is how the invalidation in ShiftScreen::reload
    // reaches these rows.
    subscription_ = container.listen(
        pastShiftsProvider(facilityId), this,
        [this](const kit::AsyncValue<QList<PastShift>>& value) { show(value); }, true);
}

// Replaces the whole set of rows; a value that holds no list leaves it empty.
void PastShifts::show(const kit::AsyncValue<QList<PastShift>>& value) {
    QList<OfficeRow> rows;
    if (const QList<PastShift>* shifts = value.value()) {
        rows.reserve(shifts->size());
        // rows.size() is taken before the append, so the first shift gets place 0 and the next 1.
        // A shift added at the front therefore moves the others to new keys.
        for (const PastShift& shift : *shifts)
            rows.append(pastShiftRow(rows.size(), shift));
    }
    // Only the rows that changed repaint.
    setRows(std::move(rows));
}

} // namespace shift_screen

} // namespace zuvo
