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

using Action = std::function<QCoro::Task<>()>;

// The buttons of the desk's cards: each is disabled while its action (its dialogs and its
// request) runs, so a double click sends once. A filled one shows a spinner meanwhile.
QAbstractButton* filledAction(const QString& text, const QString& objectName,
                              const QString& iconName, Action action, QWidget* parent);
QAbstractButton* outlinedAction(const QString& text, const QString& objectName,
                                const QString& iconName, Action action, QWidget* parent);
// A small icon button in the error red.
QAbstractButton* removeAction(const QString& toolTip, const QString& objectName, Action action,
                              QWidget* parent);

// Opens the print page that link answers with, while context and container are there.
QCoro::Task<> printLink(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                        QString link);

} // namespace zuvo::lab::desk_cards
