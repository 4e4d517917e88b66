/*
 * Gives the process a console of its own for its output; when AllocConsole fails, the streams are
 * left as they were.
 */
#include "runner/windows/debug_console.h"

#include "runner/windows/engine_library.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace zuvo {

void OpenDebugConsole() {
    if (!AllocConsole())
        return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    // Must follow the reopening, since the engine takes over the streams that are current at this
    // call.
    ZuvoEngineResyncOutputStreams();
}

} // namespace zuvo
