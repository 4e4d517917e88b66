/*
 * Shows a model's records as a scrolling column of cards, with actions painted inside the rows
 * that mouse, keyboard and assistive technology can press. Real focusable buttons are laid over
 * the current row alone, while accessible interfaces, found by record id, stand for the actions of
 * other rows as well. In a list that keeps its end, an anchor is noted before the model or the
 * width changes; doItemsLayout uses it to choose the rows around the view, then to put the scroll
 * position back. The delegate places each card in its row and leaves the card's height and content
 * to subclasses.
 */
#include "ui/src/common/record_list.h"

#include <QtGui/QWheelEvent>

#include "core/src/theme/zuvo_theme.h"

#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>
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
        // Tab stops here but a click does not: the mouse goes to the row beneath, whose clicked
        // handler finds the action by its rectangle.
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
        // The 2 px pen is centred on its path, so the rectangle is drawn in by 1 to keep the ring
        // from being cut at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            // An accepted key stops here. If it travelled up to the list, Enter would open the
            // current row as well as press the action.
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

// Assistive technology sees a record list as a list of its shown rows, each row carrying the
// actions painted on it as push buttons, so that a screen reader finds and presses them on any
// row, not only on the current one. Rows and actions are known by the record's id, so that they
// outlive a reload that moves their row.
qint64 idOf(const QModelIndex& index) {
    // An invalid index, or a row with no number under IdRole, gives 0.
    return index.data(RecordListModelBase::IdRole).toLongLong();
}

// Gives an invalid index when the view is gone, its model is of another kind, or no row holds the
// id. The accessible parts take that as the record having left the list.
QModelIndex rowOfId(const RecordListView* view, qint64 id) {
    const auto* model = view ? qobject_cast<const RecordListModelBase*>(view->model()) : nullptr;
    const int row = model ? model->rowOf(id) : -1;
    return row < 0 ? QModelIndex() : model->index(row);
}

class RecordListAccessible;

// Declared ahead because the parts of a row reach other parts through the list's interface, which
// is defined after them.
RecordListAccessible* listInterface(RecordListView* view);

