#include "lab/features/desk/desk_card_buttons.h"

#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/market/market_screens.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace zuvo::lab::desk_cards {

using namespace Qt::Literals::StringLiterals;

namespace {

kit::ActionScope* scopeOf(QWidget* origin) {
    return kit::ActionScope::of<ScreenPage>(origin);
}

// Runs action on origin's page under key; a press while it runs waits for it, starting nothing.
QCoro::Task<> runOnPage(QWidget* origin, QString key, Action action) {
    kit::ActionScope* scope = scopeOf(origin);
    const QPointer<QWidget> page = qobject_cast<QWidget*>(scope->owner());
    return scope->run(std::move(key), [page, action = std::move(action)] { return action(page); });
}

// A button shown on a card that a reload built while its action still runs is busy until that
// action ends: pressed, it joins the running one.
class JoinRunning : public QObject {
public:
    JoinRunning(QAbstractButton* button, QString key) : QObject(button), key_(std::move(key)) {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            const QPointer<QAbstractButton> button(static_cast<QAbstractButton*>(watched));
            QMetaObject::invokeMethod(
                this,
                [button, key = key_] {
                    if (button && button->isVisible() && button->isEnabled() &&
                        scopeOf(button)->running(key))
                        button->click();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString key_;
};

QCoro::Task<> runDisabled(QPointer<QAbstractButton> button, QString key, Action action) {
    co_await runOnPage(button, std::move(key), std::move(action));
    if (button)
        button->setEnabled(true);
}

void disableWhileRunning(QAbstractButton* button, QString key, Action action) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, key, action = std::move(action)] {
                         if (!button->isEnabled())
                             return;
                         button->setEnabled(false);
                         kit::detach(runDisabled(button, key, action));
                     });
    new JoinRunning(button, std::move(key));
}

} // namespace

QAbstractButton* filledAction(const QString& text, const QString& objectName,
                              const QString& iconName, QString key, Action action,
                              QWidget* parent) {
    auto* button = new BusyButton(text, {}, std::nullopt, parent);
    button->setAction(
        [button, key, action = std::move(action)] { return runOnPage(button, key, action); });
    button->setObjectName(objectName);
    setIdleIcon(button, iconName);
    new JoinRunning(button, std::move(key));
    return button;
}

QAbstractButton* outlinedAction(const QString& text, const QString& objectName,
                                const QString& iconName, QString key, Action action,
                                QWidget* parent) {
    QPushButton* button = outlinedButton(text, objectName, parent);
    button->setIcon(
        icon(iconName, parent ? parent->palette().color(QPalette::Highlight) : QColor(Qt::darkGray),
             18));
    disableWhileRunning(button, std::move(key), std::move(action));
    return button;
}

QAbstractButton* removeAction(const QString& toolTip, const QString& objectName, QString key,
                              Action action, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setIcon(icon(u"remove_circle_outline"_s, errorColor()));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    disableWhileRunning(button, std::move(key), std::move(action));
    return button;
}

QCoro::Task<> printLink(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                        QString link) {
    if (context && container)
        co_await openPrintLink(*container, context, link);
}

} // namespace zuvo::lab::desk_cards
