/*
 * Lays out, measures and paints rows of dates, texts and amounts in columns, with a header and a
 * totals strip that line up with them. LedgerList joins a model, a RecordListView and a
 * LedgerDelegate. When a height is asked for, the delegate answers from a cache keyed by row id or
 * measures the row; when a row is painted, it fetches the full record and draws the cells.
 * Measuring, rows and strips all take the columns' places from ledgerCells, so a change there
 * moves them together. rowHeight and paintRow must agree on fonts, gaps and icon size, or the
 * detail no longer fits its row.
 */
#include "ui/src/common/ledger_list.h"

#include "ui/src/common/fonts.h"
#include "ui/src/common/icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextOption>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace zuvo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadding = 12; // from the row's edges, and between columns
constexpr int kTop = 10;     // above and below a row's content
constexpr int kIcon = 24;
constexpr int kDetailLines = 6;

// A Text column counts as 0 here, even if it has a width set, because ledgerCells gives it what
// the other columns leave.
int widthOf(const LedgerColumn& column) {
    if (column.kind == LedgerColumn::Kind::Text)
        return 0;
    if (column.width > 0)
        return column.width;
    return column.kind == LedgerColumn::Kind::Date ? 88 : 96;
}

// One line in box, from its logical start or (amounts) up to its logical end.
void drawCell(QPainter* painter, const QRect& box, const QString& text, Qt::LayoutDirection dir,
              bool toEnd) {
    if (toEnd)
        RecordDelegate::drawLineToEnd(painter, box, text, dir);
    else
        RecordDelegate::drawLine(painter, box, text, dir);
}

// Index of the first Text column, whose room decides how the detail wraps, or -1 for a list of
// dates and amounts alone.
int textColumn(const QList<LedgerColumn>& columns) {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].kind == LedgerColumn::Kind::Text)
            return int(i);
    return -1;
}

// A row may have fewer cells than there are columns, so the index is checked before it is used.
QString cellOf(const LedgerRow& row, qsizetype column) {
    return column < row.cells.size() ? row.cells[column] : QString();
}

} // namespace

// Adds up the fixed widths and the gaps, then walks from the logical start. In a row 400 wide with
// Date, Text and Amount at their own widths, 376 lie inside the padding and 88 + 96 + 2 * 12 = 208
// are taken, so the text gets 168. The cells start at 12, 112 and 292, and the last ends at 388,
// one padding from the edge.
QList<QRect> ledgerCells(const QList<LedgerColumn>& columns, const QRect& row,
                         Qt::LayoutDirection direction) {
    const QRect inner = row.adjusted(kPadding, 0, -kPadding, 0);
    int fixed = 0;
    for (const LedgerColumn& column : columns)
        fixed += widthOf(column);
    // One gap fewer than there are columns; qMax keeps an empty list from counting -1 gaps.
    fixed += kPadding * int(qMax<qsizetype>(0, columns.size() - 1));
    // In a row too narrow for its fixed columns the text gets 0, not a negative width.
    const int rest = qMax(0, inner.width() - fixed);
    QList<QRect> cells;
    cells.reserve(columns.size());
    int x = inner.left();
    for (const LedgerColumn& column : columns) {
        const int width = column.kind == LedgerColumn::Kind::Text ? rest : widthOf(column);
        // x is a logical position; visualRect mirrors it within the whole row. Right to left, the
        // date of the example above moves from 12 to 300.
        cells.append(QStyle::visualRect(direction, row, QRect(x, row.top(), width, row.height())));
        x += width + kPadding;
    }
    return cells;
}

LedgerDelegate::LedgerDelegate(RecordListView* view, QList<LedgerColumn> columns)
    : RecordDelegate(view, Column{QWIDGETSIZE_MAX, 0, 0}), columns_(std::move(columns)),
      detailLines_(kDetailLines) {}

namespace {

// The detail's width on one line, laid out once; none when it breaks lines of its own (its lines
// then depend on the room) or is empty.
std::optional<qreal> oneLineWidth(const QString& detail, const QFont& small) {
    if (detail.isEmpty() || detail.contains(u'\n') || detail.contains(QChar::LineSeparator) ||
        detail.contains(QChar::ParagraphSeparator))
        return std::nullopt;
    // Has to be measured in the font rowHeight wraps the detail in, since the two are compared
    // there.
    return QFontMetricsF(small).horizontalAdvance(detail);
}

} // namespace

