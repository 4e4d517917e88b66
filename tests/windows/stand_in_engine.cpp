// A stand-in for the engine's Windows library: a child window as the view that paints a plain
// frame, a next-frame callback, and a record of every call for the tests to read.

#include "tests/windows/stand_in_engine.h"

#include <windows.h>

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ZuvoPluginRegistrar {
    std::string name;
};

// Owned by the view controller. The registrars are held by pointer and stay until the engine goes,
// so an address handed to a plugin remains valid while further names are added.
struct ZuvoEngine {
    HWND view = nullptr;
    HWND parking = nullptr;
    std::map<std::string, std::unique_ptr<ZuvoPluginRegistrar>> registrars;
    ZuvoFrameCallback frameCallback = nullptr;
    void* frameCallbackData = nullptr;
};

struct ZuvoEngineView {
    HWND window = nullptr;
};

// Either part may be absent after a requested failure: without an engine there is no view, but an
// engine can exist without one. The functions that use these parts have to allow for both.
struct ZuvoViewController {
    std::unique_ptr<ZuvoEngine> engine;
    std::unique_ptr<ZuvoEngineView> view;
    // Zero draws within the redraw call itself, and a positive value draws from a timer.
    int frameDelayMs = 0; // < 0: never
    // Zero means that no message is answered.
    UINT answerMessage = 0;
    LRESULT answerResult = 0;
    // Set by the first frame and not reset afterwards; it picks the colour that WM_PAINT fills
    // with.
    bool frameDrawn = false;
};

