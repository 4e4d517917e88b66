/*
 * Draws an on/off switch whose checked state is changed by its owner, not by the click. Mouse and
 * keyboard both end in nextCheckState, which only emits the wanted value; the picture follows once
 * the owner calls setChecked. The track is drawn by a free function that needs no Switch object,
 * so other painting code can show the same picture.
 */
#include "ui/src/common/switch.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

namespace zuvo {

namespace {

// Used by both sizeHint and paintEvent, which must agree or the text would be cut short at its
// preferred width.
constexpr int kGap = 12;
constexpr int kThumbMargin = 3;

} // namespace

void paintSwitchTrack(QPainter* painter, const QRect& track, bool on, bool enabled,
                      const QPalette& colours, Qt::LayoutDirection direction) {
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    // Saved and restored so that the pen, brush and render hint do not leak into the caller's
    // later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill =
        on ? colours.color(group, QPalette::Highlight) : colours.color(group, QPalette::Mid);
    if (!enabled)
        fill.setAlphaF(0.38f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // The radius comes from the constant and not from the rectangle, so track should be
    // kTrackHeight high for round ends.
    painter->drawRoundedRect(track, Switch::kTrackHeight / 2.0, Switch::kTrackHeight / 2.0);

    // The thumb sits at the track's end when on, at its start when off, in reading order.
    const int thumb = Switch::kTrackHeight - 2 * kThumbMargin;
    // True for on in left to right and for off in right to left; the other two cases put the thumb
    // at the left.
    const bool atRight = on == (direction == Qt::LeftToRight);
    // QRect::right() is the last pixel inside, hence the + 1. For a track from 0, 48 wide, with a
    // thumb of 18, x is 47 - 3 - 18 + 1 = 27, leaving 3 pixels free at the right.
    const int x = atRight ? track.right() - kThumbMargin - thumb + 1 : track.left() + kThumbMargin;
    painter->setBrush(on ? colours.color(group, QPalette::HighlightedText)
                         : colours.color(group, QPalette::Base));
    painter->drawEllipse(QRect(x, track.top() + kThumbMargin, thumb, thumb));
    painter->restore();
}

Switch::Switch(const QString& text, const QString& objectName, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(objectName);
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(text.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const {
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + kGap;
    // The extra 4 leaves 2 pixels on each side of the track, matching the offset in paintEvent.
    return {textWidth + kTrackWidth + 4, qMax(kTrackHeight + 4, fontMetrics().height() + 8)};
}

QSize Switch::minimumSizeHint() const {
    return {kTrackWidth + 4, kTrackHeight + 4};
}

// Replaces the base step that would flip the checked flag. An owner that refuses the change does
// nothing, and the switch stays as it was.
void Switch::nextCheckState() {
    // The caller owns the state: it is asked for, never taken.
    Q_EMIT switchedTo(!isChecked());
}

bool Switch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void Switch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        // Accepted so that the key does not travel on to a dialog and press its default button.
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette& colours = palette();

    // The track at the row's end: its left side when lines run right to left.
    const QRect logical(width() - kTrackWidth - 2, (height() - kTrackHeight) / 2, kTrackWidth,
                        kTrackHeight);
    // Mirrors the rectangle within the widget: at width 200, a track 48 wide starts at 150, or at
    // 2 when lines run right to left.
    const QRect track = QStyle::visualRect(layoutDirection(), rect(), logical);
    paintSwitchTrack(&painter, track, isChecked(), isEnabled(), colours, layoutDirection());

    if (hasFocus()) {
        QPen ring(colours.color(QPalette::Active, QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), kTrackHeight / 2.0 + 2,
                                kTrackHeight / 2.0 + 2);
    }

    if (!text().isEmpty()) {
        // Stops kGap before the track, and a longer text is elided to this width instead of
        // running under it.
        const QRect textLogical(0, 0, width() - kTrackWidth - 2 - kGap, height());
        painter.setPen(colours.color(group, QPalette::WindowText));
        painter.drawText(QStyle::visualRect(layoutDirection(), rect(), textLogical),
                         int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)) |
                             Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textLogical.width()));
    }
}

} // namespace zuvo
