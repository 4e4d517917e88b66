/*
 * Checks the cards of the inbox list on three levels: the words and colours an OrderTile draws
 * from an order at a given moment, the layout the list's delegate gives them, and the pixels the
 * list paints. Orders start as JSON, are parsed and shown in a list of fixed width, then measured
 * through cardOf() and looked at through shot(). Both need rows that are already laid out, which
 * is why show() waits for the last one. The final tests hand new orders to a list on screen and
 * check that it changes only the rows concerned.
 */
#include "tests/ui/provider_orders/inbox_fixture.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/ltr.h"
#include "ui/src/provider_orders/order_status.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtCore/QTimeZone>
#include <QtGui/QImage>
#include <QtTest/QAbstractItemModelTester>

#include <functional>
#include <optional>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

class OrderTileTest : public ::testing::Test {
protected:
    // Set for the whole application before a list is made. The pixel checks below rely on it, as
    // they take a card's content to start at its right edge.
    OrderTileTest() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // The orders as a list of cards, 632 wide (cards of 600).
    OrderTileList* show(const QList<Json>& orders) {
        QList<Order> read;
        for (const Json& json : orders)
            read.append(Order::fromJson(json));
        // Replaces the list of an earlier call, so a test may call this once per case. Pointers
        // into the former list are void from here on.
        list = std::make_unique<OrderTileList>(read, &router);
        list->resize(632, 900);
        list->show();
        // A row that is not laid out yet has an empty rectangle, and cardOf() would then measure
        // nothing. The wait needs at least one order: without a last row it would run out.
        EXPECT_TRUE(waitUntil([&] {
            const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
            return list->visualRect(last).height() > 0;
        }));
        return list.get();
    }
    // The row's rectangle includes the room around the card, which cardRect takes away.
    // Measurements have to start from the card itself, or that room would shift them.
    QRect cardOf(int row) const {
        const QModelIndex index = list->model()->index(row, 0);
        return list->tileDelegate()->cardRect(list->visualRect(index), index);
    }
    // What the list paints, in the list's coordinates.
    QImage shot() const { return list->viewport()->grab().toImage(); }

    // Declared before the list, so it is destroyed after it: the list is given the router's
    // address.
    kit::Router router{inboxRoutes(), QStringLiteral("/orders")};
    std::unique_ptr<OrderTileList> list;
};

