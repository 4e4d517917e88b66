/*
 * Paints rows as cards or headings and turns presses on their painted buttons into signals or
 * scoped actions. The delegate measures a card from its outline, then paints it from the full
 * record in coordinates that run from the card's start and are mirrored for right to left.
 * Painting and buttonRect both take their places from buttonPlaces, so the press areas follow the
 * drawing. A press runs through its slot's row action to press, which emits buttonPressed or runs
 * the bound action in the scope. Busy state is read from that scope, whose signals trigger the
 * repaint.
 */
#include "ui/src/common/office_rows.h"

#include "ui/src/common/fonts.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/switch.h"

#include "kit/async/detach.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Pixel sizes shared by measuring and painting. cardHeight and paintCard must add up the same
// title and line heights, or the text would no longer fit its card.
constexpr int kPadding = 14;
constexpr int kIcon = 24;
constexpr int kTitleHeight = 22;
constexpr int kLineHeight = 18;
constexpr int kButton = 40;
constexpr int kGap = 8;

// largeTrailing wins over the chip and bold flags; a chip is bold whether or not trailingBold is
// set.
QFont trailingFont(const OfficeRow& row, const QFont& base) {
    if (row.largeTrailing)
        return sized(base, 20, QFont::DemiBold);
    return sized(base, row.trailingChip ? 12 : 14,
                 row.trailingBold || row.trailingChip ? QFont::Bold : QFont::Normal);
}

// Tests switch, then icon, then text, the same order as paintButtons, so the width reserved
// belongs to the kind that gets drawn. A text button adds 24 pixels in all around its text.
int buttonWidth(const RowButton& button, const QFont& font) {
    if (button.switchedOn)
        return Switch::kTrackWidth + 12;
    if (!button.icon.isEmpty())
        return kButton;
    return QFontMetrics(sized(font, 14, QFont::DemiBold)).horizontalAdvance(button.text) + 24;
}

class OfficeRowDelegate : public RecordDelegate {
public:
    OfficeRowDelegate(OfficeRowList* list, int maxWidth)
        : RecordDelegate(list, Column{.maxWidth = maxWidth, .margin = 16, .spacing = 8}),
          list_(list) {}

