/*
 * Shows lab tests as painted cards and turns clicks and keys on them into requests to edit or
 * delete. setRows wraps each test in a TestRow whose key identifies it to the model, and
 * TestRowDelegate paints the card from that row. The list removes nothing itself: it emits the
 * request, and setDeleting marks a row as busy. Painting and the delete action both take the bin's
 * place from binRect, so what is drawn and what is pressed agree. The managing mode switches bins,
 * taps and cursor together.
 */
#include "lab/features/catalog/catalog_list.h"

#include "lab/features/catalog/catalog_rules.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

namespace zuvo::lab::catalog {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCardHeight = 84;
constexpr int kPadding = 16;
constexpr int kBin = 24;
// The area that takes the press is larger than the icon painted in its middle.
constexpr int kBinHit = 40;
constexpr int kTitleHeight = 22;
constexpr int kLineHeight = 18;

QString unavailableText() {
    return u"غير متاح"_s;
}

} // namespace

QList<TestRow> testRows(const std::vector<LabTest>& rows) {
    QList<TestRow> out;
    out.reserve(qsizetype(rows.size()));
    // Tests without an id get negative keys by position, so keys stay distinct as long as ids are
    // positive and unique: ids 7, none, none become 7, -1, -2. Such a key may belong to another
    // test after the next setRows.
    qint64 standIn = 0;
    for (const LabTest& row : rows) {
        TestRow r;
        r.id = row.id();
        r.key = r.id ? *r.id : --standIn;
        r.row = row;
        out.append(std::move(r));
    }
    return out;
}

QString TestRow::title() const {
    return rowTitle(row);
}

QString TestRow::subtitle() const {
    return rowSubtitle(row);
}

bool TestRow::available() const {
    return row.available();
}

TestList::TestList(QWidget* parent)
    : RecordListView(parent),
      model_(new TestRowModel({.id = [](const TestRow& r) { return r.key; },
                               .display = [](const TestRow& r) { return r.title(); },
                               .accessible =
                                   [](const TestRow& r) {
                                       // Read aloud as the title, the word for unavailable if it
                                       // applies, then the subtitle, parted by Arabic commas.
                                       QString text = r.title();
                                       if (!r.available())
                                           text += u"، "_s + unavailableText();
                                       return text + u"، "_s + r.subtitle();
                                   }},
                              this)) {
    setObjectName(u"catalogTests"_s);
    setTappable(managing_);
    setModel(model_);
    setItemDelegate(new TestRowDelegate(this));
    viewport()->setCursor(Qt::ArrowCursor);
    connect(this, &RecordListView::recordActivated, this, &TestList::activate);
    // The painted bin, reachable by keyboard (Tab, or Delete on the row) and read aloud.
    addRowAction(
        {.objectName = u"catalogDeleteAction"_s,
         .rect = [this](const QModelIndex& index) { return binOf(index); },
         .name =
             [this](const QModelIndex& index) { return u"حذف "_s + model_->record(index).title(); },
         .trigger =
             [this](const QModelIndex& index) {
                 const TestRow& row = model_->record(index);
                 // Checked here too, so that no request goes out outside the managing mode or
                 // while this row is already being deleted.
                 if (managing_ && !deleting_.contains(row.key))
                     Q_EMIT deleteRequested(row);
             },
         .enabled =
             [this](const QModelIndex& index) {
                 return !deleting_.contains(model_->record(index).key);
             },
         .key = Qt::Key_Delete});
}

void TestList::setRows(const std::vector<LabTest>& rows) {
    model_->setRecords(testRows(rows));
}

void TestList::setBottomRoom(int pixels) {
    bottomRoom_ = pixels;
    updateGeometries();
}

void TestList::updateGeometries() {
    // The base class sets the scroll range from the rows alone, so the extra room has to be added
    // after it, on every update.
    RecordListView::updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    // With contents 900 high, 80 of room and a viewport of 600, the range ends at 380 instead of
    // 300, and the last card can scroll clear of the bottom 80 pixels.
    const int wanted = qMax(0, contentsSize().height() + bottomRoom_ - viewport()->height());
    if (bottomRoom_ > 0 && bar->maximum() < wanted)
        bar->setRange(0, wanted);
}

