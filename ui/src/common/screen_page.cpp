/*
 * Builds a page as one vertical layout: the app bar first, the body after it with all the stretch,
 * the bottom bar last. The floating button stays outside that layout and is placed by hand, again
 * at each resize. Setting a body, bottom bar or floating button a second time destroys the one
 * before. Refresh runs as a coroutine that may outlive the page, so it watches its button through
 * a QPointer.
 */
#include "ui/src/common/screen_page.h"

#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/back_or_home.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

namespace {

QToolButton* backButton(const kit::PageContext& page, QWidget* parent) {
    // The back arrow points to the start of the line, which is the right in this layout.
    auto* button =
        iconButton(QStringLiteral("arrow_forward"), {}, QStringLiteral("appBarBack"), parent, 24);
    // The router may be gone by the time of the click; the QPointer is then null and the click
    // does nothing.
    QPointer<kit::Router> router(page.router);
    QObject::connect(button, &QToolButton::clicked, button, [router] {
        if (router)
            router->pop();
    });
    return button;
}

// Both parameters are taken by value so that the coroutine keeps its own copies while suspended.
// The button must be alive on entry, which the caller checks; after the wait it is checked again,
// as the page may have closed meanwhile.
QCoro::Task<> runRefresh(QPointer<QToolButton> button, std::function<QCoro::Task<>()> refresh) {
    button->setEnabled(false);
    try {
        co_await refresh();
    } catch (...) {
    }
    if (button)
        button->setEnabled(true);
}

} // namespace

ScreenPage::ScreenPage(const QString& title, const kit::PageContext& page, Leading leading,
                       QWidget* parent)
    : QWidget(parent), title_(new TextLabel(title)), actions_(new QHBoxLayout),
      layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMinimumHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    QWidget* lead = nullptr;
    // BackOrHome on a page that can pop gives the arrow, and only without a page below does it
    // give the home button. Back with nothing to pop gives no control, and a small space takes its
    // place.
    if (leading != Leading::None && page.canPop)
        lead = backButton(page, bar);
    else if (leading == Leading::BackOrHome)
        lead = backOrHome(page, bar);
    if (lead)
        row->addWidget(lead);
    else
        row->addSpacing(8);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    row->addWidget(title_, 1);
    actions_->setSpacing(0);
    row->addLayout(actions_);
    layout_->addWidget(bar);
}

QString ScreenPage::title() const {
    return title_->text();
}

void ScreenPage::setTitle(const QString& title) {
    title_->setText(title);
}

QToolButton* ScreenPage::addAction(const QString& iconName, const QString& toolTip,
                                   const QString& objectName, std::function<void()> triggered) {
    // title_ became a child of the bar when the constructor added it to the bar's row, so its
    // parent is the bar.
    auto* button = iconButton(iconName, toolTip, objectName, title_->parentWidget(), 24);
    if (triggered)
        connect(button, &QToolButton::clicked, button, std::move(triggered));
    actions_->addWidget(button);
    return button;
}

QToolButton* ScreenPage::addRefresh(std::function<QCoro::Task<>()> refresh) {
    QToolButton* button = addAction(QStringLiteral("refresh"), QStringLiteral(u"تحديث"),
                                    QStringLiteral("refreshButton"), {});
    QPointer<QToolButton> guard(button);
    auto run = [guard, refresh = std::move(refresh)] {
        // A disabled button emits no click, but the shortcut still fires. This check makes a
        // second F5 during a running refresh do nothing.
        if (guard && guard->isEnabled())
            kit::detach(runRefresh(guard, refresh));
    };
    connect(button, &QToolButton::clicked, button, run);
    auto* shortcut = new QShortcut(QKeySequence::Refresh, this);
    connect(shortcut, &QShortcut::activated, button, run);
    return button;
}

void ScreenPage::setBody(QWidget* body) {
    if (body_) {
        layout_->removeWidget(body_);
        // Deleted later, not at once, so code running inside the old body may itself ask for the
        // replacement.
        body_->deleteLater();
    }
    body_ = body;
    // Index 1 is right under the app bar. If the bottom bar was set first and holds index 1, it
    // moves to 2 and stays last.
    layout_->insertWidget(1, body_, 1);
    if (floating_)
        floating_->raise();
}

void ScreenPage::setBottomBar(QWidget* bar) {
    if (bottomBar_) {
        layout_->removeWidget(bottomBar_);
        bottomBar_->deleteLater();
    }
    bottomBar_ = bar;
    if (bar) {
        bar->setProperty(kPageBottomBar, true);
        layout_->addWidget(bar);
    }
    // Once the layout has placed the new bar.
    QTimer::singleShot(0, this, [this] { MessageBar::reposition(this); });
}

BusyButton* ScreenPage::setFloatingButton(const QString& label, const QString& iconName,
                                          const QString& objectName,
                                          std::function<QCoro::Task<>()> action) {
    // Deleted at once: a pointer returned by an earlier call is invalid from here on.
    delete floating_;
    floating_ = new BusyButton(label, std::move(action), std::nullopt, this);
    floating_->setObjectName(objectName);
    floating_->setMinimumHeight(48);
    setIdleIcon(floating_, iconName);
    // Comes after the icon and minimum height are set, because the placing reads the size hint.
    placeFloatingButton();
    return floating_;
}

void ScreenPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

void ScreenPage::placeFloatingButton() {
    if (!floating_)
        return;
    constexpr int margin = 16;
    const QSize size = floating_->sizeHint().expandedTo(QSize(96, 48));
    floating_->resize(size);
    // For a page 400 wide and a button 120 wide, x is 264 left to right and 16 right to left.
    const int x = layoutDirection() == Qt::RightToLeft ? margin : width() - size.width() - margin;
    // Above the bottom bar, when the page has one.
    const int bottom = bottomBar_ && bottomBar_->isVisible() ? bottomBar_->y() : height();
    // With a bottom bar at y 740 and a button 48 high, the top lands at 676, 16 above the bar.
    floating_->move(x, bottom - size.height() - margin);
    floating_->raise();
}

} // namespace zuvo