    // The buttons' logical rects in a card whose logical start is at x = card.left().
    static QList<QRect> buttonPlaces(const OfficeRow& row, const QRect& card, const QFont& font) {
        // Works back from the card's end and prepends, so places[i] belongs to row.buttons[i].
        // QRect::right() is the last pixel inside, hence the + 1. With card.right() at 399, end
        // starts at 392 and a 40 pixel icon button covers 353 to 392; end then drops by 42 to 350,
        // which leaves two pixels free before the next button.
        QList<QRect> places;
        int end = card.right() - kPadding / 2;
        for (qsizetype i = row.buttons.size() - 1; i >= 0; --i) {
            const int width = buttonWidth(row.buttons[i], font);
            places.prepend(
                QRect(end - width + 1, card.center().y() - kButton / 2 + 1, width, kButton));
            end -= width + 2;
        }
        return places;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const OfficeRow& row = list_->rows()->record(index);
        if (!row.heading) {
            RecordDelegate::paint(painter, option, index);
            return;
        }
        // A heading skips the base class's card painting but takes its box from the same cardRect,
        // so it lines up with the cards.
        const QRect box = cardRect(option.rect, index);
        painter->save();
        painter->setFont(sized(option.font, 15, QFont::Bold));
        painter->setPen(option.palette.color(QPalette::WindowText));
        drawLine(painter, box.adjusted(4, 0, -4, 0), row.title, list_->layoutDirection());
        painter->restore();
    }

protected:
    int cardHeight(const QModelIndex& index, int) const override {
        // Reads the outline rather than the record, so that measuring a long list need not build
        // every row. The outline must therefore agree with the built row on heading, compact and
        // the number of lines. Two lines give 28 + 22 + 2 + 36 = 88 pixels, or 78 when compact; a
        // heading gives 34.
        const OfficeRow row = list_->rows()->outline(index.row());
        if (row.heading)
            return kTitleHeight + 12;
        const int padding = row.compact ? kPadding / 2 + 2 : kPadding;
        return 2 * padding + kTitleHeight + 2 + int(row.lines.size()) * kLineHeight;
    }

    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override {
        const OfficeRow& row = list_->rows()->record(index);
        const Qt::LayoutDirection dir = list_->layoutDirection();
        const QPalette& palette = option.palette;

        // start and end are counted as if the card ran left to right; placed mirrors each rect
        // just before it is drawn. With an icon, the text of a card at x = 0 starts at 14 + 24 +
        // 12 = 50.
        int start = card.left() + kPadding;
        if (!row.icon.isEmpty()) {
            const QRect box(start, card.center().y() - kIcon / 2, kIcon, kIcon);
            icon(row.icon, row.iconColor.isValid() ? row.iconColor : mutedColor(list_), kIcon)
                .paint(painter, placed(card, box));
            start += kIcon + 12;
        }

        // The end, from the last button back.
        const QList<QRect> places = buttonPlaces(row, card, option.font);
        // The space left for the title is found from the far end inwards: first the buttons, then
        // the trailing text, each followed by kGap.
        int end = places.isEmpty() ? card.right() - kPadding : places.first().left() - kGap;
        paintButtons(painter, row, card, places, option);
        if (!row.trailing.isEmpty())
            end -= paintTrailing(painter, row, card, end, option) + kGap;

        // Keeps the width positive when the buttons and the trailing text use up a narrow card.
        const int width = qMax(10, end - start);
        // The title and its lines are centred as one block. In an 88 pixel card with two lines the
        // block is 60 high, so it starts 14 below the top, which is the padding cardHeight
        // counted.
        const int block = kTitleHeight + 2 + int(row.lines.size()) * kLineHeight;
        const int top = card.top() + (card.height() - block) / 2;
        painter->setFont(sized(option.font, 15, QFont::DemiBold));
        painter->setPen(palette.color(QPalette::WindowText));
        drawLine(painter, placed(card, QRect(start, top, width, kTitleHeight)), row.title, dir);
        painter->setFont(sized(option.font, 13));
        painter->setPen(mutedColor(list_));
        int y = top + kTitleHeight + 2;
        for (const QString& line : row.lines) {
            drawLine(painter, placed(card, QRect(start, y, width, kLineHeight)), line, dir);
            y += kLineHeight;
        }
    }

private:
    // A rect given from the card's start, placed for the list's direction.
    QRect placed(const QRect& card, const QRect& logical) const {
        return QStyle::visualRect(list_->layoutDirection(), card, logical);
    }

    void paintButtons(QPainter* painter, const OfficeRow& row, const QRect& card,
                      const QList<QRect>& places, const QStyleOptionViewItem& option) const {
        const Qt::LayoutDirection dir = list_->layoutDirection();
        const QPalette& palette = option.palette;
        for (qsizetype i = 0; i < row.buttons.size(); ++i) {
            const RowButton& button = row.buttons[i];
            const bool busy = list_->isBusy(row.key, button.id);
            // Busy or disabled overrides the button's own colour, and the palette's highlight is
            // only the fallback for an invalid one.
            const QColor colour = busy || button.disabled  ? mutedColor(list_)
                                  : button.color.isValid() ? button.color
                                                           : palette.color(QPalette::Highlight);
            const QRect box = placed(card, places[i]);
            if (button.switchedOn) {
                // While its change is sent a switch shows where it goes.
                const QRect track(box.center().x() - Switch::kTrackWidth / 2 + 1,
                                  box.center().y() - Switch::kTrackHeight / 2 + 1,
                                  Switch::kTrackWidth, Switch::kTrackHeight);
                // Comparing with busy flips the state only during a change: on and busy paints
                // off, on and idle paints on.
                paintSwitchTrack(painter, track, *button.switchedOn != busy,
                                 !busy && !button.disabled, palette, dir);
            } else if (!button.icon.isEmpty()) {
                const QRect glyph(box.center().x() - kIcon / 2 + 1,
                                  box.center().y() - kIcon / 2 + 1, kIcon, kIcon);
                icon(button.icon, colour, kIcon).paint(painter, glyph);
            } else {
                painter->setFont(sized(option.font, 14, QFont::DemiBold));
                painter->setPen(colour);
                painter->drawText(box, Qt::AlignCenter, button.text);
            }
        }
    }