// What the parts of a row have in common: no object of their own, the list's window.
class RowPartAccessible : public QAccessibleInterface {
public:
    RowPartAccessible(RecordListView* view, qint64 id) : view_(view), id_(id) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Looked up anew on each call, since a reload may have moved or dropped the row since the last
    // one.
    QModelIndex index() const { return rowOfId(view_, id_); }
    QRect onScreen(const QRect& inViewport) const {
        if (!view_ || inViewport.isEmpty())
            return {};
        return QRect(view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    // Becomes null when the view is destroyed; a screen reader may still hold the interface then,
    // so the pointer is tested before use.
    QPointer<RecordListView> view_;
    qint64 id_;
};

class RowActionAccessible : public RowPartAccessible, public QAccessibleActionInterface {
public:
    RowActionAccessible(RecordListView* view, qint64 id, qsizetype action)
        : RowPartAccessible(view, id), action_(action) {}

    // An action is known by its place in the view's list of actions, so that place must still
    // exist and the record must still be in the model.
    bool isValid() const override {
        return view_ && action_ < view_->rowActionCount() && index().isValid();
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        return view_->rowAction(action_).name(index());
    }
    QRect rect() const override {
        return isValid() ? onScreen(view_->rowAction(action_).rect(index())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const RowAction& action = view_->rowAction(action_);
        // An action without an enabled test counts as enabled; only a test that says no disables
        // it.
        state.disabled = action.enabled && !action.enabled(index());
        state.offscreen = !view_->shownRows().contains(index());
        return state;
    }
    // The object has two base classes, and the static_cast moves the pointer to the second.
    // Returning plain this as a void pointer would give the caller the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // pressRowAction tests the rectangle and the enabled state again, so pressing an action
        // that the row lacks by now does nothing. The current row stays where it is.
        if (name == pressAction() && isValid())
            view_->pressRowAction(action_, index());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    qsizetype action() const { return action_; }

private:
    qsizetype action_;
};

class RowAccessible : public RowPartAccessible {
public:
    using RowPartAccessible::RowPartAccessible;

    bool isValid() const override { return index().isValid(); }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int i) const override;
    int childCount() const override { return int(actions().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override;
    // x and y are screen coordinates, as are the rectangles of the actions, so they are compared
    // without mapping.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* action = child(i); action && action->rect().contains(x, y))
                return action;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const QModelIndex row = index();
        return t == QAccessible::Name && row.isValid() ? row.data(Qt::AccessibleTextRole).toString()
                                                       : QString();
    }
    QRect rect() const override {
        const QModelIndex row = index();
        return row.isValid() ? onScreen(view_->visualRect(row)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QModelIndex row = index();
        state.invalid = !row.isValid();
        state.selectable = true;
        state.focusable = true;
        // Keyboard focus belongs to the list widget, so the focused row is the current one while
        // the list has focus. When focus is on an action's button, no row is reported as focused.
        state.focused = row.isValid() && view_->hasFocus() && view_->currentIndex() == row;
        state.offscreen = row.isValid() && !view_->shownRows().contains(row);
        return state;
    }
    qint64 id() const { return id_; }

private:
    // The actions that this row has now.
    QList<qsizetype> actions() const {
        // Holds action numbers, not child positions. With actions 0, 1 and 2 and an empty
        // rectangle for 1, the list is 0 and 2, so child 1 is action 2; child() and indexOfChild()
        // translate through it.
        QList<qsizetype> shown;
        const QModelIndex row = index();
        for (qsizetype i = 0; row.isValid() && i < view_->rowActionCount(); ++i)
            if (!view_->rowAction(i).rect(row).isEmpty())
                shown.append(i);
        return shown;
    }
};

class RecordListAccessible : public QAccessibleWidget {
public:
    explicit RecordListAccessible(RecordListView* view)
        : QAccessibleWidget(view, QAccessible::List) {}
    // Rows and actions have no QObject whose destruction would clear them from Qt's cache, so
    // their interfaces are deleted here by id.
    ~RecordListAccessible() override {
        for (const QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }

    RecordListView* view() const { return static_cast<RecordListView*>(widget()); }

    // Children are the model's rows, as the view numbers them in its accessibility events; a
    // row out of view says it is off screen.
    int childCount() const override {
        const QAbstractItemModel* model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }
    QAccessibleInterface* child(int i) const override {
        const QAbstractItemModel* model = view()->model();
        const QModelIndex row = model ? model->index(i, 0, view()->rootIndex()) : QModelIndex();
        return row.isValid() ? rowOf(idOf(row)) : nullptr;
    }
    // A child of another kind gives -1, and so does a record that has left the model, because an
    // invalid index has row -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        return row ? rowOfId(view(), row->id()).row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex row = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row.isValid() ? rowOf(idOf(row)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? rowOf(idOf(current)) : nullptr;
    }

    // Rows use -1 as the action half of the key, which no action number takes. Rows and actions
    // can therefore share one table, and the key alone tells which type the static_cast may
    // assume.
    RowAccessible* rowOf(qint64 id) const {
        return static_cast<RowAccessible*>(
            cached({id, -1}, [&] { return new RowAccessible(view(), id); }));
    }
    RowActionAccessible* actionOf(qint64 id, qsizetype action) const {
        return static_cast<RowActionAccessible*>(
            cached({id, action}, [&] { return new RowActionAccessible(view(), id, action); }));
    }

private:
    // One interface per row and per action of a row, registered once and let go with the list.
    QAccessibleInterface* cached(QPair<qint64, qsizetype> key,
                                 const std::function<QAccessibleInterface*()>& make) const {
        // An id can outlast its interface if that was deleted elsewhere. The lookup then gives
        // null, and a new interface takes over the entry below.
        if (const auto found = ids_.constFind(key); found != ids_.cend())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found))
                return known;
        QAccessibleInterface* made = make();
        // QAccessible owns the interface from here on; the table keeps only its id.
        ids_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Mutable because the accessible queries are const, yet the first one for a row or action has
    // to create its interface.
    mutable QHash<QPair<qint64, qsizetype>, QAccessible::Id> ids_;
};

// Null when the view is gone or when Qt answers with an interface of another type; callers have to
// test it.
RecordListAccessible* listInterface(RecordListView* view) {
    return view ? dynamic_cast<RecordListAccessible*>(QAccessible::queryAccessibleInterface(view))
                : nullptr;
}

QAccessibleInterface* RowActionAccessible::parent() const {
    RecordListAccessible* list = listInterface(view_);
    return list ? list->rowOf(id_) : nullptr;
}

QAccessibleInterface* RowAccessible::parent() const {
    return listInterface(view_);
}

QAccessibleInterface* RowAccessible::child(int i) const {
    const QList<qsizetype> shown = actions();
    RecordListAccessible* list = listInterface(view_);
    return list && i >= 0 && i < shown.size() ? list->actionOf(id_, shown.at(i)) : nullptr;
}

// Each row has one registered interface, so comparing pointers is enough to tell whether the
// action belongs to this record. An action that the row no longer shows gives -1.
int RowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* action = dynamic_cast<const RowActionAccessible*>(child);
    return action && action->parent() == this ? int(actions().indexOf(action->action())) : -1;
}

// Qt asks with the object's class name and then with those of its base classes, so a subclass of
// the view is served too. Null lets Qt go on to its other factories.
QAccessibleInterface* recordListFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("zuvo::RecordListView") && object && object->isWidgetType())
        return new RecordListAccessible(static_cast<RecordListView*>(object));
    return nullptr;
}

} // namespace

