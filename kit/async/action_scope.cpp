#include "kit/async/action_scope.h"

#include "kit/async/once_signal.h"

#include <qcoro/qcorosignal.h>

namespace kit {

namespace {

constexpr char kScopeName[] = "kitActionScope";

// Completes when no action of key runs in scope any more, or the scope is gone. The joining
// action is held till then, as the running one is, so what it captured outlives the join.
QCoro::Task<> endOf(QPointer<ActionScope> scope, QString key, ActionScope::Action joining) {
    OnceSignal end;
    QObject::connect(scope, &ActionScope::finished, &end, [&end, key](const QString& ended) {
        if (ended == key)
            end.end(0);
    });
    QObject::connect(scope, &QObject::destroyed, &end, [&end] { end.end(0); });
    co_await qCoro(&end, &OnceSignal::ended);
    joining = nullptr;
}

QCoro::Task<> runIn(QPointer<ActionScope> scope, QString key, ActionScope::Action action) {
    try {
        co_await action();
    } catch (...) {
        // Each action reports its own failures.
    }
    if (scope)
        Q_EMIT scope->finished(key);
}

} // namespace

ActionScope::ActionScope(QObject* owner) : QObject(owner) {
    setObjectName(QString::fromLatin1(kScopeName));
    connect(this, &ActionScope::finished, this,
            [this](const QString& key) { running_.remove(key); });
}

ActionScope* ActionScope::ofOwner(QObject* owner) {
    if (auto* scope = owner->findChild<ActionScope*>(QString::fromLatin1(kScopeName),
                                                     Qt::FindDirectChildrenOnly))
        return scope;
    return new ActionScope(owner);
}

QCoro::Task<> ActionScope::run(QString key, Action action) {
    const QPointer<ActionScope> self(this);
    if (running_.contains(key))
        return endOf(self, std::move(key), std::move(action));
    running_.insert(key);
    return runIn(self, std::move(key), std::move(action));
}

} // namespace kit
