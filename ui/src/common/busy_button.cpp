#include "ui/src/common/busy_button.h"

#include "kit/async/detach.h"
#include "ui/src/common/async_view.h"

namespace zuvo {

namespace {

QString css(const QColor& colour) {
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QColor mixWithWhite(const QColor& colour, double amount) {
    const auto mix = [&](int c) { return qRound(c + (255 - c) * amount); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

} // namespace

BusyButton::BusyButton(const QString& label, Action action, std::optional<QColor> background,
                       QWidget* parent)
    : QPushButton(label, parent), label_(label), action_(std::move(action)),
      background_(std::move(background)), spinner_(new Spinner(22, 2.5, Qt::white, this)) {
    setProperty("variant", QStringLiteral(u"filled"));
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    spinner_->hide();
    connect(this, &QPushButton::clicked, this, &BusyButton::press);
    restyle();
}

void BusyButton::setLabel(const QString& label) {
    label_ = label;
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

void BusyButton::press() {
    if (busy_ || !action_)
        return;
    setBusy(true);
    kit::detach(run(QPointer<BusyButton>(this), action_));
}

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
    // The button's own sheet wins over the application's whatever the selectors, so with a
    // colour of its own it states every state. A busy button keeps its fill, so that the white
    // spinner stays visible on it (the theme's disabled fill is pale grey).
    QString sheet;
    if (background_) {
        sheet = QStringLiteral(u"QPushButton { background-color: %1; }"
                               u"QPushButton:hover { background-color: %2; }"
                               u"QPushButton:pressed { background-color: %3; }")
                    .arg(css(*background_), css(mixWithWhite(*background_, 0.08)),
                         css(mixWithWhite(*background_, 0.10)));
    }
    if (busy_) {
        const QColor fill = background_.value_or(palette().color(QPalette::Highlight));
        sheet += QStringLiteral(u"QPushButton:disabled { background-color: %1; }").arg(css(fill));
    } else if (background_) {
        const QColor fill = palette().color(QPalette::Disabled, QPalette::Highlight);
        sheet += QStringLiteral(u"QPushButton:disabled { background-color: %1; }").arg(css(fill));
    }
    setStyleSheet(sheet);
}

} // namespace zuvo
