#pragma once

#include "kit/platform/color_scheme.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab {

// The application object: follows the system's light or dark setting and shows the pages.
class ZuvoLabApp : public QWidget {
    Q_OBJECT
public:
    ZuvoLabApp(kit::ProviderContainer& container, std::unique_ptr<kit::ColorSchemeSource> scheme,
               QWidget* parent = nullptr);
    ~ZuvoLabApp() override;

    kit::ColorScheme colorScheme() const;

private:
    kit::ProviderContainer& container_;
    std::unique_ptr<kit::ColorSchemeSource> scheme_;
};

} // namespace zuvo::lab
