/*
 * Keeps the stacks of pages behind the current location and hands results back to the coroutines
 * that await pushed pages. Navigation takes a snapshot, asks settle() for the location to open
 * where the redirect applies, changes the stacks, and ends in commit(), which emits the signals. A
 * page that leaves a stack passes through retire(), which moves its entry from waiting_ to
 * finished_. flush(), the last step of commit(), resumes the awaiting coroutines from there, so
 * none of them runs while a stack is half changed.
 */
#include "kit/router/router.h"

#include <coroutine>

namespace kit {

namespace detail {

// The outcome of one pushed page, shared by the router and the coroutine awaiting it.
struct PageResult {
    bool done = false;
    std::any value;
    // Null until the coroutine suspends; flush() clears it before resuming, so one suspension is
    // resumed at most once.
    std::coroutine_handle<> waiter;
};

} // namespace detail

namespace {

// A redirect that keeps sending elsewhere after this many hops is taken for a loop.
constexpr int kRedirectLimit = 5;

// Owns nothing: the awaiting frame keeps the result alive, and GCC 12 destroys an aggregate
// awaiter temporary twice.
struct ResultAwaiter {
    detail::PageResult* result;
    // True when the page already left its stack during commit(), for example through a slot that
    // called pop(). The coroutine then goes on at once, since nothing would resume it later.
    bool await_ready() const noexcept { return result->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { result->waiter = waiter; }
    std::any await_resume() { return std::move(result->value); }
};

// Gives a location the one spelling that the string comparisons here rely on: "/orders/" and
// "/orders" both become "/orders".
QString canonical(const QString& location) {
    return Location::parse(location).toString();
}

} // namespace

ShellHandle::ShellHandle(Router* router) : QObject(router), router_(router) {}

int ShellHandle::branchCount() const {
    return static_cast<int>(router_->branches_.size());
}

void ShellHandle::goBranch(int index, bool initialLocation) {
    router_->openBranch(index, initialLocation);
}

Router::Router(RouteTable routes, const QString& initialLocation, Redirect redirect,
               QObject* parent)
    : QObject(parent), routes_(std::move(routes)), redirect_(std::move(redirect)) {
    if (routes_.shell) {
        shell_ = new ShellHandle(this);
        // One stack per branch, sized before the first go() indexes it and not resized later, so
        // references to a stack stay valid.
        branches_.resize(routes_.shell->branches.size());
    }
    go(initialLocation);
}

Router::~Router() {
    // Nothing may stay suspended on a page of a router that is gone; navigation from the
    // resumed coroutines is ignored from here on.
    destroying_ = true;
    // Retiring the shell's entry also empties the branch stacks, so this one call covers them too.
    retireFrom(root_, 0);
    for (auto& [id, result] : waiting_)
        finished_.emplace_back(result, std::any{});
    waiting_.clear();
    flush();
}

void Router::go(const QString& location, std::any extra) {
    if (destroying_)
        return;
    const Snapshot before = snapshot();
    const QString target = canonical(location);
    // When the redirect does not settle, showError() gets the location asked for, not the last
    // hop.
    if (const auto settled = settle(target))
        openGo(*settled, std::move(extra));
    else
        showError(target, std::move(extra));
    commit(before);
}

// A result exists only when the target itself was pushed. A redirect elsewhere acts like go(), and
// the task then completes at once with an empty value.
QCoro::Task<std::any> Router::push(QString location, std::any extra) {
    if (destroying_)
        co_return std::any{};
    const Snapshot before = snapshot();
    const QString target = canonical(location);
    Result result;
    if (const auto settled = settle(target); !settled)
        showError(target, std::move(extra));
    else if (*settled != target)
        openGo(*settled, std::move(extra));
    else
        result = openPush(target, std::move(extra));
    commit(before);
    if (!result)
        co_return std::any{};
    // Uses only the frame's own result from here on: the resume may come from the router's
    // destructor.
    std::any value = co_await ResultAwaiter{result.get()};
    co_return value;
}

// Runs neither the redirect nor the route match. The page borrows the location on screen, so
// locationChanged is not emitted, and it needs a page under it: with an empty root stack the task
// completes empty.
QCoro::Task<std::any> Router::pushPage(PageBuilder build, std::any extra) {
    if (destroying_ || root_.empty())
        co_return std::any{};
    const Snapshot before = snapshot();
    const Location here = Location::parse(location());
    Page page;
    page.id = nextId_++;
    page.build = std::move(build);
    page.context.router = this;
    page.context.location = here.toString();
    page.context.path = here.path;
    page.context.query = here.query;
    page.context.extra = std::move(extra);
    page.context.canPop = true;
    auto result = std::make_shared<detail::PageResult>();
    waiting_.emplace(page.id, result);
    root_.push_back(std::move(page));
    commit(before);
    std::any value = co_await ResultAwaiter{result.get()};
    co_return value;
}

// With the shell alone on the root stack and a branch holding "/orders" and "/orders/12", the
// first pop removes "/orders/12" and a second does nothing. If the shell lies above another page,
// that second pop removes the shell itself.
void Router::pop(std::any result) {
    if (destroying_ || root_.empty())
        return;
    const Snapshot before = snapshot();
    if (root_.back().isShell) {
        auto& stack = branches_[shell_->index_];
        if (stack.size() > 1) {
            // Retired before pop_back(), because retire() reads the page through a reference into
            // the stack.
            retire(stack.back(), std::move(result));
            stack.pop_back();
            commit(before);
            return;
        }
    }
    if (root_.size() > 1) {
        retire(root_.back(), std::move(result));
        root_.pop_back();
        commit(before);
    }
}

bool Router::canPop() const {
    if (root_.size() > 1)
        return true;
    return !root_.empty() && root_.back().isShell && branches_[shell_->index_].size() > 1;
}

QString Router::location() const {
    if (root_.empty())
        return QStringLiteral("/");
    const Page& top = root_.back();
    // The shell's entry has no location of its own; the top page of the branch on show supplies
    // it.
    if (top.isShell) {
        const auto& stack = branches_[shell_->index_];
        return stack.empty() ? QStringLiteral("/") : stack.back().context.location;
    }
    return top.context.location;
}

const std::vector<Page>& Router::branchStack(int index) const {
    static const std::vector<Page> none;
    if (index < 0 || index >= static_cast<int>(branches_.size()))
        return none;
    return branches_[index];
}

const ShellBuilder& Router::shellBuilder() const {
    static const ShellBuilder none;
    return routes_.shell ? routes_.shell->build : none;
}

void Router::refresh() {
    if (destroying_ || root_.empty())
        return;
    const Snapshot before = snapshot();
    const QString current = location();
    // A location that stays returns below without commit(), so no signal goes out and the stacks
    // are left alone.
    const auto settled = settle(current);
    if (!settled)
        showError(current, {});
    else if (*settled != current)
        openGo(*settled, {});
    else
        return;
    commit(before);
}

std::optional<QString> Router::settle(const QString& location) {
    if (!redirect_)
        return location;
    QString current = location;
    QStringList seen{current};
    // Allows five hops: the redirect is asked up to six times, and the sixth answer must be to
    // stay. "/a" to "/b" and back to "/a" ends sooner, on the second answer, because "/a" is
    // already in seen.
    for (int hop = 0; hop <= kRedirectLimit; ++hop) {
        const auto next = redirect_(current);
        if (!next)
            return current;
        const QString target = canonical(*next);
        if (target == current)
            return current;
        if (seen.contains(target))
            return std::nullopt;
        seen.push_back(target);
        current = target;
    }
    return std::nullopt;
}

// The pointer in the match leads into routes_, which keeps its routes unchanged after
// construction. For "/orders/new", the pattern "/orders/new" wins over "/orders/:id" in whichever
// order they are listed; on equal patterns a route outside the shell wins, being considered first.
std::optional<Router::Match> Router::match(const Location& location, int onlyBranch) const {
    std::optional<Match> best;
    const auto consider = [&](const std::vector<Route>& routes, int branch) {
        if (onlyBranch != kAnyBranch && branch != onlyBranch)
            return;
        for (const Route& route : routes) {
            auto params = matchPath(route.path, location.path);
            if (!params)
                continue;
            // Ties keep the earlier route; a literal segment beats a parameter wherever it is.
            if (!best || morePrecise(route.path, best->route->path))
                best = Match{&route, branch, std::move(*params)};
        }
    };
    consider(routes_.routes, -1);
    if (routes_.shell) {
        for (std::size_t i = 0; i < routes_.shell->branches.size(); ++i)
            consider(routes_.shell->branches[i].routes, static_cast<int>(i));
    }
    return best;
}

// A null match makes an error page. Each call takes a fresh id, even if resetStack() then drops
// the page.
Page Router::makePage(const Location& location, std::any extra, const Match* match, bool canPop) {
    Page page;
    page.id = nextId_++;
    page.context.router = this;
    page.context.location = location.toString();
    page.context.path = location.path;
    page.context.query = location.query;
    page.context.extra = std::move(extra);
    page.context.canPop = canPop;
    if (match) {
        page.build = match->route->build;
        page.context.params = match->params;
    } else {
        page.isError = true;
    }
    return page;
}

Page Router::initialPage(int branch, bool canPop) {
    const Location location = Location::parse(routes_.shell->branches[branch].initialLocation);
    // Searches this branch's routes only, so a route elsewhere with the same path cannot take the
    // tab's first page.
    const auto found = match(location, branch);
    return makePage(location, {}, found ? &*found : nullptr, canPop);
}

Page Router::shellPage() {
    Page page;
    page.id = nextId_++;
    page.isShell = true;
    page.context.router = this;
    return page;
}

// There is at most one shell entry: openGo() adds one only after emptying the root stack,
// openPush() only when this returns -1.
int Router::shellIndex() const {
    for (std::size_t i = 0; i < root_.size(); ++i) {
        if (root_[i].isShell)
            return static_cast<int>(i);
    }
    return -1;
}

void Router::openGo(const QString& text, std::any extra) {
    const Location location = Location::parse(text);
    const auto found = match(location);
    if (!found || found->branch < 0) {
        resetStack(root_, makePage(location, std::move(extra), found ? &*found : nullptr, false));
        return;
    }
    // A shell pushed above another page is not reused: its pages were built with a page
    // under them.
    if (shellIndex() == 0) {
        // Drops the pages covering the shell; the other branches keep their stacks.
        retireFrom(root_, 1);
    } else {
        retireFrom(root_, 0);
        root_.push_back(shellPage());
    }
    resetStack(branches_[found->branch], makePage(location, std::move(extra), &*found, false));
    shell_->index_ = found->branch;
}

Router::Result Router::openPush(const QString& text, std::any extra) {
    const Location location = Location::parse(text);
    const auto found = match(location);
    auto result = std::make_shared<detail::PageResult>();
    if (!found || found->branch < 0) {
        Page page = makePage(location, std::move(extra), found ? &*found : nullptr, true);
        waiting_.emplace(page.id, result);
        root_.push_back(std::move(page));
        return result;
    }
    const int branch = found->branch;
    const int at = shellIndex();
    if (at < 0) {
        // The shell itself goes above the current page, showing the pushed location.
        Page shell = shellPage();
        // The result hangs on the shell's id, not on the branch page's, because pop() removes the
        // shell when its branch holds a single page.
        waiting_.emplace(shell.id, result);
        root_.push_back(std::move(shell));
        branches_[branch].push_back(makePage(location, std::move(extra), &*found, true));
    } else {
        // Pages above the shell would hide the pushed one, so they leave, and their awaiting
        // coroutines get empty values.
        retireFrom(root_, static_cast<std::size_t>(at) + 1);
        auto& stack = branches_[branch];
        // A branch not yet shown gets its first page underneath: pushing "/orders/12" where the
        // tab starts at "/orders" gives both pages, and back leads to "/orders".
        if (stack.empty())
            stack.push_back(initialPage(branch, at > 0));
        Page page = makePage(location, std::move(extra), &*found, true);
        waiting_.emplace(page.id, result);
        stack.push_back(std::move(page));
    }
    shell_->index_ = branch;
    return result;
}

void Router::openBranch(int index, bool initialLocation) {
    const int at = shellIndex();
    if (destroying_ || at < 0 || index < 0 || index >= static_cast<int>(branches_.size()))
        return;
    const Snapshot before = snapshot();
    auto& stack = branches_[index];
    const bool fresh = initialLocation || stack.empty();
    const QString target = fresh ? canonical(routes_.shell->branches[index].initialLocation)
                                 : stack.back().context.location;
    // A kept stack is checked too, by its top location, so the redirect can turn away a tab that
    // was opened earlier.
    const auto settled = settle(target);
    if (!settled) {
        showError(target, {});
    } else if (*settled != target) {
        openGo(*settled, {});
    } else {
        if (fresh)
            resetStack(stack, initialPage(index, at > 0));
        shell_->index_ = index;
    }
    commit(before);
}

void Router::showError(const QString& text, std::any extra) {
    resetStack(root_, makePage(Location::parse(text), std::move(extra), nullptr, false));
}

// Going to "/orders" with "/orders" and "/orders/12" on the stack retires only the upper page; the
// lower one keeps its id, and the new page is dropped.
void Router::resetStack(std::vector<Page>& stack, Page page) {
    // The page already at the bottom for this location stays, with its widget and its state.
    if (!stack.empty() && !stack.front().isShell &&
        stack.front().context.location == page.context.location) {
        retireFrom(stack, 1);
        return;
    }
    retireFrom(stack, 0);
    stack.push_back(std::move(page));
}

void Router::retireFrom(std::vector<Page>& stack, std::size_t from) {
    while (stack.size() > from) {
        retire(stack.back(), {});
        stack.pop_back();
    }
}

// Only queues the outcome and resumes nothing. A page that nobody awaits has no entry in waiting_.
// The value goes to this page alone; for the shell, the pages of its branches finish with empty
// values. Branch stacks hold no shell entry, so the recursion ends there.
void Router::retire(const Page& page, std::any value) {
    if (const auto found = waiting_.find(page.id); found != waiting_.end()) {
        finished_.emplace_back(found->second, std::move(value));
        waiting_.erase(found);
    }
    if (page.isShell) {
        for (auto& stack : branches_)
            retireFrom(stack, 0);
    }
}

void Router::flush() {
    // Resumed only once the stacks are settled, so an awaiting coroutine may navigate again.
    auto finished = std::exchange(finished_, {});
    for (auto& [result, value] : finished) {
        result->done = true;
        result->value = std::move(value);
        if (const auto waiter = std::exchange(result->waiter, {}))
            waiter.resume();
    }
}

Router::Snapshot Router::snapshot() const {
    return {location(), shell_ ? shell_->index_ : 0};
}

// Compares with the snapshot taken before the change. stacksChanged goes out even when branch and
// location are the same, as after pushPage(). flush() comes last, so slots see this navigation
// before a resumed coroutine starts another.
void Router::commit(const Snapshot& before) {
    Q_EMIT stacksChanged();
    if (shell_ && shell_->index_ != before.branch)
        Q_EMIT shell_->currentIndexChanged(shell_->index_);
    if (const QString now = location(); now != before.location)
        Q_EMIT locationChanged(now);
    flush();
}

} // namespace kit