std::optional<qreal> LedgerDelegate::detailWidth(const LedgerRow& row, const QFont& font) const {
    return textColumn(columns_) >= 0 ? oneLineWidth(row.detail, sized(font, 13)) : std::nullopt;
}

int LedgerDelegate::rowHeight(const LedgerRow& row, const QFont& font, int width) const {
    return rowHeight(row, font, width, detailWidth(row, font));
}

// The title's line, the detail's lines with 2 px above them, at least the icon's height, and kTop
// at both ends. With a title line of 20 px and detail lines of 18 px, two detail lines give 20 +
// 36 + 2 + 20 = 78; an icon and no detail give 24 + 20 = 44.
int LedgerDelegate::rowHeight(const LedgerRow& row, const QFont& font, int width,
                              std::optional<qreal> detailWidth) const {
    int content = QFontMetrics(sized(font, 14, QFont::DemiBold)).height();
    const int text = textColumn(columns_);
    if (text >= 0) {
        // Only the text cell's width is needed, which is the same in both directions, so left to
        // right and a height of 1 will do.
        const QList<QRect> cells = ledgerCells(columns_, QRect(0, 0, width, 1), Qt::LeftToRight);
        // The same 8 px between icon and text as in paintRow; with another value the detail would
        // wrap differently when painted than when measured.
        const int room = cells[text].width() - (row.icon.isEmpty() ? 0 : kIcon + 8);
        const QFont small = sized(font, 13);
        // A one-line detail well inside the room (most of a long ledger) needs no text layout.
        const bool oneLine = detailWidth && *detailWidth < room - 2;
        const auto lines = oneLine
                               ? qsizetype(1)
                               : qsizetype(linesOf(row.detail, small, room, detailLines_).size());
        content += int(lines) * QFontMetrics(small).height() + (lines > 0 ? 2 : 0);
        if (!row.icon.isEmpty())
            content = qMax(content, kIcon);
    }
    return content + 2 * kTop;
}

// The cached heights counted lines up to the old limit, so none of them can be kept.
void LedgerDelegate::setDetailLines(int lines) {
    detailLines_ = lines;
    heights_.clear();
}

// Inserted rows need no connection: a new id has no entry in heights_ and is measured when its
// height is first asked for.
void LedgerDelegate::watch(const LedgerModel* model) {
    const auto forget = [this, model](int first, int last) {
        for (int row = first; row <= last; ++row)
            heights_.remove(model->id(row));
    };
    connect(
        model, &QAbstractItemModel::dataChanged, this,
        [forget](const QModelIndex& from, const QModelIndex& to) { forget(from.row(), to.row()); });
    // Connected to the signal sent before the removal, while the model can still give the ids of
    // the rows that go.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [forget](const QModelIndex&, int first, int last) { forget(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { heights_.clear(); });
}

// Returns the cached height if the row was last measured at this width. Otherwise it measures
// again and keeps the result, one width per row: a row measured at 600 and then asked for at 585
// is laid out anew, but its detail's one-line width is reused.
int LedgerDelegate::cardHeight(const QModelIndex& index, int width) const {
    const auto* model = static_cast<const LedgerModel*>(index.model());
    const QFont& font = view()->font();
    const Qt::LayoutDirection direction = view()->layoutDirection();
    // Checked before the lookup, because clearing the hash would invalidate an iterator already
    // found.
    if (direction != measuredIn_.direction || font != measuredIn_.font) {
        heights_.clear();
        measuredIn_ = {font, direction};
    }
    const qint64 id = model->id(index.row());
    auto found = heights_.find(id);
    if (found != heights_.end() && found->width == width)
        return found->height;
    // The outline is enough here, since the height depends on the detail and the icon and not on
    // the cells' texts.
    const LedgerRow row = model->outline(index.row());
    // The -1 and 0 are placeholders, overwritten just below. The detail's width is measured only
    // on this path, once per id until the entry is forgotten.
    if (found == heights_.end())
        found = heights_.insert(id, {detailWidth(row, font), -1, 0});
    // At another width (the scroll bar came or went) the detail's width is known already.
    found->width = width;
    found->height = rowHeight(row, font, width, found->detailWidth);
    return found->height;
}

void LedgerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    // An empty region sets no limit; otherwise rows that lie wholly outside it are skipped before
    // their record is fetched.
    if (!view()->paintRegion().isEmpty() && !view()->paintRegion().intersects(option.rect))
        return;
    const QRect rect = cardRect(option.rect, index);
    const QPalette& palette = option.palette;
    painter->save();
    const bool pressed = view()->pressedIndex() == index;
    if (view()->isTappable() && (pressed || (option.state & QStyle::State_MouseOver))) {
        QColor layer = palette.color(QPalette::WindowText);
        layer.setAlphaF(pressed ? 0.08f : 0.04f);
        painter->fillRect(rect, layer);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.color(QPalette::Highlight), 2));
        // The 2 px pen is centred on its path, so moving the path in by 1 keeps the whole ring
        // inside the row, clear of its neighbours.
        painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    if (index.row() < index.model()->rowCount() - 1) {
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    // Gives paintCard the painter as it came in, without the pens set above.
    painter->restore();
    painter->save();
    paintCard(painter, rect, index, option);
    painter->restore();
}

void LedgerDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                               const QStyleOptionViewItem& option) const {
    const auto* model = static_cast<const LedgerModel*>(index.model());
    // This asks the model for the full record, which cardHeight does without. The false adds no
    // bold of its own; row.bold still applies.
    paintRow(painter, card, model->record(index), option.font, option.palette, false);
}

// Draws the cells at the places ledgerCells gives. bold changes only dates and amounts, as the
// title is always strong, and the row's color reaches every cell but not the detail, which stays
// muted.
void LedgerDelegate::paintRow(QPainter* painter, const QRect& rect, const LedgerRow& row,
                              const QFont& font, const QPalette& palette, bool bold) const {
    const Qt::LayoutDirection dir = view()->layoutDirection();
    const QList<QRect> cells = ledgerCells(columns_, rect, dir);
    bold = bold || row.bold;
    const QFont strong = sized(font, 14, QFont::DemiBold);
    const QFont plain = bold ? strong : sized(font, 14);
    const QColor ink = row.color.isValid() ? row.color : palette.color(QPalette::WindowText);
    const int line = QFontMetrics(strong).height();
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const QRect cell = cells[i];
        const QString text = cellOf(row, i);
        // Set again for each column, because a text column leaves the muted pen of its detail
        // behind.
        painter->setPen(ink);
        if (columns_[i].kind != LedgerColumn::Kind::Text) {
            painter->setFont(columns_[i].bold ? strong : plain);
            drawCell(painter, QRect(cell.left(), rect.top() + kTop, cell.width(), line), text, dir,
                     columns_[i].kind == LedgerColumn::Kind::Amount);
            continue;
        }
        // The icon at the text's start, the title and its detail after it.
        QRect logical(0, 0, cell.width(), rect.height());
        if (!row.icon.isEmpty()) {
            const QRect mark = QStyle::visualRect(dir, QRect(0, 0, cell.width(), rect.height()),
                                                  QRect(0, kTop, kIcon, kIcon));
            icon(row.icon, row.iconColor).paint(painter, mark.translated(cell.left(), rect.top()));
            logical.setLeft(kIcon + 8);
        }
        const QRect box = QStyle::visualRect(dir, QRect(0, 0, cell.width(), rect.height()), logical)
                              .translated(cell.left(), rect.top());
        painter->setFont(strong);
        drawCell(painter, QRect(box.left(), rect.top() + kTop, box.width(), line), text, dir,
                 false);
        const QFont small = sized(font, 13);
        const int smallLine = QFontMetrics(small).height();
        painter->setFont(small);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        // The 2 px under the title and the line limit are those rowHeight counted with.
        drawLines(painter, QRect(box.left(), rect.top() + kTop + line + 2, box.width(), smallLine),
                  row.detail, detailLines_, dir);
    }
}

