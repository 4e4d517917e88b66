#include "core/src/json/json_list.h"
#include "tests/support/core/wait_until.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace zuvo;

namespace {

std::vector<std::string> texts(const ListInText& list) {
    std::vector<std::string> out;
    for (const QByteArrayView element : list.elements)
        out.emplace_back(element.data(), std::size_t(element.size()));
    return out;
}

TEST(JsonListTest, FindsTheListAndLeavesTheRestAsTheWholeParseHasIt) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> elements;
        const char* rest;
    };
    const std::vector<Case> cases = {
        {"objects, numbers, texts with brackets and escapes",
         R"( {"meta": {"a": [1, "]"]}, "data" : [ {"id": 1, "t": "x,]}\"["} ,2, "a\"b",[[]] ,null] , "z": true } )",
         {R"({"id": 1, "t": "x,]}\"["})", "2", R"("a\"b")", "[[]]", "null"},
         R"({"meta":{"a":[1,"]"]},"data":[],"z":true})"},
        {"an empty list", R"({"data":[ ]})", {}, R"({"data":[]})"},
        {"the list alone", "{\n\"data\":[{}]\n}\n", {"{}"}, R"({"data":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ListInText> list = findList(QByteArrayView(c.text), "data");
        ASSERT_TRUE(list);
        EXPECT_EQ(texts(*list), c.elements);
        EXPECT_EQ(list->rest, *parseJson(QByteArrayView(c.rest)));
    }
}

TEST(JsonListTest, LeavesToTheWholeParseWhatItCannotTellApartSafely) {
    for (const char* text : {
             R"([{"data":[1]}])",               // no object
             R"({"meta":{}})",                  // no list
             R"({"data":{"a":1}})",             // no list under the key
             R"({"data":[1],"data":[2]})",      // the key twice
             R"({"d\u0061ta":[1],"data":[2]})", // an escaped name that may be the key
             R"({"data":[1,]})",                // a comma before the end
             R"({"data":[,1]})",                // a comma first
             R"({"data":[1 2]})",               // no comma
             R"({"data":[1}]})",                // brackets that do not match
             R"({"data":[1],"x":tru})",         // the rest does not parse
             R"({"data":[1]} x)",               // text after the object
             R"({"data":[1)",                   // cut short
             "\xEF\xBB\xBF{\"data\":[1]}",      // a byte order mark first
             R"({"x" 1,"data":[1]})",           // no colon
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(findList(QByteArrayView(text), "data"));
    }
    const std::string deep = R"({"data":[)" + std::string(300, '[') + std::string(300, ']') + "]}";
    EXPECT_FALSE(findList(QByteArrayView(deep), "data")) << "refused as its whole parse is";
    // The parser ends its input at a NUL byte: an element cut there would parse on its own.
    const char nul[] = "{\"data\":[1\0F1]}";
    const QByteArrayView withNul(nul, qsizetype(sizeof nul - 1));
    EXPECT_FALSE(parseJson(withNul));
    EXPECT_FALSE(findList(withNul, "data"));
}

std::vector<std::string> texts(const std::vector<QByteArrayView>& elements) {
    std::vector<std::string> out;
    for (const QByteArrayView element : elements)
        out.emplace_back(element.data(), std::size_t(element.size()));
    return out;
}

TEST(JsonListTest, TheStartOfATextGivesTheFirstElementsThatFindListFindsInTheWhole) {
    for (
        const char* text : {
            R"( {"meta": {"a": [1, "]"]}, "data" : [ {"id": 1, "t": "x,]}\"["} ,2, "a\"b",[[]] ,null] , "z": true } )",
            R"({"n":12,"data":[123,-4.5e6,true,"\\",{}]})",
            R"({"data":[ ]})",
        }) {
        SCOPED_TRACE(text);
        const QByteArrayView whole(text);
        const std::vector<std::string> all = texts(*findList(whole, "data"));
        for (const std::size_t count : {std::size_t(1), std::size_t(2), std::size_t(100)}) {
            const std::vector<std::string> first(
                all.begin(), all.begin() + qsizetype(std::min(count, all.size())));
            // Cut anywhere, the start waits for more or gives those first elements, whole.
            bool found = false;
            for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
                const ListStart start = listStart(whole.first(cut), "data", count);
                ASSERT_NE(start.state, ListStart::Never) << cut;
                if (start.state == ListStart::Found) {
                    ASSERT_EQ(texts(start.elements), first) << cut;
                } else {
                    ASSERT_FALSE(found) << "found stays found: " << cut;
                }
                found = start.state == ListStart::Found;
            }
            EXPECT_TRUE(found);
        }
    }
    // A number at the cut may go on: it counts once what follows it is there.
    EXPECT_EQ(listStart(QByteArrayView(R"({"data":[12)"), "data", 1).state, ListStart::More);
}

