/*
 * Builds the three kinds of button on the desk's cards and ties each to an action scope of the
 * page around it. onPage wraps the card's action so that it receives the page, which outlives a
 * rebuilt card; the wrapped action is then bound under the caller's key, and that key is what a
 * rebuilt button shares with the one before it.
 */
#include "lab/features/desk/desk_card_buttons.h"

#include "core/src/providers_screens.h"
#include "kit/async/action_scope.h"
#include "kit/state/provider_container.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/screen_page.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace zuvo::lab::desk_cards {

using namespace Qt::Literals::StringLiterals;

namespace {

// The card's action on the page that the button is on once it is pressed; bound to a key of that
// page's scope, the button is busy while an action of that key runs, also when a reload built it.
kit::ActionScope::Action onPage(QAbstractButton* button, Action action) {
    // The page is looked up at the press and not while the card is being built, when the button
    // may not be placed on its page yet. The button is read only for this lookup; from then on the
    // action works with the page.
    return [button, action = std::move(action)] {
        const QPointer<QWidget> page =
            qobject_cast<QWidget*>(kit::ActionScope::of<ScreenPage>(button)->owner());
        return action(page);
    };
}

} // namespace

QAbstractButton* filledAction(const QString& text, const QString& objectName,
                              const QString& iconName, QString key, Action action,
                              QWidget* parent) {
    // Created with an empty action, because bindTo supplies the one that runs.
    auto* button = new BusyButton(text, {}, std::nullopt, parent);
    button->bindTo(kit::scopeOf<ScreenPage>(), std::move(key), onPage(button, std::move(action)));
    button->setObjectName(objectName);
    setIdleIcon(button, iconName);
    return button;
}

QAbstractButton* outlinedAction(const QString& text, const QString& objectName,
                                const QString& iconName, QString key, Action action,
                                QWidget* parent) {
    QPushButton* button = outlinedButton(text, objectName, parent);
    // The icon takes the parent's highlight colour, or dark grey when there is no parent to ask.
    button->setIcon(
        icon(iconName, parent ? parent->palette().color(QPalette::Highlight) : QColor(Qt::darkGray),
             18));
    kit::bindAction<ScreenPage>(button, std::move(key), onPage(button, std::move(action)));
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
    kit::bindAction<ScreenPage>(button, std::move(key), onPage(button, std::move(action)));
    return button;
}

QCoro::Task<> printLink(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                        QString link) {
    // If either pointer is null, the task ends without opening anything.
    if (context && container)
        co_await openPrintLink(*container, context, link);
}

} // namespace zuvo::lab::desk_cards
