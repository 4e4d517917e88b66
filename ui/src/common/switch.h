#pragma once

#include <QtWidgets/QAbstractButton>

class QPainter;

namespace zuvo {

// An on/off toggle with its text at the start of the row and the track at the end, painted from
// the palette (no style sheet). It shows the state it is given: a click, Space or Enter asks for
// the other state with switchedTo and changes nothing itself, so that a switch bound to the
// server's value keeps showing it until the caller sets the new one (setChecked). Assistive
// technology reads it as a check box named by its text.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    Switch(const QString& text, const QString& objectName, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kTrackWidth = 40;
    static constexpr int kTrackHeight = 24;

Q_SIGNALS:
    void switchedTo(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
};

// A switch's track (Switch::kTrackWidth by kTrackHeight) and thumb, as a Switch paints them, the
// thumb at the track's end when on, in reading order; greyed when not enabled. For switches
// painted inside a row.
void paintSwitchTrack(QPainter* painter, const QRect& track, bool on, bool enabled,
                      const QPalette& colours, Qt::LayoutDirection direction);

} // namespace zuvo