QHash<int, QByteArray> RecordListModelBase::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, QByteArrayLiteral("id"));
    return names;
}

Qt::ItemFlags RecordListModelBase::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

RecordListView::RecordListView(QWidget* parent) : QListView(parent), seconds_(new QTimer(this)) {
    // A static set by a lambda installs the factory once for the process, with the first list
    // made, however many lists follow.
    static const bool accessible = [] {
        QAccessible::installFactory(recordListFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral(u"recordList"));
    setFrameShape(QFrame::NoFrame);
    // restoreAnchor adds pixel distances to the scroll bar's value, which only works in this mode;
    // by item, the bar would count rows.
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
            // released_ is the point where the mouse was let go, in viewport coordinates like the
            // rectangles. Where two actions overlap, the one added first wins.
            if (!index.isValid() || !placed.action.rect(index).contains(released_))
                continue;
            // A disabled action is not triggered but still uses up the click; the return keeps the
            // row from opening in both cases.
            if (!placed.action.enabled || placed.action.enabled(index))
                placed.action.trigger(index);
            return;
        }
        // A click between two cards (or beside the column) opens neither.
        auto* cards = qobject_cast<RecordDelegate*>(itemDelegate());
        // With a delegate of another kind there is no card to test, so the whole row opens the
        // record.
        if (index.isValid() &&
            (!cards || cards->cardRect(visualRect(index), index).contains(released_)))
            Q_EMIT recordActivated(index);
    });
    seconds_->setObjectName(QStringLiteral(u"tickTimer"));
    // Only set up here. setTicking and showEvent start the timer, hideEvent stops it, so a hidden
    // list does no work each second.
    seconds_->setInterval(1000);
    connect(seconds_, &QTimer::timeout, this, &RecordListView::tick);
}

// A test set while the list is hidden leaves the start to showEvent. An empty function stops the
// ticking for good.
void RecordListView::setTicking(std::function<bool(const QModelIndex&)> ticks) {
    ticks_ = std::move(ticks);
    if (ticks_ && isVisible())
        seconds_->start();
    else if (!ticks_)
        seconds_->stop();
}

