#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab::desk_cards {

// A card's action, given the page the card shows on: the card may be rebuilt by a reload while
// the action runs, the page stays, so the action checks the page after every await.
using Action = std::function<QCoro::Task<>(QPointer<QWidget> page)>;

// The buttons of the desk's cards. Each runs its action on the card's page, under key (what it
// does to which order): it is disabled while the action (its dialogs and its request) runs, so a
// double click sends once, and so is the same button of a card rebuilt meanwhile. A filled one
// shows a spinner meanwhile.
QAbstractButton* filledAction(const QString& text, const QString& objectName,
                              const QString& iconName, QString key, Action action, QWidget* parent);
QAbstractButton* outlinedAction(const QString& text, const QString& objectName,
                                const QString& iconName, QString key, Action action,
                                QWidget* parent);
// A small icon button in the error red.
QAbstractButton* removeAction(const QString& toolTip, const QString& objectName, QString key,
                              Action action, QWidget* parent);

// Opens the print page that link answers with, while context and container are there.
QCoro::Task<> printLink(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                        QString link);

} // namespace zuvo::lab::desk_cards