// Each case changes one plain order and states the texts its card should then carry, with an empty
// one for a line that is absent. The colours of the appointment and the countdown are checked only
// where those lines exist.
TEST_F(OrderTileTest, ShowsWhatTheOrderHolds) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime at = QDateTime(QDate(2026, 12, 20), QTime(9, 30), Qt::UTC);
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        QString patient;
        std::optional<QString> patientSummary; // none: no such line
        QString total;                         // empty: no amount
        QString schedule;                      // empty: no appointment
        QString fulfilment;
        const char* icon;
        QString countdown; // empty: none
    };
    const QString scheduled = Fmt::dateTime(at);
    const std::vector<Case> cases = {
        {"completed with a total shows no amount",
         [](Json& o) {
             // The total is in the data and must still not appear: a completed order no longer
             // shows an amount.
             o["status"] = "completed";
             o["total"] = 350;
         },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"quoted with a total shows it",
         [](Json& o) {
             o["status"] = "quoted";
             // Here the total comes as a string, whereas the case above sends a number. It must be
             // read as an amount all the same, and 350.5 is written with two decimals.
             o["total"] = "350.5";
         },
         u"منى أحمد"_s,
         std::nullopt,
         u"٣٥٠٫٥٠ ج.م"_s,
         {},
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"home visit without an appointment",
         [](Json& o) { o["fulfilment"] = "home_visit"; },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"سحب منزلي"_s,
         "local_shipping",
         {}},
        {"home visit with an appointment",
         [&](Json& o) {
             o["fulfilment"] = "home_visit";
             o["scheduled_for"] = wireTime(at);
         },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         scheduled,
         u"سحب منزلي"_s,
         "local_shipping",
         {}},
        {"branch visit with an appointment",
         [&](Json& o) { o["scheduled_for"] = wireTime(at); },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         scheduled,
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"pickup shows no appointment",
         [&](Json& o) {
             // The order carries an appointment, yet a pickup does not show one, unlike the two
             // kinds of visit above.
             o["fulfilment"] = "pickup";
             o["scheduled_for"] = wireTime(at);
         },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"استلام من الصيدلية"_s,
         "storefront",
         {}},
        {"no patient",
         [](Json& o) { o.erase("patient"); },
         u"مريض"_s,
         std::nullopt,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"a patient without a name",
         [](Json& o) {
             // An empty name counts as no name, so the card falls back to the same general word as
             // for an order without a patient.
             o["patient"] = Json{{"id", 3}, {"name", ""}};
         },
         u"مريض"_s,
         std::nullopt,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"a relative with age and gender",
         [](Json& o) {
             // The summary joins relation, age and gender in that order. The age keeps its Latin
             // digit, while amounts are written in Arabic ones.
             o["patient"] = Json{{"id", 3},
                                 {"name", "سلمى"},
                                 {"relation", "child"},
                                 {"age", 7},
                                 {"gender", "female"}};
         },
         u"سلمى"_s,
         u"ابن / ابنة · 7 سنة · أنثى"_s,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"pending past its reply deadline",
         [&](Json& o) { o["respond_by"] = wireTime(now.addSecs(-5)); },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         u"انتهت المهلة، سيُلغى تلقائيًا"_s},
        {"quoted past its quote's end",
         [&](Json& o) {
             // Once quoted, it is the quote's own end that counts, with its own words. A missed
             // reply deadline on a pending order announces a cancellation instead.
             o["status"] = "quoted";
             o["quote_expires_at"] = wireTime(now.addSecs(-5));
         },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         u"العرض انتهى"_s},
        {"a quote deadline counts only while quoted",
         [&](Json& o) {
             // Both deadlines lie ten minutes ahead, so it is the accepted status that silences
             // the countdown and not the passing of time.
             o["status"] = "accepted";
             o["quote_expires_at"] = wireTime(now.addSecs(600));
             o["respond_by"] = wireTime(now.addSecs(600));
         },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"زيارة المعمل"_s,
         "storefront",
         {}},
        {"radiology words its fulfilment for itself",
         [](Json& o) {
             // The type changes the words but not the icon, which follows the way of fulfilment
             // and is the same as for a laboratory's home visit.
             o["type"] = "radiology";
             o["fulfilment"] = "home_visit";
         },
         u"منى أحمد"_s,
         std::nullopt,
         {},
         {},
         u"أشعة في المنزل"_s,
         "local_shipping",
         {}},
    };
    QList<Json> all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = orderJson(7);
        c.change(json);
        all.append(json);
        const Order order = Order::fromJson(json);
        // The tile takes the moment to measure deadlines from. This one is no earlier than the
        // "now" the cases were built on, so a deadline five seconds before that has passed for
        // certain.
        const OrderTile t(order, QDateTime::currentDateTime());
        EXPECT_EQ(t.patient, c.patient);
        // An empty summary is turned into no value, so that one comparison covers both the cases
        // with such a line and those without.
        EXPECT_EQ(t.patientSummary.isEmpty() ? std::nullopt : std::optional(t.patientSummary),
                  c.patientSummary);
        // The creation date is dereferenced unchecked, which needs orderJson to set one. The order
        // without a date is tested apart, after the loop.
        EXPECT_EQ(t.meta, ltr(u"LB-1007"_s) + u" · "_s + Fmt::dateTime(*order.createdAt));
        EXPECT_EQ(t.metaColor, mutedColor());
        EXPECT_EQ(t.total, c.total);
        EXPECT_EQ(t.schedule, c.schedule);
        if (!t.schedule.isEmpty()) {
            EXPECT_EQ(t.scheduleColor, Colors::accent);
        }
        EXPECT_EQ(t.way, c.fulfilment);
        EXPECT_EQ(t.wayIcon, QString::fromLatin1(c.icon));
        EXPECT_EQ(t.wayColor, OrderWording::of(order.type).accent());
        EXPECT_EQ(t.countdown, c.countdown);
        if (!t.countdown.isEmpty()) {
            EXPECT_EQ(t.countdownColor, orderStatusColor(order.status));
        }
    }
    // Without a creation date the code stands alone.
    Json undated = orderJson(7);
    undated.erase("created_at");
    EXPECT_EQ(OrderTile(Order::fromJson(undated), QDateTime::currentDateTime()).meta,
              ltr(u"LB-1007"_s));
    all.append(undated);
    // Every kind of card paints.
    show(all);
    EXPECT_FALSE(shot().isNull());
}

TEST_F(OrderTileTest, TheSummaryKeepsToTwoLines) {
    Json json = orderJson(7);
    QString notes;
    // Forty repeats are far more than two lines of a card can hold. The second order has a single
    // word, which gives a card with one line to compare heights with.
    for (int i = 0; i < 40; ++i)
        notes += u"عينة صائم "_s;
    json["notes"] = notes.toStdString();
    Json brief = orderJson(8);
    brief["notes"] = "صائم";
    show({json, brief});
    const OrderTile t(list->records()->record(0), QDateTime::currentDateTime());
    // The tile keeps the whole text. Cutting it is left to the delegate, since it depends on the
    // width of the card.
    EXPECT_EQ(t.summary, notes.trimmed());
    const QStringList lines = list->tileDelegate()->summaryLines(t.summary, cardOf(0).width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(u'…'));
    // The first line must be an untouched beginning of the text, so only the second may be cut.
    EXPECT_TRUE(notes.startsWith(lines[0])) << lines[0].toStdString();
    // The two cards differ in nothing but their notes, so two lines against one must make a
    // difference of exactly one line spacing.
    EXPECT_EQ(cardOf(0).height() - cardOf(1).height(), list->fontMetrics().lineSpacing())
        << "the card grows by the second line only";
}

