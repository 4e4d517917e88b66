#include "lab/router/pages/router_page.h"

#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

RouterPage::RouterPage(kit::ProviderContainer& container, kit::PageContext page, QWidget* parent)
    : QWidget(parent), container_(container), page_(std::move(page)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void RouterPage::setScreen(QWidget* screen) {
    if (screen_) {
        // Deleted later: a coroutine of the old screen may still look at its QPointer.
        layout()->removeWidget(screen_);
        screen_->hide();
        screen_->deleteLater();
    }
    screen_ = screen;
    if (screen_)
        layout()->addWidget(screen_);
}

} // namespace zuvo::lab
