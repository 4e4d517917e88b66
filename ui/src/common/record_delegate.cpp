#include "ui/src/common/record_delegate.h"

#include "core/src/theme/zuvo_theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>
#include <QtWidgets/QStyle>

namespace zuvo {

RecordDelegate::RecordDelegate(RecordListView* view, Column column)
    : QStyledItemDelegate(view), view_(view), column_(column) {}

void RecordDelegate::setColumn(Column column) {
    column_ = column;
    // Measured again once, when the rows are next shown or asked about: a list set up before it
    // has its width measures nothing at a width it will not have.
    view_->relayout();
}

int RecordDelegate::cardWidth() const {
    const int width = qMin(view_->viewport()->width(), column_.maxWidth);
    return qMax(0, width - 2 * column_.margin);
}

QSize RecordDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const bool first = index.row() == 0;
    const bool last = index.row() == index.model()->rowCount() - 1;
    const int width = cardWidth();
    std::optional<int> card;
    if (!view_->measuresRow(index.row()))
        card = estimatedCardHeight(index, width);
    const int height = (card ? *card : cardHeight(index, width)) + (first ? column_.margin : 0) +
                       (last ? column_.margin : column_.spacing);
    // As wide as the list, so that the list never scrolls sideways.
    return {qMax(1, view_->viewport()->width() - 1), height};
}

QRect RecordDelegate::cardRect(const QRect& row, const QModelIndex& index) const {
    const int full = view_->viewport()->width();
    const int column = qMin(full, column_.maxWidth);
    const int x = (full - column) / 2 + column_.margin;
    const bool first = index.row() == 0;
    const bool last = index.row() == index.model()->rowCount() - 1;
    const int top = row.top() + (first ? column_.margin : 0);
    const int bottom = row.bottom() - (last ? column_.margin : column_.spacing);
    return QRect(QPoint(x, top), QPoint(x + cardWidth() - 1, bottom));
}

void RecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    if (!view_->paintRegion().isEmpty() && !view_->paintRegion().intersects(option.rect))
        return;
    const QRect card = cardRect(option.rect, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    QPainterPath path;
    // Room for the soft shadow under the card.
    path.addRoundedRect(QRectF(card).adjusted(1, 1, -1, -2), ZuvoTheme::radius, ZuvoTheme::radius);
    painter->fillPath(path.translated(0, 1), Colors::shadow(24));
    painter->fillPath(path, palette.color(QPalette::Base));
    const bool pressed = view_->pressedIndex() == index;
    if (view_->isTappable() && (pressed || (option.state & QStyle::State_MouseOver))) {
        QColor layer = palette.color(QPalette::WindowText);
        layer.setAlphaF(pressed ? 0.08f : 0.04f);
        painter->fillPath(path, layer);
    }
    if (option.state & QStyle::State_HasFocus) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(card).adjusted(2, 2, -2, -3), ZuvoTheme::radius - 1,
                            ZuvoTheme::radius - 1);
        painter->strokePath(ring, QPen(palette.color(QPalette::Highlight), 2));
    }
    painter->restore();
    painter->save();
    paintCard(painter, card, index, option);
    painter->restore();
}

QTextOption RecordDelegate::paragraph(Qt::LayoutDirection direction) {
    QTextOption option(QStyle::visualAlignment(direction, Qt::AlignLeading | Qt::AlignVCenter) |
                       Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

QStringList RecordDelegate::linesOf(const QString& text, const QFont& font, int width,
                                    int maxLines) {
    QString whole = text;
    whole.replace(u'\n', QChar::LineSeparator);
    QStringList lines;
    if (whole.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to the width.
            const QString rest = whole.mid(line.textStart());
            lines.append(metrics.elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void RecordDelegate::drawLine(QPainter* painter, const QRect& box, const QString& text,
                              Qt::LayoutDirection direction) {
    if (text.isEmpty() || box.width() <= 0)
        return;
    const QFontMetrics metrics(painter->font());
    const QString shown = metrics.horizontalAdvance(text) <= box.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(QRectF(box), shown, paragraph(direction));
}

} // namespace zuvo