TEST(JsonListTest, TheStartOfATextThatCannotBeToldApartSaysSoAtOnce) {
    for (const char* text : {
             R"([{"data":[1]}])",         // no object
             R"({"meta":{}})",            // the object ends without the list
             R"({"data":{"a":[1]}})",     // no list under the key
             R"({"d\u0061ta":[1],"da)",   // an escaped name that may be the key
             R"({"data":[,1)",            // a comma first
             R"({"data":[1 2,)",          // no comma
             R"({"data":[1,])",           // a comma before the end
             R"({"x" 1,"data":[1])",      // no colon
             "\xEF\xBB\xBF{\"data\":[1]", // a byte order mark first
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(listStart(QByteArrayView(text), "data", 5).state, ListStart::Never);
    }
    const std::string deep = R"({"data":[)" + std::string(300, '[') + std::string(300, ']') + ",";
    EXPECT_EQ(listStart(QByteArrayView(deep), "data", 1).state, ListStart::Never);
    const char nul[] = "{\"data\":[\"a\0b\",";
    EXPECT_EQ(listStart(QByteArrayView(nul, qsizetype(sizeof nul - 1)), "data", 1).state,
              ListStart::Never);
}

TEST(JsonListTest, ALongListParsedInSlicesIsTheWholeParse) {
    std::string text = R"({"meta":{"current_page":1},"data":[)";
    for (int i = 0; i < 1000; ++i)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                R"(,"name":"منى \"أحمد\"","items":[1,2.5,null,{"a":[]}]})";
    text += R"(],"z":[]})";
    const std::optional<Json> sliced = parseListInSlices(QByteArrayView(text), "data");
    ASSERT_TRUE(sliced);
    EXPECT_EQ(*sliced, *parseJson(QByteArrayView(text)));
    EXPECT_EQ(dumpJson(*sliced), dumpJson(*parseJson(QByteArrayView(text)))) << "keys in order";

    // One element that does not parse, deep in the list: the whole text is the caller's.
    text.replace(text.find(R"({"id":777,)"), 9, R"({"id":77 7,)");
    EXPECT_FALSE(parseJson(QByteArrayView(text)));
    EXPECT_FALSE(parseListInSlices(QByteArrayView(text), "data"));
}

// A read runs on a pool thread; on a one-core machine that thread is the pool's only one, and
// the slices must not wait for it.
TEST(JsonListTest, AListReadOnThePoolsOnlyThreadIsReadWhole) {
    std::string text = R"({"data":[)";
    for (int i = 0; i < 1000; ++i)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    text += "]}";
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QFuture<std::optional<Json>> read = QtConcurrent::run(
        pool, [&text] { return parseListInSlices(QByteArrayView(text), "data"); });
    const bool ended = zuvo::test::waitUntil([&read] { return read.isFinished(); });
    pool->setMaxThreadCount(threads); // frees a read that waits, so that the program can end
    read.waitForFinished();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(read.result());
    EXPECT_EQ(*read.result(), *parseJson(QByteArrayView(text)));
}

