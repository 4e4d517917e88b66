#include "lab/main/zuvo_lab_app.h"

#include "kit/state/provider_container.h"
#include "lab/main/app_look.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

ZuvoLabApp::ZuvoLabApp(kit::ProviderContainer& container,
                       std::unique_ptr<kit::ColorSchemeSource> scheme, QWidget* parent)
    : QWidget(parent), container_(container), scheme_(std::move(scheme)) {
    setObjectName(QStringLiteral("zuvoLabApp"));
    setWindowTitle(QStringLiteral(u"زوفو لاب"));
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    applyTheme(*qApp, scheme_->current());
    connect(scheme_.get(), &kit::ColorSchemeSource::changed, this,
            [](kit::ColorScheme now) { applyTheme(*qApp, now); });
}

ZuvoLabApp::~ZuvoLabApp() = default;

kit::ColorScheme ZuvoLabApp::colorScheme() const {
    return scheme_->current();
}

} // namespace zuvo::lab
