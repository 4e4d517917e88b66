/*
 * Helpers that the office screens share: a count with its noun, a coloured frame for totals, and
 * two functions that tie a button to a keyed action in its page's ActionScope. runBusy starts the
 * action and holds the button disabled while it waits. followBusy gives the same state to a button
 * built while that action is already running, and frees it on the scope's finished signal for that
 * key.
 */
#include "ui/src/office/owner_kit.h"

#include "core/src/fmt/fmt.h"
#include "kit/async/action_scope.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/common/zuvo_style.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>

namespace zuvo::owner_kit {

using namespace Qt::Literals::StringLiterals;

QString count(double value, const QString& singular, const QString& plural) {
    return Fmt::n(value) + u" "_s + (value == 1 ? singular : plural);
}

QFrame* totalsCard(const QString& objectName, QWidget* parent) {
    const ZuvoTheme* theme = ZuvoStyle::current();
    if (!theme)
        return card(objectName, parent);
    // Rounded by its own sheet rather than drawn as the style's card, whose surface would cover
    // the colour but for the corners.
    auto* frame = new QFrame(parent);
    // The sheet's selector names this object, so the colour and radius stay off labels and frames
    // placed inside; name and selector must agree.
    frame->setObjectName(objectName);
    frame->setStyleSheet(u"QFrame#%1 { background-color: %2; border-radius: %3px; }"_s.arg(
        objectName, theme->colors.primaryContainer.name(), QString::number(ZuvoTheme::radius)));
    return frame;
}

void followBusy(QAbstractButton* button, const QString& key) {
    kit::ActionScope* scope = kit::ActionScope::of<ScreenPage>(button);
    if (!scope || !scope->running(key))
        return;
    button->setEnabled(false);
    // With the button as context, the connection ends when the button is destroyed, so the raw
    // pointer in the lambda is never used after that.
    QObject::connect(scope, &kit::ActionScope::finished, button,
                     [button, key](const QString& done) {
                         if (done == key)
                             button->setEnabled(true);
                     });
}

QCoro::Task<> runBusy(QAbstractButton* button, QString key, std::function<QCoro::Task<>()> action) {
    kit::ActionScope* scope = kit::ActionScope::of<ScreenPage>(button);
    // A reload may delete the button while the action runs, hence the guarded pointer tested after
    // the wait.
    const QPointer<QAbstractButton> pressed(button);
    button->setEnabled(false);
    co_await scope->run(std::move(key), std::move(action));
    if (pressed)
        pressed->setEnabled(true);
}

} // namespace zuvo::owner_kit
