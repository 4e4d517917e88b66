#pragma once

#include "ui/src/common/screen_page.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QTabBar>

#include <functional>

class QStackedWidget;

namespace zuvo {

// The tabs under a page's app bar: one per title, sharing the width, the chosen one in the
// primary colour and underlined. Painted from the palette, with no style sheet of its own.
class PageTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit PageTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

// A page of tabs: each tab is given as its title, the right that shows it and the builder of
// its page. A tab's page is built when the tab is first shown and kept from then on;
// applyRights() asks every right again, so that tabs appear or go, and builds the pages again,
// since what a page offers may follow the rights too. Tabs are named by their place in the
// list given to setTabs, whether shown or not.
class TabbedScreen : public ScreenPage {
    Q_OBJECT

public:
    struct Tab {
        QString title;
        // Whether the tab is shown; empty: always.
        std::function<bool()> right;
        std::function<QWidget*()> build;
    };

    // tabsName: the tab bar's object name.
    TabbedScreen(const QString& title, const kit::PageContext& page, Leading leading,
                 const QString& tabsName, QWidget* parent = nullptr);

    // Shows the first tab that its right allows.
    void setTabs(QList<Tab> tabs);
    void applyRights();

    QTabBar* tabBar() const { return bar_; }
    // The tab shown, -1 when none is.
    int currentTab() const;
    void showTab(int tab);
    // The page of a tab once built, while the tab is shown; nullptr otherwise.
    QWidget* tabPage(int tab) const;
    bool isTabShown(int tab) const { return shown_.contains(tab); }
    void setTabTitle(int tab, const QString& title);

private:
    void select(int barIndex);
    void lay(int keep);

    PageTabBar* bar_;
    QStackedWidget* pages_;
    QList<Tab> tabs_;
    QList<int> shown_;               // the tabs on the bar, in order
    QList<QPointer<QWidget>> built_; // per tab of tabs_
};

} // namespace zuvo
