/*
 * Builds a provider's page for the day: the date, the dashboard figures, and lists of new and
 * running orders, with the day's visits added for labs. The figures and each list listen to their
 * own provider in the container, so they load, fail and reload independently. The refresh action
 * reloads the order data and then the session. A timer compares the clock with the day on display;
 * when the date changes, it renews the date text and has the visits filtered again, since no new
 * order data need arrive at midnight.
 */
#include "ui/src/provider_orders/today_screen.h"

#include "core/src/api/api_exception.h"
#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/provider_orders/order_tile.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

// The container is held by a guarded pointer because a refresh may be started when it is already
// gone or disposed. The session callback is optional; an empty one ends the refresh after the
// orders.
QCoro::Task<> refreshAll(QPointer<kit::ProviderContainer> container,
                         std::function<QCoro::Task<>()> refreshSession) {
    if (container && !container->isDisposed())
        refreshProviderOrders(*container);
    if (!refreshSession)
        co_return;
    try {
        co_await refreshSession();
    } catch (...) {
        // The session stays as it was; the order data were reloaded all the same.
    }
}

// Rethrows the stored exception to find out its type. Only an ApiException brings its own message;
// any other error, or a null pointer, gets the general text.
QString dashboardFailure(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
    }
    return u"تعذّر تحميل الأرقام."_s;
}

// The figures: a spinner while they load, the failure with a retry, or the cards.
class DashboardView : public QWidget {
public:
    // The layout and the retry action are set before listening starts, because show() uses both.
    DashboardView(kit::ProviderContainer& container, const OrdersContext& context,
                  bool showCommission, QWidget* parent)
        : QWidget(parent), type_(context.type), showCommission_(showCommission) {
        setObjectName(u"todayFigures"_s);
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        const auto member = providerDashboardProvider(context.provider);
        QPointer<kit::ProviderContainer> c(&container);
        // Invalidating the provider makes it load again; the new state then arrives through the
        // listener like any other.
        retry_ = [c, member] {
            if (c && !c->isDisposed())
                c->invalidate(member);
        };
        watch_ = container.listen(
            member, this, [this](const kit::AsyncValue<ProviderDashboard>& v) { show(v); }, true);
    }

private:
    // Chooses what to display for a new state of the figures. The order of the checks matters: an
    // error comes first, even when an older value is still there, then a value, and the spinner
    // only when nothing has been shown yet.
    void show(const kit::AsyncValue<ProviderDashboard>& v) {
        // While a retry runs, the state can still carry the old error. If the error view is
        // already up, it is left alone and not built again.
        if (v.hasError() && !(v.isRefreshing() && shown_ == Showing::Error))
            return replace(Showing::Error,
                           new ErrorRetry(dashboardFailure(v.error()), retry_, this));
        if (v.hasValue() && !v.hasError()) {
            // Equal figures keep their cards. shown_ has to be tested too: data_ holds defaults
            // before the first load and the last figures during an error, so equality alone does
            // not mean that cards are on screen.
            if (shown_ == Showing::Data && data_ == *v.value())
                return;
            data_ = *v.value();
            return replace(Showing::Data, cards());
        }
        // A reload leaves the present cards or error in place, so the spinner belongs to the first
        // load.
        if (v.isLoading() && shown_ == Showing::Nothing) {
            auto* box = new QWidget(this);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(24, 24, 24, 24);
            h->addWidget(new Spinner(36, 4, {}, box), 0, Qt::AlignCenter);
            replace(Showing::Spinner, box);
        }
    }

    QWidget* cards() {
        auto* box = new QWidget(this);
        box->setObjectName(u"todayStats"_s);
        auto* flow = new FlowLayout(box, 12);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const today_screen::StatText& s :
             today_screen::statTexts(data_, type_, showCommission_))
            flow->addWidget(new today_screen::Stat(s.icon, s.label, s.value, s.colour, box));
        return box;
    }

    // What current_ is at the moment; show() uses it to avoid rebuilding the same view. It changes
    // only together with current_, in replace().
    enum class Showing { Nothing, Spinner, Data, Error };
    void replace(Showing showing, QWidget* widget) {
        // Deletion is put off to the event loop, so a handler of the old widget, such as the
        // retry, can finish first.
        if (current_)
            current_->deleteLater();
        current_ = widget;
        shown_ = showing;
        layout_->addWidget(widget);
    }

    FacilityType type_;
    bool showCommission_;
    QVBoxLayout* layout_;
    std::function<void()> retry_;
    QPointer<QWidget> current_;
    Showing shown_ = Showing::Nothing;
    ProviderDashboard data_;
    // Declared last and therefore destroyed first, before the members that show() works with.
    kit::Subscription watch_;
};

} // namespace

