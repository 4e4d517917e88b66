#include "kit/widgets/action_binding.h"

#include "kit/async/detach.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace kit {

namespace {

// Ties one widget or menu entry to a key of its page's scope; a child of what it binds.
class Binding : public QObject {
public:
    Binding(QObject* target, ScopeFinder find, QString key, ActionScope::Action action,
            ShowRunning show = {})
        : QObject(target), target_(target), find_(std::move(find)), key_(std::move(key)),
          action_(std::move(action)), show_(std::move(show)) {
        auto* widget = qobject_cast<QWidget*>(target);
        if (widget)
            widget->installEventFilter(this);
        else if (auto* menu = qobject_cast<QMenu*>(target->parent()))
            connect(menu, &QMenu::aboutToShow, this, &Binding::attach);
        if (find_.given || (widget && widget->isVisible()))
            attach();
    }

    // Starts the action, unless its key runs: then the target shows it busy and nothing starts.
    void press() {
        attach();
        if (!scope_ || scope_->running(key_)) {
            follow();
            return;
        }
        kit::detach(scope_->run(key_, action_));
    }

    // Finds the scope whenever the target is shown, pressed or its menu opened: a target shown
    // before it was put on its page follows the page's scope once it is there.
    void attach() {
        ActionScope* found = find_.find(target_);
        if (found == scope_)
            return;
        if (scope_)
            disconnect(scope_, nullptr, this, nullptr);
        scope_ = found;
        if (!scope_)
            return;
        connect(scope_, &ActionScope::started, this, &Binding::changed);
        connect(scope_, &ActionScope::finished, this, &Binding::changed);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target_ && event->type() == QEvent::Show)
            attach();
        return false;
    }

private:
    void changed(const QString& key) {
        if (key == key_)
            follow();
    }

    void follow() {
        const bool idle = !scope_ || !scope_->running(key_);
        if (show_)
            show_(!idle);
        else if (auto* widget = qobject_cast<QWidget*>(target_))
            widget->setEnabled(idle);
        else if (auto* entry = qobject_cast<QAction*>(target_))
            entry->setEnabled(idle);
    }

    QObject* target_;
    ScopeFinder find_;
    QString key_;
    ActionScope::Action action_;
    ShowRunning show_;
    QPointer<ActionScope> scope_;
};

} // namespace

ScopeFinder scopeOf(ActionScope* scope) {
    return {[guard = QPointer<ActionScope>(scope)](QObject*) { return guard.data(); }, true};
}

void bindAction(QAbstractButton* button, ScopeFinder scope, QString key, ActionScope::Action action,
                ShowRunning show) {
    auto* binding =
        new Binding(button, std::move(scope), std::move(key), std::move(action), std::move(show));
    QObject::connect(button, &QAbstractButton::clicked, binding, &Binding::press);
}

void bindAction(QAction* entry, ScopeFinder scope, QString key, ActionScope::Action action) {
    auto* binding = new Binding(entry, std::move(scope), std::move(key), std::move(action));
    QObject::connect(entry, &QAction::triggered, binding, &Binding::press);
}

void followAction(QWidget* widget, ScopeFinder scope, QString key) {
    new Binding(widget, std::move(scope), std::move(key), {});
}

} // namespace kit
