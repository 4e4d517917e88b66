/*
 * Presents a record list view to Qt's accessibility layer as three levels: the list, its model
 * rows and the actions painted on a row. accessibleFactory() makes the interface of the list,
 * which makes those of rows and actions on demand and caches them by record id and action number.
 * Rows and actions hold no model index: they look their row up by id whenever they need it, and
 * become invalid while the record is gone. Going up, a part asks Qt for the view's interface and
 * takes its parent from the same cache.
 */
#include "ui/src/common/record_list_accessible.h"

#include "ui/src/common/record_list_model.h"
#include "ui/src/common/record_list_view.h"

#include <QtCore/QAbstractProxyModel>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>

namespace zuvo::record_list_detail {

namespace {

// Assistive technology sees a record list as a list of its shown rows, each row carrying the
// actions painted on it as push buttons, so that a screen reader finds and presses them on any
// row, not only on the current one. Rows and actions are known by the record's id, so that they
// outlive a reload that moves their row.
qint64 idOf(const QModelIndex& index) {
    return index.data(RecordListModelBase::IdRole).toLongLong();
}

// The index belongs to the view's own model, so it can be compared with currentIndex() or given to
// visualRect(). It is invalid when the view is null, no record has the id or the proxy leaves the
// record out. One proxy at most is looked through, and RecordListModel's rowOf() walks the
// records, so each call may cost a pass over the list.
QModelIndex rowOfId(const RecordListView* view, qint64 id) {
    const QAbstractItemModel* shown = view ? view->model() : nullptr;
    // The records, or the rows a proxy builds over them (the painted card list's).
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(shown);
    const auto* model =
        qobject_cast<const RecordListModelBase*>(proxy ? proxy->sourceModel() : shown);
    const int row = model ? model->rowOf(id) : -1;
    if (row < 0)
        return {};
    return proxy ? proxy->mapFromSource(model->index(row)) : model->index(row);
}

class RecordListAccessible;

// Declared ahead because the row and action classes reach the list's cache, while the list's class
// needs both of them complete.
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
    QModelIndex index() const { return rowOfId(view_, id_); }
    QRect onScreen(const QRect& inViewport) const {
        // An empty rectangle stands for nothing painted; it stays empty here rather than gaining a
        // place on the screen.
        if (!view_ || inViewport.isEmpty())
            return {};
        return QRect(view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    // Becomes null when the view is destroyed, which turns a part that outlives it invalid.
    QPointer<RecordListView> view_;
    qint64 id_;
};

class RowActionAccessible : public RowPartAccessible, public QAccessibleActionInterface {
public:
    RowActionAccessible(RecordListView* view, qint64 id, qsizetype action)
        : RowPartAccessible(view, id), action_(action) {}

    bool isValid() const override {
        // Says only that the record and the action exist. An action that its row does not paint
        // now is still valid, though the row does not list it among its children.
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
        // An action with no enabled function counts as enabled.
        state.disabled = action.enabled && !action.enabled(index());
        state.offscreen = !view_->shownRows().contains(index());
        // Tests whether there is a value, not what it is: a switch that is off is still checkable,
        // and an action with no value for this row is a plain button.
        if (const std::optional<bool> on = checked()) {
            state.checkable = true;
            state.checked = *on;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base, so its address differs from
        // this, and a void pointer could not be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // A switch toggles, as a checkable widget button does.
    QStringList actionNames() const override {
        if (checked())
            return {pressAction(), toggleAction()};
        return {pressAction()};
    }
    void doAction(const QString& name) override {
        if ((name == pressAction() || (name == toggleAction() && checked())) && isValid())
            view_->pressRowAction(action_, index());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    qsizetype action() const { return action_; }

private:
    std::optional<bool> checked() const {
        if (!isValid())
            return std::nullopt;
        const RowAction& action = view_->rowAction(action_);
        return action.checked ? action.checked(index()) : std::nullopt;
    }

    qsizetype action_;
};

class RowAccessible : public RowPartAccessible {
public:
    using RowPartAccessible::RowPartAccessible;

    // A valid index implies a view, as rowOfId() finds nothing without one; the methods below rely
    // on this when they use view_ after testing only the row.
    bool isValid() const override { return index().isValid(); }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int i) const override;
    int childCount() const override { return int(actions().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override {
        // child() and rect() look the row up anew for each action; where rectangles overlap, the
        // first action wins.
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
        state.focused = row.isValid() && view_->hasFocus() && view_->currentIndex() == row;
        state.offscreen = row.isValid() && !view_->shownRows().contains(row);
        return state;
    }
    qint64 id() const { return id_; }

private:
    // The actions that this row has now.
    QList<qsizetype> actions() const {
        // Holds numbers of the view's actions, and the position in this list is the child index.
        // If action 1 of three has an empty rectangle on this row, the list is {0, 2} and child 1
        // is action 2.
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
    ~RecordListAccessible() override {
        // Rows and actions have no QObject whose end would make Qt drop them, so the list must
        // delete what it registered.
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
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        // An invalid index has row -1, so a row whose record is gone gives the same answer as a
        // foreign child.
        return row ? rowOfId(view(), row->id()).row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Accessibility passes screen coordinates, while indexAt() expects those of the viewport.
        const QModelIndex row = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row.isValid() ? rowOf(idOf(row)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? rowOf(idOf(current)) : nullptr;
    }

    RowAccessible* rowOf(qint64 id) const {
        // Action numbers start at 0, so -1 is free to mean the row itself: {7, -1} is the row of
        // record 7 and {7, 0} its first action. The downcast relies on this split of the keys.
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
        // The hash holds Qt's ids, not pointers: if Qt no longer knows an id, a new interface is
        // made and replaces the entry. Entries of removed records stay, so a record that comes
        // back under its id gets the same interface.
        if (const auto found = ids_.constFind(key); found != ids_.cend())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found))
                return known;
        QAccessibleInterface* made = make();
        ids_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Mutable because the const navigation methods fill it.
    mutable QHash<QPair<qint64, qsizetype>, QAccessible::Id> ids_;
};

RecordListAccessible* listInterface(RecordListView* view) {
    // Qt returns the view's existing interface or has one made; the cast gives null if that is of
    // another class.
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

int RowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* action = dynamic_cast<const RowActionAccessible*>(child);
    // Comparing pointers works because parent() takes the row from the list's cache, which hands
    // out one object per id. An action not painted now gives -1.
    return action && action->parent() == this ? int(actions().indexOf(action->action())) : -1;
}

} // namespace

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    // Qt also asks with the names of base classes, so a subclass of the view is matched too; null
    // lets Qt go on looking.
    if (className == QLatin1String("zuvo::RecordListView") && object && object->isWidgetType())
        return new RecordListAccessible(static_cast<RecordListView*>(object));
    return nullptr;
}

} // namespace zuvo::record_list_detail