TEST(JsonListTest, AListNestedInTheAnswerIsFoundInsideItsObjects) {
    const char* summary =
        R"({"meta":{"a":[1]},"data":{"from":"x}","employees":[{"n":"]"}, 2],"daily":[3]},"z":1})";
    struct Case {
        const char* name;
        ListPath path;
        std::vector<std::string> elements;
        const char* rest;
    };
    const std::vector<Case> cases = {
        {"the first list of the object",
         {"data", "employees"},
         {R"({"n":"]"})", "2"},
         R"({"meta":{"a":[1]},"data":{"from":"x}","employees":[],"daily":[3]},"z":1})"},
        {"the last one",
         {"data", "daily"},
         {"3"},
         R"({"meta":{"a":[1]},"data":{"from":"x}","employees":[{"n":"]"},2],"daily":[]},"z":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ListInText> list = findList(QByteArrayView(summary), c.path);
        ASSERT_TRUE(list);
        EXPECT_EQ(texts(*list), c.elements);
        EXPECT_EQ(list->rest, *parseJson(QByteArrayView(c.rest)));
        EXPECT_EQ(parseListInSlices(QByteArrayView(summary), c.path),
                  parseJson(QByteArrayView(summary)));
        // Cut anywhere, the start waits for more or gives the first elements.
        bool found = false;
        for (qsizetype cut = 0; cut <= qsizetype(std::strlen(summary)); ++cut) {
            const ListStart start = listStart(QByteArrayView(summary).first(cut), c.path, 1);
            ASSERT_NE(start.state, ListStart::Never) << cut;
            if (start.state == ListStart::Found) {
                ASSERT_EQ(texts(start.elements),
                          std::vector<std::string>(c.elements.begin(), c.elements.begin() + 1))
                    << cut;
            } else {
                ASSERT_FALSE(found) << "found stays found: " << cut;
            }
            found = start.state == ListStart::Found;
        }
        EXPECT_TRUE(found);
    }
    const ListPath path = {"data", "employees"};
    for (const char* text : {
             R"({"data":[1]})",                                        // no object on the path
             R"({"data":{}})",                                         // an empty one
             R"({"data":{"employees":{}}})",                           // no list at its end
             R"({"data":{"x":[1]}})",                                  // no list under the key
             R"({"data":{"employees":[1],"employees":[2]}})",          // the key twice inside
             R"({"data":{"employees":[1]},"data":{"employees":[2]}})", // the object twice
             R"({"data":{"empl\u006fyees":[1],"employees":[2]}})",     // an escaped name
             R"({"data":{"employees":[1],}})",                         // a comma before its end
             R"({"data":{"employees":[1]} x})",                        // text after it
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(findList(QByteArrayView(text), path));
        EXPECT_FALSE(parseListInSlices(QByteArrayView(text), path));
    }
    for (const char* text : {R"({"data":[1])", R"({"data":{})", R"({"data":{"employees":{})",
                             R"({"data":{"empl\u006fyees":[1],)"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(listStart(QByteArrayView(text), path, 1).state, ListStart::Never);
    }
}

TEST(JsonListTest, TheFirstElementsMakeAnAnswerOfTheirOwn) {
    const std::vector<QByteArrayView> elements = {R"({"id":1})", "2"};
    EXPECT_EQ(headAnswer(elements, {"data", "employees"}),
              parseJson(QByteArrayView(R"({"data":{"employees":[{"id":1},2]}})")));
    EXPECT_EQ(headAnswer(elements, "data"), parseJson(QByteArrayView(R"({"data":[{"id":1},2]})")));
    EXPECT_EQ(headAnswer({}, "data"), parseJson(QByteArrayView(R"({"data":[]})")));
    EXPECT_FALSE(headAnswer({R"({"id":1})", R"({"id":1,})"}, "data")) << "one does not parse";
}

} // namespace
