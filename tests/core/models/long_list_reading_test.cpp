// A long list of orders read a slice at a time from the answer's text gives what reading the
// whole parsed answer in order gives: the same records, or the same error.
#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/deliveries.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace zuvo;

namespace {

constexpr int kOrders = 1000;

// A long answer of orders with dates of every form; row replaces the order at its index.
std::string answerText(const std::function<std::optional<std::string>(int)>& row) {
    std::string text = R"({"cash_today":"12.5","data":[)";
    for (int i = 0; i < kOrders; ++i) {
        if (i)
            text += ',';
        if (std::optional<std::string> replaced = row(i)) {
            text += *replaced;
            continue;
        }
        text += R"({"id":)" + std::to_string(i + 1) + R"(,"code":"LAB-)" + std::to_string(i) +
                R"(","status":"dispatched","created_at":"2026-03-0)" + std::to_string(1 + i % 9) +
                R"(T10:00:00Z","scheduled_for":"2026-03-01 12:30","respond_by":"2026-03-02",)" +
                R"("quote_expires_at":null,"updated_by":"سارة","items":[{"id":)" +
                std::to_string(i * 10) + R"(,"name":"سكر صائم","unit_price":"85"}]})";
    }
    return text + R"(],"meta":{"current_page":1,"last_page":3}})";
}

// What the reading gives: its value, or the message of its RecordError.
template <class T> std::variant<T, std::string> outcome(const std::function<T()>& read) {
    try {
        return read();
    } catch (const RecordError& e) {
        return std::string(e.what());
    }
}

} // namespace

TEST(LongListReadingTest, ReadInSlicesIsTheWholeAnswerReadInOrder) {
    const auto none = [](int) { return std::optional<std::string>(); };
    const auto at = [](std::vector<std::pair<int, std::string>> rows) {
        return [rows](int i) -> std::optional<std::string> {
            for (const auto& [index, text] : rows)
                if (index == i)
                    return text;
            return std::nullopt;
        };
    };
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(int)> row;
        bool reads;
    };
    const std::vector<Case> cases = {
        {"every order reads", none, true},
        {"a bad order deep in the list", at({{777, R"({"id":"x"})"}}), false},
        {"two bad orders in slices apart", at({{650, R"({"id":1,"notes":5})"}, {120, R"({})"}}),
         false},
        // The deliveries check every row before reading any; a page fails on the first.
        {"a row that is no order, after a bad order", at({{120, R"({})"}, {900, "7"}}), false},
        {"a row that is no order, before a bad order", at({{30, "null"}, {900, R"({})"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = answerText(c.row);
        const QByteArrayView view(text);
        const Json whole = parseJson(view).value();

        const auto sliced = readListInSlices<UnsettledOrder>(view, "data", OrderListReader());
        ASSERT_TRUE(sliced);
        const auto page =
            outcome<Paged<Order>>([&] { return Paged<Order>::fromList(settled(*sliced)); });
        EXPECT_EQ(page, outcome<Paged<Order>>(
                            [&] { return Paged<Order>::fromJson(whole, Order::fromJson); }));
        const auto deliveries =
            outcome<Deliveries>([&] { return Deliveries::fromList(settled(*sliced)); });
        EXPECT_EQ(deliveries, outcome<Deliveries>([&] { return Deliveries::fromJson(whole); }));
        EXPECT_EQ(std::holds_alternative<Paged<Order>>(page), c.reads);
        if (c.reads) {
            const auto& orders = std::get<Paged<Order>>(page).items;
            ASSERT_EQ(orders.size(), kOrders);
            // The date-times read after the rest: each where its order is.
            EXPECT_EQ(orders[4].createdAt, Order::fromJson(whole["data"][4]).createdAt);
            EXPECT_TRUE(orders[4].createdAt && orders[4].scheduledFor && orders[4].respondBy);
            // A text that repeats down the list is one string, however many orders hold it.
            EXPECT_TRUE(orders[4].items[0].name.isSharedWith(orders[900].items[0].name));
            EXPECT_EQ(std::get<Deliveries>(deliveries).cashToday, 12.5);
        }
    }
}

// The sanitizers bring an allocator of their own, which does not count in mallinfo2: this runs in
// the builds without them.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(LongListReadingTest, OrdersReadOnThePoolLeaveNoFreedBlocksAmongThem) {
    // Each block freed after the whole read is a hole among the orders kept, resident as long
    // as they are: a copy of a repeated text, a date-time's text read on another thread.
    // Orders as an inbox receives them, their texts repeated down the list.
    const std::string text = answerText([](int i) -> std::optional<std::string> {
        const std::string id = std::to_string(i + 1);
        return R"({"id":)" + id + R"(,"code":"LAB-)" + id +
               R"(","created_at":"2026-03-01T10:00:00Z","notes":"المريض صائم منذ ١٢ ساعة",)"
               R"("contact_phone":"01012345678","items":[{"id":1,"name":"صورة دم كاملة CBC"},)"
               R"({"id":2,"name":"وظائف كبد"}],"request_items":[{"name":"وظائف كبد"}],)"
               R"("attachments":[{"id":3,"kind":"file","mime":"image/jpeg"}],)"
               R"("patient":{"id":9,"name":"منى أحمد","gender":"female","allergies":["بنسلين"]}})";
    });
    const auto freeBlocks = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.smblks + info.ordblks);
    };
    // A list of bare orders first, so that the pool's threads and their arenas are there before
    // the count.
    const std::string bare =
        answerText([](int i) { return R"({"id":)" + std::to_string(i) + "}"; });
    ASSERT_TRUE(readListInSlices<UnsettledOrder>(QByteArrayView(bare), "data", OrderListReader()));
    const double before = freeBlocks();
    auto sliced = readListInSlices<UnsettledOrder>(QByteArrayView(text), "data", OrderListReader());
    ASSERT_TRUE(sliced);
    const ListRead<Order> orders = settled(std::move(*sliced));
    ASSERT_EQ(orders.records.size(), kOrders);
    EXPECT_LT((freeBlocks() - before) / kOrders, 0.5) << "free blocks left an order";
}
#endif
