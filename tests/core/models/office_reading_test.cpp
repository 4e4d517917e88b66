// The moving and sharing readers of the long office lists read exactly what objectList and
// textOf read: the same maps, the same refusals in the same words, the same texts.
#include "core/src/json/record_reader.h"
#include "core/src/models/crm_lead.h"
#include "core/src/models/shared_texts.h"
#include "core/src/models/supplies.h"
#include "core/src/models/taken_list.h"
#include "tests/support/core/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

// What objectList gives, or the words of its refusal.
struct Reading {
    // Stays empty when the reading was refused. An empty list also gives no rows, so only the
    // refusal text tells the two apart.
    std::vector<Json> rows;
    std::string refusal;
    // Compares rows and refusal words together, so a reader that refuses the same answer in other
    // words still counts as different.
    bool operator==(const Reading&) const = default;
};

// Runs the reader and turns a RecordError into data, so that success and refusal can be compared
// with one EXPECT_EQ. Any other exception passes through and fails the test.
template <class Read> Reading readingOf(Read read) {
    try {
        return {read(), {}};
    } catch (const RecordError& error) {
        return {{}, error.what()};
    }
}

// Besides good and empty lists, these cover a missing or null key, answers that are not objects,
// and bad rows placed after a good one. The last kind matters most to a moving reader, which could
// have taken the first row before it meets the bad one.
const char* const kAnswers[] = {
    R"({"data":[{"id":1},{"id":2,"name":"أ"}]})",
    R"({"data":[]})",
    R"({})",
    R"({"data":null})",
    R"([{"data":[{"id":1}]}])",
    R"("data")",
    R"({"data":{"id":1}})",
    R"({"data":"x"})",
    R"({"data":[{"id":1},2]})",
    R"({"data":[{"id":1},null]})",
    R"({"data":[[{"id":1}]]})",
};

} // namespace

TEST(OfficeReadingTest, ATakenOrViewedListIsTheListObjectListReads) {
    for (const char* text : kAnswers) {
        const Json answer = parsed(text);
        const Reading expected = readingOf([&] { return objectList(answer, "data"); });
        // The moving reader works on its own copy, because answer is still needed for the view and
        // for the comparison below.
        Json consumed = answer;
        EXPECT_EQ(readingOf([&] { return takeObjectList(std::move(consumed), "data"); }), expected)
            << text;
        // The view yields pointers to rows, so they are copied out to be compared as values.
        const Reading viewed = readingOf([&] {
            std::vector<Json> rows;
            for (const Json* row : objectListView(answer, "data"))
                rows.push_back(*row);
            return rows;
        });
        EXPECT_EQ(viewed, expected) << text;
        // A refused list is refused before anything moves out of the answer.
        if (!expected.refusal.empty()) {
            // Reading consumed after the move is meaningful only for a refused list, where it must
            // still equal the answer.
            EXPECT_EQ(consumed, answer) << text;
        }
    }
}

TEST(OfficeReadingTest, LeadsAndSuppliesReadTheSameMovedOrCopied) {
    for (const char* text :
         {R"({"data":[{"id":1,"name":"عميل","source":null},{"id":"2"}]})",
          R"({"data":[{"id":1},{"name":"بلا رقم"}]})", R"({"data":[1]})", R"({"data":null})"}) {
        const Json answer = parsed(text);
        // Stays empty when the first reading is refused. If the second then succeeded, its list
        // would not equal the empty optional and the test would fail.
        std::optional<QList<CrmLead>> leads;
        std::string leadsRefusal;
        try {
            leads = crmLeadsOf(answer);
        } catch (const RecordError& error) {
            leadsRefusal = error.what();
        }
        try {
            // Json(answer) is a temporary, which the reader is free to take apart. Should only
            // this call throw, leadsRefusal is still empty and the comparison of the words fails.
            EXPECT_EQ(crmLeadsOf(Json(answer)), leads) << text;
        } catch (const RecordError& error) {
            EXPECT_EQ(error.what(), leadsRefusal) << text;
        }
        std::optional<QList<Supply>> supplies;
        std::string suppliesRefusal;
        try {
            supplies = suppliesOf(answer);
        } catch (const RecordError& error) {
            suppliesRefusal = error.what();
        }
        try {
            EXPECT_EQ(suppliesOf(Json(answer)), supplies) << text;
        } catch (const RecordError& error) {
            EXPECT_EQ(error.what(), suppliesRefusal) << text;
        }
    }
}

// Numbers, nulls, flags, lists and objects are mixed under the same keys, so each form is checked
// against textOf.
TEST(OfficeReadingTest, SharedTextsReadAsTextOfAndShareARepeatedText) {
    const Json rows = parsed(R"([
        {"name":"موظف 1","code":7,"at":null,"empty":""},
        {"name":"موظف 1","code":"7","at":2.0,"empty":""},
        {"name":" موظف 1","code":true,"at":[1],"empty":{}},
        {"name":"موظف 1","code":1e3}
    ])");
    // One instance serves all rows, since sharing can only happen between texts that went through
    // the same object.
    SharedTexts texts;
    for (const Json& row : rows) {
        for (const char* key : {"name", "code", "at", "empty", "absent"}) {
            const QString shared = texts.of(row, key);
            EXPECT_EQ(shared, textOf(row, key)) << key;
            // Checked apart from equality because Qt treats a null and an empty QString as equal.
            EXPECT_EQ(shared.isNull(), textOf(row, key).isNull()) << key;
            const Json* value = field(row, key);
            EXPECT_EQ(texts.present(row, key),
                      value ? std::optional(textForm(*value)) : std::nullopt)
                << key;
        }
    }
    // One string behind every row that holds the same text.
    EXPECT_TRUE(texts.of(rows[0], "name").isSharedWith(texts.of(rows[3], "name")));
    // Row 2 starts with a space, so its name is another text and must have its own string.
    EXPECT_FALSE(texts.of(rows[0], "name").isSharedWith(texts.of(rows[2], "name")));
}
