#include "ui/src/common/record_list_view.h"

#include "ui/src/common/record_delegate.h"
#include "ui/src/common/record_list_accessible.h"
#include "ui/src/common/record_list_model.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

namespace zuvo {

namespace {

// The button of a painted row action: it paints only its focus ring, so that the row's own
// painting shows through, and lets the mouse through to the row.
class RowActionButton : public QAbstractButton {
public:
    explicit RowActionButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

RecordListView::RecordListView(QWidget* parent) : QListView(parent), seconds_(new QTimer(this)) {
    static const bool accessible = [] {
        QAccessible::installFactory(record_list_detail::accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral(u"recordList"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Rows are measured a batch at a time: the first batch is painted before the rest are.
    setLayoutMode(QListView::Batched);
    setBatchSize(40);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The cards stand on the page's background, as cards elsewhere do.
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on an action painted in the row presses that action, enabled or not, and
        // opens no row.
        for (const PlacedAction& placed : std::as_const(rowActions_)) {
            if (!index.isValid() || !placed.action.rect(index).contains(released_))
                continue;
            if (!placed.action.enabled || placed.action.enabled(index))
                placed.action.trigger(index);
            return;
        }
        // A click between two cards (or beside the column) opens neither.
        auto* cards = qobject_cast<RecordDelegate*>(itemDelegate());
        if (index.isValid() &&
            (!cards || cards->cardRect(visualRect(index), index).contains(released_)))
            Q_EMIT recordActivated(index);
    });
    seconds_->setObjectName(QStringLiteral(u"tickTimer"));
    seconds_->setInterval(1000);
    connect(seconds_, &QTimer::timeout, this, &RecordListView::tick);
}

void RecordListView::setTicking(std::function<bool(const QModelIndex&)> ticks) {
    ticks_ = std::move(ticks);
    if (ticks_ && isVisible())
        seconds_->start();
    else if (!ticks_)
        seconds_->stop();
}

void RecordListView::keyPressEvent(QKeyEvent* event) {
    for (const PlacedAction& placed : std::as_const(rowActions_)) {
        if (placed.action.key == 0 || event->key() != placed.action.key ||
            event->modifiers() != Qt::NoModifier)
            continue;
        if (!placed.button->isVisible())
            continue; // the current row has no such action
        if (placed.button->isEnabled())
            placed.button->click();
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentIndex().isValid()) {
        Q_EMIT recordActivated(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void RecordListView::paintEvent(QPaintEvent* event) {
    // The list asks for every row across the bounding box of what is painted again; the
    // delegate skips the rows outside the region itself (a second's countdowns, say).
    region_ = event->region();
    QListView::paintEvent(event);
    region_ = {};
}

void RecordListView::setTappable(bool tappable) {
    if (tappable == tappable_)
        return;
    tappable_ = tappable;
    viewport()->setAttribute(Qt::WA_Hover, tappable);
    viewport()->update();
}

void RecordListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && tappable_) {
        pressed_ = indexAt(event->position().toPoint());
        if (pressed_.isValid())
            viewport()->update(visualRect(pressed_));
    }
    QListView::mousePressEvent(event);
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPersistentModelIndex pressed = std::exchange(pressed_, {});
    if (pressed.isValid())
        viewport()->update(visualRect(pressed));
    released_ = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
}

void RecordListView::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    if (ticks_)
        seconds_->start();
}

void RecordListView::hideEvent(QHideEvent* event) {
    seconds_->stop();
    QListView::hideEvent(event);
}

void RecordListView::setKeepsEnd(bool keepsEnd) {
    keepsEnd_ = keepsEnd;
    if (keepsEnd_)
        setLayoutMode(QListView::SinglePass);
}

void RecordListView::setModel(QAbstractItemModel* model) {
    for (const auto& c : std::as_const(modelConnections_))
        disconnect(c);
    modelConnections_.clear();
    QListView::setModel(model);
    if (!model)
        return;
    const auto hold = [this] { holdAnchor(); };
    modelConnections_ = {
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold),
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, hold),
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, hold),
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, hold),
    };
}

void RecordListView::holdAnchor() {
    if (!keepsEnd_ || anchor_)
        return;
    Anchor anchor;
    const QScrollBar* bar = verticalScrollBar();
    anchor.atEnd = bar->value() >= bar->maximum();
    if (!anchor.atEnd) {
        const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
        anchor.row = top;
        anchor.top = top.isValid() ? visualRect(top).top() : 0;
    }
    anchor_ = anchor;
}

