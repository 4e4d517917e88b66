/*
 * Breaks plain text into lines itself, so that the height told to the layout and the lines painted
 * come from the same place. heightForWidth counts the lines of linesAt and paintEvent draws them,
 * both at the width inside the margins. Nothing is cached: each call uses the current text, font
 * and direction.
 */
#include "ui/src/common/clamped_label.h"

#include "ui/src/common/ltr.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

namespace zuvo {

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(text, parent), maxLines_(qMax(1, maxLines)) {
    setTextFormat(Qt::PlainText);
    // Makes QLabel set the height-for-width flag of its size policy, without which layouts would
    // not ask heightForWidth.
    setWordWrap(true);
}

QStringList ClampedLabel::linesAt(int width) const {
    QString whole = text();
    // QTextLayout breaks lines at this separator, not at a newline. One character replaces one, so
    // line positions still index whole.
    whole.replace(u'\n', QChar::LineSeparator);
    QStringList lines;
    if (whole.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines_ - 1) {
            // The last line allowed takes the rest of the text, cut to the width.
            const QString rest = whole.mid(line.textStart());
            // simplified() turns later line breaks into spaces, so the rest stays on one line;
            // text that fits gets no ellipsis.
            lines.append(fontMetrics().elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightOf(int lines) const {
    const QMargins m = contentsMargins();
    // An empty text, or a width used up by the margins, gives no lines but still the height of
    // one.
    return qMax(1, lines) * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

QSize ClampedLabel::sizeHint() const {
    // The whole text on one line: the layout asks for the height at the width it gives, and the
    // label's own hint would lay the text out three times more.
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(text()) + m.left() + m.right(), heightOf(1)};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {0, heightOf(1)};
}

int ClampedLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return heightOf(int(linesAt(width - m.left() - m.right()).size()));
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect box = contentsRect();
    const int step = fontMetrics().lineSpacing();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading);
    int y = box.top();
    for (const QString& line : linesAt(box.width())) {
        painter.drawText(QRect(box.left(), y, box.width(), step),
                         int(align | Qt::AlignVCenter) | paragraphDirection(this), line);
        y += step;
    }
}

} // namespace zuvo
