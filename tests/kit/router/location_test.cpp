/*
 * Tests how the text of a location becomes a path and a query and is printed again, how a path is
 * matched against a pattern with named segments, and which route the router takes when more than
 * one pattern fits. The first two are checked as plain functions over tables of cases, the last
 * through a Router and the stacks it builds.
 */
#include "kit/router/location.h"
#include "kit/router/router.h"
#include "test_routes.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using namespace Qt::StringLiterals;

using Params = QHash<QString, QString>;

TEST(LocationTest, ParsesAndPrintsPathAndQuery) {
    struct Case {
        const char16_t* text;
        const char16_t* path;
        const char16_t* printed;
    };
    // Parsing drops a trailing slash and the fragment and turns empty text into "/", so
    // "/orders/?tab=2" is printed as "/orders?tab=2".
    const Case cases[] = {
        {u"/orders/12", u"/orders/12", u"/orders/12"},
        {u"/orders?tab=2&page=3", u"/orders", u"/orders?tab=2&page=3"},
        {u"/orders/", u"/orders", u"/orders"},
        {u"/orders/?tab=2", u"/orders", u"/orders?tab=2"},
        {u"/", u"/", u"/"},
        {u"", u"/", u"/"},
        {u"/orders/12#files", u"/orders/12", u"/orders/12"},
        {u"/chat/5?name=أحمد", u"/chat/5", u"/chat/5?name=أحمد"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const Location location = Location::parse(text);
        EXPECT_EQ(location.path, QString::fromUtf16(c.path));
        EXPECT_EQ(location.toString(), QString::fromUtf16(c.printed));
        // The printed form has to parse to an equal Location, so that a location kept as text
        // opens the same place again.
        EXPECT_EQ(Location::parse(location.toString()), location);
    }
    // %D8%A3 is one letter, encoded in UTF-8 as two bytes.
    const Location query = Location::parse(u"/orders?tab=2&q=%D8%A3"_s);
    EXPECT_EQ(query.query.queryItemValue(u"tab"_s), u"2"_s);
    EXPECT_EQ(query.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"أ"_s);
}

TEST(LocationTest, MatchesPatternsWithParameters) {
    struct Case {
        const char16_t* pattern;
        const char16_t* path;
        // nullopt means no match, while an empty Params is a match with a pattern that has no
        // parameters.
        std::optional<Params> expected;
    };
    // A pattern has to fit the whole path, segment for segment and in the same case. Parameter
    // values are percent-decoded: "a%20b" gives the id "a b".
    const Case cases[] = {
        {u"/orders/:id", u"/orders/12", Params{{u"id"_s, u"12"_s}}},
        {u"/orders/:id/quote", u"/orders/12/quote", Params{{u"id"_s, u"12"_s}}},
        {u"/lab-results/:id", u"/lab-results/7", Params{{u"id"_s, u"7"_s}}},
        {u"/a/:x/b/:y", u"/a/1/b/2", Params{{u"x"_s, u"1"_s}, {u"y"_s, u"2"_s}}},
        {u"/chat/:id", u"/chat/a%20b", Params{{u"id"_s, u"a b"_s}}},
        {u"/orders", u"/orders", Params{}},
        {u"/", u"/", Params{}},
        {u"/orders/:id", u"/orders/12/quote", std::nullopt},
        {u"/orders/:id/quote", u"/orders/12", std::nullopt},
        {u"/orders/:id", u"/orders", std::nullopt},
        {u"/orders", u"/Orders", std::nullopt},
        {u"/orders", u"orders", std::nullopt},
        {u"/", u"/orders", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE((pattern + u" ~ "_s + path).toStdString());
        EXPECT_EQ(matchPath(pattern, path), c.expected);
    }
}

TEST(LocationTest, LiteralRouteWinsOverParameterRouteWhateverTheOrder) {
    // "/orders/:id" comes before "/orders/archive" (which lives in a branch); "/x/:a/y" before
    // "/x/:a/:b".
    RouteTable table = testing::testRoutes();
    table.routes.push_back(testing::route(u"/x/:a/:b"));
    table.routes.insert(table.routes.begin(), testing::route(u"/x/:a/y"));
    Router router(std::move(table));

    router.go(u"/orders/archive"_s);
    // Taken in table order, "/orders/:id" would accept "archive" as an id and put a page on the
    // root stack. The root holding only the shell shows that the literal route in branch 1 was
    // chosen.
    EXPECT_EQ(testing::locations(router.rootStack()), testing::strings({u"shell"}));
    EXPECT_EQ(testing::locations(router.branchStack(1)), testing::strings({u"/orders/archive"}));

    router.go(u"/orders/55"_s);
    ASSERT_EQ(router.rootStack().size(), 1u);
    EXPECT_EQ(router.rootStack()[0].context.param(u"id"_s), u"55"_s);

    router.go(u"/x/1/y"_s);
    // b is unset because "/x/:a/y" was taken. "/x/1/z" fits only "/x/:a/:b", so there b is "z".
    EXPECT_TRUE(router.rootStack()[0].context.params.value(u"b"_s).isEmpty());
    router.go(u"/x/1/z"_s);
    EXPECT_EQ(router.rootStack()[0].context.param(u"b"_s), u"z"_s);
}

} // namespace
} // namespace kit
