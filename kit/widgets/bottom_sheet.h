#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QPropertyAnimation;
class QScrollArea;

namespace kit {

// A modal panel that rises from the bottom of its window over a dimmed scrim. It covers the
// whole window, so nothing under it takes the mouse, and while open it keeps the keyboard to
// itself. A dismissible sheet closes with 0 on a tap on the scrim, on Escape and when dragged
// down by a third of its height.
class BottomSheet : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool fullHeight = false; // may grow to the window's height; otherwise to 9/16 of it
        bool dragHandle = true;
        bool dismissible = true;
    };

    // Lives on context's window.
    explicit BottomSheet(QWidget* context, Options options);
    explicit BottomSheet(QWidget* context) : BottomSheet(context, Options{}) {}

    // Takes the content over; it scrolls when it is taller than the sheet may grow. The open
    // sheet grows and shrinks with the content.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The rising panel (its top edge is the sheet's top on screen).
    QWidget* panel() const { return panel_; }

    // Shows the scrim and lets the panel rise.
    void open();
    // Closes with result: finished(result) at once (only the first time), then the panel falls
    // and the sheet hides, and closed() follows.
    void done(int result);
    bool isOpen() const { return open_; }
    // Whether the panel has come to rest at its place (false while it rises or falls).
    bool isSettled() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void finished(int result);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class SheetPanel;
    QRect restingGeometry() const;
    void place();
    // Follows the content's height while open.
    void refit();
    void slideTo(int top, bool thenHide);
    void dragBy(int dy);
    void endDrag();

    Options options_;
    QWidget* panel_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QPropertyAnimation* slide_;
    QPointer<QWidget> focusBefore_;
    bool open_ = false;
    bool hideAfterSlide_ = false;
    int dragged_ = 0;
};

// Opens the sheet and waits until it closes; the sheet is deleted once it has fallen. Returns the
// result of done(), or 0 when the sheet is dismissed or destroyed meanwhile (its window went).
QCoro::Task<int> runSheet(BottomSheet* sheet);

} // namespace kit
