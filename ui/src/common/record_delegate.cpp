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

namespace {

// Whether QPainter::drawText would draw text as it stands on one line: nothing it replaces first
// (breaks, tabs, controls), no space at either end (which moves a right-aligned line), a font
// without lines of its own (drawn after the text) and a pen that draws.
bool plainLine(const QPainter* painter, const QString& text) {
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator)
            return false;
    }
    const QFont& font = painter->font();
    return !font.underline() && !font.overline() && !font.strikeOut() &&
           painter->pen().style() != Qt::NoPen;
}

// Draws text in box as painter->drawText(QRectF(box), text, option) draws it, from one layout of
// the text, when it is a plain line at least a pixel narrower than the box; false (nothing drawn)
// otherwise. Measuring a text and then drawing it lays it out twice, and laying out (shaping) is
// most of what a painted row costs.
bool drawFitting(QPainter* painter, const QRect& box, const QString& text,
                 const QTextOption& option) {
    if (box.width() <= 1 || !plainLine(painter, text))
        return false;
    QTextLayout layout(text, painter->font());
    QTextOption unaligned = option;
    // The line is placed below, as drawText places it.
    unaligned.setAlignment(Qt::AlignLeft);
    layout.setTextOption(unaligned);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const qreal width = line.naturalTextWidth();
    if (!line.isValid() || layout.lineCount() != 1 || width > box.width() - 1)
        return false;
    const QRectF r(box);
    const qreal height = line.ascent() + line.descent();
    const Qt::Alignment align = QStyle::visualAlignment(option.textDirection(), option.alignment());
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = r.height() - height;
    else if (align & Qt::AlignVCenter)
        yoff = (r.height() - height) / 2;
    // Where a line this wide starts in the box, as drawText aligns it.
    const auto xoff = [&](qreal wide) {
        if (align & Qt::AlignRight)
            return r.width() - wide;
        if (align & Qt::AlignHCenter)
            return (r.width() - wide) / 2;
        return qreal(0);
    };
    // The clip is decided by the ink's width, the place by the advance, as drawText does.
    const bool clip = !r.contains(QRectF(r.x() + xoff(width), r.y() + yoff, width, height));
    if (clip) {
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
    }
    line.draw(painter, QPointF(r.x() + xoff(line.horizontalAdvance()), r.y() + yoff));
    if (clip)
        painter->restore();
    return true;
}

} // namespace

void RecordDelegate::drawLine(QPainter* painter, const QRect& box, const QString& text,
                              Qt::LayoutDirection direction) {
    if (text.isEmpty() || box.width() <= 0)
        return;
    const QTextOption option = paragraph(direction);
    if (drawFitting(painter, box, text, option))
        return;
    const QFontMetrics metrics(painter->font());
    const QString shown = metrics.horizontalAdvance(text) <= box.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(QRectF(box), shown, option);
}

void RecordDelegate::drawLineToEnd(QPainter* painter, const QRect& box, const QString& text,
                                   Qt::LayoutDirection direction) {
    if (text.isEmpty() || box.width() <= 0)
        return;
    QTextOption option = paragraph(direction);
    option.setAlignment(QStyle::visualAlignment(direction, Qt::AlignTrailing | Qt::AlignVCenter) |
                        Qt::AlignAbsolute);
    if (drawFitting(painter, box, text, option))
        return;
    const QFontMetrics metrics(painter->font());
    painter->drawText(QRectF(box), metrics.elidedText(text, Qt::ElideRight, box.width()), option);
}

void RecordDelegate::drawLines(QPainter* painter, const QRect& first, const QString& text,
                               int maxLines, Qt::LayoutDirection direction) {
    // A text that fits on its first line is that line (with one line allowed, linesOf also
    // closes up its spaces).
    if (maxLines > 1 && drawFitting(painter, first, text, paragraph(direction)))
        return;
    QRect box = first;
    for (const QString& line : linesOf(text, painter->font(), first.width(), maxLines)) {
        drawLine(painter, box, line, direction);
        box.translate(0, first.height());
    }
}

} // namespace zuvo
