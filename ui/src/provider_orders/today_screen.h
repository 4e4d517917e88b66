#pragma once

#include "core/src/models/order.h"
#include "core/src/models/order_group.h"
#include "core/src/models/provider_dashboard.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/provider_orders/orders_context.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtGui/QColor>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace kit {
class Clock;
}

namespace zuvo {

namespace today_screen {

// One figure card: a round badge with the icon, the value in bold above the label.
class Stat : public QWidget {
    Q_OBJECT

public:
    Stat(const QString& iconName, const QString& label, const QString& value, const QColor& colour,
         QWidget* parent = nullptr);
};

// The figure cards of a dashboard, in their order; the commission only with showCommission.
struct StatText {
    QString icon;
    QString label;
    QString value;
    QColor colour;
};
QList<StatText> statTexts(const ProviderDashboard& dashboard, FacilityType type,
                          bool showCommission);

// One list of the screen: the group's orders as tiles, or the empty text in a card. With
// todayOnly, only the orders scheduled for the local day, earliest first.
class OrdersSection : public QWidget {
    Q_OBJECT

public:
    OrdersSection(kit::ProviderContainer& container, const OrdersContext& context, OrderGroup group,
                  QString emptyText, bool todayOnly, kit::Router* router,
                  QWidget* parent = nullptr);

    // Whether at is, in local time, on the day of today.
    static bool sameDay(const QDateTime& at, const QDate& today);
    // What the section shows of orders on the day today.
    static QList<Order> shown(const QList<Order>& orders, bool todayOnly, const QDate& today);

    // Shows the orders again for the day it is now.
    void newDay();

private:
    std::function<void()> rebuild_;
};

} // namespace today_screen

// The first tab: the facility's day at a glance (the date, the dashboard's figures, the new
// orders, today's visits and the orders in progress). The refresh reloads the order data and
// then runs refreshSession, whose failure is ignored. The date and today's visits turn to the
// next day when the clock passes midnight.
class ProviderTodayScreen : public ScreenPage {
    Q_OBJECT

public:
    ProviderTodayScreen(kit::ProviderContainer& container, OrdersContext context,
                        const QString& title, bool showCommission,
                        std::function<QCoro::Task<>()> refreshSession, const kit::PageContext& page,
                        QWidget* parent = nullptr);

private:
    // Looks at the clock at midnight, and at least once a minute in case it was set or the
    // machine slept.
    void watchDay();

    std::shared_ptr<kit::Clock> clock_;
    QDate day_;
    QLabel* date_;
    QTimer* dayTimer_;
    QList<today_screen::OrdersSection*> sections_;
};

} // namespace zuvo
