#pragma once

#include "core/src/models/membership.h"
#include "core/src/repositories/provider_repository.h"
#include "ui/src/auth/staff_login_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/router/route_table.h"
#include "kit/state/provider_container.h"

#include <memory>
#include <optional>
#endif

namespace zuvo {
class FacilityBlockedScreen;
class SelectFacilityScreen;
} // namespace zuvo

namespace zuvo::lab {

// What the sign-in page gives its screen.
StaffLoginConfig staffLoginConfig(kit::ProviderContainer& container);

// The sign-in page: the screen shows the session's error, kept up to date.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    explicit LoginPage(kit::ProviderContainer& container, QWidget* parent = nullptr);

private:
    kit::Subscription subscription_;
};

// The facility choice over the session's memberships, kept up to date.
class SelectPage : public QWidget {
    Q_OBJECT

public:
    explicit SelectPage(kit::ProviderContainer& container, QWidget* parent = nullptr);

private:
    kit::Subscription subscription_;
};

// The page of a rejected or suspended facility: the spinner page while no membership is
// selected, otherwise the blocked screen with the profile's rejection reason once it has loaded.
class BlockedPage : public QWidget {
    Q_OBJECT

public:
    explicit BlockedPage(kit::ProviderContainer& container, QWidget* parent = nullptr);

private:
    void rebuild();
    void watchProfile();
    void showReason();

    kit::ProviderContainer& container_;
    std::shared_ptr<ProviderRepository> profileOf_;
    kit::Subscription session_;
    kit::Subscription context_;
    kit::Subscription profile_;
    std::optional<Membership> shownFor_;
    QPointer<QWidget> screen_;
    QPointer<FacilityBlockedScreen> blocked_;
};

// The registration of a new laboratory, and the completion of the signed-in owner's incomplete
// one, which refreshes the session when it is done.
QWidget* registerPage(kit::ProviderContainer& container, const kit::PageContext& page);
QWidget* completeProfilePage(kit::ProviderContainer& container, const kit::PageContext& page);

} // namespace zuvo::lab