// Row action keys come first, then Enter, then the list's own navigation. An action whose key is 0
// has no shortcut, and a key held with a modifier matches no action.
void RecordListView::keyPressEvent(QKeyEvent* event) {
    for (const PlacedAction& placed : std::as_const(rowActions_)) {
        if (placed.action.key == 0 || event->key() != placed.action.key ||
            event->modifiers() != Qt::NoModifier)
            continue;
        if (!placed.button->isVisible())
            continue; // the current row has no such action
        // A disabled action still takes its key, so that the key does not fall through to Enter or
        // to the list's own handling.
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
    // The delegate takes an empty region as no limit, so this reset lets a row be painted in full
    // outside a paint event.
    region_ = {};
}

void RecordListView::setTappable(bool tappable) {
    if (tappable == tappable_)
        return;
    tappable_ = tappable;
    // A list that is not tappable needs no hover events, and the repaint below clears a shade that
    // is already showing.
    viewport()->setAttribute(Qt::WA_Hover, tappable);
    viewport()->update();
}

void RecordListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && tappable_) {
        // Noted and repainted before the base class runs, so that the card can show its press
        // shade while the button is held.
        pressed_ = indexAt(event->position().toPoint());
        if (pressed_.isValid())
            viewport()->update(visualRect(pressed_));
    }
    QListView::mousePressEvent(event);
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before anything else, so that the repaint and the slots run by the base class find
    // no pressed row.
    const QPersistentModelIndex pressed = std::exchange(pressed_, {});
    if (pressed.isValid())
        viewport()->update(visualRect(pressed));
    // Must be set before the base class is called: that call emits clicked, whose handler reads
    // released_.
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
    // Finding the end takes the height of all rows at once, so batches are given up. Passing false
    // later does not bring them back.
    if (keepsEnd_)
        setLayoutMode(QListView::SinglePass);
}

void RecordListView::setModel(QAbstractItemModel* model) {
    // Signals of the old model are cut first, so that its later changes cannot make this view hold
    // an anchor.
    for (const auto& c : std::as_const(modelConnections_))
        disconnect(c);
    modelConnections_.clear();
    QListView::setModel(model);
    if (!model)
        return;
    // The signals below are sent ahead of the change, while visualRect still gives the places the
    // user sees.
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
    // The first of several changes before a layout wins: by the second, the rows may no longer
    // stand where the user saw them.
    if (!keepsEnd_ || anchor_)
        return;
    Anchor anchor;
    const QScrollBar* bar = verticalScrollBar();
    // A list too short to scroll counts as being at its end, since value and maximum are then
    // equal.
    anchor.atEnd = bar->value() >= bar->maximum();
    if (!anchor.atEnd) {
        const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
        anchor.row = top;
        // Zero or negative when the top row is partly scrolled out of view, so that the exact
        // offset comes back and not just the row.
        anchor.top = top.isValid() ? visualRect(top).top() : 0;
    }
    anchor_ = anchor;
}

void RecordListView::restoreAnchor() {
    // Taken out before use, so that the next change notes a fresh anchor instead of finding this
    // one.
    const std::optional<Anchor> anchor = std::exchange(anchor_, std::nullopt);
    if (!anchor)
        return;
    QScrollBar* bar = verticalScrollBar();
    // An anchor without a valid row has no place to return to, so the list goes to its end.
    if (anchor->atEnd || !anchor->row.isValid()) {
        bar->setValue(bar->maximum());
        return;
    }
    // Moves the view by as much as the row moved. A row that stood at -10 and now lies at 150 adds
    // 160 to the value, which puts it back at -10.
    bar->setValue(bar->value() + visualRect(anchor->row).top() - anchor->top);
}

void RecordListView::resizeEvent(QResizeEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // Read before the base class runs, because the scroll range changes with the size.
    const bool atEnd = keepsEnd_ && bar->value() >= bar->maximum();
    // A new width measures the rows again, later.
    const bool newWidth = event->oldSize().width() != event->size().width();
    // The anchor has to be taken at the old width; once the rows are measured again their places
    // are different.
    if (newWidth)
        holdAnchor();
    QListView::resizeEvent(event);
    // A fitted list lays out only for a new width (its resize mode is fixed): growing to the
    // height of its rows measures nothing again.
    if (fits_ && newWidth)
        scheduleDelayedItemsLayout();
    // The base class has updated the range by now, so the end is a new value and has to be set
    // again.
    if (atEnd)
        bar->setValue(bar->maximum());
}

void RecordListView::addRowAction(RowAction action) {
    // As a child of the viewport the button shares the coordinates of the action's rectangle,
    // scrolls with nothing of its own, and is deleted with the list.
    auto* button = new RowActionButton(viewport());
    button->setObjectName(action.objectName);
    button->hide();
    // The button serves whichever row is current when it is pressed. The action is found by its
    // button because it is moved into rowActions_ only after this connection is made.
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        const QModelIndex current = currentIndex();
        for (const PlacedAction& placed : std::as_const(rowActions_))
            if (placed.button == button && current.isValid() && button->isEnabled())
                placed.action.trigger(current);
    });
    // The position in this list is the action's number for pressRowAction and the accessible
    // parts, and it also sets the Tab order.
    rowActions_.append({std::move(action), button});
    updateRowActions();
}