void TestList::setManaging(bool managing) {
    if (managing == managing_)
        return;
    managing_ = managing;
    setTappable(managing);
    viewport()->setCursor(managing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
    // The bins' rectangles become empty or real with the mode, so the row actions have to follow.
    updateRowActions();
}

void TestList::setDeleting(qint64 key, bool deleting) {
    if (deleting)
        deleting_.insert(key);
    else
        deleting_.remove(key);
    // The key may have no row at the moment; it stays marked all the same, so a row that arrives
    // later with that key still refuses deletion.
    const int row = model_->rowOf(key);
    if (row >= 0)
        viewport()->update(visualRect(model_->index(row)));
    updateRowActions();
}

// Computed for left to right and mirrored at the end. On a card 700 wide and 84 high at 0,0 the
// square covers x 652 to 691 and y 22 to 61, leaving 8 pixels at the card's end and 22 above and
// below.
QRect TestList::binRect(const QRect& card, Qt::LayoutDirection direction) {
    // At the card's end: its left side when lines run right to left.
    const QRect logical(card.right() - kPadding / 2 - kBinHit + 1,
                        card.center().y() - kBinHit / 2 + 1, kBinHit, kBinHit);
    return QStyle::visualRect(direction, card, logical);
}

QRect TestList::binOf(const QModelIndex& index) const {
    auto* cards = qobject_cast<RecordDelegate*>(itemDelegate());
    // An empty rectangle means the row has no bin to press.
    if (!managing_ || !index.isValid() || !cards)
        return {};
    return binRect(cards->cardRect(visualRect(index), index), layoutDirection());
}

void TestList::activate(const QModelIndex& index) {
    // A click on the bin presses the row action, not this.
    if (managing_ && index.isValid())
        Q_EMIT editRequested(model_->record(index));
}

TestRowDelegate::TestRowDelegate(TestList* view)
    : RecordDelegate(view, Column{.maxWidth = 700, .margin = 16, .spacing = 8}), list_(view) {}

int TestRowDelegate::cardHeight(const QModelIndex&, int) const {
    return kCardHeight;
}

void TestRowDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const TestRow& row = list_->rows()->record(index);
    const Qt::LayoutDirection dir = list_->layoutDirection();
    const QPalette& palette = option.palette;
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };

    int end = card.right() - kPadding;
    if (list_->managing()) {
        const QRect hit = TestList::binRect(card, dir);
        // hit is mirrored already, so the icon is centred in it without going through place. For x
        // 652 to 691 it covers 660 to 683, 8 pixels in from each side.
        const QRect bin(hit.center().x() - kBin / 2 + 1, hit.center().y() - kBin / 2 + 1, kBin,
                        kBin);
        const bool busy = list_->isDeleting(row.key);
        icon(u"delete_outline"_s, busy ? mutedColor(list_) : errorColor(), kBin)
            .paint(painter, bin, Qt::AlignCenter, busy ? QIcon::Disabled : QIcon::Normal);
        // The text stops 4 pixels short of the whole press area, not just of the icon.
        end = card.right() - kPadding / 2 - kBinHit - 4;
    }
    const int start = card.left() + kPadding;
    const int width = end - start;

    const QFont subtitleFont = sized(option.font, 13);
    const QStringList lines = linesOf(row.subtitle(), subtitleFont, width, 2);
    // Title, gap and subtitle are centred as one block: two subtitle lines make 22 + 4 + 36 = 62,
    // which starts 11 pixels down the 84-pixel card, and one line makes 44, starting at 20.
    const int block = kTitleHeight + 4 + int(lines.size()) * kLineHeight;
    const int top = card.top() + (card.height() - block) / 2;

    // The title, then the grey chip of an unavailable test right after it.
    const QFont titleFont = sized(option.font, 15, QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(palette.color(QPalette::WindowText));
    int titleWidth = width;
    QRect chipRect;
    const QString title = row.title();
    if (!row.available()) {
        const QFont chipFont = sized(option.font, 11, QFont::Medium);
        const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(unavailableText()) + 16;
        const int nameWidth = QFontMetrics(titleFont).horizontalAdvance(title);
        // A short title keeps its own width so the chip follows it directly; a long one gives way
        // so the chip stays whole. With 300 pixels and a chip of 60, a title of 100 gets 102 and
        // one of 280 gets 232.
        titleWidth = qMin(nameWidth + 2, width - chipWidth - 8);
        chipRect = place(QRect(start + titleWidth + 8, top + 2, chipWidth, kTitleHeight - 4));
        // The chip changes pen, brush and font; restoring brings back the title's font and colour
        // for the line drawn after it.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = mutedColor(list_);
        fill.setAlphaF(0.16f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(chipRect, chipRect.height() / 2.0, chipRect.height() / 2.0);
        painter->setFont(chipFont);
        painter->setPen(mutedColor(list_));
        painter->drawText(chipRect, Qt::AlignCenter, unavailableText());
        painter->restore();
    }
    drawLine(painter, place(QRect(start, top, titleWidth, kTitleHeight)), title, dir);

    painter->setFont(subtitleFont);
    painter->setPen(mutedColor(list_));
    // Uses the same gap as block does, so the last subtitle line ends at the block's bottom.
    int y = top + kTitleHeight + 4;
    for (const QString& line : lines) {
        drawLine(painter, place(QRect(start, y, width, kLineHeight)), line, dir);
        y += kLineHeight;
    }
}

} // namespace zuvo::lab::catalog
