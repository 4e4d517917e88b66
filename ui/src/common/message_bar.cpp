/*
 * Shows short messages in a bar at the bottom of a window, and turns exceptions into text for it.
 * showError and showInfo find the window's bar through MessageBar::of, which creates it on first
 * use. showMessage replaces what the bar shows and starts a timer; the timer, the action button or
 * the next message ends it through dismiss. The bar filters its window's events to keep its place
 * and stay on top.
 */
#include "ui/src/common/message_bar.h"

#include "core/src/api/api_exception.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/text_label.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace zuvo {

QString errorMessage(const std::exception& error) {
    if (const auto* api = dynamic_cast<const ApiException*>(&error))
        return api->message();
    // Other exceptions get the generic text; their what() is not shown.
    return ApiException::genericMessage();
}

QString errorMessage(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so it is caught here first.
    if (!error)
        return ApiException::genericMessage();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorMessage(e);
    } catch (...) {
        return ApiException::genericMessage();
    }
}

void showError(QWidget* context, std::exception_ptr error) {
    if (MessageBar* bar = MessageBar::of(context))
        bar->showMessage(errorMessage(error), Colors::error, Colors::onAccent);
}

void showError(QWidget* context, const std::exception& error) {
    if (MessageBar* bar = MessageBar::of(context))
        bar->showMessage(errorMessage(error), Colors::error, Colors::onAccent);
}

void showInfo(QWidget* context, const QString& text) {
    // Null when there is no context; the message is then dropped.
    MessageBar* bar = MessageBar::of(context);
    if (!bar)
        return;
    // The theme puts its inverse surface roles in the tool-tip roles of the palette.
    const QPalette& palette = bar->parentWidget()->palette();
    bar->showMessage(text, palette.color(QPalette::ToolTipBase),
                     palette.color(QPalette::ToolTipText));
}

void showInfo(QWidget* context, const QString& text, MessageAction action) {
    MessageBar* bar = MessageBar::of(context);
    if (!bar)
        return;
    const QPalette& palette = bar->parentWidget()->palette();
    bar->showMessage(text, palette.color(QPalette::ToolTipBase),
                     palette.color(QPalette::ToolTipText), std::move(action));
}

// One bar per window, owned by it as its parent. Only direct children are searched, which is where
// the constructor puts the bar.
MessageBar* MessageBar::of(QWidget* context) {
    if (!context)
        return nullptr;
    QWidget* window = context->window();
    if (auto* bar = window->findChild<MessageBar*>(QString(), Qt::FindDirectChildrenOnly))
        return bar;
    return new MessageBar(window);
}

MessageBar::MessageBar(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral(u"messageBar"));
    label_ = new TextLabel({}, this);
    label_->setObjectName(QStringLiteral(u"messageText"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(label_, 1);
    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral(u"messageAction"));
    action_->setProperty("variant", QStringLiteral("text"));
    action_->hide();
    connect(action_, &QPushButton::clicked, this, [this] {
        // The action is taken out first because dismiss() clears run_. It runs after dismiss(), so
        // a message it shows itself is not hidden again.
        const auto run = std::exchange(run_, nullptr);
        dismiss();
        if (run)
            run();
    });
    layout->addWidget(action_);

    timer_.setSingleShot(true);
    // A coarse timer may end up to 5 % early.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kMessageDuration);
    connect(&timer_, &QTimer::timeout, this, &MessageBar::dismiss);
    window->installEventFilter(this);
    hide();
}

void MessageBar::showMessage(const QString& text, const QColor& background,
                             const QColor& foreground, std::optional<MessageAction> action) {
    // Stops the running timer and drops the old action, so that neither acts on the new message.
    dismiss();
    background_ = background;
    label_->setText(text);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, foreground);
    label_->setPalette(palette);
    run_ = action ? std::move(action->run) : nullptr;
    action_->setText(action ? action->label : QString());
    action_->setVisible(action.has_value());
    // Needs the new text and the button's visibility, as both decide the height the layout asks
    // for.
    place();
    raise();
    show();
    timer_.start();
}

// The label keeps its text, so text() still returns the last message once the bar is hidden.
void MessageBar::dismiss() {
    timer_.stop();
    run_ = nullptr;
    hide();
}

QString MessageBar::text() const {
    return label_->text();
}

int MessageBar::remainingTime() const {
    return timer_.isActive() ? timer_.remainingTime() : -1;
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::ChildAdded:
            // A widget added to the window later would otherwise cover the bar.
            if (isVisible())
                raise();
            break;
        default:
            break;
        }
    }
    // The window's event is only observed here and goes on to the base class, not swallowed.
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

// Looks the bar up without of(), so that a window that has shown no message does not get a bar
// here.
void MessageBar::reposition(QWidget* context) {
    if (!context)
        return;
    QWidget* window = context->window();
    auto* bar = window->findChild<MessageBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar && bar->isVisible())
        bar->place();
}

// Spans the window's width, at least 48 px high and more when the text wraps. In a window 800 high
// whose page bar starts at 736, a 48 px message lies at 688.
void MessageBar::place() {
    QWidget* window = parentWidget();
    const int width = window->width();
    const int height = qMax(48, layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                              : layout()->sizeHint().height());
    // Above the shown page's bottom bar, so that its actions stay in reach.
    int bottom = window->height();
    for (const QWidget* pageBar : window->findChildren<QWidget*>()) {
        // Hidden page bars do not count. Of several visible ones the highest decides.
        if (pageBar->property(kPageBottomBar).toBool() && pageBar->isVisible())
            bottom = qMin(bottom, pageBar->mapTo(window, QPoint(0, 0)).y());
    }
    // A message taller than the room above the page bar starts at the window's top edge, not above
    // it.
    setGeometry(0, qMax(0, bottom - height), width, height);
}

} // namespace zuvo
