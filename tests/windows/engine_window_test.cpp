#include "runner/windows/engine_window.h"

#include "tests/windows/stand_in_engine.h"
#include "tests/windows/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zuvo {
namespace {

using test::engineRecords;
using test::pumpUntil;
using test::ScopedEnvironment;

const wchar_t* const title = L"زوفو لاب";

class EngineWindowTest : public ::testing::Test {
protected:
    // Tests read records by position, so nothing from an earlier test may be left in front.
    void SetUp() override { ZuvoStandInClearRecords(); }

    // A main window as the program opens it, with the stand-in's settings of the test.
    std::unique_ptr<EngineWindow> open(bool expectOpened = true) {
        EngineProject project(L"data");
        project.setEntryArguments({"a", "b"});
        auto window = std::make_unique<EngineWindow>(project);
        // Uses EXPECT because a function that returns a value cannot use ASSERT. The window object
        // is returned even when opening fails, so that a test can look at what is left.
        EXPECT_EQ(window->Open(title, {10, 10}, {1366, 820}), expectOpened);
        return window;
    }

    static bool shown(const EngineWindow& window) {
        return window.windowHandle() && IsWindowVisible(window.windowHandle());
    }

    // Asks for the fuller set of records, which also holds the "offer" lines that the font test
    // counts. The exact lists elsewhere use the plain call.
    static size_t countOf(const std::string& record) {
        const auto records = engineRecords(true);
        return std::count(records.begin(), records.end(), record);
    }