// The header of titles or the totals row, on the columns of the rows under it.
class LedgerList::Strip : public QWidget {
public:
    Strip(LedgerList* list, bool totals) : QWidget(list), list_(list), totals_(totals) {
        setObjectName(totals ? u"ledgerTotals"_s : u"ledgerHeader"_s);
        const QFont base = list->font();
        setFixedHeight(totals ? QFontMetrics(sized(base, 14, QFont::DemiBold)).height() + 2 * kTop
                              : QFontMetrics(sized(base, 12)).height() + 12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QWidget* viewport = list_->view_->viewport();
        // The viewport can be narrower than the list and, right to left, start further in, because
        // of the scroll bar. Taking its left edge and width keeps the strip's cells over those of
        // the rows.
        const int x = viewport->mapTo(list_, QPoint(0, 0)).x() - this->x();
        const QRect row(x, 0, viewport->width(), height());
        painter.setPen(palette().color(QPalette::Mid));
        if (totals_)
            painter.drawLine(row.left(), 0, row.right(), 0);
        else
            painter.drawLine(row.left(), height() - 1, row.right(), height() - 1);
        if (totals_) {
            // paintRow does not read the id, so 0 serves. A missing detail and icon leave one bold
            // line, which is what the strip's fixed height allows for.
            if (list_->totals_)
                list_->delegate_->paintRow(&painter, row, LedgerRow{0, *list_->totals_}, font(),
                                           palette(), true);
            return;
        }
        const Qt::LayoutDirection dir = layoutDirection();
        const QList<QRect> cells = ledgerCells(list_->columns_, row, dir);
        painter.setFont(sized(font(), 12));
        painter.setPen(palette().color(QPalette::PlaceholderText));
        for (qsizetype i = 0; i < cells.size(); ++i)
            drawCell(&painter, cells[i], list_->columns_[i].title, dir,
                     list_->columns_[i].kind == LedgerColumn::Kind::Amount);
    }

private:
    LedgerList* list_;
    bool totals_;
};

LedgerList::LedgerList(QList<LedgerColumn> columns, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)) {
    setObjectName(u"ledgerList"_s);
    // Captured by value below, so the model's function has its own copy of the columns and needs
    // no pointer to this list.
    const QList<LedgerColumn> shown = columns_;
    model_ = new LedgerModel(
        {[](const LedgerRow& r) { return r.id; },
         [](const LedgerRow& r) {
             QStringList parts;
             for (const QString& cell : r.cells)
                 if (!cell.isEmpty())
                     parts.append(cell);
             return parts.join(u" · "_s);
         },
         // Each value with its column's title, as the header shows it above the value.
         [shown](const LedgerRow& r) {
             QStringList parts;
             for (qsizetype i = 0; i < shown.size(); ++i) {
                 const QString cell = cellOf(r, i);
                 if (cell.isEmpty())
                     continue;
                 parts.append(shown[i].title.isEmpty() ? cell : shown[i].title + u": "_s + cell);
                 if (shown[i].kind == LedgerColumn::Kind::Text && !r.detail.isEmpty())
                     parts.append(r.detail);
             }
             return parts.join(u"، "_s);
         }},
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new Strip(this, false);
    view_ = new RecordListView(this);
    view_->setObjectName(u"ledgerRows"_s);
    // paint() draws its hover and pressed layer only in a tappable view, so these rows show
    // neither.
    view_->setTappable(false);
    delegate_ = new LedgerDelegate(view_, columns_);
    view_->setItemDelegate(delegate_);
    // Qt calls slots in the order they were connected, so connecting the delegate first drops a
    // stale height before the view reacts to the same signal.
    delegate_->watch(model_);
    view_->setModel(model_);
    footer_ = new Strip(this, true);
    layout->addWidget(header_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    bool titled = false;
    for (const LedgerColumn& column : columns_)
        titled = titled || !column.title.isEmpty();
    header_->setVisible(titled);
    footer_->hide();
}

void LedgerList::setRows(QList<LedgerRow> rows) {
    model_->setRecords(std::move(rows));
}

// An empty list still shows the row, with blank cells; only an absent value hides it.
void LedgerList::setTotals(std::optional<QStringList> totals) {
    totals_ = std::move(totals);
    footer_->setVisible(totals_.has_value());
    // setVisible changes nothing when the row is already shown, so new totals need a repaint of
    // their own.
    footer_->update();
}

void LedgerList::setFitsContents(bool fits) {
    view_->setFitsContents(fits);
}

void LedgerList::setDetailLines(int lines) {
    delegate_->setDetailLines(lines);
}

} // namespace zuvo
