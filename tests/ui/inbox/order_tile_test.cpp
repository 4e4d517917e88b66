/*
 * Checks the order tile and the list that holds the tiles. An order is written as JSON, changed
 * for the case at hand and parsed, then the tile built from it is read through its named labels,
 * its icon and the colours it draws. The list tests compare tile pointers before and after new
 * orders arrive, to show that an unchanged order keeps its widget. Deadlines are set relative to
 * the real time, while appointments use a fixed date.
 */
#include "tests/ui/inbox/inbox_fixture.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/clamped_label.h"
#include "ui/src/common/countdown_text.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/provider_orders/order_status.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtCore/QTimeZone>
#include <QtGui/QImage>

#include <functional>
#include <optional>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

// Holds one shown tile at a time, with the router that the tile is given.
class OrderTileTest : public ::testing::Test {
protected:
    // Right to left applies to the whole application, so it must be set before a tile is laid out,
    // and it stays set after the test.
    OrderTileTest() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // Replaces the tile of the call before, so a pointer from an earlier call is no longer valid.
    // The height comes from heightForWidth(600), which gives the content the room it asks for at
    // that width.
    OrderTile* show(Json json) {
        tile = std::make_unique<OrderTile>(Order::fromJson(std::move(json)), &router);
        tile->resize(600, tile->heightForWidth(600));
        tile->show();
        return tile.get();
    }

    // Declared before the tile so that it is destroyed after it, since the tile holds a pointer to
    // it.
    kit::Router router{inboxRoutes(), QStringLiteral("/orders")};
    std::unique_ptr<OrderTile> tile;
};

// Whether the icon label shows the named icon in the given colour at 18 px.
bool showsIcon(QLabel* label, const char* name, const QColor& color) {
    if (!label)
        return false;
    // Draws the expected icon afresh and compares the images pixel by pixel, so a wrong colour
    // fails as surely as a wrong shape.
    const QPixmap expected = icon(QString::fromLatin1(name), color, 18).pixmap(QSize(18, 18));
    return label->pixmap().toImage() == expected.toImage();
}

// The icon label has no name to look for, so it is found by its pixmap and its width of 18. Null
// when there is none, which showsIcon() turns into false.
QLabel* wayIcon(QWidget* tile) {
    for (QLabel* label : tile->findChildren<QLabel*>())
        if (!label->pixmap().isNull() && label->width() == 18)
            return label;
    return nullptr;
}

