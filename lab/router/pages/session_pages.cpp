/*
 * Builds the pages for sign-in, facility choice, a blocked facility and registration, and ties
 * them to the session. User actions go out through callbacks on the session notifier, and results
 * come back through subscriptions: LoginPage and SelectPage update the screen they have, while
 * BlockedPage replaces its screen when the membership changes. LoginPageAhead expects build, then
 * layOut, then take, after which it is empty again. The callbacks hold plain pointers to the
 * container or the notifier, so both must outlive the pages.
 */
#include "lab/router/pages/session_pages.h"

#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "lab/data/orders_context.h"
#include "lab/router/pages/placeholder_page.h"
#include "lab/router/router_provider.h"
#include "lab/session/session_provider.h"
#include "ui/src/facility/facility_blocked_screen.h"
#include "ui/src/facility/select_facility_screen.h"
#include "ui/src/registration/facility_registration_screen.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace zuvo::lab {

namespace {

QVBoxLayout* bareLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Lays out the layout of widget and then those inside it, each at the size the one above gave.
void layOutAll(QWidget* widget) {
    if (QLayout* layout = widget->layout())
        layout->activate();
    // children() also returns objects that are not widgets, such as the layout itself, hence the
    // cast.
    for (QObject* child : widget->children())
        if (auto* inner = qobject_cast<QWidget*>(child))
            layOutAll(inner);
}

} // namespace

StaffLoginConfig staffLoginConfig(kit::ProviderContainer& container) {
    StaffLoginConfig config;
    config.title = QStringLiteral(u"زوفو لاب");
    config.subtitle = QStringLiteral(u"استقبل طلبات التحاليل وسعّرها وارفع النتائج");
    config.logoVariant = QStringLiteral("lab");
    config.accent = Colors::accent;
    config.login = [c = &container](QString email, QString password) {
        return c->notifier(sessionProvider).login(std::move(email), std::move(password));
    };
    config.registerLabel = QStringLiteral(u"تسجيل معمل");
    // Read at the tap: the router is being built while this page is.
    config.push = [c = &container](QString location) {
        kit::detach(c->read(routerProvider)->push(std::move(location)));
    };
    return config;
}

LoginPage::LoginPage(kit::ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loginPage"));
    auto* screen = new StaffLoginScreen(staffLoginConfig(container), this);
    bareLayout(this)->addWidget(screen);
    subscription_ = container.listen(
        sessionProvider, this,
        [screen = QPointer<StaffLoginScreen>(screen)](const StaffSession& session) {
            if (screen)
                screen->setError(session.error);
        },
        true);
}

LoginPageAhead::~LoginPageAhead() {
    drop();
}

void LoginPageAhead::build(kit::ProviderContainer& container, QWidget* owner) {
    // A page already held is kept, even when the call names another owner.
    if (page_)
        return;
    page_ = new LoginPage(container, owner);
    page_->resize(owner->size());
}

void LoginPageAhead::layOut() {
    if (!page_)
        return;
    // Polishing comes first because the style can change fonts, and the size hints the layouts use
    // depend on them.
    page_->ensurePolished();
    layOutAll(page_);
}

QWidget* LoginPageAhead::take(kit::ProviderContainer& container) {
    // The exchange empties the holder, so a later drop() or the destructor cannot delete a page
    // that was handed out. That page still has its owner as parent, while one made below has none.
    if (page_)
        return std::exchange(page_, nullptr).data();
    return new LoginPage(container);
}

void LoginPageAhead::drop() {
    // If the owner has already destroyed the page, the QPointer is null and the delete does
    // nothing.
    delete std::exchange(page_, nullptr).data();
}

const kit::Provider<std::shared_ptr<LoginPageAhead>> loginPageAheadProvider{
    [](kit::Ref&) { return std::make_shared<LoginPageAhead>(); }};

SelectPage::SelectPage(kit::ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("selectPage"));
    auto& notifier = container.notifier(sessionProvider);
    auto* screen = new SelectFacilityScreen(
        container.read(sessionProvider).memberships,
        [n = &notifier](Membership membership) { n->select(std::move(membership)); },
        [n = &notifier] { return n->logout(); },
        [n = &notifier](Membership membership, bool accept) {
            return n->answerInvitation(std::move(membership), accept);
        },
        this);
    bareLayout(this)->addWidget(screen);
    // The constructor above already received the current memberships, so this only has to deliver
    // later changes.
    subscription_ = container.listen(
        sessionProvider, this,
        [screen = QPointer<SelectFacilityScreen>(screen)](const StaffSession& session) {
            if (screen)
                screen->setMemberships(session.memberships);
        });
}

BlockedPage::BlockedPage(kit::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("blockedPage"));
    bareLayout(this);
    session_ = container.listen(sessionProvider, this, [this] { rebuild(); });
    context_ = container.listen(ordersContextProvider, this, [this] {
        watchProfile();
        showReason();
    });
    rebuild();
}

void BlockedPage::watchProfile() {
    const auto repository = container_.read(ordersContextProvider).provider;
    // An active subscription to the same repository is kept. The active() test matters on the
    // first call: a null repository would equal the initial profileOf_, and nothing would be
    // listened to.
    if (repository == profileOf_ && profile_.active())
        return;
    profileOf_ = repository;
    profile_.close();
    profile_ =
        container_.listen(providerProfileProvider(repository), this, [this] { showReason(); });
}

void BlockedPage::rebuild() {
    watchProfile();
    const auto& membership = container_.read(sessionProvider).membership;
    // Without the screen_ test the first run with no membership would compare two empty optionals,
    // return here and leave the page blank instead of showing the spinner.
    if (screen_ && membership == shownFor_)
        return;
    shownFor_ = membership;
    if (screen_) {
        layout()->removeWidget(screen_);
        screen_->hide();
        // Deletion is deferred because the old screen's own refresh or logout may be what led to
        // this rebuild.
        screen_->deleteLater();
    }
    if (!membership) {
        // The old screen lives until the event loop deletes it, so blocked_ would still point to
        // it and showReason() would keep writing to a hidden screen.
        blocked_.clear();
        screen_ = spinnerPage();
    } else {
        auto& notifier = container_.notifier(sessionProvider);
        blocked_ = new FacilityBlockedScreen(
            *membership, std::nullopt, [n = &notifier] { return n->refresh(); },
            [n = &notifier] { return n->logout(); });
        screen_ = blocked_;
        // The profile may have loaded before this screen existed, in which case no further change
        // would bring its reason.
        showReason();
    }
    layout()->addWidget(screen_);
}

void BlockedPage::showReason() {
    if (!blocked_)
        return;
    const auto& profile = container_.read(providerProfileProvider(profileOf_));
    // Stays empty while the profile loads, after an error or without a value, which also clears a
    // reason left from the previous repository.
    std::optional<QString> reason;
    if (!profile.isLoading() && !profile.hasError() && profile.value())
        reason = profile.value()->rejectionReason;
    blocked_->setRejectionReason(reason);
}

QWidget* registerPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return new FacilityRegistrationScreen(container, FacilityType::lab, {}, page);
}

QWidget* completeProfilePage(kit::ProviderContainer& container, const kit::PageContext& page) {
    auto& notifier = container.notifier(sessionProvider);
    return new FacilityRegistrationScreen(
        container, FacilityType::lab, [n = &notifier] { return n->refresh(); }, page);
}

} // namespace zuvo::lab