// Works on any row, current or not. False means nothing was triggered: the number is out of range,
// the row does not have the action, or the action is disabled.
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
    // The visible region leaves out what a surrounding scroll area hides, so a list as tall as all
    // its rows still reports just those on show.
    const QRect seen = viewport()->visibleRegion().boundingRect();
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (seen.isEmpty() || count == 0)
        return rows;
    // Rows go down the view in order: the first that reaches into it, then on while they show.
    int low = 0;
    int high = count;
    // Halves the range until low is the first row whose bottom reaches the visible top. With 8
    // rows of 100 px and 250 to 549 visible, low and high go from 0 and 8 to 0 and 4, 0 and 2,
    // then 2 and 2; the loop below collects rows 2 to 5.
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
    // The menu hangs under the action, left edges together in a right-to-left layout and right
    // edges otherwise. QRect::right() is the last pixel inside, hence the + 1: an action from 100
    // to 139 and a menu 120 wide give 139 + 1 - 120 = 20.
    QPoint corner(layoutDirection() == Qt::RightToLeft ? action.left()
                                                       : action.right() + 1 - size.width(),
                  action.bottom() + 1);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        // The inner qMax keeps the upper bound from falling below the lower one when the menu is
        // wider than the screen; it then starts at the screen's left edge.
        corner.setX(
            qBound(room.left(), corner.x(), qMax(room.left(), room.right() + 1 - size.width())));
        // Without room below, the menu goes above the action, but no higher than the top of the
        // screen.
        if (corner.y() + size.height() > room.bottom() + 1)
            corner.setY(qMax(room.top(), action.top() - size.height()));
    }
    menu->popup(corner);
    // A right-to-left menu is placed from its other corner: put it where it was meant to go.
    if (menu->pos() != corner)
        menu->move(corner);
}

// Lays the one set of buttons over the actions painted in the current row. It has to run after
// anything that moves that row or changes its actions, which is why scrolling, data changes,
// geometry updates and a new current row all call it.
void RecordListView::updateRowActions() {
    const QModelIndex current = currentIndex();
    QWidget* after = this;
    for (const PlacedAction& placed : std::as_const(rowActions_)) {
        QAbstractButton* button = placed.button;
        const QRect at = current.isValid() ? placed.action.rect(current) : QRect();
        // An empty rectangle means that the row does not have this action. Without a current row
        // that holds for all the buttons.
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
    // The base class goes first, so that the buttons are placed by the rows' new positions.
    QListView::scrollContentsBy(dx, dy);
    updateRowActions();
    if (dy != 0)
        checkNear();
}

void RecordListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles) {
    // New data can add, remove, rename, move or disable an action of the current row, so its
    // button is set again.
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
    // top + gap is the space left over if there were no margin. A margin of 100, a viewport of 500
    // and rows of 450 give 150; the viewport then shrinks to 450, the gap is 0 and the result is
    // 150 again, so it settles.
    const int wanted = qMax(0, top + gap);
    // Setting margins resizes the viewport, which leads back into this method; without the test it
    // would go round again for nothing.
    if (wanted != top)
        setViewportMargins(0, wanted, 0, 0);
}

// Keeps the given row in place through the next layout. Unlike holdAnchor it replaces an anchor
// already held, and a later holdAnchor then leaves this one alone.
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
    // The last row stands for a list at its end and for an anchor or a top edge without a valid
    // row. Otherwise the anchored row is the centre, or the top row when no anchor is held.
    int centre = rows - 1;
    if (anchor_ && !anchor_->atEnd && anchor_->row.isValid()) {
        centre = anchor_->row.row();
    } else if (!anchor_ && verticalScrollBar()->value() < verticalScrollBar()->maximum()) {
        if (const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0)); top.isValid())
            centre = top.row();
    }
    // Two views' worth of the smallest rows on either side.
    const int span = qMax(40, 2 * viewport()->height() / 20);
    // A view 600 high gives a span of 60, so around row 500 the range is 440 to 560. The ends may
    // lie outside the model, as in -50 to 70 around row 10; checkNear takes that as reaching the
    // first row.
    near_ = std::make_pair(centre - span, centre + span);
}

