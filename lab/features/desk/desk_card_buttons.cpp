#include "lab/features/desk/desk_card_buttons.h"

#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/market/market_screens.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace zuvo::lab::desk_cards {

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> runDisabled(QPointer<QAbstractButton> button, Action action) {
    try {
        co_await action();
    } catch (...) {
        // Each action reports its own failures.
    }
    if (button)
        button->setEnabled(true);
}

void disableWhileRunning(QAbstractButton* button, Action action) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, action = std::move(action)] {
                         if (!button->isEnabled())
                             return;
                         button->setEnabled(false);
                         kit::detach(runDisabled(button, action));
                     });
}

} // namespace

QAbstractButton* filledAction(const QString& text, const QString& objectName,
                              const QString& iconName, Action action, QWidget* parent) {
    auto* button = new BusyButton(text, std::move(action), std::nullopt, parent);
    button->setObjectName(objectName);
    setIdleIcon(button, iconName);
    return button;
}

QAbstractButton* outlinedAction(const QString& text, const QString& objectName,
                                const QString& iconName, Action action, QWidget* parent) {
    QPushButton* button = outlinedButton(text, objectName, parent);
    button->setIcon(
        icon(iconName, parent ? parent->palette().color(QPalette::Highlight) : QColor(Qt::darkGray),
             18));
    disableWhileRunning(button, std::move(action));
    return button;
}

QAbstractButton* removeAction(const QString& toolTip, const QString& objectName, Action action,
                              QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setIcon(icon(u"remove_circle_outline"_s, errorColor()));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    disableWhileRunning(button, std::move(action));
    return button;
}

QCoro::Task<> printLink(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                        QString link) {
    if (context && container)
        co_await openPrintLink(*container, context, link);
}

} // namespace zuvo::lab::desk_cards