void RecordListView::restoreAnchor() {
    const std::optional<Anchor> anchor = std::exchange(anchor_, std::nullopt);
    if (!anchor)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (anchor->atEnd || !anchor->row.isValid()) {
        bar->setValue(bar->maximum());
        return;
    }
    bar->setValue(bar->value() + visualRect(anchor->row).top() - anchor->top);
}

void RecordListView::resizeEvent(QResizeEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = keepsEnd_ && bar->value() >= bar->maximum();
    // A new width measures the rows again, later.
    const bool newWidth = event->oldSize().width() != event->size().width();
    if (newWidth)
        holdAnchor();
    QListView::resizeEvent(event);
    // A fitted list lays out only for a new width (its resize mode is fixed): growing to the
    // height of its rows measures nothing again.
    if (fits_ && newWidth)
        scheduleDelayedItemsLayout();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void RecordListView::addRowAction(RowAction action) {
    auto* button = new RowActionButton(viewport());
    button->setObjectName(action.objectName);
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        const QModelIndex current = currentIndex();
        for (const PlacedAction& placed : std::as_const(rowActions_))
            if (placed.button == button && current.isValid() && button->isEnabled())
                placed.action.trigger(current);
    });
    rowActions_.append({std::move(action), button});
    updateRowActions();
}

bool RecordListView::pressRowAction(qsizetype action, const QModelIndex& index) {
    if (action < 0 || action >= rowActions_.size() || !index.isValid())
        return false;
    const RowAction& pressed = rowActions_.at(action).action;
    if (pressed.rect(index).isEmpty() || (pressed.enabled && !pressed.enabled(index)))
        return false;
    pressed.trigger(index);
    return true;
}

QList<QModelIndex> RecordListView::shownRows() const {
    QList<QModelIndex> rows;
    const QRect seen = viewport()->visibleRegion().boundingRect();
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (seen.isEmpty() || count == 0)
        return rows;
    // Rows go down the view in order: the first that reaches into it, then on while they show.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (visualRect(model()->index(middle, 0, rootIndex())).bottom() < seen.top())
            low = middle + 1;
        else
            high = middle;
    }
    for (int row = low; row < count; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect at = visualRect(index);
        if (at.top() > seen.bottom())
            break;
        if (at.intersects(seen))
            rows.append(index);
    }
    return rows;
}

void RecordListView::popupRowMenu(QMenu* menu, const QRect& at) {
    menu->setLayoutDirection(layoutDirection());
    const QRect action(viewport()->mapToGlobal(at.topLeft()), at.size());
    const QSize size = menu->sizeHint();
    QPoint corner(layoutDirection() == Qt::RightToLeft ? action.left()
                                                       : action.right() + 1 - size.width(),
                  action.bottom() + 1);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        corner.setX(
            qBound(room.left(), corner.x(), qMax(room.left(), room.right() + 1 - size.width())));
        if (corner.y() + size.height() > room.bottom() + 1)
            corner.setY(qMax(room.top(), action.top() - size.height()));
    }
    menu->popup(corner);
    // A right-to-left menu is placed from its other corner: put it where it was meant to go.
    if (menu->pos() != corner)
        menu->move(corner);
}

void RecordListView::updateRowActions() {
    const QModelIndex current = currentIndex();
    QWidget* after = this;
    for (const PlacedAction& placed : std::as_const(rowActions_)) {
        QAbstractButton* button = placed.button;
        const QRect at = current.isValid() ? placed.action.rect(current) : QRect();
        if (at.isEmpty()) {
            // Focus goes back to the list rather than on to the next widget of the page.
            if (button->hasFocus())
                setFocus(Qt::OtherFocusReason);
            button->hide();
            continue;
        }
        button->setGeometry(at);
        button->setAccessibleName(placed.action.name(current));
        button->setEnabled(!placed.action.enabled || placed.action.enabled(current));
        button->show();
        // Right after the list (and the actions before it) for Tab.
        setTabOrder(after, button);
        after = button;
    }
}

void RecordListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    updateRowActions();
}

void RecordListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    updateRowActions();
    if (dy != 0)
        checkNear();
}

void RecordListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles) {
    QListView::dataChanged(topLeft, bottomRight, roles);
    updateRowActions();
}

void RecordListView::updateGeometries() {
    QListView::updateGeometries();
    if (!rowActions_.isEmpty())
        updateRowActions();
    // Rows laid out anew (a reload, a new width) may change the height the list asks for.
    if (fits_ && sizeHint().height() != height())
        updateGeometry();
    if (!keepsEnd_)
        return;
    // The space above rows that do not fill the view, so that they sit at its bottom.
    const int top = viewportMargins().top();
    const int gap = viewport()->height() - contentsSize().height();
    const int wanted = qMax(0, top + gap);
    if (wanted != top)
        setViewportMargins(0, wanted, 0, 0);
}

void RecordListView::holdRow(const QModelIndex& row) {
    if (!keepsEnd_ || !row.isValid())
        return;
    Anchor anchor;
    anchor.row = row;
    anchor.top = visualRect(row).top();
    anchor_ = anchor;
}

void RecordListView::chooseNear() {
    if (!keepsEnd_ || !model()) {
        near_.reset();
        return;
    }
    const int rows = model()->rowCount(rootIndex());
    int centre = rows - 1;
    if (anchor_ && !anchor_->atEnd && anchor_->row.isValid()) {
        centre = anchor_->row.row();
    } else if (!anchor_ && verticalScrollBar()->value() < verticalScrollBar()->maximum()) {
        if (const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0)); top.isValid())
            centre = top.row();
    }
    // Two views' worth of the smallest rows on either side.
    const int span = qMax(40, 2 * viewport()->height() / 20);
    near_ = std::make_pair(centre - span, centre + span);
}

void RecordListView::checkNear() {
    if (!near_ || !model() || nearQueued_)
        return;
    const int rows = model()->rowCount(rootIndex());
    const int x = viewport()->width() / 2;
    const QModelIndex top = indexAt(QPoint(x, 0));
    const QModelIndex bottom = indexAt(QPoint(x, viewport()->height() - 1));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : rows - 1;
    const int margin = last - first + 1;
    const bool above = near_->first <= 0 || first - margin >= near_->first;
    const bool below = near_->second >= rows - 1 || last + margin <= near_->second;
    if (above && below)
        return;
    // Once the scroll is done: the rows around the view measured, the top row kept in place.
    nearQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        nearQueued_ = false;
        holdAnchor();
        doItemsLayout();
    });
}

void RecordListView::doItemsLayout() {
    chooseNear();
    QListView::doItemsLayout();
    restoreAnchor();
    // A batched layout starts with the rows of the first batch alone and would clamp the
    // scroll position to them: only the first layout goes in batches.
    if (layoutMode() == QListView::Batched && model() && model()->rowCount(rootIndex()) > 0)
        setLayoutMode(QListView::SinglePass);
}

void RecordListView::setFitsContents(bool fits) {
    fits_ = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // The height is that of every row: there is nothing to gain from batches, and a new height
    // (the list growing to its rows) is no reason to lay them out again.
    if (fits)
        setLayoutMode(QListView::SinglePass);
    setResizeMode(fits ? QListView::Fixed : QListView::Adjust);
    updateGeometry();
}

QSize RecordListView::sizeHint() const {
    if (!fits_)
        return QListView::sizeHint();
    const int frame = 2 * frameWidth();
    return {QListView::sizeHint().width(), contentsSize().height() + frame};
}

QSize RecordListView::minimumSizeHint() const {
    return fits_ ? QSize(QListView::minimumSizeHint().width(), sizeHint().height())
                 : QListView::minimumSizeHint();
}

void RecordListView::wheelEvent(QWheelEvent* event) {
    if (fits_) {
        event->ignore();
        return;
    }
    QListView::wheelEvent(event);
}

void RecordListView::tick() {
    if (!ticks_ || !model())
        return;
    const QRect shown = viewport()->rect();
    const int x = shown.center().x();
    QModelIndex first = indexAt({x, shown.top()});
    if (!first.isValid())
        first = model()->index(0, 0);
    for (int row = first.row(); row >= 0 && row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        const QRect rect = visualRect(index);
        if (rect.top() > shown.bottom())
            break;
        if (ticks_(index))
            viewport()->update(rect);
    }
}

} // namespace zuvo
