#pragma once

// A button (or a menu's entry) that starts an action of its page.
//
// The action runs under its key in the page's kit::ActionScope. The button is disabled while an
// action of that key runs, whichever button started it, so a card that a reload builds while
// the action runs shows it busy too. A button built before it is on its page (a list that is
// inserted afterwards) finds the page when it is first shown or pressed. A press is never
// dropped unseen: it starts the action, or, while the key runs, it leaves the button disabled.
// The binding owns the button's enabled state.

#include "kit/async/action_scope.h"

#include <QtCore/QString>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace kit {

// Where a binding's actions run: the scope of the page of class Page that the button is on, found
// once it is there, or a scope given when the button is built.
struct ScopeFinder {
    std::function<ActionScope*(QObject* origin)> find;
    bool given = false;
};
template <class Page> ScopeFinder scopeOf() {
    return {[](QObject* origin) { return ActionScope::of<Page>(origin); }};
}
ScopeFinder scopeOf(ActionScope* scope);

// How a bound target shows whether its key runs, in place of its enabled state (a button that
// shows a spinner of its own).
using ShowRunning = std::function<void(bool running)>;

// Runs action under key when button is clicked; button is disabled while key runs (or shows it
// through show, when given).
void bindAction(QAbstractButton* button, ScopeFinder scope, QString key, ActionScope::Action action,
                ShowRunning show = {});
// The same for an entry of a menu.
void bindAction(QAction* entry, ScopeFinder scope, QString key, ActionScope::Action action);
// Keeps widget (the button that opens a menu of bound entries) disabled while key runs.
void followAction(QWidget* widget, ScopeFinder scope, QString key);

template <class Page>
void bindAction(QAbstractButton* button, QString key, ActionScope::Action action,
                ShowRunning show = {}) {
    bindAction(button, scopeOf<Page>(), std::move(key), std::move(action), std::move(show));
}
template <class Page> void bindAction(QAction* entry, QString key, ActionScope::Action action) {
    bindAction(entry, scopeOf<Page>(), std::move(key), std::move(action));
}
template <class Page> void followAction(QWidget* widget, QString key) {
    followAction(widget, scopeOf<Page>(), std::move(key));
}

} // namespace kit
