#pragma once

// The painter of a record list's rows as cards (record_list.h).

#include "ui/src/common/record_list_view.h"

#include <QtWidgets/QStyledItemDelegate>

#include <optional>

class QTextOption;

namespace zuvo {

// Paints each row of a RecordListView as a raised card in a centred column at most maxWidth
// wide, margin from the list's edges and spacing apart, with the hover and press shade and a
// focus ring on the current row. Subclasses say how tall a card is at a width and paint its
// content; the text helpers lay text out right to left from the card's logical start.
class RecordDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Column {
        int maxWidth = 700; // the width of most screen bodies
        int margin = 16;
        int spacing = 12;
    };

    RecordDelegate(RecordListView* view, Column column);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The card of a row: its rectangle inside the row's rectangle.
    QRect cardRect(const QRect& row, const QModelIndex& index) const;
    // The width a card has in the view as it is now.
    int cardWidth() const;
    // A list inside a page column that has its own margins takes margin 0.
    void setColumn(Column column);

    // Lays text out as one right-to-left paragraph of at most maxLines lines at width, the last
    // cut with an ellipsis when the text goes on; the lines as they are drawn.
    static QStringList linesOf(const QString& text, const QFont& font, int width, int maxLines);
    // Draws one line of text as a right-to-left paragraph in box, from the box's logical start
    // (its right side in a right-to-left layout), cut with an ellipsis when it does not fit.
    static void drawLine(QPainter* painter, const QRect& box, const QString& text,
                         Qt::LayoutDirection direction);
    // The same up to the box's logical end (amounts, so that their digits line up).
    static void drawLineToEnd(QPainter* painter, const QRect& box, const QString& text,
                              Qt::LayoutDirection direction);
    // Draws linesOf(text, the painter's font, first's width, maxLines), the first in first and
    // each next one a line's height (first's) under it.
    static void drawLines(QPainter* painter, const QRect& first, const QString& text, int maxLines,
                          Qt::LayoutDirection direction);
    // The paragraph option of every painted text: right to left, from the logical start.
    static QTextOption paragraph(Qt::LayoutDirection direction);

protected:
    virtual int cardHeight(const QModelIndex& index, int width) const = 0;
    // A cheap height for a row far from the view of a list that keeps its end; none: the row
    // is measured.
    virtual std::optional<int> estimatedCardHeight(const QModelIndex&, int) const {
        return std::nullopt;
    }
    // Paints the content of the card (its background is painted already); card is in the
    // view's coordinates, the layout direction is that of the view.
    virtual void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                           const QStyleOptionViewItem& option) const = 0;

    RecordListView* view() const { return view_; }

private:
    RecordListView* view_;
    Column column_;
};

} // namespace zuvo
