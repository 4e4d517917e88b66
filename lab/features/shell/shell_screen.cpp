/*
 * Hosts the staff shell and feeds it from the session and the new orders of the facility in use.
 * The constructor hands over the fixed settings once; from then on update() collects the changing
 * values and passes them on in one piece. It runs when the session, the orders context or the
 * watched order list changes. The shell's ticks drive the refreshes in the other direction.
 */
#include "lab/features/shell/shell_screen.h"

#include "core/src/providers_orders.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "lab/data/orders_context.h"
#include "lab/session/session_provider.h"
#include "ui/src/shell/shell_facilities.h"
#include "ui/src/shell/staff_shell.h"

#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

// Together with the modulo in onTick, this refreshes the orders every 20 seconds and the session
// about once a minute.
const kit::Provider<std::chrono::milliseconds> shellTickPeriodProvider{
    [](kit::Ref&) -> std::chrono::milliseconds { return std::chrono::seconds(20); }};

namespace {

// The order matters: badgeIndex in the constructor refers to an entry by its position.
QList<StaffDestination> destinations() {
    return {
        {QStringLiteral(u"اليوم"), QStringLiteral(u"calendar_today"), QStringLiteral(u"today")},
        {QStringLiteral(u"الطلبات"), QStringLiteral(u"receipt_long"), QStringLiteral(u"receipt")},
        {QStringLiteral(u"الشباك"), QStringLiteral(u"person_add_alt"),
         QStringLiteral(u"person_add")},
        {QStringLiteral(u"المحادثات"), QStringLiteral(u"chat_bubble_outline"),
         QStringLiteral(u"chat_bubble")},
        {QStringLiteral(u"الإعدادات"), QStringLiteral(u"settings"), QStringLiteral(u"settings")},
    };
}

} // namespace

ShellScreen::ShellScreen(kit::ProviderContainer& container, kit::ShellHandle* shell, QWidget* body,
                         QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral(u"shellScreen"));
    StaffShellConfig config;
    config.shell = shell;
    config.destinations = destinations();
    config.logoVariant = QStringLiteral(u"lab");
    config.onTick = [this](int n) { onTick(n); };
    // Counted from zero, so the badge sits on the second destination, the orders.
    config.badgeIndex = 1;
    config.newOrderText = QStringLiteral(u"وصل طلب تحاليل جديد");
    config.tickPeriod = container_.read(shellTickPeriodProvider);
    config.select = [this](Membership m) {
        container_.notifier(sessionProvider).select(std::move(m));
    };
    config.sound = container_.read(alertSoundProvider);
    config.lifecycle = container_.read(appLifecycleProvider);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    shell_ = new StaffShell(std::move(config), body, {}, this);
    layout->addWidget(shell_);

    // The shell is created before the listeners, because update() writes to shell_; the call after
    // them gives it its first values.
    session_ = container_.listen(sessionProvider, this, [this] { update(); });
    context_ = container_.listen(ordersContextProvider, this, [this] { update(); });
    update();
}

ShellScreen::~ShellScreen() = default;

void ShellScreen::update() {
    const StaffSession& session = container_.read(sessionProvider);
    const OrdersContext& context = container_.read(ordersContextProvider);

    // The badge follows the new orders of the facility in use; another facility's list starts
    // unknown, so a switch never compares two facilities' counts. Without a facility (signed out
    // on the way to the sign-in page) nothing is loaded.
    const auto wanted = session.membership ? context.orders : nullptr;
    // The order listener calls update() too, so without this comparison each change of the list
    // would close and reopen its own subscription. With no facility the old one is closed and none
    // is opened.
    if (wanted != watched_) {
        watched_ = wanted;
        orders_.close();
        if (watched_)
            orders_ =
                container_.listen(providerOrdersProvider(OrdersKey{OrderGroup::fresh, watched_}),
                                  this, [this] { update(); });
    }
    // Absent means not known yet, which differs from 0, the count of a loaded but empty list.
    std::optional<int> count;
    if (watched_) {
        // The same key as the listener's, so the count comes from the list whose changes lead back
        // here.
        const auto& orders =
            container_.read(providerOrdersProvider(OrdersKey{OrderGroup::fresh, watched_}));
        if (const QList<Order>* list = orders.value())
            count = int(list->size());
    }

    StaffShellValues values;
    values.pending = session.membership && session.membership->isPending();
    values.badgeCount = count;
    values.memberships = session.memberships;
    values.membership = session.membership;
    shell_->setValues(std::move(values));
}

// The orders are refreshed on every tick, the session on ticks 0, 3, 6 and so on.
void ShellScreen::onTick(int n) {
    refreshProviderOrders(container_);
    // Every third tick, and on each return to the foreground; a failure here is dropped, and
    // one that signs the session out reaches the router through the session itself.
    if (n % 3 == 0)
        kit::detach(container_.notifier(sessionProvider).refresh());
}

} // namespace zuvo::lab
