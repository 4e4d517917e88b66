#include "lab/router/pages/placeholder_page.h"

#include "kit/router/router.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/back_or_home.h"
#include "ui/src/common/icons.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

namespace {

QToolButton* backButton(const kit::PageContext& page, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("appBarBack"));
    button->setAutoRaise(true);
    // The back arrow points to the start of the line, which is the right in this layout.
    button->setIcon(
        icon(QStringLiteral("arrow_forward"), parent->palette().color(QPalette::ButtonText)));
    button->setIconSize({24, 24});
    QPointer<kit::Router> router(page.router);
    QObject::connect(button, &QToolButton::clicked, button, [router] {
        if (router)
            router->pop();
    });
    return button;
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString& title, const kit::PageContext& page,
                                 Leading leading, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), body_(new QVBoxLayout) {
    setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMinimumHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    QWidget* lead = nullptr;
    if (leading != Leading::None && page.canPop)
        lead = backButton(page, bar);
    else if (leading == Leading::BackOrHome)
        lead = backOrHome(page, bar);
    if (lead)
        row->addWidget(lead);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    row->addWidget(title_, 1);
    layout->addWidget(bar);

    body_->setContentsMargins(16, 8, 16, 16);
    body_->setSpacing(8);
    layout->addLayout(body_);
    layout->addStretch(1);
}

QString PlaceholderPage::title() const {
    return title_->text();
}

QWidget* spinnerPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("spinnerPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new Spinner, 0, Qt::AlignCenter);
    return page;
}

} // namespace zuvo::lab
