/*
 * Builds a flat tab bar from a list of labels, with its whole look set on the bar itself.
 */
#include "ui/src/common/page_tabs.h"

#include <QtWidgets/QTabBar>

namespace zuvo {

QTabBar* pageTabs(const QStringList& labels, const QString& objectName, QWidget* parent) {
    // The parent owns the bar; without one the caller must delete it.
    auto* bar = new QTabBar(parent);
    bar->setObjectName(objectName);
    bar->setExpanding(true);
    bar->setDrawBase(false);
    // Labels are neither scrolled nor cut, so the bar needs room for all of them at once.
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideNone);
    // Scoped to the bar: the theme has no tab look of its own.
    bar->setStyleSheet(
        QStringLiteral(u"QTabBar::tab { background: transparent; border: none;"
                       u" border-bottom: 3px solid transparent; padding: 12px 16px 9px 16px;"
                       u" color: palette(placeholder-text); font-size: 14px; font-weight: 500; }"
                       u"QTabBar::tab:selected { color: palette(highlight);"
                       u" border-bottom-color: palette(highlight); }"));
    for (const QString& label : labels)
        bar->addTab(label);
    return bar;
}

} // namespace zuvo
