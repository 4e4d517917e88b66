/*
 * Builds a titled page whose body holds a column for callers to fill, and a bare page that centres
 * one spinner.
 */
#include "lab/router/pages/placeholder_page.h"

#include "ui/src/common/async_view.h"

#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

PlaceholderPage::PlaceholderPage(const QString& title, const kit::PageContext& page,
                                 Leading leading, QWidget* parent)
    : ScreenPage(title, page, leading, parent), column_(new QVBoxLayout) {
    setObjectName(QStringLiteral("placeholderPage"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(8);
    layout->addLayout(column_);
    // The stretch comes after column_, so widgets added later through column() stay at the top
    // instead of spreading over the body.
    layout->addStretch(1);
    setBody(body);
}

QWidget* spinnerPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("spinnerPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new Spinner, 0, Qt::AlignCenter);
    return page;
}

} // namespace zuvo::lab
