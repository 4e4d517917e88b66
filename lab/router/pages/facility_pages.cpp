/*
 * Builds the facility's pages as wrappers around screens shared with other features. Each factory
 * hands makePage two functions: one computes plain arguments from the container and the page, the
 * other turns those arguments into a screen. The providers listed last are the ones the wrapper
 * watches, so that a new session, facility or orders context reaches the screen. Navigation leaves
 * the screens as callbacks that hold the router weakly, and session actions go through the
 * session's notifier.
 */
#include "lab/router/pages/facility_pages.h"

#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "lab/features/desk/desk_order_card.h"
#include "lab/router/pages/placeholder_page.h"
#include "lab/session/session_provider.h"
#include "ui/src/accounting/accounting_screen.h"
#include "ui/src/chat/chat_list_screen.h"
#include "ui/src/chat/chat_thread_screen.h"
#include "ui/src/my_data/my_data_screen.h"
#include "ui/src/office/attendance_screen.h"
#include "ui/src/office/connect_screen.h"
#include "ui/src/office/report_screen.h"
#include "ui/src/office/staff_screen.h"
#include "ui/src/provider_orders/order_inbox_screen.h"
#include "ui/src/provider_orders/order_screen.h"
#include "ui/src/provider_orders/quote_screen.h"
#include "ui/src/provider_orders/today_screen.h"
#include "ui/src/provider_settings/provider_settings_screen.h"

#include <QtWidgets/QVBoxLayout>

#include <any>

namespace zuvo::lab {

namespace {

using Leading = PlaceholderPage::Leading;

// Gives a reference and not a copy, as does membershipOf below. The compute functions copy what
// they put into their arguments or capture in a callback, because the session can change after
// they return.
const StaffSession& sessionOf(kit::ProviderContainer& c) {
    return c.read(sessionProvider);
}

const std::optional<Membership>& membershipOf(kit::ProviderContainer& c) {
    return sessionOf(c).membership;
}

// Pushes location above the current page; what the page returns is not used.
Action pushAction(kit::Router* router, QString location, std::any extra = {}) {
    // A button or tile may keep the action longer than the router lives; the QPointer then reads
    // null and the action does nothing. The location and extra are passed on without being moved
    // out, so the same action can run again.
    return [router = QPointer<kit::Router>(router), location = std::move(location),
            extra = std::move(extra)] {
        if (router)
            kit::detach(router->push(location, extra));
    };
}

// Puts a page without a location of its own on the root stack, above the shell.
Action pushPageAction(kit::Router* router, kit::PageBuilder build) {
    // The builder stays in the action, as the location does in pushAction, so each run can build a
    // fresh page.
    return [router = QPointer<kit::Router>(router), build = std::move(build)] {
        if (router)
            kit::detach(router->pushPage(build));
    };
}

// Args is named by the caller and Watched is deduced from the trailing providers. A provider that
// compute reads but that is neither listed here nor followed through a listed one would leave the
// page on old values, so extend the list together with compute.
template <class Args, class... Watched>
WrapperPage<Args>* makePage(kit::ProviderContainer& container, const kit::PageContext& page,
                            const char* name, typename WrapperPage<Args>::Compute compute,
                            typename WrapperPage<Args>::Screen screen, const Watched&... watched) {
    auto* wrapper = new WrapperPage<Args>(container, page, std::move(compute), std::move(screen));
    wrapper->setObjectName(QString::fromLatin1(name));
    (wrapper->watch(watched), ...);
    // The first build comes last, when the name and the watches are in place. From here on the
    // page has its screen, so a factory can return it as it is.
    wrapper->rebuild();
    return wrapper;
}

// The screen of a wrapper whose screen is not built yet: its title in an app bar.
template <class Args>
typename WrapperPage<Args>::Screen titled(QString title, Leading leading = Leading::Back) {
    return [title = std::move(title), leading](kit::ProviderContainer&, const Args&,
                                               const kit::PageContext& page) {
        return new PlaceholderPage(title, page, leading);
    };
}

// Runs as the screen function of settingsPage, so it sees only the computed arguments and reads no
// session itself. The tiles are made anew with each screen.
QWidget* settingsScreen(kit::ProviderContainer& container, const SettingsArgs& args,
                        const kit::PageContext& page) {
    // The values are matched to the fields by position, so their order must follow the declaration
    // of Inputs. The last one, the tiles, starts empty and is filled below.
    ProviderSettingsScreen::Inputs inputs{
        args.context,          args.title,       args.subtitle,
        args.canManage,        args.logout,      args.switchFacility,
        args.openIntegrations, args.openOwnData, {}};
    // Without a membership the tiles are chosen for a default one, so the code below needs no
    // separate case.
    const Membership member = args.membership.value_or(Membership());
    const QPointer<kit::Router> guarded(page.router);
    // A tile opens either a page without a location, through the first function, or a location,
    // through the second. Both check the router first, since a tile can be pressed after it is
    // gone.
    const TileOpen open{[guarded](kit::PageBuilder build) {
                            if (guarded)
                                kit::detach(guarded->pushPage(std::move(build)));
                        },
                        [guarded](const QString& location) {
                            if (guarded)
                                kit::detach(guarded->push(location));
                        }};
    // A group for which tileGroup gives null adds nothing, so the screen gets no empty block for
    // it.
    for (const QList<TileEntry>& group : settingsGroups(container, args.facilityId, member))
        if (QWidget* tiles = tileGroup(group, member, open))
            inputs.tiles.append(tiles);
    return new ProviderSettingsScreen(container, std::move(inputs), page);
}

} // namespace

// Accepts plain ASCII digits only: "42" gives 42 and "007" gives 7, while an empty text, "-5",
// "+5", " 5" and Arabic-Indic digits give nothing.
std::optional<qint64> decimalId(const QString& text) {
    // The largest qint64 has 19 digits, so any 18 digits fit and the conversion below cannot
    // overflow. The price is that 19-digit numbers are refused even where they would fit.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toLongLong();
}

TodayPage* todayPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return makePage<TodayArgs>(
        container, page, "todayPage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            // The membership is optional: without one the title falls back to the application's
            // name and the commission stays hidden.
            const auto& m = membershipOf(c);
            TodayArgs args;
            args.context = c.read(ordersContextProvider);
            args.title = m ? m->providerName : QStringLiteral(u"زوفو لاب");
            args.showCommission =
                m && access::canAny(*m, {Permission::reportsView, Permission::accountingView});
            // Keeps the address of the container, not of the parameter, so it stays valid after
            // compute returns. The notifier is looked up when the refresh is asked for.
            args.refresh = [c = &c] { return c->notifier(sessionProvider).refresh(); };
            return args;
        },
        [](kit::ProviderContainer& c, const TodayArgs& args, const kit::PageContext& page) {
            return new ProviderTodayScreen(c, args.context, args.title, args.showCommission,
                                           args.refresh, page);
        },
        sessionProvider, ordersContextProvider);
}

