/*
 * Covers the life of a quote line: it is copied from an order item or added empty, checked by
 * quoteProblem, summed by quoteTotal and written out by toJson. The name that was asked for is
 * kept beside the edited name, because toJson uses it to undo an accidental doubling. Availability
 * decides whether a line counts in the total and whether it needs a price.
 */
#include "core/src/models/quote_line.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zuvo;

namespace {

// Leaves requestedName empty, so the line behaves like one added by hand until a test sets it.
QuoteLine line(QString name, std::optional<double> price, bool available = true,
               qint64 quantity = 1) {
    QuoteLine l;
    l.name = std::move(name);
    l.unitPrice = price;
    l.available = available;
    l.quantity = quantity;
    return l;
}

} // namespace

TEST(QuoteLineTest, FromItemCopiesTheItem) {
    OrderItem item;
    item.id = 4;
    item.name = QStringLiteral("CBC");
    item.quantity = 2;
    item.unitPrice = 80;
    item.available = false;
    item.isSubstitute = true;
    const QuoteLine l = QuoteLine::fromItem(item);
    // The item's name goes into both fields, so later edits to name can still be compared with
    // what was asked for.
    EXPECT_EQ(l.requestedName, QStringLiteral("CBC"));
    EXPECT_EQ(l.name, QStringLiteral("CBC"));
    EXPECT_EQ(l.quantity, 2);
    EXPECT_EQ(l.unitPrice, 80);
    EXPECT_FALSE(l.available);
    EXPECT_TRUE(l.substitute);

    const QuoteLine added;
    EXPECT_EQ(added.requestedName, std::nullopt);
    EXPECT_EQ(added.name, QString());
    EXPECT_EQ(added.quantity, 1);
    EXPECT_EQ(added.unitPrice, std::nullopt);
    EXPECT_TRUE(added.available);
}

TEST(QuoteLineTest, ToJsonKeepsTheKeyOrderAndCleansTheName) {
    QuoteLine l = line(QStringLiteral(" CBC "), std::nullopt, false, 3);
    l.substitute = true;
    // Comparing the dumped bytes, not the JSON value, is what pins the key order. It also shows
    // that a missing price is sent as 0.0 and not as null.
    EXPECT_EQ(
        dumpJson(l.toJson()),
        QByteArray(
            R"({"name":"CBC","quantity":3,"unit_price":0.0,"available":false,"is_substitute":true})"));

    struct Case {
        const char* name;
        std::optional<QString> requested;
        QString sent;
    };
    // After trimming, a name that is exactly the requested one twice, joined directly or by one
    // space, is cut to a single copy. Two spaces between, three copies or other added words are
    // left alone. With a requested name that is missing or blank there is nothing to compare, so
    // only the trimming applies.
    const std::vector<Case> cases = {
        {"CBC CBC", QStringLiteral("CBC"), QStringLiteral("CBC")},
        {"CBCCBC", QStringLiteral("CBC"), QStringLiteral("CBC")},
        {" CBC CBC ", QStringLiteral(" CBC "), QStringLiteral("CBC")},
        {"CBC  CBC", QStringLiteral("CBC"), QStringLiteral("CBC  CBC")},
        {"CBC test", QStringLiteral("CBC"), QStringLiteral("CBC test")},
        {"CBC CBC CBC", QStringLiteral("CBC"), QStringLiteral("CBC CBC CBC")},
        {"  CBC  ", std::nullopt, QStringLiteral("CBC")},
        {"CBC CBC", QStringLiteral("  "), QStringLiteral("CBC CBC")},
    };
    for (const Case& c : cases) {
        QuoteLine q = line(QString::fromUtf8(c.name), 5);
        q.requestedName = c.requested;
        EXPECT_EQ(toQString(q.toJson()["name"].get<std::string>()), c.sent) << c.name;
    }
    EXPECT_EQ(line(QStringLiteral("x"), 12.5).toJson()["unit_price"], Json(12.5));
}

TEST(QuoteLineTest, TotalCountsAvailableLinesAndTheFee) {
    // 10 × 3 + 15 = 45; the unavailable line's 99 is left out.
    EXPECT_EQ(
        quoteTotal(
            {line(QStringLiteral("a"), 10, true, 3), line(QStringLiteral("b"), 99, false, 1)}, 15),
        45);
    // A line without a price adds 0, and the next check shows that the fee is charged even with no
    // lines.
    EXPECT_EQ(quoteTotal({line(QStringLiteral("a"), std::nullopt, true, 4)}, 0), 0);
    EXPECT_EQ(quoteTotal({}, 20), 20);
}

// The first failing check gives the message: no lines, then an unnamed line, then no available
// line, then the first available line without a usable price. The name check covers unavailable
// lines too, and a name of spaces counts as unnamed.
TEST(QuoteLineTest, ProblemChecksRunInOrder) {
    const QString none = QStringLiteral(u"أضف صنفًا واحدًا على الأقل.");
    const QString unnamed = QStringLiteral(u"يجب أن يكون لكل صنف اسم.");
    const QString unavailable =
        QStringLiteral(u"يجب أن يكون هناك صنف متاح على الأقل، أو ارفض الطلب.");
    struct Case {
        const char* name;
        QList<QuoteLine> lines;
        std::optional<QString> problem;
    };
    // The price message shows the trimmed name. A negative price is treated as missing, but 0 is
    // accepted, and an unavailable line needs no price.
    const std::vector<Case> cases = {
        {"no line", {}, none},
        {"unnamed unavailable line before a priced one",
         {line(QStringLiteral("a"), 5), line(QStringLiteral("  "), std::nullopt, false)},
         unnamed},
        {"unnamed line beats no available line", {line(QString(), std::nullopt, false)}, unnamed},
        {"one unavailable named line",
         {line(QStringLiteral("a"), std::nullopt, false)},
         unavailable},
        {"second available line lacks a price",
         {line(QStringLiteral("a"), 5), line(QStringLiteral(" تحليل سكر "), std::nullopt)},
         QStringLiteral(u"اكتب سعر تحليل سكر.")},
        {"negative price",
         {line(QStringLiteral("b"), std::nullopt, false), line(QStringLiteral("a"), -1)},
         QStringLiteral(u"اكتب سعر a.")},
        {"first of two unpriced lines",
         {line(QStringLiteral("x"), std::nullopt), line(QStringLiteral("y"), std::nullopt)},
         QStringLiteral(u"اكتب سعر x.")},
        {"price 0 and an unpriced unavailable line",
         {line(QStringLiteral("a"), 0), line(QStringLiteral("b"), std::nullopt, false)},
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteProblem(c.lines), c.problem) << c.name;
}
