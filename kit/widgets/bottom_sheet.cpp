/*
 * Shows a sheet that slides up from the bottom of a window over a dimmed scrim. open() places the
 * panel below the edge and slides it in; a drag, Escape, a press on the scrim or a caller ends in
 * done(), which emits finished at once and closed after the slide out. restingGeometry() is the
 * one source of the panel's place, used by opening, dragging and refitting alike. open_ guards
 * these paths, and hideAfterSlide_ tells the two slide directions apart. runSheet() wraps one
 * showing as a coroutine and then deletes the sheet.
 */
#include "kit/widgets/bottom_sheet.h"

#include "kit/async/once_signal.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace kit {

namespace {

constexpr int kMaxWidth = 640;
constexpr int kCornerRadius = 28;
constexpr int kSlideMs = 220;

// The short bar at the top that says the sheet can be dragged.
class DragHandle : public QWidget {
public:
    explicit DragHandle(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("dragHandle"));
        // restingGeometry() adds the same 36 for the handle, so change both together. The bar is 4
        // high at y 16, which centres it.
        setFixedHeight(36);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(0.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF((width() - 32) / 2.0, 16, 32, 4), 2, 2);
    }
};

} // namespace

// Paints the raised surface, keeps clicks on it from reaching the scrim, and follows drags.
class SheetPanel : public QWidget {
public:
    SheetPanel(BottomSheet* sheet) : QWidget(sheet), sheet_(sheet) {
        setObjectName(QStringLiteral("sheetPanel"));
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF area(rect());
        // The shape reaches one radius below the widget, where it is clipped, so only the top
        // corners look round.
        path.addRoundedRect(area.adjusted(0, 0, 0, kCornerRadius), kCornerRadius, kCornerRadius);
        painter.fillPath(path, palette().color(QPalette::Window));
    }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // Global coordinates, because the panel moves under the pointer during a drag and local
        // ones would shift with it.
        pressY_ = int(event->globalPosition().y());
        sheet_->dragged_ = 0;
        dragging_ = sheet_->options_.dismissible && event->button() == Qt::LeftButton;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        if (!dragging_)
            return;
        sheet_->dragBy(int(event->globalPosition().y()) - pressY_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (!dragging_)
            return;
        dragging_ = false;
        sheet_->endDrag();
    }

private:
    BottomSheet* sheet_;
    int pressY_ = 0;
    bool dragging_ = false;
};

// The parent is the context's window, so the sheet covers the whole window and not just the
// context.
BottomSheet::BottomSheet(QWidget* context, Options options)
    : QWidget(context ? context->window() : nullptr), options_(options) {
    setObjectName(QStringLiteral("bottomSheet"));
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new SheetPanel(this);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, options_.dragHandle ? 0 : 16, 0, 0);
    column->setSpacing(0);
    if (options_.dragHandle)
        column->addWidget(new DragHandle(panel_));
    scroll_ = new QScrollArea(panel_);
    scroll_->setObjectName(QStringLiteral("sheetScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_);

    slide_ = new QPropertyAnimation(panel_, "pos", this);
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    // Both slides end here; only the one started by done() has the flag set. Stopping the
    // animation early does not emit finished, so an interrupted slide never hides the sheet.
    connect(slide_, &QPropertyAnimation::finished, this, [this] {
        if (!hideAfterSlide_)
            return;
        hideAfterSlide_ = false;
        hide();
        Q_EMIT closed();
    });
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    // An explicit hide keeps the sheet from appearing along with its parent before open().
    hide();
}

void BottomSheet::setContent(QWidget* content) {
    content_ = content;
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);
    if (open_)
        place();
}

QSize BottomSheet::sizeHint() const {
    return parentWidget() ? parentWidget()->size() : QWidget::sizeHint();
}

bool BottomSheet::isSettled() const {
    return slide_->state() != QAbstractAnimation::Running && !hideAfterSlide_ && open_ &&
           panel_->geometry() == restingGeometry();
}

// Where the panel rests: centred, at the bottom, as high as its content up to 9/16 of the area or
// all of it. In an 800 by 900 area, content 300 high with a handle wants 336, below the limit of
// 506, giving x 80, y 564, width 640. Higher content scrolls.
QRect BottomSheet::restingGeometry() const {
    const QSize area = size();
    const int width = std::min(area.width(), kMaxWidth);
    const int limit = options_.fullHeight ? area.height() : area.height() * 9 / 16;
    const QMargins margins = panel_->layout()->contentsMargins();
    int wanted = margins.top() + margins.bottom();
    if (options_.dragHandle)
        wanted += 36;
    if (content_) {
        // Not positive when the content's height does not depend on its width; the size hint or
        // minimum height then decides.
        const int forWidth = content_->heightForWidth(width);
        wanted += forWidth > 0 ? forWidth
                               : std::max(content_->sizeHint().height(), content_->minimumHeight());
    }
    const int height = std::clamp(wanted, 0, std::max(limit, 0));
    return {(area.width() - width) / 2, area.height() - height, width, height};
}