    // Each test starts with none of these settings. One that needs a value makes its own
    // ScopedEnvironment, which lasts for that scope.
    ScopedEnvironment delay{L"ZUVO_STANDIN_FRAME_DELAY_MS", std::nullopt};
    ScopedEnvironment fail{L"ZUVO_STANDIN_FAIL", std::nullopt};
    ScopedEnvironment answer{L"ZUVO_STANDIN_ANSWER", std::nullopt};
};

TEST_F(EngineWindowTest, OpensScaledAndHiddenThenShowsOnTheFirstFrame) {
    // Leaves 300 ms in which the window exists but has no frame, so the hidden state can be
    // checked.
    ScopedEnvironment later(L"ZUVO_STANDIN_FRAME_DELAY_MS", L"300");
    auto window = open();
    HWND handle = window->windowHandle();
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_FALSE(IsWindowVisible(handle)) << "hidden until the engine's first frame";

    wchar_t text[64] = {};
    GetWindowTextW(handle, text, 64);
    EXPECT_STREQ(text, title);
    EXPECT_NE(GetClassLongPtrW(handle, GCLP_HICON), 0u) << "the class carries icon 101";
    // This test program runs at 96 DPI; other DPIs are checked on the program itself.
    EXPECT_EQ(test::windowRect(handle), (RECT{10, 10, 1376, 830}));
    // Read from the window, not taken from the 1366x820 asked for, which is the outer size
    // including the frame.
    RECT client = window->ClientBounds();
    EXPECT_EQ(engineRecords()[1],
              "create " + std::to_string(client.right) + "x" + std::to_string(client.bottom))
        << "the engine starts at the client area's size";

    ASSERT_TRUE(pumpUntil([&] { return shown(*window); }));
    // The whole start in order. A step added, dropped or moved fails the comparison, so a new
    // plugin needs its two lines here as well.
    const std::vector<std::string> expected = {
        "dpi 96",
        "create " + std::to_string(client.right) + "x" + std::to_string(client.bottom),
        "assets data\\assets",
        "icu data\\icudtl.dat",
        "app data\\app.so",
        "entry point (default)",
        "argument a",
        "argument b",
        "registrar zuvo.file_selector",
        "plugin file_selector_plugin registered with zuvo.file_selector",
        "registrar zuvo.firebase_core",
        "plugin firebase_core_plugin registered with zuvo.firebase_core",
        "registrar zuvo.secure_storage",
        "plugin secure_storage_plugin registered with zuvo.secure_storage",
        "registrar zuvo.geolocation",
        "plugin geolocation_plugin registered with zuvo.geolocation",
        "registrar zuvo.url_launcher",
        "plugin url_launcher_plugin registered with zuvo.url_launcher",
        "native window",
        "next frame callback",
        "redraw",
        "frame drawn",
        "frame callback",
    };
    EXPECT_EQ(engineRecords(), expected)
        << "plugins are registered before the view is content and before any frame";
    EXPECT_TRUE(test::fillsClientArea(handle, window->contentHandle()));
}

TEST_F(EngineWindowTest, StaysHiddenWhileTheEngineDrawsNoFrame) {
    ScopedEnvironment never(L"ZUVO_STANDIN_FRAME_DELAY_MS", L"never");
    auto window = open();
    // This wait is meant to run out: the window must still be hidden at its end.
    EXPECT_FALSE(pumpUntil([&] { return shown(*window); }, 300));
}

TEST_F(EngineWindowTest, ContentFollowsResizeAndDpiChange) {
    auto window = open();
    ASSERT_TRUE(pumpUntil([&] { return shown(*window); }));
    HWND handle = window->windowHandle();

    SetWindowPos(handle, nullptr, 40, 30, 900, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(test::windowRect(handle), (RECT{40, 30, 940, 630}));
    EXPECT_TRUE(test::fillsClientArea(handle, window->contentHandle())) << "after a resize";

    // 1366x820 scaled by 144/96 = 1.5 is 2049x1230, placed at 20,20.
    RECT suggested{20, 20, 20 + 2049, 20 + 1230};
    // SendMessageW returns only after the window has handled the message, so the checks below need
    // no pumping.
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(test::windowRect(handle), suggested) << "the window takes the suggested rectangle";
    EXPECT_TRUE(test::fillsClientArea(handle, window->contentHandle())) << "after a DPI change";
}

struct Answered {
    const char* what;
    UINT message;
};

TEST_F(EngineWindowTest, AMessageTheEngineAnswersNeverReachesTheBase) {
    const Answered cases[] = {{"DPI change", WM_DPICHANGED}, {"close", WM_CLOSE}};
    for (const Answered& answered : cases) {
        ZuvoStandInClearRecords();
        ScopedEnvironment answers(L"ZUVO_STANDIN_ANSWER",
                                  std::to_wstring(answered.message) + L":7");
        auto window = open();
        ASSERT_TRUE(pumpUntil([&] { return shown(*window); })) << answered.what;
        HWND handle = window->windowHandle();
        const RECT before = test::windowRect(handle);

        // Differs from the window's present rectangle, so a base that still handled the DPI change
        // would visibly move the window. WM_CLOSE makes no use of it.
        RECT suggested{50, 50, 850, 650};
        EXPECT_EQ(SendMessageW(handle, answered.message, MAKEWPARAM(144, 144),
                               reinterpret_cast<LPARAM>(&suggested)),
                  7)
            << answered.what << ": the engine's result is the answer";
        EXPECT_EQ(countOf("answer " + std::to_string(answered.message)), 1u) << answered.what;
        EXPECT_TRUE(IsWindow(handle)) << answered.what << ": not closed by the base";
        EXPECT_EQ(test::windowRect(handle), before) << answered.what << ": not moved by the base";
    }
}

TEST_F(EngineWindowTest, FontChangeMakesTheEngineReloadFonts) {
    auto window = open();
    ASSERT_TRUE(pumpUntil([&] { return shown(*window); }));
    EXPECT_EQ(countOf("reload fonts"), 0u);
    SendMessageW(window->windowHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(countOf("reload fonts"), 1u);
    // The engine sees the message first but does not answer it, so the window goes on to its own
    // handling and asks for the fonts.
    EXPECT_EQ(countOf("offer " + std::to_string(WM_FONTCHANGE)), 1u)
        << "offered to the engine first";
}

TEST_F(EngineWindowTest, FailedEngineOrViewGivesNoWindow) {
    // The start can fail at two points, the engine or its view. Neither may get as far as plugins,
    // content or a frame, and each must release the engine exactly once.
    for (const wchar_t* failure : {L"engine", L"view"}) {
        ZuvoStandInClearRecords();
        ScopedEnvironment fails(L"ZUVO_STANDIN_FAIL", failure);
        auto window = open(false);
        HWND handle = window->windowHandle();
        EXPECT_FALSE(handle && IsWindowVisible(handle));
        // Destroyed before the records are read, so that a release made during destruction is
        // counted too.
        window.reset();
        EXPECT_FALSE(IsWindow(handle));
        const auto records = engineRecords();
        for (const char* never :
             {"registrar zuvo.file_selector", "native window", "next frame callback", "redraw"})
            EXPECT_EQ(std::count(records.begin(), records.end(), never), 0) << never;
        EXPECT_EQ(std::count(records.begin(), records.end(), "release"), 1);
    }
}

TEST_F(EngineWindowTest, ClosingShutsTheEngineDownBeforeTheLoopEnds) {
    auto window = open();
    ASSERT_TRUE(pumpUntil([&] { return shown(*window); }));
    window->SetQuitWhenClosed(true);
    // Posted, not sent, so that the loop below handles the close as it would in the program.
    PostMessageW(window->windowHandle(), WM_CLOSE, 0, 0);
    MSG message;
    // GetMessageW gives 0 for WM_QUIT, so the loop ends only if closing the window posted it.
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(engineRecords().back(), "release") << "released inside the window's destruction";
    EXPECT_EQ(window->windowHandle(), nullptr);
}

TEST_F(EngineWindowTest, ClosingWithoutQuitWhenClosedPostsNoQuit) {
    auto window = open();
    window->Close();
    MSG message;
    // The filter looks for WM_QUIT alone. PM_REMOVE takes out one that was posted by mistake, so
    // it cannot end the loop of a later test on this thread.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(engineRecords().back(), "release");
}

TEST_F(EngineWindowTest, OpeningAgainDestroysTheFirstWindowFirst) {
    auto window = open();
    HWND first = window->windowHandle();
    // Drops the records of the first opening, so position 0 is the first thing the second one
    // causes.
    ZuvoStandInClearRecords();
    ASSERT_TRUE(window->Open(title, {10, 10}, {1366, 820}));
    EXPECT_FALSE(IsWindow(first));
    const auto records = engineRecords();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0], "release") << "the first engine goes before the second window";
    EXPECT_EQ(records[1], "dpi 96");
}

} // namespace
} // namespace zuvo
