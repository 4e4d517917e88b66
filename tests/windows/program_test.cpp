// The program zuvo_lab.exe itself, started as a user would, with the stand-in engine beside it.

#include "runner/windows/win32_window.h"
#include "tests/windows/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

namespace zuvo {
namespace {

using test::ScopedEnvironment;

// Applies to each wait on its own: once for the window to appear and again for the process to end.
constexpr DWORD programTimeoutMs = 20000;

struct ProgramRun {
    // Stays at this value when the program could not be started.
    DWORD exitCode = STILL_ACTIVE;
    std::optional<RECT> shownAt; // where its window was when it became visible
    std::vector<std::string> records;
};

// Carries the process looked for into the EnumWindows callback and the window found back out, as
// the callback gets just one LPARAM.
struct FoundWindow {
    DWORD processId;
    HWND window;
};

HWND visibleProgramWindow(DWORD processId) {
    FoundWindow found{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<FoundWindow*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // The class name is needed as well as the process, since a process can own other
            // top-level windows.
            if (owner == found->processId && IsWindowVisible(window) &&
                std::wstring(name) == Win32Window::className()) {
                found->window = window;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Gives the log's lines without the "offer" ones, which depend on whatever messages the system
// sends. A file that cannot be opened gives an empty list.
std::vector<std::string> readLines(const std::wstring& path) {
    std::vector<std::string> lines;
    std::string text;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, read);
        std::fclose(file);
    }
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("offer ", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// Starts the program with arguments, waits for its window (unless it ends first), closes it
// and collects what happened.
ProgramRun runProgram(const std::wstring& arguments, bool expectWindow = true) {
    // Numbers the logs so that each run in this test program has its own. A file of that name left
    // by an earlier start is deleted first, or its lines could be taken for this run's.
    static int runs = 0;
    const std::wstring folder = test::buildFolder();
    const std::wstring log = folder + L"\\program_run_" + std::to_wstring(++runs) + L".log";
    DeleteFileW(log.c_str());
    // Set in this process, and the child inherits it because CreateProcessW gets no environment
    // block of its own.
    ScopedEnvironment logTo(L"ZUVO_STANDIN_LOG", log);

    std::wstring commandLine = L"\"" + folder + L"\\zuvo_lab.exe\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ProgramRun run;
    // CreateProcessW may write to the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        ADD_FAILURE() << "zuvo_lab.exe did not start: " << GetLastError();
        return run;
    }
    const ULONGLONG deadline = GetTickCount64() + programTimeoutMs;
    HWND window = nullptr;
    // Stops when the window is found, the time is up or the process has ended. The 20 ms wait on
    // the process is also the pause between two looks.
    while (expectWindow && !window && GetTickCount64() < deadline &&
           WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT)
        window = visibleProgramWindow(process.dwProcessId);
    if (window) {
        run.shownAt = test::windowRect(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, programTimeoutMs) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "zuvo_lab.exe did not end";
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess does not wait for the end. Without this wait the exit code could still
        // read STILL_ACTIVE instead of 99.
        WaitForSingleObject(process.hProcess, programTimeoutMs);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Read after the process has ended, when nothing more can be added to the log.
    run.records = readLines(log);
    return run;
}

size_t countOf(const std::vector<std::string>& records, const std::string& record) {
    return std::count(records.begin(), records.end(), record);
}

// Keep the result in a local variable for the whole test: the setting lasts only as long as the
// object.
ScopedEnvironment noFailure() {
    return ScopedEnvironment(L"ZUVO_STANDIN_FAIL", std::nullopt);
}

TEST(Program, HandsItsArgumentsToTheEngineAndEndsWithZeroAfterClose) {
    auto failure = noFailure();
    const ProgramRun run = runProgram(L"a b");
    ASSERT_TRUE(run.shownAt.has_value());
    EXPECT_EQ(run.exitCode, 0u);
    std::vector<std::string> arguments;
    for (const std::string& record : run.records) {
        if (record.rfind("argument ", 0) == 0)
            arguments.push_back(record.substr(9));
    }
    EXPECT_EQ(arguments, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(countOf(run.records, "assets data\\assets"), 1u);
    EXPECT_EQ(countOf(run.records, "icu data\\icudtl.dat"), 1u);
    EXPECT_EQ(countOf(run.records, "app data\\app.so"), 1u);
    ASSERT_FALSE(run.records.empty());
    EXPECT_EQ(run.records.back(), "release") << "the engine is shut down when the window closes";
}

TEST(Program, PassesAnUnpairedSurrogateAsEmptyText) {
    auto failure = noFailure();
    const ProgramRun run = runProgram(L"a \xD800 b");
    EXPECT_EQ(run.exitCode, 0u);
    std::vector<std::string> arguments;
    for (const std::string& record : run.records) {
        // Keeps the whole record, so an empty argument can be seen as "argument " with nothing
        // after it, between its two neighbours.
        if (record.rfind("argument", 0) == 0)
            arguments.push_back(record);
    }
    EXPECT_EQ(arguments, (std::vector<std::string>{"argument a", "argument ", "argument b"}));
}

struct Dpi {
    DWORD dpi;
    RECT expected;
};

TEST(Program, OpensAtItsLogicalPlaceScaledForTheMonitorsDpi) {
    // Place and size are scaled by dpi/96 and fractions are dropped. At 120 the factor is 1.25: 10
    // gives 12.5 and so 12, 1366 gives 1707.5 and so 1707, and 820 gives 1025.
    const Dpi cases[] = {
        {96, {10, 10, 10 + 1366, 10 + 820}},
        {120, {12, 12, 12 + 1707, 12 + 1025}},
        {144, {15, 15, 15 + 2049, 15 + 1230}},
    };
    auto failure = noFailure();
    for (const Dpi& dpi : cases) {
        // Wine takes the screen's DPI from this value when a program starts.
        test::ScopedUserRegistryValue logPixels(L"Control Panel\\Desktop", L"LogPixels", dpi.dpi);
        const ProgramRun run = runProgram(L"");
        ASSERT_TRUE(run.shownAt.has_value()) << dpi.dpi;
        EXPECT_EQ(*run.shownAt, dpi.expected) << dpi.dpi << " DPI";
        EXPECT_EQ(countOf(run.records, "dpi " + std::to_string(dpi.dpi)), 1u);
        EXPECT_EQ(run.exitCode, 0u) << dpi.dpi;
    }
}

TEST(Program, EndsWithOneAndNoWindowWhenTheEngineCannotStart) {
    for (const wchar_t* failure : {L"engine", L"view"}) {
        ScopedEnvironment fails(L"ZUVO_STANDIN_FAIL", failure);
        // With false the run does not look for a window and just waits for the program to end by
        // itself.
        const ProgramRun run = runProgram(L"", false);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(countOf(run.records, "native window"), 0u);
        EXPECT_EQ(countOf(run.records, "next frame callback"), 0u);
        EXPECT_EQ(countOf(run.records, "release"), 1u);
    }
}

} // namespace
} // namespace zuvo
