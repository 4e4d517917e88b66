#pragma once

// Actions started from the cards and rows of a page.
//
// A reload of the page's data rebuilds its cards and rows, so the widget that started an action
// is no guard for the dialog it opened or the request that follows. The action answers to the
// page instead, which stays while it is shown: the action checks the page after every await.
// Keyed by what it does to which record, a running action is seen by the card that replaces the
// one that started it, so it runs once.

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>

namespace kit {

class ActionScope : public QObject {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>()>;

    // The scope of the nearest of origin and its ancestors that is a Page, or else of origin's
    // topmost ancestor (a widget's window); made on first use, as a child of that object.
    template <class Page> static ActionScope* of(QObject* origin) {
        QObject* owner = origin;
        for (QObject* object = origin; object; object = object->parent()) {
            owner = object;
            if (qobject_cast<Page*>(object))
                break;
        }
        return owner ? ofOwner(owner) : nullptr;
    }
    static ActionScope* ofOwner(QObject* owner);

    // What the scope's actions answer to; they stop when it is gone.
    QObject* owner() const { return parent(); }

    bool running(const QString& key) const { return running_.contains(key); }

    // Runs action under key and completes when it ends. While an action of that key runs, it
    // starts nothing and completes when that one ends (or the scope goes). The action runs on
    // when nothing awaits it any more; its failure goes no further (it reports its own).
    QCoro::Task<> run(QString key, Action action);

Q_SIGNALS:
    void started(const QString& key);
    void finished(const QString& key);

private:
    explicit ActionScope(QObject* owner);

    QSet<QString> running_;
};

} // namespace kit
