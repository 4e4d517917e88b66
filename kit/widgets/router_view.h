#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QStackedWidget;

namespace kit {

class Router;
struct Page;

// Shows the router's root stack, and inside the shell the stack of each branch. A page's widget
// is built once when its page enters a stack and deleted (later) when it leaves, so a coroutine
// of the page can still check its QPointer after the pop.
class RouterView : public QWidget {
    Q_OBJECT
public:
    explicit RouterView(Router* router, QWidget* parent = nullptr);
    ~RouterView() override;

    // The widget of the page on top of the root stack (the shell's widget when it is on top).
    QWidget* currentPage() const;
    // The widget built for a page of the router, or null when the page has none (yet).
    QWidget* pageWidget(std::uint64_t id) const;

private:
    void sync();
    void syncOnce();
    QWidget* widgetFor(const Page& page);
    QWidget* buildShell();
    void place(QStackedWidget* stack, const std::vector<Page>& pages);
    void dropAll();

    QPointer<Router> router_;
    QStackedWidget* root_;
    QPointer<QWidget> shell_;
    QPointer<QStackedWidget> body_;
    std::vector<QPointer<QStackedWidget>> branches_;
    std::unordered_map<std::uint64_t, QPointer<QWidget>> widgets_;
    bool syncing_ = false;
    bool again_ = false;
};

} // namespace kit