namespace today_screen {

// One figure as a card of fixed width: an icon on a tinted disc, the value in bold and its label
// beneath.
Stat::Stat(const QString& iconName, const QString& label, const QString& value,
           const QColor& colour, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"todayStat"_s);
    setFixedWidth(200);
    auto* frame = card(u"todayStatCard"_s, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    auto* badge = new QLabel(frame);
    badge->setObjectName(u"todayStatBadge"_s);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = colour;
    tint.setAlphaF(0.12);
    // A radius of 20 on a 40 by 40 label makes a full circle.
    setPanelLook(badge, {.fill = tint, .radius = 20});
    badge->setPixmap(icon(iconName, colour, 22).pixmap(22, 22));
    column->addWidget(badge, 0, Qt::AlignLeading);
    column->addWidget(textLabel(value, u"todayStatValue"_s, frame, {20, QFont::Bold}));
    column->addWidget(textLabel(label, u"todayStatLabel"_s, frame, {12}));
}

// Turns the figures into card texts in display order, without any widget. The commission card
// comes last and only on request.
QList<StatText> statTexts(const ProviderDashboard& d, FacilityType type, bool showCommission) {
    const bool pharmacy = type == FacilityType::pharmacy;
    // Two forms are told apart: 1 takes the singular, every other number the plural, 0 and 2
    // included.
    auto count = [](qint64 n, const QString& one, const QString& many) {
        return n == 1 ? one : many;
    };
    QList<StatText> stats{
        {u"mark_email_unread"_s, count(d.ordersPending, u"طلب جديد"_s, u"طلبات جديدة"_s),
         Fmt::n(double(d.ordersPending)), Colors::warning},
        {u"inventory_2"_s, count(d.ordersInProgress, u"طلب جاري"_s, u"طلبات جارية"_s),
         Fmt::n(double(d.ordersInProgress)), OrderWording::of(type).accent()},
        {u"task_alt"_s,
         count(d.ordersCompletedToday, pharmacy ? u"طلب استُلم اليوم"_s : u"طلب اكتمل اليوم"_s,
               pharmacy ? u"استُلمت اليوم"_s : u"اكتملت اليوم"_s),
         Fmt::n(double(d.ordersCompletedToday)), Colors::success},
        {u"payments"_s, u"إيراد اليوم"_s, Fmt::money(d.revenueToday), Colors::navy},
    };
    if (showCommission)
        stats.append({u"account_balance_wallet"_s, u"عمولة المنصة المستحقة"_s,
                      Fmt::money(d.commissionUnsettled), Colors::accent});
    return stats;
}

// The date is compared in local time. At UTC+3, a visit stored as 22:30 UTC on the 4th falls at
// 01:30 on the 5th and belongs to the 5th.
bool OrdersSection::sameDay(const QDateTime& at, const QDate& today) {
    return at.toLocalTime().date() == today;
}

// Without todayOnly the list passes through in its given order. With it, only orders scheduled for
// today remain, earliest first; orders without a time are dropped.
QList<Order> OrdersSection::shown(const QList<Order>& orders, bool todayOnly, const QDate& today) {
    if (!todayOnly)
        return orders;
    QList<Order> visits;
    for (const Order& o : orders)
        if (o.scheduledFor && sameDay(*o.scheduledFor, today))
            visits.append(o);
    // Every order left has a time, so the comparison may dereference it. The stable sort keeps
    // visits at the same time in the order they came.
    std::stable_sort(visits.begin(), visits.end(), [](const Order& a, const Order& b) {
        return *a.scheduledFor < *b.scheduledFor;
    });
    return visits;
}

// Shows one group of orders as tiles, or a card with emptyText when nothing is left after
// filtering. The view gets a builder for new content and an updater that tries to reuse the tiles
// on screen.
OrdersSection::OrdersSection(kit::ProviderContainer& container, const OrdersContext& context,
                             OrderGroup group, QString emptyText, bool todayOnly,
                             kit::Router* router, QWidget* parent)
    : QWidget(parent) {
    setObjectName(todayOnly ? u"todayVisits"_s : u"todaySection"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<kit::Router> pusher(router);
    auto clock = container.read(clockProvider);
    // A function and not a stored date: the builder and the updater ask for the day each time they
    // run, so they follow the clock past midnight.
    auto today = [clock] { return clock->now().toLocalTime().date(); };
    // The builder needs the view as parent for its widgets, but must exist before the view does.
    // This shared slot is filled as soon as the view has been made.
    auto home = std::make_shared<QPointer<QWidget>>();
    auto* view = AsyncView<QList<Order>>::watching(
        container, providerOrdersProvider(OrdersKey{group, context.orders}),
        [pusher, home, todayOnly, today, emptyText](const QList<Order>& all) -> QWidget* {
            const QList<Order> orders = shown(all, todayOnly, today());
            if (orders.isEmpty()) {
                QFrame* box = card(u"todayEmpty"_s, *home);
                auto* inner = new QVBoxLayout(box);
                inner->setContentsMargins(16, 16, 16, 16);
                inner->addWidget(mutedText(emptyText, u"todayEmptyText"_s, box, 14));
                return box;
            }
            auto* tiles = new OrderTileList(orders, pusher, *home);
            tiles->setFitsContents(true);
            // The page's column has the margins already.
            tiles->tileDelegate()->setColumn({900, 0, 12});
            return tiles;
        },
        this);
    *home = view;
    rebuild_ = [view] { view->rebuild(); };
    // A reload keeps the tiles of unchanged orders, as the inbox does.
    view->setUpdater([todayOnly, today](QWidget* current, const QList<Order>& all) {
        auto* tiles = qobject_cast<OrderTileList*>(current);
        const QList<Order> orders = shown(all, todayOnly, today());
        // Refuses when the empty card is on screen, where the cast gives null, or when no order is
        // left to show. Tiles cannot stand for either, so the content has to be built anew.
        if (!tiles || orders.isEmpty())
            return false;
        tiles->setOrders(orders);
        return true;
    });
    layout->addWidget(view);
}

// Filters the orders already loaded against the new date; nothing is fetched for it.
void OrdersSection::newDay() {
    if (rebuild_)
        rebuild_();
}

} // namespace today_screen

ProviderTodayScreen::ProviderTodayScreen(kit::ProviderContainer& container, OrdersContext context,
                                         const QString& title, bool showCommission,
                                         std::function<QCoro::Task<>()> refreshSession,
                                         const kit::PageContext& page, QWidget* parent)
    : ScreenPage(title, page, Leading::None, parent), clock_(container.read(clockProvider)),
      day_(clock_->now().toLocalTime().date()), dayTimer_(new QTimer(this)) {
    setObjectName(u"providerTodayScreen"_s);
    QPointer<kit::ProviderContainer> c(&container);
    addRefresh([c, refreshSession] { return refreshAll(c, refreshSession); });

    auto* body = new BodyColumn(900);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 8, 16, 104);
    column->setSpacing(12);
    date_ = mutedText(Fmt::day(clock_->now().toLocalTime()), u"todayDate"_s, body, 14);
    column->addWidget(date_);
    column->addWidget(new DashboardView(container, context, showCommission, body));

