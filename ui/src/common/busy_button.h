#pragma once

#include "kit/widgets/action_binding.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

#include <functional>
#include <optional>

namespace zuvo {

class Spinner;

// A filled button that runs an asynchronous action when pressed. While the action runs the
// button is busy: disabled, with a white spinner (22 px, stroke 2.5) in place of its label, so
// repeated presses start nothing more. It returns to its label when the action ends, also when
// it fails; the failure goes no further (a screen's action reports its own failures with
// showError). A button deleted meanwhile is left alone.
class BusyButton : public QPushButton {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>()>;

    // background, when given, replaces the theme's fill of the button.
    BusyButton(const QString& label, Action action, std::optional<QColor> background = {},
               QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }
    QString label() const { return label_; }
    void setLabel(const QString& label);
    void setBackground(std::optional<QColor> background);
    void setAction(Action action) { action_ = std::move(action); }
    // Runs action under key of its page's scope in place of an action of its own
    // (kit::bindAction): busy while an action of that key runs, also one started before this
    // button was built.
    void bindTo(kit::ScopeFinder scope, QString key, Action action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void press();
    void setBusy(bool busy);
    void restyle();
    static QCoro::Task<> run(QPointer<BusyButton> self, Action action);

    QString label_;
    Action action_;
    std::optional<QColor> background_;
    bool busy_ = false;
    QSize labelHint_;
    QSize labelMinimum_;
    Spinner* spinner_;
};

// Shows the icon (white, 20 px) in front of the button's label, and not while the button is
// disabled (a busy button shows its spinner alone).
void setIdleIcon(QPushButton* button, const QString& iconName);

} // namespace zuvo
