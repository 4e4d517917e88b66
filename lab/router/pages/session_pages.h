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

// The sign-in page made ahead of its route, while the stored token is read (the page does not
// depend on what the read finds): the first "/login" takes it, so the page the session lands on
// is shown without being built then. A page nobody took goes with this, or with drop().
class LoginPageAhead {
public:
    LoginPageAhead() = default;
    LoginPageAhead(const LoginPageAhead&) = delete;
    LoginPageAhead& operator=(const LoginPageAhead&) = delete;
    ~LoginPageAhead();

    // Builds the page, hidden, in owner (which it goes with) and at owner's size, the size it is
    // shown at.
    void build(kit::ProviderContainer& container, QWidget* owner);
    // Polishes the page built ahead and lays it out at its size: its texts are then measured in
    // their fonts (whose engines are built then) before its first frame.
    void layOut();
    // The page built ahead, else a new one.
    QWidget* take(kit::ProviderContainer& container);
    void drop();

    bool holds() const { return !page_.isNull(); }

private:
    QPointer<LoginPage> page_;
};

extern const kit::Provider<std::shared_ptr<LoginPageAhead>> loginPageAheadProvider;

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
