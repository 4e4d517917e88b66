#pragma once

// The view of a long list of painted rows (record_list.h).

#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtGui/QRegion>
#include <QtWidgets/QListView>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QMenu;
class QTimer;

namespace zuvo {

// An action painted inside a row (a bin, a file chip) that the mouse, the keyboard and assistive
// technology reach as they reach a button. A click inside its rect on any row presses it (when
// enabled) instead of activating the row. On the current row a button that paints nothing but
// its focus ring stands over the painted action, named for that row; Tab from the list reaches
// it, Space or Enter presses it, and key, when given, presses it from the list itself.
struct RowAction {
    QString objectName;
    // Where the action is painted on a row, in the viewport's coordinates; empty where the row
    // has none now.
    std::function<QRect(const QModelIndex&)> rect;
    // What assistive technology reads for it on that row ("حذف " and the row's title).
    std::function<QString(const QModelIndex&)> name;
    std::function<void(const QModelIndex&)> trigger;
    // Absent: always enabled.
    std::function<bool(const QModelIndex&)> enabled = {};
    int key = 0;
    // A switch's state on that row (read out as checkable and checked); absent or empty: a plain
    // button.
    std::function<std::optional<bool>(const QModelIndex&)> checked = {};
};

// A vertical list of painted rows: no frame, scrolled by pixel, no horizontal scrolling. The
// first layout goes in batches, so that the first rows show before the rest are measured; later
// ones (a reload, a new width) measure every row at once, so that the scroll position stays. A
// click or Enter on a row emits recordActivated. Rows for which setTicking's test holds (a running
// countdown) are repainted once a second, each alone and only while the list is visible.
class RecordListView : public QListView {
    Q_OBJECT

public:
    explicit RecordListView(QWidget* parent = nullptr);

    void setTicking(std::function<bool(const QModelIndex&)> ticks);
    // For lists read from the bottom up (a chat): while the list is scrolled to its end it stays
    // there when rows come, go or change height, and it starts at its end; otherwise the row
    // at the top of the view keeps its place, so rows put in above it move nothing on screen.
    // Rows are then laid out all at once, never in batches, and rows that do not fill the view
    // sit at its bottom. Only the rows near the view are measured; the others take the
    // delegate's estimate (RecordDelegate::estimatedCardHeight), measured once they come near,
    // the row at the top of the view keeping its place.
    void setKeepsEnd(bool keepsEnd);
    bool keepsEnd() const { return keepsEnd_; }
    // Whether the layout measures the row, rather than taking its estimate.
    bool measuresRow(int row) const {
        return !near_ || (row >= near_->first && row <= near_->second);
    }
    // The next layout keeps this row where it stands in the view now (a list that keeps its
    // end), rather than the row at the top of the view.
    void holdRow(const QModelIndex& row);
    void setModel(QAbstractItemModel* model) override;
    // A list inside a scrolling page: as tall as its rows, with no scrolling of its own (the
    // wheel goes on to the page).
    void setFitsContents(bool fits);
    bool fitsContents() const { return fits_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void doItemsLayout() override;
    // The rows are measured and laid out again before they are next painted or asked about.
    void relayout() { scheduleDelayedItemsLayout(); }
    // Rows that do nothing when clicked show no hover or press shade (true by default).
    void setTappable(bool tappable);
    bool isTappable() const { return tappable_; }
    // The row under the left button while it is held down.
    QModelIndex pressedIndex() const { return pressed_; }
    // While the list paints: the part of it that is painted again.
    const QRegion& paintRegion() const { return region_; }

    void addRowAction(RowAction action);
    // Places the actions on the current row again, after a change the list cannot see (a mode
    // of the list, a row that became busy).
    void updateRowActions();
    qsizetype rowActionCount() const { return rowActions_.size(); }
    const RowAction& rowAction(qsizetype action) const { return rowActions_.at(action).action; }
    // Presses the action on that row as a click inside its rect does, when it is there and
    // enabled; true when it was pressed.
    bool pressRowAction(qsizetype action, const QModelIndex& index);
    // The rows that show at least in part, top to bottom (assistive technology reads the others
    // as off screen).
    QList<QModelIndex> shownRows() const;
    // Opens the menu of a row's action under its rect (in the viewport's coordinates): the
    // menu's logical end on the action's, so that it opens into the row, reading in the list's
    // direction; kept on the screen.
    void popupRowMenu(QMenu* menu, const QRect& at);

Q_SIGNALS:
    void recordActivated(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void tick();
    // Notes what is in view before the rows change; restoreAnchor() brings it back.
    void holdAnchor();
    void restoreAnchor();
    // The rows the next layout measures: those around the held row or the view.
    void chooseNear();
    // After a scroll: lays the rows out again when rows near the view took an estimate.
    void checkNear();

    std::function<bool(const QModelIndex&)> ticks_;
    QTimer* seconds_;
    QPersistentModelIndex pressed_;
    QPoint released_; // where the left button went up last
    QRegion region_;
    bool keepsEnd_ = false;
    struct Anchor {
        bool atEnd = false;
        QPersistentModelIndex row;
        int top = 0; // the row's top in the viewport
    };
    std::optional<Anchor> anchor_;
    std::optional<std::pair<int, int>> near_; // rows measured by the last layout, first to last
    bool nearQueued_ = false;
    QList<QMetaObject::Connection> modelConnections_;
    bool fits_ = false;
    bool tappable_ = true;
    struct PlacedAction {
        RowAction action;
        QAbstractButton* button;
    };
    QList<PlacedAction> rowActions_;
};

} // namespace zuvo