    // Paints the trailing text (or chip) that ends before end; returns its width.
    int paintTrailing(QPainter* painter, const OfficeRow& row, const QRect& card, int end,
                      const QStyleOptionViewItem& option) const {
        const Qt::LayoutDirection dir = list_->layoutDirection();
        const QPalette& palette = option.palette;
        const QFont font = trailingFont(row, option.font);
        // The 20 extra pixels of a chip are the 10 on either side that the text is inset by below.
        // The cap of a third of the card keeps a long text from crowding out the title: in a 600
        // pixel card it gets at most 200.
        const int width =
            qMin(QFontMetrics(font).horizontalAdvance(row.trailing) + (row.trailingChip ? 20 : 2),
                 card.width() / 3);
        // The height of 26 is twice the corner radius used for the chip, which makes its ends half
        // circles. Changing one means changing the other.
        const QRect logical(end - width + 1, card.center().y() - 13, width, 26);
        const QRect box = placed(card, logical);
        const QColor colour =
            row.trailingColor.isValid() ? row.trailingColor : palette.color(QPalette::WindowText);
        painter->setFont(font);
        if (row.trailingChip) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            QColor fill = colour;
            // Only the fill is made faint; colour itself stays opaque for the text drawn over it.
            fill.setAlphaF(0.14f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(box, 13, 13);
            painter->restore();
        }
        painter->setPen(colour);
        drawLine(painter, row.trailingChip ? box.adjusted(10, 0, -10, 0) : box, row.trailing, dir);
        return width;
    }

    OfficeRowList* list_;
};

} // namespace

// Sets up the model, the delegate and one row action per button slot. The actions are registered
// once for the list, not per row, so each of their functions looks up the row by index when it is
// called and must cope with a row that has fewer buttons.
OfficeRowList::OfficeRowList(const QString& objectName, int maxWidth, QWidget* parent)
    : RecordListView(parent),
      model_(new OfficeRowModel({.id = [](const OfficeRow& r) { return r.key; },
                                 .display = [](const OfficeRow& r) { return r.title; },
                                 .accessible =
                                     [](const OfficeRow& r) {
                                         // Read out as one phrase: title, then the lines, then the
                                         // trailing text. An empty trailing text is left out so
                                         // that the phrase does not end in a separator.
                                         QStringList parts{r.title};
                                         parts += r.lines;
                                         if (!r.trailing.isEmpty())
                                             parts.append(r.trailing);
                                         return parts.join(u"، "_s);
                                     }},
                                this)) {
    setObjectName(objectName);
    setModel(model_);
    setItemDelegate(new OfficeRowDelegate(this, maxWidth));
    connect(this, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        const OfficeRow& row = model_->record(index);
        // Tappability is switched on for the whole list as soon as one row wants it, so
        // activations of the other rows have to be dropped here.
        if (row.tappable)
            Q_EMIT rowPressed(row.key);
    });
    // Slots are places in a row's button list. A row should hold at most kMaxButtons buttons,
    // since a further one would be painted without a row action behind it.
    for (int slot = 0; slot < kMaxButtons; ++slot) {
        addRowAction(
            {.objectName = objectName + u"Button"_s + QString::number(slot),
             .rect = [this, slot](const QModelIndex& index) { return buttonRect(index, slot); },
             .name =
                 [this, slot](const QModelIndex& index) {
                     const OfficeRow& row = model_->record(index);
                     if (slot >= row.buttons.size())
                         return QString();
                     const RowButton& b = row.buttons[slot];
                     // The row's title is added because the same button is repeated on many rows
                     // and its name alone would not tell them apart.
                     return (b.name.isEmpty() ? b.text : b.name) + u" "_s + row.title;
                 },
             .trigger =
                 [this, slot](const QModelIndex& index) {
                     const OfficeRow& row = model_->record(index);
                     if (slot < row.buttons.size())
                         press(row.key, row.buttons[slot]);
                 },
             .enabled =
                 [this, slot](const QModelIndex& index) {
                     const OfficeRow& row = model_->record(index);
                     return slot < row.buttons.size() && isPressable(row.key, row.buttons[slot].id);
                 },
             // Read out as painted: while its change is sent, where it goes.
             .checked = [this, slot](const QModelIndex& index) -> std::optional<bool> {
                 const OfficeRow& row = model_->record(index);
                 // No value means that the slot holds no switch, which differs from a switch that
                 // is off.
                 if (slot >= row.buttons.size() || !row.buttons[slot].switchedOn)
                     return std::nullopt;
                 const RowButton& button = row.buttons[slot];
                 return *button.switchedOn != isBusy(row.key, button.id);
             }});
    }
}