void RecordListView::checkNear() {
    // With a layout already queued, further scroll steps add no second one.
    if (!near_ || !model() || nearQueued_)
        return;
    const int rows = model()->rowCount(rootIndex());
    const int x = viewport()->width() / 2;
    const QModelIndex top = indexAt(QPoint(x, 0));
    const QModelIndex bottom = indexAt(QPoint(x, viewport()->height() - 1));
    // An edge with no row under it counts as showing rows up to that end of the model.
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : rows - 1;
    // One view's worth of rows is kept as reserve on each side. With 440 to 560 near and rows 480
    // to 489 shown, 470 and 499 are inside and nothing happens; with 445 to 454 shown, 435 is
    // outside and a layout is queued.
    const int margin = last - first + 1;
    const bool above = near_->first <= 0 || first - margin >= near_->first;
    const bool below = near_->second >= rows - 1 || last + margin <= near_->second;
    if (above && below)
        return;
    // Once the scroll is done: the rows around the view measured, the top row kept in place.
    nearQueued_ = true;
    // With this as its context the call is dropped if the list is destroyed first. The anchor is
    // taken when it runs, so it holds the place where scrolling has got to by then.
    QTimer::singleShot(0, this, [this] {
        nearQueued_ = false;
        holdAnchor();
        doItemsLayout();
    });
}

void RecordListView::doItemsLayout() {
    // The order matters: chooseNear reads the anchor, the base class asks the delegate for
    // heights, and restoreAnchor uses up the anchor once the rows have their new places.
    chooseNear();
    QListView::doItemsLayout();
    restoreAnchor();
    // A batched layout starts with the rows of the first batch alone and would clamp the
    // scroll position to them: only the first layout goes in batches.
    if (layoutMode() == QListView::Batched && model() && model()->rowCount(rootIndex()) > 0)
        setLayoutMode(QListView::SinglePass);
}

// A fitted list is as tall as its rows and leaves scrolling to the page around it. Turning this
// off brings back the scroll bar and the resize mode, but not the batched layout.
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
    // Uses the contents as last laid out; updateGeometries asks for a new height when a later
    // layout changes it.
    return {QListView::sizeHint().width(), contentsSize().height() + frame};
}

QSize RecordListView::minimumSizeHint() const {
    // The minimum equals the wanted height, because a fitted list squeezed below it would have no
    // scroll bar to reach the hidden rows.
    return fits_ ? QSize(QListView::minimumSizeHint().width(), sizeHint().height())
                 : QListView::minimumSizeHint();
}

void RecordListView::wheelEvent(QWheelEvent* event) {
    if (fits_) {
        // An ignored event goes on to the parent, so the page scrolls while the mouse is over the
        // list.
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
    // No row lies under the top edge, as when there is space above the rows. In an empty model
    // this index is invalid too, with row -1, and the loop does not run.
    if (!first.isValid())
        first = model()->index(0, 0);
    for (int row = first.row(); row >= 0 && row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        const QRect rect = visualRect(index);
        if (rect.top() > shown.bottom())
            break;
        // Only rows for which the test says yes are repainted, each by its own rectangle, so that
        // a tick costs little.
        if (ticks_(index))
            viewport()->update(rect);
    }
}

// The view is also the QObject parent, so the delegate is deleted with it and view_ does not
// outlive the view.
RecordDelegate::RecordDelegate(RecordListView* view, Column column)
    : QStyledItemDelegate(view), view_(view), column_(column) {}

void RecordDelegate::setColumn(Column column) {
    column_ = column;
    // Measured again once, when the rows are next shown or asked about: a list set up before it
    // has its width measures nothing at a width it will not have.
    view_->relayout();
}

int RecordDelegate::cardWidth() const {
    // The margins come off the column, not the view: a view of 1000 with maxWidth 700 and margin
    // 16 gives 668. A view of 20 gives 0 instead of -12.
    const int width = qMin(view_->viewport()->width(), column_.maxWidth);
    return qMax(0, width - 2 * column_.margin);
}

QSize RecordDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const bool first = index.row() == 0;
    const bool last = index.row() == index.model()->rowCount() - 1;
    const int width = cardWidth();
    std::optional<int> card;
    // A row the view does not measure may take the cheap estimate; if the subclass has none,
    // cardHeight is asked after all.
    if (!view_->measuresRow(index.row()))
        card = estimatedCardHeight(index, width);
    // The space around the card is part of its row. With margin 16 and spacing 12, a card of 80
    // makes a row of 108 when first, 92 in the middle, 96 when last and 112 when alone.
    const int height = (card ? *card : cardHeight(index, width)) + (first ? column_.margin : 0) +
                       (last ? column_.margin : column_.spacing);
    // As wide as the list, so that the list never scrolls sideways.
    return {qMax(1, view_->viewport()->width() - 1), height};
}