// Whether a pixel is amber (the outline over the card's white).
bool isAmber(const QColor& c) {
    // The margins allow for an outline blended with the white beneath it. The bound on blue is
    // what rules out plain white, whose blue is 255.
    return qAbs(c.red() - Colors::warning.red()) < 40 &&
           qAbs(c.green() - Colors::warning.green()) < 60 && c.blue() < 120;
}

TEST_F(OrderTileTest, OnlyAPendingCardHasTheAmberOutline) {
    show({orderJson(7, "pending"), orderJson(8, "quoted")});
    // One picture serves both rows. Positions from cardOf() are used on it directly, which holds
    // at a device pixel ratio of 1.
    const QImage image = shot();
    for (const auto& [row, pending] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(row);
        const QRect card = cardOf(row);
        // The middle of the top edge, where the outline runs.
        const QColor edge = image.pixelColor(card.center().x(), card.top() + 1);
        EXPECT_EQ(isAmber(edge), pending) << edge.name().toStdString();
    }
}

// The horizontal extent of the dark pixels of image between x0 and x1 in rows y0 to y1; an
// empty pair when there are none.
std::optional<std::pair<int, int>> inkBetween(const QImage& image, int x0, int x1, int y0, int y1) {
    // Both ends of each range are included, and the whole area must lie within the image. A grey
    // value below 110 counts as ink, which leaves out pale backgrounds and the faint edges of
    // letters.
    std::optional<std::pair<int, int>> ink;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (qGray(image.pixel(x, y)) < 110) {
                // The first dark pixel opens the range and later ones widen it. Dark pixels at x =
                // 40, 37 and 52, met in that order, give 40 to 40, then 37 to 40, then 37 to 52.
                if (!ink)
                    ink = std::pair{x, x};
                ink->first = qMin(ink->first, x);
                ink->second = qMax(ink->second, x);
            }
    return ink;
}

TEST_F(OrderTileTest, TextsStartAtTheRightWhateverTheirFirstLetter) {
    // The texts begin with a Latin letter, an Arabic one or a digit. If the first letter decided
    // the direction, "Mona Ahmed" would start at the left and fail below.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Mona Ahmed", "CBC and TSH"},
        {"منى أحمد", "سكر صائم"},
        {"7 Mona", "12 ساعة صيام"},
        {"Mona أحمد", "TSH ثم سكر"},
    };
    for (const auto& [name, notes] : cases) {
        SCOPED_TRACE(name);
        Json json = orderJson(7, "completed");
        json["patient"] = Json{{"id", 3}, {"name", name}};
        json["notes"] = notes;
        show({json});
        const QImage image = shot();
        const QRect card = cardOf(0);
        // QRect::right() is the last column inside the card, so a card covering columns 16 to 615
        // has its content start at column 600.
        const int start = card.right() - 15; // the content's start in a right-to-left card
        QFont bold = list->font();
        bold.setWeight(QFont::Bold);
        const int nameTop = card.top() + 15;
        const int nameBottom = nameTop + QFontMetrics(bold).height() - 1;
        // The name's band, left of it the status pill: the name hugs the start.
        const auto nameInk = inkBetween(image, card.center().x(), start + 2, nameTop, nameBottom);
        // Stops the test when the band holds no ink, as the value is dereferenced next. The few
        // pixels of slack allow for the space a glyph leaves at its side.
        ASSERT_TRUE(nameInk);
        EXPECT_GE(nameInk->second, start - 3) << "the name starts at the right";
        // The summary's line, below the head: patient, code and the pill beside them.
        QFont small = list->font();
        small.setPixelSize(12);
        QFont chip = small;
        chip.setWeight(QFont::DemiBold);
        // The head is as high as the taller of its two sides: the name, a gap of 2 and the small
        // line, or the pill's text with 8 of padding. With fonts 20, 15 and 15 high that is
        // max(37, 23) = 37.
        const int head = qMax(QFontMetrics(bold).height() + 2 + QFontMetrics(small).height(),
                              QFontMetrics(chip).height() + 8);
        const int summaryTop = nameTop + head + 8;
        const int step = list->fontMetrics().lineSpacing();
        // The band reaches from one content edge to the other, so a summary that strayed to the
        // left would be found and would fail the last check.
        const auto summaryInk =
            inkBetween(image, card.left() + 15, start + 2, summaryTop, summaryTop + step - 1);
        ASSERT_TRUE(summaryInk);
        EXPECT_GE(summaryInk->second, start - 3) << "the summary starts at the right";
        EXPECT_GT(summaryInk->first, card.center().x()) << "a short summary stays at the right";
    }
}

