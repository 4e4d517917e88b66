/*
 * Runs the program on Windows: it prepares console, COM and project, opens the main window and
 * pumps messages until that window is destroyed.
 */
#include "runner/windows/command_line.h"
#include "runner/windows/debug_console.h"
#include "runner/windows/engine_project.h"
#include "runner/windows/engine_window.h"

#include <windows.h>

#include <objbase.h>

#include <memory>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // A console only when started from one, or under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        zuvo::OpenDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    zuvo::EngineProject project(L"data");
    // Must precede the window's construction, because EngineWindow keeps its own copy of the
    // project.
    project.setEntryArguments(zuvo::EntryArgumentsFromCommandLine());

    auto window = std::make_unique<zuvo::EngineWindow>(project);
    if (!window->Open(L"زوفو لاب", {10, 10}, {1366, 820}))
        return 1;
    // Makes the window's WM_DESTROY post WM_QUIT, for which GetMessageW returns 0 and the loop
    // ends.
    window->SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.reset();
    return 0;
}
