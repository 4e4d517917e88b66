/*
 * Keeps the widgets on screen in step with the router's page stacks. The stacksChanged signal
 * leads to sync, whose passes through syncOnce drop the widgets of pages that left every stack,
 * then let place put the others in order and widgetFor build what is lacking. Widgets are
 * remembered by page id, so a page that stays keeps its widget and its state. The shell holds a
 * nested stack per branch, and these are filled after the root stack because placing the root is
 * what builds the shell.
 */
#include "kit/widgets/router_view.h"

#include "kit/router/router.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <unordered_set>

namespace kit {

namespace {

QWidget* defaultErrorPage(const PageContext& context) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("routerErrorPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral(u"الصفحة غير موجودة"), page);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* location = new QLabel(context.location, page);
    location->setObjectName(QStringLiteral("routerErrorLocation"));
    // A location reads left to right even in a right-to-left window.
    location->setLayoutDirection(Qt::LeftToRight);
    location->setAlignment(Qt::AlignCenter);
    // A label would otherwise detect rich text and render tags found in the location.
    location->setTextFormat(Qt::PlainText);
    layout->addWidget(location);
    layout->addStretch();
    return page;
}

void discard(QWidget* widget) {
    if (!widget)
        return;
    // removeWidget leaves the widget a child of the stack, so it is also hidden until the event
    // loop deletes it.
    if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
        stack->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

} // namespace

RouterView::RouterView(Router* router, QWidget* parent)
    : QWidget(parent), router_(router), root_(new QStackedWidget(this)) {
    root_->setObjectName(QStringLiteral("routerRootStack"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root_);
    if (!router)
        return;
    connect(router, &Router::stacksChanged, this, &RouterView::sync);
    connect(router, &QObject::destroyed, this, &RouterView::dropAll);
    // Shows the pages the router already holds, for which no signal will come.
    sync();
}

RouterView::~RouterView() = default;

QWidget* RouterView::currentPage() const {
    return root_->currentWidget();
}

QWidget* RouterView::pageWidget(std::uint64_t id) const {
    const auto found = widgets_.find(id);
    return found == widgets_.end() ? nullptr : found->second.data();
}

void RouterView::sync() {
    // A page builder may navigate; that change is shown once this pass is done.
    if (syncing_) {
        again_ = true;
        return;
    }
    syncing_ = true;
    do {
        // Cleared before the pass, so that several navigations during it ask for just one more.
        // The loop also stops when a builder has caused the router to be destroyed.
        again_ = false;
        syncOnce();
    } while (again_ && router_);
    syncing_ = false;
}

void RouterView::syncOnce() {
    const auto& rootPages = router_->rootStack();
    const int branchCount = router_->shell() ? router_->shell()->branchCount() : 0;
    bool hasShell = false;
    std::unordered_set<std::uint64_t> live;
    for (const Page& page : rootPages) {
        live.insert(page.id);
        hasShell = hasShell || page.isShell;
    }
    // Pages of branches that are not current count as live too, so switching back to a branch
    // finds its widgets unchanged.
    for (int i = 0; i < branchCount; ++i) {
        for (const Page& page : router_->branchStack(i))
            live.insert(page.id);
    }

    // Stale widgets leave before the placing, so that page i can sit at index i of its stack.
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second == shell_)
            shell_.clear();
        discard(it->second);
        it = widgets_.erase(it);
    }

    place(root_, rootPages);
    // body_ is null until a shell has been built and again once that shell is deleted.
    if (hasShell && body_) {
        for (int i = 0; i < branchCount; ++i)
            place(branches_[i], router_->branchStack(i));
        body_->setCurrentIndex(router_->shell()->currentIndex());
    }
}

void RouterView::place(QStackedWidget* stack, const std::vector<Page>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        QWidget* widget = widgetFor(pages[i]);
        const int at = static_cast<int>(i);
        // indexOf gives -1 for a widget that is not in the stack yet. With A, B in the stack and
        // pages A, C, B, only C is inserted, at 1; B has then moved to 2 and stays untouched,
        // which avoids needless reordering.
        if (stack->indexOf(widget) != at) {
            stack->removeWidget(widget);
            stack->insertWidget(at, widget);
        }
    }
    if (!pages.empty())
        stack->setCurrentIndex(static_cast<int>(pages.size()) - 1);
}

QWidget* RouterView::widgetFor(const Page& page) {
    // The pointer is null as well when the widget was deleted along with a parent; the page is
    // then built anew.
    if (QWidget* built = pageWidget(page.id))
        return built;
    QWidget* widget = nullptr;
    if (page.isShell)
        widget = buildShell();
    else if (page.isError)
        widget = router_->errorPageBuilder() ? router_->errorPageBuilder()(page.context)
                                             : defaultErrorPage(page.context);
    else if (page.build)
        widget = page.build(page.context);
    // A page without a builder, or whose builder returned null, gets a blank widget, so place has
    // one for every index.
    if (!widget)
        widget = new QWidget;
    widgets_[page.id] = widget;
    return widget;
}

QWidget* RouterView::buildShell() {
    auto* body = new QStackedWidget;
    body->setObjectName(QStringLiteral("routerShellBody"));
    branches_.clear();
    const int count = router_->shell()->branchCount();
    for (int i = 0; i < count; ++i) {
        auto* branch = new QStackedWidget(body);
        branch->setObjectName(QStringLiteral("routerBranch%1").arg(i));
        body->addWidget(branch);
        branches_.emplace_back(branch);
    }
    body_ = body;
    QWidget* shell = nullptr;
    if (const auto& build = router_->shellBuilder())
        shell = build(router_->shell(), body);
    if (!shell) {
        shell = new QWidget;
        auto* layout = new QVBoxLayout(shell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(body);
    }
    // The branches belong to the shell even when its builder left them out of its layout.
    if (!body->parent()) {
        body->setParent(shell);
        // Without an explicit hide the body would appear, outside any layout, as soon as the shell
        // is shown.
        body->hide();
    }
    shell_ = shell;
    return shell;
}

// Runs while the router is being destroyed, so it works from widgets_ alone and asks the router
// nothing. As deletion is deferred, the shell and the pages inside it can be discarded in any
// order.
void RouterView::dropAll() {
    for (auto& [id, widget] : widgets_)
        discard(widget);
    widgets_.clear();
    shell_.clear();
}

} // namespace kit