// One tappable row is enough to make the list tappable. The rows are scanned before they are moved
// into the model, as they cannot be relied on afterwards.
void OfficeRowList::setRows(QList<OfficeRow> rows) {
    bool tappable = false;
    for (const OfficeRow& row : std::as_const(rows))
        tappable = tappable || row.tappable;
    setTappable(tappable);
    model_->setRecords(std::move(rows));
}

// Lifts the width cap and keeps the margin and spacing that the delegate was constructed with; the
// two places have to be changed together.
void OfficeRowList::fillWidth() {
    if (auto* cards = dynamic_cast<RecordDelegate*>(itemDelegate()))
        cards->setColumn({.maxWidth = QWIDGETSIZE_MAX, .margin = 16, .spacing = 8});
}

void OfficeRowList::setBottomRoom(int pixels) {
    bottomRoom_ = pixels;
    // Recomputes the scroll range at once, rather than at the next layout.
    updateGeometries();
}

// The base class sets the range for the cards alone, and the extra room is added on top, so its
// call must come first. With 900 pixels of cards, 80 of room and a viewport of 600, the range is
// widened to 380. With 560 of cards wanted would be 40, but the cards fit without scrolling and
// the range stays as it is.
void OfficeRowList::updateGeometries() {
    RecordListView::updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    const int wanted = qMax(0, contentsSize().height() + bottomRoom_ - viewport()->height());
    // Only a list that scrolls already gets the room: a range that would make a short list
    // scroll brings the scroll bar, which narrows the rows and lays them out again, and again.
    if (bottomRoom_ > 0 && bar->maximum() > 0 && bar->maximum() < wanted)
        bar->setRange(0, wanted);
}

// A button that was never bound is not busy, and neither is any button while no scope is attached
// or after the scope was destroyed.
bool OfficeRowList::isBusy(qint64 key, const QString& buttonId) const {
    const auto bound = bound_.constFind(buttonId);
    return bound != bound_.cend() && scope_ && scope_->running(bound->keyOf(key));
}

// Looks the row up by key at each call, so a key or button that a reload removed simply answers
// false.
bool OfficeRowList::isPressable(qint64 key, const QString& buttonId) const {
    const int row = model_->rowOf(key);
    if (row < 0)
        return false;
    for (const RowButton& button : model_->record(model_->index(row)).buttons)
        if (button.id == buttonId)
            return pressable(key, button);
    return false;
}

bool OfficeRowList::pressable(qint64 key, const RowButton& button) const {
    return !button.disabled && !isBusy(key, button.id);
}

// Binding an id again replaces its earlier binding. The list keeps a single finder, so the scope
// of the latest call serves all bound buttons; they must share one scope.
void OfficeRowList::bindButton(const QString& buttonId, kit::ScopeFinder scope, ActionKeyOf keyOf,
                               ActionOf actionOf) {
    bound_.insert(buttonId, {std::move(keyOf), std::move(actionOf)});
    // Read before the finder is moved from. A given scope can be attached right away; otherwise
    // the search waits until the list is shown, unless it is visible already.
    const bool given = scope.given;
    finder_ = std::move(scope);
    if (given || isVisible())
        attachScope();
}

