#pragma once

// A painted list with columns for ledgers and statements: a date, a text, and amounts (debit,
// credit, balance), laid out from the logical start (the right in a right-to-left layout), under
// an optional header of the columns' titles and above an optional totals row in bold. The rows
// are a BuiltRowModel shown by a RecordListView, so that a ledger of thousands of lines costs
// what the lines on screen cost, each line's texts made when it is first shown; rows are flat and
// separated by thin dividers.

#include "ui/src/common/built_rows.h"
#include "ui/src/common/record_list.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

namespace zuvo {

struct LedgerColumn {
    // Date: one line at the start of the row. Text: takes the width the others leave, a title
    // and the row's muted detail under it. Amount: one line, aligned to the column's end.
    enum class Kind { Date, Text, Amount };
    Kind kind = Kind::Text;
    // The header's text; a list whose columns have no titles shows no header.
    QString title = {};
    // For dates and amounts; 0 takes the kind's own width.
    int width = 0;
    // A date or amount painted in bold (a text column's title always is).
    bool bold = false;
};

struct LedgerRow {
    qint64 id = 0; // unique within the list, so that a reload changes only the rows that changed
    QStringList cells;   // one per column, in the columns' order; missing ones are blank
    QString detail = {}; // muted lines under the text column's cell ('\n' breaks a line)
    QString icon = {};   // an icon name drawn before the text column's cell; empty: none
    QColor iconColor = {};
    // A subtotal or a section's title within a statement: bold, in color when it is valid.
    bool bold = false;
    QColor color = {};

    bool operator==(const LedgerRow&) const = default;
};

using LedgerModel = BuiltRowModel<LedgerRow>;

// Where each column's cell lies in a row rectangle, from the logical start, in the order of the
// columns (visual rectangles for direction).
QList<QRect> ledgerCells(const QList<LedgerColumn>& columns, const QRect& row,
                         Qt::LayoutDirection direction);

// Paints one row of a ledger: flat, a divider under every row but the last.
class LedgerDelegate : public RecordDelegate {
    Q_OBJECT

public:
    LedgerDelegate(RecordListView* view, QList<LedgerColumn> columns);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Paints row in rect with font; bold for the totals.
    void paintRow(QPainter* painter, const QRect& rect, const LedgerRow& row, const QFont& font,
                  const QPalette& palette, bool bold) const;
    int rowHeight(const LedgerRow& row, const QFont& font, int width) const;
    void setDetailLines(int lines);
    // Forgets the heights of model's rows whose record changes, comes or goes. Called before the
    // view is given the model, so that the view measures a changed row anew.
    void watch(const LedgerModel* model);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    QList<LedgerColumn> columns_;
    int detailLines_;
    int rowHeight(const LedgerRow& row, const QFont& font, int width,
                  std::optional<qreal> detailWidth) const;
    // The row's detail's width on one line in font; none when the list has no text column.
    std::optional<qreal> detailWidth(const LedgerRow& row, const QFont& font) const;

    // Each row's height by id, measured once rather than each time the view asks where a row
    // lies (a paint, the mouse), and its detail's width on one line, which serves every width;
    // for the font and direction they were measured in.
    struct Measured {
        std::optional<qreal> detailWidth;
        int width = -1;
        int height = 0;
    };
    struct MeasuredIn {
        QFont font;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    mutable MeasuredIn measuredIn_;
    mutable QHash<qint64, Measured> heights_;
};

// The list with its header and totals. setFitsContents(true) for a list inside a scrolling page.
class LedgerList : public QWidget {
    Q_OBJECT

public:
    explicit LedgerList(QList<LedgerColumn> columns, QWidget* parent = nullptr);

    void setRows(QList<LedgerRow> rows);
    // Records whose rows are built when first shown; the outline gives the detail and icon, which
    // decide a row's height.
    template <class T>
    void setRecords(QList<Keyed<T>> records, RowBuilding<T, LedgerRow> building) {
        model_->setRecords(std::move(records), std::move(building));
    }
    // The row of this id is built again: what it shows changed with the screen's state.
    void rebuild(qint64 id) { model_->rebuild(id); }
    // Cells in the columns' order; absent: no totals row.
    void setTotals(std::optional<QStringList> totals);
    void setFitsContents(bool fits);
    // The most detail lines a row shows, the last cut with an ellipsis; six unless set. Set it
    // before the rows.
    void setDetailLines(int lines);

    const QList<LedgerColumn>& columns() const { return columns_; }
    const LedgerModel& model() const { return *model_; }
    const std::optional<QStringList>& totals() const { return totals_; }
    RecordListView* view() const { return view_; }

private:
    class Strip;

    QList<LedgerColumn> columns_;
    LedgerModel* model_;
    RecordListView* view_;
    LedgerDelegate* delegate_;
    Strip* header_;
    Strip* footer_;
    std::optional<QStringList> totals_;
};

} // namespace zuvo
