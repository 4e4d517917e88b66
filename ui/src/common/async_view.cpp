#include "ui/src/common/async_view.h"

#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <numbers>

namespace zuvo {

namespace {

constexpr int kFrameMs = 16;
constexpr double kTurnMs = 1400;   // one turn of the arc
constexpr double kBreathMs = 1333; // the arc grows and shrinks once
constexpr double kMinSpan = 20;    // degrees
constexpr double kMaxSpan = 270;

} // namespace

Spinner::Spinner(int diameter, qreal strokeWidth, QColor color, QWidget* parent)
    : QWidget(parent), diameter_(diameter), strokeWidth_(strokeWidth), color_(std::move(color)) {
    setObjectName(QStringLiteral(u"spinner"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    clock_.start();
}

void Spinner::paintEvent(QPaintEvent*) {
    const double t = double(clock_.elapsed());
    const double rotation = std::fmod(t / kTurnMs, 1.0) * 360.0;
    const double breath = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / kBreathMs);
    const double span = kMinSpan + (kMaxSpan - kMinSpan) * breath;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_.isValid() ? color_ : palette().color(QPalette::Highlight), strokeWidth_);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = strokeWidth_ / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // QPainter counts angles counter-clockwise in 1/16 degree; the arc turns clockwise.
    painter.drawArc(circle, int(-(rotation + span) * 16), int(span * 16));
}

void Spinner::showEvent(QShowEvent* event) {
    frames_.start(kFrameMs, this);
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
    frames_.stop();
    QWidget::hideEvent(event);
}

void Spinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() == frames_.timerId())
        update();
    else
        QWidget::timerEvent(event);
}

namespace detail {

AsyncViewBase::AsyncViewBase(std::function<void()> retry, QWidget* parent)
    : QWidget(parent), retry_(std::move(retry)), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral(u"asyncView"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

void AsyncViewBase::showSpinner() {
    replace(new Spinner, Showing::Spinner, Qt::AlignCenter);
}

void AsyncViewBase::showData(QWidget* content) {
    replace(content ? content : new QWidget, Showing::Data);
}

void AsyncViewBase::showFailure(std::exception_ptr error) {
    // The retry is looked up when pressed, so a later setRetry() applies to the block on screen.
    auto* block = new ErrorRetry(errorMessage(error), [view = QPointer<AsyncViewBase>(this)] {
        if (view && view->retry_)
            view->retry_();
    });
    replace(block, Showing::Error);
    shownError_ = std::move(error);
}

void AsyncViewBase::replace(QWidget* content, Showing showing, Qt::Alignment alignment) {
    // The old content may be the sender of the signal that led here (a button inside it), so
    // it is only deleted once control is back in the event loop.
    if (content_) {
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    shownError_ = nullptr;
    content_ = content;
    showing_ = showing;
    layout_->addWidget(content, 1, alignment);
    content->show();
}

} // namespace detail
} // namespace zuvo