// Takes off the same margins and spacing that sizeHint adds, so the two must change together or
// the card gets a height other than the one asked for. Across a view of 1000 with maxWidth 700 and
// margin 16, x is 150 + 16 = 166 and the card ends at 833.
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
    // The shadow is the card's own shape one pixel lower, drawn first so that the card covers all
    // but its lower edge.
    painter->fillPath(path.translated(0, 1), QColor(0, 0, 0, 24));
    painter->fillPath(path, palette.color(QPalette::Base));
    const bool pressed = view_->pressedIndex() == index;
    if (view_->isTappable() && (pressed || (option.state & QStyle::State_MouseOver))) {
        QColor layer = palette.color(QPalette::WindowText);
        // The press shade takes the place of the hover shade when both apply; they do not add up.
        layer.setAlphaF(pressed ? 0.08f : 0.04f);
        painter->fillPath(path, layer);
    }
    if (option.state & QStyle::State_HasFocus) {
        QPainterPath ring;
        // One pixel further in than the card's path, with a radius one smaller, so that the 2 px
        // pen stays inside the card and follows its corners.
        ring.addRoundedRect(QRectF(card).adjusted(2, 2, -2, -3), ZuvoTheme::radius - 1,
                            ZuvoTheme::radius - 1);
        painter->strokePath(ring, QPen(palette.color(QPalette::Highlight), 2));
    }
    painter->restore();
    // The subclass starts from the painter as it was handed in, and what it changes is undone
    // before the next row.
    painter->save();
    paintCard(painter, card, index, option);
    painter->restore();
}

QTextOption RecordDelegate::paragraph(Qt::LayoutDirection direction) {
    // visualAlignment turns the leading side into left or right for the given direction, and
    // AlignAbsolute keeps it there. Without the flag the right-to-left text direction would swap
    // the side again.
    QTextOption option(QStyle::visualAlignment(direction, Qt::AlignLeading | Qt::AlignVCenter) |
                       Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

QStringList RecordDelegate::linesOf(const QString& text, const QFont& font, int width,
                                    int maxLines) {
    QString whole = text;
    // QTextLayout breaks a line at LineSeparator but not at a newline. One character replaces one,
    // so the positions of the lines still fit the text.
    whole.replace(u'\n', QChar::LineSeparator);
    QStringList lines;
    if (whole.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(whole, font);
    QTextOption option;
    // A single word wider than the line is broken inside instead of running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set first: until then the line does not know how much text it holds.
        line.setLineWidth(width);
        // With maxLines 3 this holds once two lines are in the list. With 0 it never holds, so the
        // number of lines has no limit.
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to the width.
            const QString rest = whole.mid(line.textStart());
            // simplified() turns the breaks left in the rest into single spaces, so it stays one
            // line. A rest that fits is kept without an ellipsis.
            lines.append(metrics.elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        // Trimming takes off the separator or space at which the line was broken, which would
        // otherwise shift the aligned text.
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
    // paragraph() does not wrap, so a text wider than the box has to be shortened before it is
    // drawn.
    const QString shown = metrics.horizontalAdvance(text) <= box.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(QRectF(box), shown, paragraph(direction));
}

} // namespace zuvo