// Nothing here comes from the session directly, so the orders context is the only provider
// watched.
OrdersPage* ordersPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return makePage<OrdersArgs>(
        container, page, "ordersPage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            return OrdersArgs{c.read(ordersContextProvider)};
        },
        [](kit::ProviderContainer& c, const OrdersArgs& args, const kit::PageContext& page) {
            return new ProviderOrdersScreen(c, args.context, page);
        },
        ordersContextProvider);
}

OrderPage* orderPage(kit::ProviderContainer& container, const kit::PageContext& page,
                     qint64 orderId) {
    // The order id comes from the route and is captured by value: it stays the same through every
    // rebuild, while the context may change.
    return makePage<OrderArgs>(
        container, page, "orderPage",
        [orderId](kit::ProviderContainer& c, const kit::PageContext& page) {
            OrderArgs args;
            args.context = c.read(ordersContextProvider);
            args.orderId = orderId;
            // Called by the screen with an order, it makes a new card each time; the card works on
            // the container of this page.
            args.extraCard = [container = &c](const Order& order) -> QWidget* {
                return new DeskOrderCard(*container, order);
            };
            // The tool stays an empty function unless there is a membership whose role passes
            // resultsRole. When set, order 15 opens "/lab-results/15".
            if (const auto& m = membershipOf(c); m && access::resultsRole(m->role))
                args.resultsTool = [router = QPointer<kit::Router>(page.router)](qint64 id) {
                    if (router)
                        kit::detach(router->push(QStringLiteral("/lab-results/%1").arg(id)));
                };
            return args;
        },
        [](kit::ProviderContainer& c, const OrderArgs& args, const kit::PageContext& page) {
            return new ProviderOrderScreen(c, args.extraCard, args.context, args.orderId,
                                           args.resultsTool, page);
        },
        sessionProvider, ordersContextProvider);
}

