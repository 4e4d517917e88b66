// The sweep's rows of the orders: today's summary, the inbox, an order and its quote editor.

#include "bench/sweep/sweep_rows.h"
#include "core/src/models/order_group.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;
using zuvo::OrderGroup;

// One size for each group and for both dashboard figures, so that the summary's numbers agree with
// the lists under it.
constexpr int kOrders = 2000;

// The answer is stored under the path with its query, so the order of the statuses and the page
// number must match what the app asks for.
QString groupPath(OrderGroup group) {
    return u"/provider/12/orders?status="_s + group.statuses().join(u',') + u"&page=1"_s;
}

// n orders of the group, ids apart from the other groups', in hand unless new.
Answer ordersOf(OrderGroup group, int n) {
    const QDateTime now = QDateTime::currentDateTime();
    // Each group gets a block of 100,000 indices: value 2 with 2000 orders takes 200000 to 201999.
    // More than 100,000 orders would run into the next block.
    const int base = int(group.value()) * 100'000;
    // A group not named here falls through to "completed".
    const char* status = group == OrderGroup::fresh     ? "pending"
                         : group == OrderGroup::waiting ? "quoted"
                         : group == OrderGroup::active  ? "preparing"
                                                        : "completed";
    Json data = Json::array();
    for (int i = 0; i < n; ++i) {
        Json o = newOrder(base + i, now);
        o["status"] = status;
        if (group != OrderGroup::fresh)
            o.erase("respond_by");
        data.push_back(std::move(o));
    }
    // last_page is 1 whatever n is: the whole group comes in one answer, and no further page is
    // announced.
    return Answer::json(
        Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", n}}}});
}

void fillGroups(Server& s) {
    for (const OrderGroup::Value group : OrderGroup::all())
        s.get(groupPath(group), ordersOf(group, kOrders));
}

// Order 70001 alone, as its page asks for it.
void fillOrder(Server& s) {
    // Index 1 has to give the order that the two locations below name, 70001.
    s.get(u"/provider/12/orders/70001"_s,
          Answer::json(Json{{"data", newOrder(1, QDateTime::currentDateTime())}}));
}

const Rows orderRows{{
    {.name = "today's summary",
     .location = u"/"_s,
     .fill =
         [](Server& s) {
             s.get(u"/provider/12/dashboard"_s, dashboard(kOrders, kOrders));
             fillGroups(s);
         },
     .shows = u"orderTiles"_s},
    {.name = "inbox", .location = u"/orders"_s, .fill = fillGroups, .shows = u"orderTiles"_s},
    {.name = "an order",
     .location = u"/orders/70001"_s,
     .fill = fillOrder,
     .shows = u"orderHeader"_s},
    {.name = "quote editor",
     .location = u"/orders/70001/quote"_s,
     .fill = fillOrder,
     .shows = u"quoteEditor"_s},
}};

} // namespace
