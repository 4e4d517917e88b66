/*
 * Keeps a tab bar and a stack of pages in step: a bar index, a stack index and a place in shown_
 * always mean the same tab. setTabs and applyRights both go through lay, which fills the bar with
 * the allowed tabs and the stack with one empty placeholder for each. select then swaps a
 * placeholder for the real page. Callers name a tab by its place in tabs_, which differs from its
 * bar index once an earlier tab is hidden, so shown_ translates between the two.
 */
#include "ui/src/common/tabbed_screen.h"

#include "ui/src/common/form_kit.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace zuvo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kUnderline = 3;
// The bottom padding of 9 and the underline of 3 add up to the 12 of the top.
const QMargins kTabPadding(16, 12, 16, 9);

} // namespace

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(true);
    setDrawBase(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    setFont(f);
}

// Measured from the text and padding alone, not from the style's tab metrics; paintEvent takes off
// the same padding, so the two must change together.
QSize PageTabBar::tabSizeHint(int index) const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(tabText(index)) + kTabPadding.left() + kTabPadding.right(),
            metrics.height() + kTabPadding.top() + kTabPadding.bottom() + kUnderline};
}

QSize PageTabBar::minimumTabSizeHint(int index) const {
    // As large as the hint, since the titles are neither elided nor scrolled and a narrower tab
    // would cut them.
    return tabSizeHint(index);
}

void PageTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QPalette& colours = palette();
    for (int i = 0; i < count(); ++i) {
        const QRect rect = tabRect(i);
        const bool chosen = i == currentIndex();
        painter.setPen(colours.color(chosen ? QPalette::Highlight : QPalette::PlaceholderText));
        painter.drawText(rect.marginsRemoved(kTabPadding), Qt::AlignCenter, tabText(i));
        // bottom() is the last row inside the rectangle, hence the + 1: with bottom 43 the strip
        // fills rows 41 to 43.
        if (chosen)
            painter.fillRect(
                QRect(rect.left(), rect.bottom() - kUnderline + 1, rect.width(), kUnderline),
                colours.color(QPalette::Highlight));
        if (chosen && hasFocus()) {
            QStyleOptionFocusRect ring;
            ring.initFrom(this);
            ring.rect = rect.adjusted(2, 2, -2, -kUnderline - 2);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, ring);
        }
    }
}

TabbedScreen::TabbedScreen(const QString& title, const kit::PageContext& page, Leading leading,
                           const QString& tabsName, QWidget* parent)
    : ScreenPage(title, page, leading, parent) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new PageTabBar(body);
    bar_->setObjectName(tabsName);
    layout->addWidget(bar_);
    QFrame* line = divider(body);
    line->setObjectName(tabsName + u"Divider"_s);
    layout->addWidget(line);
    pages_ = new QStackedWidget(body);
    layout->addWidget(pages_, 1);
    setBody(body);
    // A click and setCurrentIndex both reach select through this signal; lay blocks it and calls
    // select itself.
    connect(bar_, &QTabBar::currentChanged, this, &TabbedScreen::select);
}

void TabbedScreen::setTabs(QList<Tab> tabs) {
    tabs_ = std::move(tabs);
    built_.clear();
    lay(-1);
}

void TabbedScreen::applyRights() {
    lay(currentTab());
}

// Puts the allowed tabs on the bar, drops every page built, and shows keep when it is still
// allowed, else the first tab.
void TabbedScreen::lay(int keep) {
    QList<int> allowed;
    for (qsizetype i = 0; i < tabs_.size(); ++i)
        if (!tabs_[i].right || tabs_[i].right())
            allowed.append(int(i));
    // Removing and adding tabs changes the current index; unblocked, that would run select while
    // the bar, the stack and shown_ disagree.
    const QSignalBlocker quiet(bar_);
    while (bar_->count() > 0)
        bar_->removeTab(bar_->count() - 1);
    // deleteLater rather than delete, since the call may come from a handler of the page being
    // dropped.
    while (pages_->count() > 0) {
        QWidget* page = pages_->widget(0);
        pages_->removeWidget(page);
        page->deleteLater();
    }
    built_ = QList<QPointer<QWidget>>(tabs_.size());
    shown_ = allowed;
    for (const int tab : std::as_const(shown_)) {
        bar_->addTab(tabs_[tab].title);
        pages_->addWidget(new QWidget);
    }
    if (shown_.isEmpty())
        return;
    // With tabs 0, 1, 2 and tab 1 refused, shown_ is {0, 2}: keep 2 gives bar index 1, while keep
    // 1 is not found and falls back to index 0. setTabs passes -1, which is never found.
    const qsizetype at = shown_.indexOf(keep);
    const int index = at < 0 ? 0 : int(at);
    bar_->setCurrentIndex(index);
    select(index);
}

int TabbedScreen::currentTab() const {
    const int index = bar_->currentIndex();
    return index >= 0 && index < shown_.size() ? shown_[index] : -1;
}

// A tab that is not on the bar is ignored; otherwise the bar's signal brings up the page.
void TabbedScreen::showTab(int tab) {
    const qsizetype index = shown_.indexOf(tab);
    if (index >= 0)
        bar_->setCurrentIndex(int(index));
}

QWidget* TabbedScreen::tabPage(int tab) const {
    return tab >= 0 && tab < built_.size() ? built_[tab].data() : nullptr;
}

void TabbedScreen::setTabTitle(int tab, const QString& title) {
    if (tab < 0 || tab >= tabs_.size())
        return;
    tabs_[tab].title = title;
    const qsizetype index = shown_.indexOf(tab);
    if (index >= 0)
        bar_->setTabText(int(index), title);
}

void TabbedScreen::select(int index) {
    if (index < 0 || index >= shown_.size())
        return;
    const int tab = shown_[index];
    // A tab's page is built when the tab is first shown, and stays.
    QWidget* page = built_[tab] || !tabs_[tab].build ? nullptr : tabs_[tab].build();
    // The page goes in at the placeholder's index and pushes it one further, so removing the
    // placeholder next leaves the other indices as they were. Without a builder, or when it
    // returns null, the placeholder stays.
    if (page) {
        QWidget* placeholder = pages_->widget(index);
        pages_->insertWidget(index, page);
        pages_->removeWidget(placeholder);
        delete placeholder;
        built_[tab] = page;
    }
    pages_->setCurrentIndex(index);
}

} // namespace zuvo