    const OrderWording wording = OrderWording::of(context.type);
    // Adds a heading and its list to the column. Only lists that depend on the date are kept in
    // sections_, for the day timer.
    auto section = [&](const QString& heading, OrderGroup group, const QString& empty,
                       bool todayOnly) {
        column->addWidget(new SectionTitle(heading, 0, body));
        auto* shown = new today_screen::OrdersSection(container, context, group, empty, todayOnly,
                                                      page.router, body);
        if (todayOnly)
            sections_.append(shown);
        column->addWidget(shown);
    };
    section(u"طلبات جديدة بانتظار تسعيرك"_s, OrderGroup::fresh,
            u"لا توجد طلبات جديدة. سنُعلمك بصوت فور وصول طلب."_s, false);
    // Visits come from the same active group as the running orders below, so an active order
    // scheduled for today appears in both lists.
    if (wording.isLab())
        section(u"زيارات اليوم"_s, OrderGroup::active, u"لا توجد زيارات محددة اليوم."_s, true);
    section(u"طلبات جارية"_s, OrderGroup::active, u"لا توجد طلبات جارية الآن."_s, false);
    column->addStretch(1);
    setBody(body);

    dayTimer_->setObjectName(u"todayDayTimer"_s);
    dayTimer_->setSingleShot(true);
    // Runs at least about once a minute and does visible work only when the date differs. day_ is
    // updated so that one change is handled once.
    connect(dayTimer_, &QTimer::timeout, this, [this] {
        const QDateTime now = clock_->now().toLocalTime();
        if (now.date() != day_) {
            day_ = now.date();
            date_->setText(Fmt::day(now));
            for (today_screen::OrdersSection* section : std::as_const(sections_))
                section->newDay();
        }
        // The timer is single-shot, so the watch would end here unless it is started again.
        watchDay();
    });
    watchDay();
}

// Starts the timer for the next look at the date, at the coming midnight or in one minute,
// whichever is sooner.
void ProviderTodayScreen::watchDay() {
    const QDateTime now = clock_->now().toLocalTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // The extra 50 ms put the timeout just after midnight, when the date has already changed.
    const qint64 left = now.msecsTo(midnight) + 50;
    // At 23:59:30 this waits 30,050 ms; at noon the limit of 60,000 ms applies. The limit also
    // means that a jump of the clock is noticed within about a minute.
    dayTimer_->start(int(std::clamp<qint64>(left, 50, 60'000)));
}

} // namespace zuvo
