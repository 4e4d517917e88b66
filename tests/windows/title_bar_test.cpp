/*
 * Checks that a window's title bar follows the app theme stored in the user's registry. Each test
 * writes the theme value for its own duration, opens a real window and compares the attribute
 * calls it made with those expected. The calls are caught by a replacement setter that puts them
 * in one shared list, so the list has to be cleared before each measurement.
 */
#include "runner/windows/win32_window.h"

#include "tests/windows/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace zuvo {
namespace {

const wchar_t* const personalize =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The setter's lambda captures nothing, so it reaches the list through this function.
std::vector<std::pair<HWND, BOOL>>& applied() {
    static std::vector<std::pair<HWND, BOOL>> calls;
    return calls;
}

// Wine draws no themed title bar: the attribute the window is given is read here instead.
class TitleBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        applied().clear();
        SetTitleBarAttributeSetter(
            [](HWND window, BOOL dark) { applied().emplace_back(window, dark); });
    }
    void TearDown() override { SetTitleBarAttributeSetter(nullptr); }
};

struct Theme {
    const char* what;
    std::optional<DWORD> appsUseLightTheme;
    // Empty means that no call at all is expected, which is different from a call with FALSE.
    std::optional<bool> dark;
};

TEST_F(TitleBarTest, FollowsTheUsersAppTheme) {
    const Theme cases[] = {
        {"dark app theme", 0, true},
        {"light app theme", 1, false},
        {"any other value is light", 2, false},
        {"no value: the attribute is not set", std::nullopt, std::nullopt},
    };
    for (const Theme& theme : cases) {
        applied().clear();
        test::ScopedUserRegistryValue value(personalize, L"AppsUseLightTheme",
                                            theme.appsUseLightTheme);
        EXPECT_EQ(TitleBarShouldBeDark(), theme.dark) << theme.what;

        // Declared after the registry value, so the window is gone before the old theme is
        // restored.
        Win32Window window;
        ASSERT_TRUE(window.Open(L"t", {10, 10}, {300, 200})) << theme.what;
        std::vector<std::pair<HWND, BOOL>> expected;
        if (theme.dark)
            expected.emplace_back(window.windowHandle(), *theme.dark ? TRUE : FALSE);
        EXPECT_EQ(applied(), expected) << theme.what;
    }
}

TEST_F(TitleBarTest, ColourSettingsChangeReappliesIt) {
    test::ScopedUserRegistryValue light(personalize, L"AppsUseLightTheme", 1);
    Win32Window window;
    ASSERT_TRUE(window.Open(L"t", {10, 10}, {300, 200}));
    test::ScopedUserRegistryValue dark(personalize, L"AppsUseLightTheme", 0);
    // SendMessageW returns after the window has handled the message, so the second call is already
    // in the list. Opening gave FALSE, the change gives TRUE.
    SendMessageW(window.windowHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    const std::vector<std::pair<HWND, BOOL>> expected = {{window.windowHandle(), FALSE},
                                                         {window.windowHandle(), TRUE}};
    EXPECT_EQ(applied(), expected);
}

} // namespace
} // namespace zuvo