TEST_F(OrderTileTest, NewOrdersChangeOnlyTheRowsOfChangedOnes) {
    // The list starts with orders 1, 2 and 3 and is then given the ids in "after", of which
    // "changed" becomes quoted. Changed rows are first and last row of each report; the other two
    // numbers count signals, not rows.
    struct Case {
        const char* name;
        QList<qint64> after;
        qint64 changed; // 0: none
        QList<QPair<int, int>> changedRows;
        int inserted;
        int removed;
    };
    // In the last case only order 2 is gone while 3 and 1 swap places. The move must not be
    // reported as a removal and an insertion, so exactly one removal and no insertion are
    // expected.
    const std::vector<Case> cases = {
        {"the same orders", {1, 2, 3}, 0, {}, 0, 0},
        {"one changed", {1, 2, 3}, 2, {{1, 1}}, 0, 0},
        {"one new on top", {4, 1, 2, 3}, 0, {}, 1, 0},
        {"reordered, one gone", {3, 1}, 0, {}, 0, 1},
    };
    const auto orders = [](const QList<qint64>& ids, qint64 changed) {
        QList<Json> list;
        for (const qint64 id : ids) {
            Json json = orderJson(id);
            if (id == changed)
                json["status"] = "quoted";
            list.append(json);
        }
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(orders({1, 2, 3}, 0));
        // Attached after the list is filled, like the spies below, so they see only what
        // setOrders() does. The tester aborts the run if the model's signals and its contents
        // disagree.
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        QList<Order> next;
        for (const Json& json : orders(c.after, c.changed))
            next.append(Order::fromJson(json));
        list->setOrders(next);

        QList<qint64> ids;
        for (const Order& order : list->records()->records())
            ids.append(order.id);
        EXPECT_EQ(ids, c.after);
        // Compares whole orders, not ids alone, so an order whose row was kept but whose content
        // went stale is noticed.
        EXPECT_EQ(list->records()->records(), next);
        QList<QPair<int, int>> rows;
        // dataChanged carries the top left and the bottom right index, so a report on a single row
        // gives the same number twice.
        for (const QList<QVariant>& report : changed)
            rows.append({report[0].toModelIndex().row(), report[1].toModelIndex().row()});
        EXPECT_EQ(rows, c.changedRows);
        EXPECT_EQ(inserted.size(), c.inserted);
        EXPECT_EQ(removed.size(), c.removed);
        // A reset would bring the right orders on screen as well, but would make the view start
        // over, so it is ruled out on its own.
        EXPECT_EQ(reset.size(), 0);
        // On screen in the same order, top to bottom.
        EXPECT_TRUE(waitUntil([&] {
            // Each card must end above the start of the next, which checks order and overlap
            // together. A list of one row passes at once.
            for (int row = 1; row < list->model()->rowCount(); ++row)
                if (cardOf(row - 1).bottom() >= cardOf(row).top())
                    return false;
            return true;
        }));
    }
}

TEST_F(OrderTileTest, AChangedOrderTakesItsNewHeightAndTheOthersKeepTheirs) {
    show({orderJson(1), orderJson(2), orderJson(3)});
    const auto heights = [&] {
        QList<int> rows;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            rows.append(cardOf(row).height());
        return rows;
    };
    // Measured before the change, so the checks compare heights with each other and do not depend
    // on the font in use.
    const QList<int> before = heights();
    // Order 2 now has a summary of two lines and a running reply deadline.
    Json taller = orderJson(2);
    taller["notes"] = "المريض يحتاج إلى زيارة منزلية صباحًا قبل الإفطار، ويرجى الاتصال به قبل "
                      "الوصول بنصف ساعة على الأقل لتأكيد العنوان ورقم الشقة والدور";
    taller["respond_by"] = "2099-01-01T00:00:00Z";
    list->setOrders(
        {Order::fromJson(orderJson(1)), Order::fromJson(taller), Order::fromJson(orderJson(3))});

    // Read at once, without a wait, so the rows' rectangles must already reflect the new orders
    // when asked for.
    const QList<int> after = heights();
    EXPECT_GT(after[1], before[1]);
    // The neighbours are the same orders as before. The third card moves down as the second grows,
    // but its height must stay.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    // And back: the card is measured again, not taken from before.
    list->setOrders({Order::fromJson(orderJson(1)), Order::fromJson(orderJson(2)),
                     Order::fromJson(orderJson(3))});
    EXPECT_EQ(heights(), before);
}

} // namespace
} // namespace zuvo
