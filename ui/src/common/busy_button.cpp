/*
 * Swaps a push button between its label and a centred spinner for the length of one coroutine. A
 * click reaches press, which marks the button busy and detaches run; run awaits the action and
 * ends the busy state if the button still exists. After bindTo the binding drives setBusy instead,
 * and press finds no action to start. setBusy changes text, enabled state, spinner and fill
 * together.
 */
#include "ui/src/common/busy_button.h"

#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/zuvo_style.h"

#include <QtCore/QEvent>

namespace zuvo {

BusyButton::BusyButton(const QString& label, Action action, std::optional<QColor> background,
                       QWidget* parent)
    : QPushButton(label, parent), label_(label), action_(std::move(action)),
      background_(std::move(background)), spinner_(new Spinner(22, 2.5, Colors::onAccent, this)) {
    setProperty("variant", QStringLiteral(u"filled"));
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    spinner_->hide();
    connect(this, &QPushButton::clicked, this, &BusyButton::press);
    restyle();
}

void BusyButton::setLabel(const QString& label) {
    label_ = label;
    // A label set while busy is only stored: setBusy(false) shows it, and the size hints stay
    // those of the earlier label until then.
    if (!busy_)
        setText(label);
}

void BusyButton::setBackground(std::optional<QColor> background) {
    background_ = std::move(background);
    restyle();
}

QSize BusyButton::sizeHint() const {
    return busy_ ? labelHint_ : QPushButton::sizeHint();
}

QSize BusyButton::minimumSizeHint() const {
    return busy_ ? labelMinimum_ : QPushButton::minimumSizeHint();
}

void BusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void BusyButton::bindTo(kit::ScopeFinder scope, QString key, Action action) {
    // press stays connected to clicked, so the own action is emptied to keep one click from
    // starting two runs.
    action_ = {};
    kit::bindAction(this, std::move(scope), std::move(key), std::move(action),
                    [this](bool running) { setBusy(running); });
}

void BusyButton::press() {
    if (busy_ || !action_)
        return;
    setBusy(true);
    // run gets its own copy of the action, so setAction during the run changes only the next
    // press.
    kit::detach(run(QPointer<BusyButton>(this), action_));
}

// Static, with parameters taken by value: they live in the coroutine frame, so the action's
// captures outlast each suspension and nothing here needs a live button.
QCoro::Task<> BusyButton::run(QPointer<BusyButton> self, Action action) {
    try {
        co_await action();
    } catch (...) {
        // Nothing may reach the event loop; the screen's action has reported it already.
    }
    if (self)
        self->setBusy(false);
}

void BusyButton::setBusy(bool busy) {
    // A second setBusy(true) would measure the hints below with the label already gone.
    if (busy == busy_)
        return;
    if (busy) {
        // Measured with the label, so that the button keeps its size while the spinner shows.
        labelHint_ = QPushButton::sizeHint();
        labelMinimum_ = QPushButton::minimumSizeHint();
    }
    busy_ = busy;
    setText(busy ? QString() : label_);
    setEnabled(!busy);
    spinner_->setVisible(busy);
    if (busy)
        spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    restyle();
    updateGeometry();
}

void BusyButton::restyle() {
    // A busy button keeps its fill, so that the white spinner stays visible on it (the theme's
    // disabled fill is pale grey).
    setButtonAccent(this,
                    background_.value_or(palette().color(QPalette::Active, QPalette::Highlight)));
    setProperty("keepFill", busy_);
    update();
}

namespace {

class IdleIcon : public QObject {
public:
    IdleIcon(QPushButton* button, QIcon icon) : QObject(button), icon_(std::move(icon)) {
        button->installEventFilter(this);
        show(button);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is sent after the state has changed, so isEnabled() in show gives the new one.
        if (event->type() == QEvent::EnabledChange)
            show(static_cast<QPushButton*>(watched));
        return false;
    }

private:
    void show(QPushButton* button) { button->setIcon(button->isEnabled() ? icon_ : QIcon()); }

    QIcon icon_;
};

} // namespace

void setIdleIcon(QPushButton* button, const QString& iconName) {
    // The button owns the filter as its child and deletes it.
    new IdleIcon(button, icon(iconName, Colors::onAccent, 20));
}

} // namespace zuvo