namespace {

constexpr UINT frameDrawnMessage = WM_APP + 1;
constexpr UINT_PTR frameTimer = 1;

std::vector<std::string>& records() {
    static std::vector<std::string> lines;
    return lines;
}

// Holds the text whose characters ZuvoStandInRecords returns, so that the pointer outlives the
// call.
std::string& recordsText() {
    static std::string text;
    return text;
}

// Unset, empty and overlong values all come back as an empty string. On success the length leaves
// out the null, so 511 characters fit; for 512 the call returns the needed size, 513, and the
// value is dropped.
std::string environment(const char* name) {
    char value[512];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// The log file is opened and closed for each line, so every line is in the file before the next
// step runs. The variable is read each time, so the log can be turned on or off between calls. A
// file that can't be opened is passed over, and the line stays in memory.
void record(const std::string& line) {
    records().push_back(line);
    const std::string path = environment("ZUVO_STANDIN_LOG");
    if (path.empty())
        return;
    if (FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string utf8(const wchar_t* text) {
    if (!text)
        return "(null)";
    // The length -1 makes the count include the terminating null. For "ab" it is 3: the string
    // gets 2 characters, and the second call writes the third byte, a null, over the string's own
    // terminator. A count of 1 is empty text and needs no second call.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(needed > 0 ? needed - 1 : 0, '\0');
    if (needed > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), needed, nullptr, nullptr);
    return converted;
}

// The callback is reached through a posted message, so it runs from the message loop after the
// caller has returned, not inside the redraw call. Invalidating only marks the window; the new
// colour appears when WM_PAINT is handled.
void drawFrame(ZuvoViewController* controller) {
    controller->frameDrawn = true;
    InvalidateRect(controller->view->window, nullptr, FALSE);
    record("frame drawn");
    PostMessageW(controller->view->window, frameDrawnMessage, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null for messages that arrive while the window is being created, because the pointer is
    // stored only after CreateWindowExW returns. Each use below checks for it.
    auto* controller =
        reinterpret_cast<ZuvoViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_TIMER:
        if (controller && wparam == frameTimer) {
            // A Windows timer repeats until killed; without this, one redraw would give a frame at
            // every interval.
            KillTimer(window, frameTimer);
            drawFrame(controller);
        }
        return 0;
    case frameDrawnMessage:
        if (controller && controller->engine->frameCallback) {
            const ZuvoFrameCallback callback = controller->engine->frameCallback;
            // The slot is emptied before the call, so a callback fires once and may set a new one
            // from inside itself. If no callback is set when the message arrives, nothing is kept
            // for later, and one set afterwards waits for the next frame.
            controller->engine->frameCallback = nullptr;
            record("frame callback");
            callback(controller->engine->frameCallbackData);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also validates the window; without it Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        RECT bounds;
        GetClientRect(window, &bounds);
        const bool drawn = controller && controller->frameDrawn;
        HBRUSH brush = CreateSolidBrush(drawn ? RGB(0x0E, 0x9F, 0x8E) : RGB(0, 0, 0));
        FillRect(dc, &bounds, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

const wchar_t* registerWindowClasses() {
    // The static's initializer runs once per process, so later controllers reuse the classes and
    // do not register the names again.
    static const bool registered = [] {
        WNDCLASSW view{};
        view.lpfnWndProc = viewProcedure;
        view.hInstance = GetModuleHandleW(nullptr);
        view.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        view.lpszClassName = L"ZuvoStandInView";
        RegisterClassW(&view);
        WNDCLASSW parking{};
        parking.lpfnWndProc = DefWindowProcW;
        parking.hInstance = GetModuleHandleW(nullptr);
        parking.lpszClassName = L"ZuvoStandInParking";
        RegisterClassW(&parking);
        return true;
    }();
    return registered ? L"ZuvoStandInView" : nullptr;
}

} // namespace

extern "C" {

// Returns a controller in every case; a requested failure shows only as a missing engine or view,
// and the caller still has to release it. The arguments are recorded before the failure setting is
// looked at, so a test can read them for failed creations too.
ZuvoViewController* ZuvoViewControllerCreate(int width, int height,
                                             const ZuvoEngineProjectDescription* project) {
    auto controller = std::make_unique<ZuvoViewController>();
    record("create " + std::to_string(width) + "x" + std::to_string(height));
    record("assets " + utf8(project->assetFolder));
    record("icu " + utf8(project->icuDataFile));
    record("app " + utf8(project->applicationCode));
    record(std::string("entry point ") +
           (project->entryPoint && *project->entryPoint ? project->entryPoint : "(default)"));
    for (int i = 0; i < project->entryArgumentCount; ++i)
        record(std::string("argument ") + project->entryArguments[i]);

    const std::string delay = environment("ZUVO_STANDIN_FRAME_DELAY_MS");
    // An unset delay is an empty string, which atoi turns into 0, so the default is to draw at
    // once.
    controller->frameDelayMs = delay == "never" ? -1 : std::atoi(delay.c_str());
    const std::string answer = environment("ZUVO_STANDIN_ANSWER");
    if (const size_t colon = answer.find(':'); colon != std::string::npos) {
        // Base 0 accepts decimal and hex, and strtoul stops at the colon: "0x1A:7" answers message
        // 26 with 7. Without a colon the setting is ignored.
        controller->answerMessage = static_cast<UINT>(std::strtoul(answer.c_str(), nullptr, 0));
        controller->answerResult = std::strtoll(answer.c_str() + colon + 1, nullptr, 0);
    }
    const std::string fail = environment("ZUVO_STANDIN_FAIL");
    if (fail == "engine") {
        record("engine not created");
        return controller.release();
    }
    controller->engine = std::make_unique<ZuvoEngine>();
    if (fail == "view") {
        record("view not created");
        return controller.release();
    }

    const wchar_t* viewClass = registerWindowClasses();
    HINSTANCE module = GetModuleHandleW(nullptr);
    // The view waits in a hidden window of its own until the runner makes it its content.
    controller->engine->parking = CreateWindowExW(0, L"ZuvoStandInParking", L"", WS_POPUP, 0, 0,
                                                  width, height, nullptr, nullptr, module, nullptr);
    // Already has the visible style, yet stays unseen while its parent is hidden; once moved into
    // a visible window it shows without a further call.
    HWND view =
        CreateWindowExW(0, viewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                        height, controller->engine->parking, nullptr, module, nullptr);
    // The address stays the same when release() gives up ownership below, so the window can keep
    // it.
    SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller.get()));
    controller->engine->view = view;
    controller->view = std::make_unique<ZuvoEngineView>();
    controller->view->window = view;
    return controller.release();
}

ZuvoEngine* ZuvoViewControllerGetEngine(ZuvoViewController* controller) {
    return controller ? controller->engine.get() : nullptr;
}

ZuvoEngineView* ZuvoViewControllerGetView(ZuvoViewController* controller) {
    return controller ? controller->view.get() : nullptr;
}

// The windows go before the controller, since the view's procedure reads the controller through
// its window data while being destroyed. The view is destroyed by its own handle because it may
// have moved to another parent, and would then not go with the parking window.
void ZuvoViewControllerRelease(ZuvoViewController* controller) {
    if (!controller)
        return;
    record("release");
    if (controller->view)
        DestroyWindow(controller->view->window);
    if (controller->engine && controller->engine->parking)
        DestroyWindow(controller->engine->parking);
    delete controller;
}

// Recorded even when there is no view. A second call before the timer fires restarts the same
// timer, so the two calls give one delayed frame.
void ZuvoViewControllerForceRedraw(ZuvoViewController* controller) {
    record("redraw");
    if (!controller->view)
        return;
    if (controller->frameDelayMs > 0)
        SetTimer(controller->view->window, frameTimer, controller->frameDelayMs, nullptr);
    else if (controller->frameDelayMs == 0)
        drawFrame(controller);
}

// Leaves the result untouched when it returns false, so the caller may read it only after true.
bool ZuvoViewControllerOfferTopLevelMessage(ZuvoViewController* controller, HWND, UINT message,
                                            WPARAM, LPARAM, LRESULT* result) {
    record("offer " + std::to_string(message));
    if (controller->answerMessage == 0 || message != controller->answerMessage)
        return false;
    record("answer " + std::to_string(message));
    *result = controller->answerResult;
    return true;
}

HWND ZuvoEngineViewGetNativeWindow(ZuvoEngineView* view) {
    record("native window");
    return view->window;
}

// There is one slot: a new callback replaces one that has not fired yet.
void ZuvoEngineSetNextFrameCallback(ZuvoEngine* engine, ZuvoFrameCallback callback,
                                    void* userData) {
    record("next frame callback");
    engine->frameCallback = callback;
    engine->frameCallbackData = userData;
}

void ZuvoEngineReloadSystemFonts(ZuvoEngine*) {
    record("reload fonts");
}

ZuvoPluginRegistrar* ZuvoEngineGetPluginRegistrar(ZuvoEngine* engine, const char* pluginName) {
    // The parent differs from the parking window once the view has been moved, so the record shows
    // whether plugins were registered before or after that.
    const bool attached = engine->view && GetParent(engine->view) != engine->parking;
    record(std::string("registrar ") + pluginName + (attached ? " (view is content)" : ""));
    // Indexing adds an empty entry for a new name, which is filled below; asking again for the
    // same name gives the same registrar.
    auto& registrar = engine->registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<ZuvoPluginRegistrar>(ZuvoPluginRegistrar{pluginName});
    return registrar.get();
}

UINT ZuvoEngineGetDpiForMonitor(HMONITOR monitor) {
    UINT x = 96;
    UINT y = 96;
    // If the monitor can't be read the answer is 96, the DPI of 100% scaling.
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
        x = 96;
    record("dpi " + std::to_string(x));
    return x;
}

void ZuvoEngineResyncOutputStreams() {
    record("resync output streams");
}

// The text is rebuilt on each call, so a pointer from an earlier call must not be used after the
// next one.
const char* ZuvoStandInRecords() {
    recordsText().clear();
    for (const std::string& line : records())
        recordsText() += line + "\n";
    return recordsText().c_str();
}

void ZuvoStandInClearRecords() {
    records().clear();
}

void ZuvoStandInRecord(const char* line) {
    record(line);
}

const char* ZuvoStandInRegistrarName(ZuvoPluginRegistrar* registrar) {
    return registrar ? registrar->name.c_str() : "(none)";
}

} // extern "C"
