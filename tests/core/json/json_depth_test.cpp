/*
 * Checks the nesting limit of the JSON parser from both sides. Helpers build texts of a chosen
 * depth, and a table puts each through the parser and through the depth check on its own. A second
 * test takes a value at the limit through copying, comparing and writing on a pool thread.
 */
#include "core/src/json/json.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>

#include <gtest/gtest.h>

#include <string>

using namespace zuvo;

namespace {

// `lists` lists, then `objects` objects, one inside the other.
std::string nested(int lists, int objects = 0) {
    std::string text(std::size_t(lists), '[');
    for (int i = 0; i < objects; ++i)
        text += R"({"k":)";
    text += "1";
    for (int i = 0; i < objects; ++i)
        text += "}";
    return text + std::string(std::size_t(lists), ']');
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Does not own the bytes: the string must outlive the view.
QByteArrayView view(const std::string& text) {
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

} // namespace

TEST(JsonDepth, DeeperThanTheLimitIsRefusedAndTextsDoNotCount) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
        bool tooDeep;
    };
    // Depth counts what is open at once, not how many brackets there are: the last case has 10,001
    // inner lists but is two levels deep. In the escaped backslash case the text closes, so the
    // outer list and the nested ones make one level too many.
    const std::vector<Case> cases = {
        {"lists at the limit", nested(kMaxJsonDepth), true, false},
        {"lists and objects at the limit", nested(kMaxJsonDepth / 2, kMaxJsonDepth / 2), true,
         false},
        {"one over", nested(kMaxJsonDepth + 1), false, true},
        {"objects one over", nested(0, kMaxJsonDepth + 1), false, true},
        {"far over", nested(100'000), false, true},
        {"far over, never closed", std::string(100'000, '['), false, true},
        {"brackets inside a text", R"({"a":")" + std::string(1000, '[') + R"("})", true, false},
        {"escaped quote keeps the text open", R"({"a":"\")" + std::string(1000, '{') + R"("})",
         true, false},
        {"escaped backslash ends the text", R"(["\\",)" + nested(kMaxJsonDepth) + "]", false, true},
        {"many shallow lists", "[" + repeated("[],", 10'000) + "[]]", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseJson(view(c.text)).has_value(), c.parses) << c.name;
        // Checked apart from parsing, since a text that is never closed would fail to parse
        // anyway.
        EXPECT_EQ(nestsTooDeep(view(c.text)), c.tooDeep) << c.name;
    }
}

// The library copies, compares, writes and frees a value by recursion; at the limit that must
// stay far from the end of a pool thread's stack (the order lists are read there).
TEST(JsonDepth, ValueAtTheLimitIsCopiedComparedAndWrittenOnAPoolThread) {
    const std::string text = nested(kMaxJsonDepth / 2, kMaxJsonDepth / 2);
    // Capturing by reference holds because result() below waits for the task. Both values are also
    // freed inside it, on the pool thread.
    const QFuture<bool> done = QtConcurrent::run([&text] {
        const Json value = parseJson(view(text)).value();
        const Json copy = value; // NOLINT(performance-unnecessary-copy-initialization)
        return copy == value && dumpJson(copy) == QByteArray(text.data(), qsizetype(text.size()));
    });
    EXPECT_TRUE(done.result());
}
