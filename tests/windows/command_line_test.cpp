/*
 * Checks with tables of cases how wide text becomes UTF-8 and how a command line becomes the list
 * of arguments after the program name. Text that cannot be converted gives an empty string, and in
 * the list it still keeps its place.
 */
#include "runner/windows/command_line.h"

#include <gtest/gtest.h>

namespace zuvo {
namespace {

struct Conversion {
    const char* what;
    std::wstring text;
    std::string expected;
};

TEST(ToUtf8, ConvertsOrGivesEmptyText) {
    const std::wstring longText(40000, L'a');
    // A surrogate pair that the 32,767-unit cut splits: what is left ends in a lone surrogate.
    const std::wstring pairAtTheCut = std::wstring(32766, L'b') + L"\xD83D\xDE00";
    // One unpaired surrogate empties the whole result, valid letters included. Longer input is cut
    // to 32767 units before it is converted: 40000 letters give 32767.
    const Conversion cases[] = {
        {"empty", L"", ""},
        {"ascii", L"a b", "a b"},
        {"arabic", L"زوفو", "\xD8\xB2\xD9\x88\xD9\x81\xD9\x88"},
        {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", L"a\xD800z", ""},
        {"unpaired low surrogate", L"\xDC00", ""},
        {"longer than 32767 units", longText, std::string(32767, 'a')},
        {"exactly 32767 units", std::wstring(32767, L'c'), std::string(32767, 'c')},
        {"pair split by the cut", pairAtTheCut, ""},
    };
    for (const Conversion& conversion : cases)
        EXPECT_EQ(ToUtf8(conversion.text.c_str()), conversion.expected) << conversion.what;
    EXPECT_EQ(ToUtf8(nullptr), "");
}

struct Split {
    const char* what;
    const wchar_t* commandLine;
    std::vector<std::string> expected;
};

TEST(EntryArguments, AreTheArgumentsAfterTheProgramNameInUtf8) {
    // Spaces inside quotes do not split, and a closing pair of empty quotes still counts as an
    // argument, giving "x y" and "".
    const Split cases[] = {
        {"two arguments", L"zuvo_lab.exe a b", {"a", "b"}},
        {"program name only", L"zuvo_lab.exe", {}},
        {"quoted program and arguments",
         L"\"C:\\Program Files\\zuvo_lab.exe\" \"x y\" \"\"",
         {"x y", ""}},
        {"unpaired surrogate in its place", L"zuvo_lab.exe a \xD800 b", {"a", "", "b"}},
        {"arabic", L"zuvo_lab.exe لاب", {"\xD9\x84\xD8\xA7\xD8\xA8"}},
    };
    for (const Split& split : cases)
        EXPECT_EQ(EntryArgumentsFrom(split.commandLine), split.expected) << split.what;
}

} // namespace
} // namespace zuvo
