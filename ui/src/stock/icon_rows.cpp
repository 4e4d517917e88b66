/*
 * Paints rows with an icon, a title and optional further texts as cards, with section headings
 * among them as rows of the same model. The list owns the model and the delegate and turns an
 * activated index into the row's key for its signal. The delegate reads each row back through
 * rowAt(), both to measure and to paint it; heights are fixed, so they don't depend on the text.
 */
#include "ui/src/stock/icon_rows.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCardHeight = 68;
constexpr int kPadding = 16;
constexpr int kIcon = 24;
constexpr int kTitleHeight = 22;
constexpr int kLineHeight = 18;
// A section title: 20 above its line, 8 under it, as the form kit's SectionTitle.
constexpr int kHeadingHeight = 20 + 22 + 8;

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// The texts are painted, not held in labels, so the model hands out this string as the accessible
// text. Empty parts leave no stray comma: a title A with only a trailing 5 gives "A، 5".
QString spokenText(const IconRow& r) {
    QString text = r.title;
    if (!r.subtitle.isEmpty())
        text += u"، "_s + r.subtitle;
    if (!r.trailing.isEmpty())
        text += u"، "_s + r.trailing;
    return text;
}

IconRowList::IconRowList(const QString& objectName, QWidget* parent)
    : RecordListView(parent),
      model_(new BuiltRowModel<IconRow>({.id = [](const IconRow& r) { return r.key; },
                                         .display = [](const IconRow& r) { return r.title; },
                                         .accessible = spokenText},
                                        this)) {
    setObjectName(objectName);
    setModel(model_);
    delegate_ = new IconRowDelegate(this);
    setItemDelegate(delegate_);
    connect(this, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowActivated(index.data(RecordListModelBase::IdRole).toLongLong());
    });
}

// Updates the geometry at once, so the room also applies to rows already shown.
void IconRowList::setBottomRoom(int pixels) {
    bottomRoom_ = pixels;
    updateGeometries();
}

// Lifts the limit of 700 set in the delegate's constructor; margin and spacing are given again
// with the same values.
void IconRowList::fillWidth() {
    delegate_->setColumn({.maxWidth = QWIDGETSIZE_MAX, .margin = 16, .spacing = 8});
}

void IconRowList::updateGeometries() {
    RecordListView::updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    // The base class has just set the range, and this only ever extends it. With rows 1000 high, a
    // room of 80 and a viewport of 600, wanted is 480. Rows 580 high would give 60, but they don't
    // scroll, so their range stays.
    const int wanted = qMax(0, contentsSize().height() + bottomRoom_ - viewport()->height());
    // Only a list that scrolls already gets the room: a range that would make a short list
    // scroll brings the scroll bar, which narrows the rows and lays them out again, and again.
    if (bottomRoom_ > 0 && bar->maximum() > 0 && bar->maximum() < wanted)
        bar->setRange(0, wanted);
}

IconRowDelegate::IconRowDelegate(IconRowList* view)
    : RecordDelegate(view, Column{.maxWidth = 700, .margin = 16, .spacing = 8}), list_(view) {}

// Headings are 20 + 22 + 8 = 50 high, all other rows 68.
int IconRowDelegate::cardHeight(const QModelIndex& index, int) const {
    return list_->rowAt(index.row()).heading ? kHeadingHeight : kCardHeight;
}

void IconRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const IconRow& row = list_->rowAt(index.row());
    if (!row.heading) {
        RecordDelegate::paint(painter, option, index);
        return;
    }
    // A heading has no card: its title alone, at the foot of its room.
    const QRect card = cardRect(option.rect, index);
    painter->save();
    painter->setFont(sized(option.font, 16, QFont::DemiBold));
    painter->setPen(option.palette.color(QPalette::WindowText));
    // bottom() is the last pixel inside the card, hence the + 1: in a card 50 high from 0 it is
    // 49, and 49 - 8 - 22 + 1 puts the title at 20.
    drawLine(painter,
             QRect(card.left(), card.bottom() - 8 - kTitleHeight + 1, card.width(), kTitleHeight),
             row.title, list_->layoutDirection());
    painter->restore();
}

void IconRowDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const IconRow& row = list_->rowAt(index.row());
    const Qt::LayoutDirection dir = list_->layoutDirection();
    // The positions below are worked out as if left to right; place() mirrors them inside the card
    // when the layout runs right to left.
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };

    const QColor tint = row.iconColor.isValid() ? row.iconColor : mutedColor(list_);
    // center() rounds down, hence the + 1: in a card 68 high it is 33, and 33 - 12 + 1 leaves 22
    // pixels above and below the icon.
    const QRect iconBox(card.left() + kPadding, card.center().y() - kIcon / 2 + 1, kIcon, kIcon);
    icon(row.icon, tint, kIcon).paint(painter, place(iconBox));

    int end = card.right() - kPadding;
    if (!row.trailing.isEmpty()) {
        const QFont font = row.largeTrailing ? sized(option.font, 20, QFont::DemiBold)
                                             : sized(option.font, 13, QFont::Medium);
        // At most a third of the card, so that a long trailing text can't push out the title.
        const int width =
            qMin(QFontMetrics(font).horizontalAdvance(row.trailing) + 2, card.width() / 3);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::WindowText));
        drawLine(painter, place(QRect(end - width + 1, card.top(), width, card.height())),
                 row.trailing, dir);
        end -= width + 12;
    }
    // In a card 360 wide the text starts at 16 + 24 + 12 = 52. A trailing text 60 wide moves end
    // from 343 to 271, which leaves 219 for the title and subtitle.
    const int start = iconBox.right() + 1 + 12;
    const int width = end - start;
    // Title and subtitle are centred as one block: 42 high it starts 13 below the card's top, a
    // title alone 23 below.
    const int block = kTitleHeight + (row.subtitle.isEmpty() ? 0 : 2 + kLineHeight);
    const int top = card.top() + (card.height() - block) / 2;
    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    painter->setPen(option.palette.color(QPalette::WindowText));
    drawLine(painter, place(QRect(start, top, width, kTitleHeight)), row.title, dir);
    if (!row.subtitle.isEmpty()) {
        painter->setFont(sized(option.font, 13));
        painter->setPen(mutedColor(list_));
        drawLine(painter, place(QRect(start, top + kTitleHeight + 2, width, kLineHeight)),
                 row.subtitle, dir);
    }
}

} // namespace zuvo