TEST_F(OrderTileTest, ShowsWhatTheOrderHolds) {
    // Deadlines are placed 5 seconds back or 600 seconds ahead of this moment, far enough that the
    // time the test takes does not move them across it.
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
    // The expected text comes from the same formatter the tile is held to, so the case does not
    // depend on the time zone of the machine.
    const QString scheduled = Fmt::dateTime(at);
    const std::vector<Case> cases = {
        {"completed with a total shows no amount",
         [](Json& o) {
             // The total is in the data and must still stay off the tile: the status decides
             // whether an amount is shown.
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
             // A total sent as a string must be read as a number: 350.5 is shown with two decimals
             // and in Arabic digits.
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
             // The appointment is set here too, so its absence from the tile comes from the
             // fulfilment and not from the data.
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
             // An empty name must fall back to the same general word as no patient at all.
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
             // The parts that describe the patient are joined in a fixed order: relation, age,
             // gender.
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
             // Both deadlines are still ahead, so a countdown would have something to count. None
             // may appear, because an accepted order waits for neither a reply nor a quote.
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
             // The same home_visit reads as a home blood draw for a lab order and as imaging at
             // home for radiology.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = orderJson(7);
        c.change(json);
        OrderTile* t = show(json);
        EXPECT_EQ(textOf(t, "tilePatient"), c.patient);
        auto* about = findByName<QLabel>(t, u"tilePatientSummary"_s);
        // Keeps a line that is not there apart from one that is there but empty, which textOf()
        // alone would not show.
        EXPECT_EQ(about ? std::optional(about->text()) : std::nullopt, c.patientSummary);
        // Order 7 carries the code LB-1007. The creation time is read from the tile's own order,
        // so the base order must have one.
        EXPECT_EQ(textOf(t, "tileMeta"),
                  ltr(u"LB-1007"_s) + u" · "_s + Fmt::dateTime(*t->order().createdAt));
        EXPECT_EQ(textOf(t, "tileTotal"), c.total);
        EXPECT_EQ(textOf(t, "tileSchedule"), c.schedule);
        EXPECT_EQ(textOf(t, "tileFulfilment"), c.fulfilment);
        // The icon takes its colour from the order type, so the radiology case expects its own
        // accent.
        EXPECT_TRUE(showsIcon(wayIcon(t), c.icon, OrderWording::of(t->order().type).accent()));
        auto* countdown = findByName<CountdownText>(t, u"countdown"_s);
        EXPECT_EQ(countdown ? countdown->text() : QString(), c.countdown);
        if (countdown) {
            // A countdown is drawn in the colour of the order's status; the cases without one skip
            // this check.
            EXPECT_EQ(drawnColor(countdown), orderStatusColor(t->order().status));
        }
        EXPECT_EQ(drawnColor(findByName(t, u"tileMeta"_s)), mutedColor(t));
    }
}

TEST_F(OrderTileTest, TheSummaryKeepsToTwoLines) {
    Json json = orderJson(7);
    QString notes;
    // Forty repeats are far more than two lines can hold at a width of 600.
    for (int i = 0; i < 40; ++i)
        notes += u"عينة صائم "_s;
    json["notes"] = notes.toStdString();
    OrderTile* t = show(json);
    auto* summary = findByName<ClampedLabel>(t, u"tileSummary"_s);
    ASSERT_NE(summary, nullptr);
    // The label keeps the full text, without the last blank; shortening happens when it is broken
    // into lines.
    EXPECT_EQ(summary->text(), notes.trimmed());
    const QStringList lines = summary->linesAt(summary->contentsRect().width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(u'…'));
    // The height must be that of exactly two lines, so a cut text leaves no empty space and no
    // part of a third line.
    EXPECT_EQ(summary->height(), 2 * summary->fontMetrics().lineSpacing());
}

TEST_F(OrderTileTest, OnlyAPendingCardHasTheAmberOutline) {
    // The quoted tile is the counter-example: the same spot on it must not look amber.
    for (const char* status : {"pending", "quoted"}) {
        SCOPED_TRACE(status);
        OrderTile* t = show(orderJson(7, status));
        const QImage shot = t->grab().toImage();
        // The middle of the top edge, where the outline runs.
        const QColor edge = shot.pixelColor(shot.width() / 2, 1);
        // Red may be off by 40 and green by 60, which leaves room for blending at the edge. Blue
        // must stay under 120, so a white edge, with blue at 255, cannot pass.
        const bool amber = qAbs(edge.red() - Colors::warning.red()) < 40 &&
                           qAbs(edge.green() - Colors::warning.green()) < 60 && edge.blue() < 120;
        EXPECT_EQ(amber, QByteArrayView(status) == "pending") << edge.name().toStdString();
    }
}

TEST(OrderTileListTest, NewOrdersKeepTheTilesOfUnchangedOnes) {
    struct Case {
        const char* name;
        QList<qint64> after;
        qint64 changed; // 0: none
        QList<qint64> kept;
    };
    // Kept ids are listed in the new order. In the last case tiles 3 and 1 survive but swap
    // places, so reuse must not depend on the old position.
    const std::vector<Case> cases = {
        {"the same orders", {1, 2, 3}, 0, {1, 2, 3}},
        {"one changed", {1, 2, 3}, 2, {1, 3}},
        {"one new on top", {4, 1, 2, 3}, 0, {1, 2, 3}},
        {"reordered, one gone", {3, 1}, 0, {3, 1}},
    };
    // Two calls with the same id build equal orders, so the list sees them as unchanged. The one
    // id given as changed becomes quoted; 0 matches none of the ids used.
    const auto orders = [](const QList<qint64>& ids, qint64 changed) {
        QList<Order> list;
        for (const qint64 id : ids) {
            Json json = orderJson(id);
            if (id == changed)
                json["status"] = "quoted";
            list.append(Order::fromJson(json));
        }
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No router is needed, as no tile is opened here.
        OrderTileList list(orders({1, 2, 3}, 0), nullptr);
        list.resize(600, 800);
        list.show();
        // Remembers which widget stood for which order, to compare with after the update.
        QHash<qint64, OrderTile*> before;
        for (OrderTile* tile : list.tiles())
            before.insert(tile->order().id, tile);

        list.setOrders(orders(c.after, c.changed));
        QList<qint64> ids;
        QList<qint64> kept;
        for (OrderTile* tile : list.tiles()) {
            ids.append(tile->order().id);
            // For the new order 4, value() gives null, which no real tile equals, so it does not
            // count as kept. The changed order 2 must have got another widget.
            if (before.value(tile->order().id) == tile)
                kept.append(tile->order().id);
        }
        EXPECT_EQ(ids, c.after);
        EXPECT_EQ(kept, c.kept);
        // On screen in the same order, top to bottom.
        EXPECT_TRUE(waitUntil([&] {
            const QList<OrderTile*>& shown = list.tiles();
            // The layout may settle only after some events, so the check is repeated until it
            // holds. QRect::bottom() is the last row inside a tile, so tiles that merely touch
            // pass, while overlapping or swapped ones fail.
            for (qsizetype i = 0; i < shown.size(); ++i)
                if (!shown[i]->isVisible() ||
                    (i > 0 && shown[i - 1]->geometry().bottom() >= shown[i]->geometry().top()))
                    return false;
            return true;
        }));
    }
}

} // namespace
} // namespace zuvo
