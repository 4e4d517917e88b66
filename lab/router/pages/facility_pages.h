#pragma once

#include "core/src/models/membership.h"
#include "core/src/models/order.h"
#include "lab/data/orders_context.h"
#include "lab/router/pages/router_page.h"
#include "lab/router/pages/settings_tiles.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>

// The page wrappers of the router: each computes what its screen is given from the session, the
// selected facility and the order context, and builds the screen again when they change. The
// objectName of each page is its name in lower camel case ("todayPage").
namespace zuvo::lab {

using AsyncAction = std::function<QCoro::Task<>()>;
using Action = std::function<void()>;

// The actions of the arguments compare by presence only: each is made from what stays for the
// page's life (its router, the session's notifier, the container), so two present ones act
// alike and a page rebuilds only when the values themselves change.
template <class Signature>
bool sameAction(const std::function<Signature>& a, const std::function<Signature>& b) {
    return bool(a) == bool(b);
}

struct TodayArgs {
    OrdersContext context;
    QString title; // the facility's name, "زوفو لاب" without a membership
    bool showCommission = false;
    AsyncAction refresh; // the session's refresh, beside the screen's own

    bool operator==(const TodayArgs& o) const {
        return context == o.context && title == o.title && showCommission == o.showCommission &&
               sameAction(refresh, o.refresh);
    }
};

struct OrdersArgs {
    OrdersContext context;

    bool operator==(const OrdersArgs&) const = default;
};

struct OrderArgs {
    OrdersContext context;
    qint64 orderId = 0;
    // The extra card placed under the request; nullptr shows none.
    std::function<QWidget*(const Order&)> extraCard;
    // Opens the results of the order with the given id; empty for roles other than owner,
    // manager and technician.
    std::function<void(qint64 orderId)> resultsTool;

    bool operator==(const OrderArgs& o) const {
        return context == o.context && orderId == o.orderId && sameAction(extraCard, o.extraCard) &&
               sameAction(resultsTool, o.resultsTool);
    }
};

struct QuoteArgs {
    OrdersContext context;
    qint64 orderId = 0;

    bool operator==(const QuoteArgs&) const = default;
};

struct SettingsArgs {
    OrdersContext context;
    QString title;    // the user's name
    QString subtitle; // e-mail, line break, role label, " · ", facility name
    bool canManage = false;
    AsyncAction logout;
    Action switchFacility; // empty with fewer than two memberships
    Action openIntegrations;
    Action openOwnData; // empty without a user
    QStringList tiles;  // the names of the tiles shown, in their order
    qint64 facilityId = 0;
    std::optional<Membership> membership; // what the tile groups choose their tiles by

    bool operator==(const SettingsArgs& o) const {
        return context == o.context && title == o.title && subtitle == o.subtitle &&
               facilityId == o.facilityId && membership == o.membership &&
               canManage == o.canManage && tiles == o.tiles && sameAction(logout, o.logout) &&
               sameAction(switchFacility, o.switchFacility) &&
               sameAction(openIntegrations, o.openIntegrations) &&
               sameAction(openOwnData, o.openOwnData);
    }
};

struct ChatTabArgs {
    qint64 facilityId = 0;
    std::function<void(qint64 conversationId, QString name)> open;
    QColor accent;

    bool operator==(const ChatTabArgs& o) const {
        return facilityId == o.facilityId && accent == o.accent && sameAction(open, o.open);
    }
};

struct ChatArgs {
    qint64 facilityId = 0;
    qint64 conversationId = 0;
    QString title;
    QColor accent;

    bool operator==(const ChatArgs&) const = default;
};

struct FacilityArgs {
    qint64 facilityId = 0;

    bool operator==(const FacilityArgs&) const = default;
};

struct StaffArgs {
    qint64 facilityId = 0;
    QString role; // empty without a membership

    bool operator==(const StaffArgs&) const = default;
};

struct MemberArgs {
    qint64 facilityId = 0;
    std::optional<Membership> membership;

    bool operator==(const MemberArgs&) const = default;
};

using TodayPage = WrapperPage<TodayArgs>;
using OrdersPage = WrapperPage<OrdersArgs>;
using OrderPage = WrapperPage<OrderArgs>;
using QuotePage = WrapperPage<QuoteArgs>;
using SettingsPage = WrapperPage<SettingsArgs>;
using ChatTabPage = WrapperPage<ChatTabArgs>;
using ChatPage = WrapperPage<ChatArgs>;
using ConnectPage = WrapperPage<FacilityArgs>;
using StaffPage = WrapperPage<StaffArgs>;
using ReportsPage = WrapperPage<FacilityArgs>;
using AttendancePage = WrapperPage<MemberArgs>;
using AccountingPage = WrapperPage<MemberArgs>;

// For pages with an ":id": the id as a decimal integer, absent when it is not one.
std::optional<qint64> decimalId(const QString& text);

TodayPage* todayPage(kit::ProviderContainer& container, const kit::PageContext& page);
OrdersPage* ordersPage(kit::ProviderContainer& container, const kit::PageContext& page);
OrderPage* orderPage(kit::ProviderContainer& container, const kit::PageContext& page,
                     qint64 orderId);
QuotePage* quotePage(kit::ProviderContainer& container, const kit::PageContext& page,
                     qint64 orderId);
SettingsPage* settingsPage(kit::ProviderContainer& container, const kit::PageContext& page);
ChatTabPage* chatTabPage(kit::ProviderContainer& container, const kit::PageContext& page);
ChatPage* chatPage(kit::ProviderContainer& container, const kit::PageContext& page,
                   qint64 conversationId);
ConnectPage* connectPage(kit::ProviderContainer& container, const kit::PageContext& page);
StaffPage* staffPage(kit::ProviderContainer& container, const kit::PageContext& page);
ReportsPage* reportsPage(kit::ProviderContainer& container, const kit::PageContext& page);
AttendancePage* attendancePage(kit::ProviderContainer& container, const kit::PageContext& page);
AccountingPage* accountingPage(kit::ProviderContainer& container, const kit::PageContext& page);

} // namespace zuvo::lab