void BottomSheet::place() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const QRect rest = restingGeometry();
    slide_->stop();
    panel_->setGeometry(rest);
}

// Follows a content change without a jump: a running slide gets a new end, and a panel being
// dragged is left alone.
void BottomSheet::refit() {
    const QRect rest = restingGeometry();
    if (slide_->state() == QAbstractAnimation::Running) {
        panel_->resize(rest.size());
        slide_->setEndValue(rest.topLeft());
    } else if (dragged_ == 0) {
        panel_->setGeometry(rest);
    }
}

void BottomSheet::open() {
    if (open_)
        return;
    open_ = true;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Read before the sheet takes the focus, so done() can give it back.
    focusBefore_ = QApplication::focusWidget();
    const QRect rest = restingGeometry();
    // Starts just below the resting place. Opening again during a slide out also begins here, and
    // slideTo() cancels the pending hide.
    panel_->setGeometry(rest.translated(0, rest.height()));
    show();
    raise();
    qApp->installEventFilter(this);
    if (content_)
        content_->setFocus();
    // If the content did not take the focus, the sheet does, so that Escape reaches
    // keyPressEvent().
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus();
    slideTo(rest.top(), false);
}

void BottomSheet::done(int result) {
    if (!open_)
        return;
    // Cleared first, so a second done() from a handler of finished does nothing.
    open_ = false;
    qApp->removeEventFilter(this);
    if (focusBefore_)
        focusBefore_->setFocus();
    // Handlers must not delete the sheet directly, since the slide below still uses it;
    // deleteLater() is fine.
    Q_EMIT finished(result);
    slideTo(height(), true);
}

void BottomSheet::slideTo(int top, bool thenHide) {
    slide_->stop();
    hideAfterSlide_ = thenHide;
    slide_->setStartValue(panel_->pos());
    slide_->setEndValue(QPoint(panel_->x(), top));
    slide_->start();
}

void BottomSheet::dragBy(int dy) {
    if (!open_)
        return;
    slide_->stop();
    // Upward movement counts as 0, so the panel cannot be pulled above its resting place.
    dragged_ = std::max(dy, 0);
    const QRect rest = restingGeometry();
    panel_->move(rest.x(), rest.y() + dragged_);
}

void BottomSheet::endDrag() {
    if (!open_)
        return;
    const QRect rest = restingGeometry();
    // A third of the height closes: at 336, a drag of 112 does and 111 slides back.
    const bool far = dragged_ * 3 >= rest.height();
    dragged_ = 0;
    if (far)
        done(0);
    else
        slideTo(rest.top(), false);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && open_) {
        place();
        return false;
    }
    // No filter is installed on the content itself; this event arrives through the application
    // filter, which is there only while the sheet is open.
    if (watched == content_ && event->type() == QEvent::LayoutRequest && open_) {
        refit();
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        // Keys meant for the window under the sheet are kept from it.
        auto* target = qobject_cast<QWidget*>(watched);
        // Widgets in other windows, such as a dialog, keep their keys. A key press caught here is
        // dropped, but moves the focus so that the next one goes to the sheet.
        if (open_ && target && target != this && target->window() == window() &&
            !isAncestorOf(target)) {
            if (event->type() == QEvent::KeyPress)
                setFocus();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (options_.dismissible)
            done(0);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    // Accepted even when the sheet is not dismissible, so the press does not pass on to the
    // parent.
    event->accept();
    if (options_.dismissible && !panel_->geometry().contains(event->position().toPoint()))
        done(0);
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 82));
}

// Takes over the sheet: it is deleted once the result is in. A sheet destroyed from outside gives
// 0.
QCoro::Task<int> runSheet(BottomSheet* sheet) {
    OnceSignal end;
    QPointer<BottomSheet> guard(sheet);
    // Connected before open(), so an early end is not missed.
    QObject::connect(sheet, &BottomSheet::finished, &end, [&end](int result) { end.end(result); });
    QObject::connect(sheet, &QObject::destroyed, &end, [&end] { end.end(0); });
    sheet->open();
    const int result = co_await qCoro(&end, &OnceSignal::ended);
    if (guard) {
        QObject::disconnect(guard, nullptr, &end, nullptr);
        // finished comes before the slide out, so a sheet still visible is deleted only after
        // closed; one already hidden would not emit it again.
        if (guard->isVisible())
            QObject::connect(guard, &BottomSheet::closed, guard, &QObject::deleteLater);
        else
            guard->deleteLater();
    }
    co_return result;
}

} // namespace kit