void OfficeRowList::followButton(const QString& buttonId, kit::ScopeFinder scope,
                                 ActionKeyOf keyOf) {
    // The empty action is what makes press emit buttonPressed, while the stored keyOf still lets
    // isBusy follow the scope.
    bindButton(buttonId, std::move(scope), std::move(keyOf), {});
}

// Disabled and busy buttons stop here, whoever calls. An id with no binding, or one that is only
// followed, is reported to the page; the rest runs in the scope.
void OfficeRowList::press(qint64 key, const RowButton& button) {
    if (!pressable(key, button))
        return;
    const auto bound = bound_.constFind(button.id);
    if (bound == bound_.cend() || !bound->actionOf) {
        Q_EMIT buttonPressed(key, button.id);
        return;
    }
    // The scope may have changed since the list was shown. The running test is repeated because
    // pressable asked the scope attached before this call; with no scope found the press does
    // nothing.
    attachScope();
    const QString actionKey = bound->keyOf(key);
    if (!scope_ || scope_->running(actionKey))
        return;
    kit::ActionScope::Action action = bound->actionOf(key);
    // The run is detached, so press returns without waiting for it; the button's busy look comes
    // from the scope's signals.
    if (action)
        kit::detach(scope_->run(actionKey, std::move(action)));
}

void OfficeRowList::showEvent(QShowEvent* event) {
    RecordListView::showEvent(event);
    // Runs at each show, so a list that was moved to another page picks up the scope found there.
    attachScope();
}

void OfficeRowList::attachScope() {
    if (!finder_.find)
        return;
    kit::ActionScope* found = finder_.find(this);
    // Leaving early for an unchanged scope avoids connecting its signals a second time on every
    // show or press.
    if (found == scope_)
        return;
    // Without this the former scope, if it still exists, would go on triggering repaints of this
    // list.
    if (scope_)
        disconnect(scope_, nullptr, this, nullptr);
    scope_ = found;
    if (scope_) {
        connect(scope_, &kit::ActionScope::started, this, &OfficeRowList::scopeChanged);
        connect(scope_, &kit::ActionScope::finished, this, &OfficeRowList::scopeChanged);
    }
    // The new scope may be running other keys, so what is painted as busy can change without any
    // signal from it.
    scopeChanged();
}

// Busy state appears in two places that are refreshed separately: the painted buttons in the
// viewport, and the row actions with their enabled and checked values.
void OfficeRowList::scopeChanged() {
    viewport()->update();
    updateRowActions();
}

QRect OfficeRowList::buttonRect(const QModelIndex& index, int slot) const {
    auto* cards = dynamic_cast<OfficeRowDelegate*>(itemDelegate());
    if (!index.isValid() || !cards)
        return {};
    const OfficeRow& row = model_->record(index);
    if (slot >= row.buttons.size())
        return {};
    // Starts from the same cardRect as the painting and mirrors within the card in the same way,
    // which keeps the press area on the drawn button in both directions.
    const QRect card = cards->cardRect(visualRect(index), index);
    const QList<QRect> places = OfficeRowDelegate::buttonPlaces(row, card, font());
    return QStyle::visualRect(layoutDirection(), card, places[slot]);
}

// Turns the id into a slot and leaves the geometry to the overload above. If two buttons of a row
// share an id, the first one is found.
QRect OfficeRowList::buttonRect(qint64 key, const QString& buttonId) const {
    const int row = model_->rowOf(key);
    if (row < 0)
        return {};
    const QModelIndex index = model_->index(row);
    const OfficeRow& record = model_->record(index);
    for (int slot = 0; slot < record.buttons.size(); ++slot)
        if (record.buttons[slot].id == buttonId)
            return buttonRect(index, slot);
    return {};
}

} // namespace zuvo