QuotePage* quotePage(kit::ProviderContainer& container, const kit::PageContext& page,
                     qint64 orderId) {
    // As in orderPage, the id is fixed by the route and only the context is read again.
    return makePage<QuoteArgs>(
        container, page, "quotePage",
        [orderId](kit::ProviderContainer& c, const kit::PageContext&) {
            return QuoteArgs{c.read(ordersContextProvider), orderId};
        },
        [](kit::ProviderContainer& c, const QuoteArgs& args, const kit::PageContext& page) {
            return new ProviderQuoteScreen(c, args.context, args.orderId, page);
        },
        ordersContextProvider);
}

SettingsPage* settingsPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return makePage<SettingsArgs>(
        container, page, "settingsPage",
        [](kit::ProviderContainer& c, const kit::PageContext& page) {
            const StaffSession& session = sessionOf(c);
            const auto& m = session.membership;
            // The actions below keep this notifier's address, so it must outlive the page and the
            // pages pushed from it.
            auto& notifier = c.notifier(sessionProvider);
            SettingsArgs args;
            args.context = c.read(ordersContextProvider);
            args.title = session.user ? session.user->name.value_or(QString()) : QString();
            // The email stands on the first line, the role and the facility's name on the second,
            // parted by a dot. A missing user or membership leaves its part empty, but the line
            // break and the dot remain.
            args.subtitle = (session.user ? session.user->email : QString()) + u'\n' +
                            (m ? m->roleLabel() : QString()) + QStringLiteral(u" · ") +
                            (m ? m->providerName : QString());
            args.canManage = m && access::ownerOrManager(*m);
            args.logout = [n = &notifier] { return n->logout(); };
            // Switching needs somewhere to go: with one membership or none the action stays empty.
            if (session.memberships.size() >= 2)
                args.switchFacility = [n = &notifier] { n->switchFacility(); };
            args.openIntegrations = pushAction(page.router, QStringLiteral("/connect"));
            // Without a user there is nothing to show, so the action stays empty. The user is
            // copied into the builder: a page opened later shows the user as of this computation,
            // and its own refresh asks the session for newer data.
            if (session.user)
                args.openOwnData =
                    pushPageAction(page.router,
                                   [container = &c, user = *session.user,
                                    n = &notifier](const kit::PageContext& mine) -> QWidget* {
                                       // The context passed on is that of the pushed page, not of
                                       // the settings page beneath it.
                                       return new MyDataScreen(
                                           *container, user, [n] { return n->refresh(); }, mine);
                                   });
            args.facilityId = c.read(labIdProvider);
            args.tiles = settingsTileNames(c, args.facilityId, m.value_or(Membership()));
            args.membership = m;
            return args;
        },
        settingsScreen, sessionProvider, ordersContextProvider);
}

ChatTabPage* chatTabPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return makePage<ChatTabArgs>(
        container, page, "chatTabPage",
        [](kit::ProviderContainer& c, const kit::PageContext& page) {
            ChatTabArgs args;
            args.facilityId = c.read(labIdProvider);
            // The name travels as the page's extra and must stay a QString, because chatPage looks
            // for exactly that type to get its title.
            args.open = [router = QPointer<kit::Router>(page.router)](qint64 id, QString name) {
                if (router)
                    kit::detach(router->push(QStringLiteral("/chat/%1").arg(id), std::move(name)));
            };
            args.accent = Colors::accent;
            return args;
        },
        [](kit::ProviderContainer& c, const ChatTabArgs& args, const kit::PageContext& page) {
            return new FacilityChatTab(
                c, args.facilityId,
                [open = args.open](const Conversation& conversation) {
                    open(conversation.id, conversation.name);
                },
                args.accent, page);
        },
        labIdProvider);
}

