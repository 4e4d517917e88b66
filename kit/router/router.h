#pragma once

#include "kit/router/route_table.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit {

namespace detail {
struct PageResult;
}

// One page on a stack of the router. Its id stays the same while the page is on the stack, so
// the view builds the page's widget once.
struct Page {
    std::uint64_t id = 0;
    bool isShell = false; // the shell's own entry on the root stack
    bool isError = false; // no route matched, or the redirect did not settle
    PageContext context;
    PageBuilder build; // empty for the shell and for error pages
};

// The navigation handle of the shell: which branch shows, and the switch between branches.
class ShellHandle : public QObject {
    Q_OBJECT
public:
    int currentIndex() const { return index_; }
    int branchCount() const;
    // Shows branch index with its stack as it was left; with initialLocation, returns that
    // branch to its first location first.
    void goBranch(int index, bool initialLocation = false);

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    friend class Router;
    explicit ShellHandle(Router* router);
    Router* router_;
    int index_ = 0;
};

// The URL router: a root stack of pages, one of which may be the shell with a stack per branch.
// A redirect runs on every location being opened (go, push, a switch of branch) and, through
// refresh(), on the location on screen.
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(RouteTable routes, const QString& initialLocation = QStringLiteral("/"),
                    Redirect redirect = {}, QObject* parent = nullptr);
    ~Router() override;

    // Replaces the location: the root stack becomes the page of location; for a location of a
    // branch, the shell showing that branch with its stack reset to that location.
    void go(const QString& location, std::any extra = {});

    // Puts the page of location above the current one and completes with the value given to
    // pop(), or with an empty value when the page leaves its stack otherwise. A page outside
    // the shell goes onto the root stack; a page of a branch onto that branch's stack.
    QCoro::Task<std::any> push(QString location, std::any extra = {});

    // Puts a page without a location of its own onto the root stack; the location on screen
    // stays that of the page under it.
    QCoro::Task<std::any> pushPage(PageBuilder build, std::any extra = {});

    // Removes the topmost page (the current branch's, when the shell is on top and its branch
    // holds more than one page). Does nothing on the last page.
    void pop(std::any result = {});
    bool canPop() const;

    QString location() const;
    ShellHandle* shell() const { return shell_; } // null when the table has no shell

    // What the view shows. The branch stacks are empty while the shell is not on the root stack
    // and for branches not yet shown.
    const std::vector<Page>& rootStack() const { return root_; }
    const std::vector<Page>& branchStack(int index) const;
    const ShellBuilder& shellBuilder() const;
    const PageBuilder& errorPageBuilder() const { return routes_.errorPage; }

public Q_SLOTS:
    // Runs the redirect again for the location on screen.
    void refresh();

Q_SIGNALS:
    void stacksChanged();
    void locationChanged(const QString& location);

private:
    friend class ShellHandle;
    using Result = std::shared_ptr<detail::PageResult>;
    struct Match {
        const Route* route = nullptr;
        int branch = -1; // -1: outside the shell
        QHash<QString, QString> params;
    };
    struct Snapshot {
        QString location;
        int branch = 0;
    };

    std::optional<QString> settle(const QString& location);
    static constexpr int kAnyBranch = -2;
    std::optional<Match> match(const Location& location, int onlyBranch = kAnyBranch) const;
    Page makePage(const Location& location, std::any extra, const Match* match, bool canPop);
    Page initialPage(int branch, bool canPop);
    Page shellPage();
    int shellIndex() const;

    void openGo(const QString& location, std::any extra);
    Result openPush(const QString& location, std::any extra);
    void openBranch(int index, bool initialLocation);
    void showError(const QString& location, std::any extra);
    void resetStack(std::vector<Page>& stack, Page page);
    void retireFrom(std::vector<Page>& stack, std::size_t from);
    void retire(const Page& page, std::any value);
    void flush();
    Snapshot snapshot() const;
    void commit(const Snapshot& before);

    RouteTable routes_;
    Redirect redirect_;
    ShellHandle* shell_ = nullptr;
    std::vector<Page> root_;
    std::vector<std::vector<Page>> branches_;
    std::unordered_map<std::uint64_t, Result> waiting_;
    std::vector<std::pair<Result, std::any>> finished_;
    std::uint64_t nextId_ = 1;
    bool destroying_ = false;
};

} // namespace kit