ChatPage* chatPage(kit::ProviderContainer& container, const kit::PageContext& page,
                   qint64 conversationId) {
    // A conversation belongs to the facility it was opened under: after a switch the page
    // shows none of it.
    const qint64 openedUnder = container.read(labIdProvider);
    // The facility is read twice on purpose: openedUnder once, when the page is made, and the
    // arguments' facilityId at each computation. Comparing them shows whether the facility was
    // switched in between.
    return makePage<ChatArgs>(
        container, page, "chatPage",
        [conversationId](kit::ProviderContainer& c, const kit::PageContext& page) {
            // The pointer form of any_cast gives null instead of throwing when extra is empty or
            // holds another type, as when the page is reached by its location alone. The title is
            // then the general word for a conversation.
            const auto* given = std::any_cast<QString>(&page.extra);
            return ChatArgs{c.read(labIdProvider), conversationId,
                            given ? *given : QStringLiteral(u"محادثة"), Colors::accent};
        },
        [openedUnder](kit::ProviderContainer& c, const ChatArgs& args,
                      const kit::PageContext& page) -> QWidget* {
            // Opened under facility 7, the page turns into a placeholder when the facility becomes
            // 9, and a rebuild under 7 shows the thread again. A page opened while the id was 0
            // stays a placeholder for good, even once a facility is set.
            if (args.facilityId != openedUnder || openedUnder == 0)
                return new PlaceholderPage(QStringLiteral(u"محادثة"), page, Leading::BackOrHome);
            return new FacilityChatPage(c, args.facilityId, args.conversationId, args.title,
                                        args.accent, page);
        },
        labIdProvider);
}

ConnectPage* connectPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    // FacilityArgs holds just the facility's id, so the reports page uses the same type; makePage
    // still gives each page its own object name.
    return makePage<FacilityArgs>(
        container, page, "connectPage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            return FacilityArgs{c.read(labIdProvider)};
        },
        [](kit::ProviderContainer& c, const FacilityArgs& args, const kit::PageContext& page) {
            return new ConnectScreen(c, args.facilityId, page);
        },
        labIdProvider);
}

StaffPage* staffPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return makePage<StaffArgs>(
        container, page, "staffPage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            const auto& m = membershipOf(c);
            // The role goes to the screen as text, and is empty when there is no membership. It
            // comes from the session, hence the second watched provider.
            return StaffArgs{c.read(labIdProvider), m ? m->role.text() : QString()};
        },
        [](kit::ProviderContainer& c, const StaffArgs& args, const kit::PageContext& page) {
            return new StaffScreen(c, args.facilityId, args.role, page);
        },
        labIdProvider, sessionProvider);
}

ReportsPage* reportsPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    // The id is the only input, so the report follows the facility and takes nothing from the
    // session here.
    return makePage<FacilityArgs>(
        container, page, "reportsPage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            return FacilityArgs{c.read(labIdProvider)};
        },
        [](kit::ProviderContainer& c, const FacilityArgs& args, const kit::PageContext& page) {
            return new ReportScreen(c, args.facilityId, page);
        },
        labIdProvider);
}

AttendancePage* attendancePage(kit::ProviderContainer& container, const kit::PageContext& page) {
    return makePage<MemberArgs>(
        container, page, "attendancePage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            // The membership is copied whole, still optional, so the screen itself has to deal
            // with its absence. Its fields are set by position: the id first, then the membership.
            return MemberArgs{c.read(labIdProvider), membershipOf(c)};
        },
        [](kit::ProviderContainer& c, const MemberArgs& args, const kit::PageContext& page) {
            return new AttendanceScreen(c, args.facilityId, args.membership, page);
        },
        labIdProvider, sessionProvider);
}

AccountingPage* accountingPage(kit::ProviderContainer& container, const kit::PageContext& page) {
    // Takes the same arguments as the attendance page, so a change to MemberArgs affects both.
    // Both providers are watched because a membership can change while the facility's id stays the
    // same.
    return makePage<MemberArgs>(
        container, page, "accountingPage",
        [](kit::ProviderContainer& c, const kit::PageContext&) {
            return MemberArgs{c.read(labIdProvider), membershipOf(c)};
        },
        [](kit::ProviderContainer& c, const MemberArgs& args, const kit::PageContext& page) {
            return new AccountingScreen(c, args.facilityId, args.membership, page);
        },
        labIdProvider, sessionProvider);
}

} // namespace zuvo::lab
