#pragma once

// The user-interface engine's Windows library, as the runner uses it. The library ships beside
// the program (zuvo_engine.dll); the interface is plain C so that the program and the library
// need not come from the same compiler. These are all the operations the runner calls.

#include <windows.h>

#ifdef ZUVO_ENGINE_LIBRARY_BUILD
#define ZUVO_ENGINE_API __declspec(dllexport)
#else
#define ZUVO_ENGINE_API __declspec(dllimport)
#endif

extern "C" {

struct ZuvoEngine;
struct ZuvoEngineView;
struct ZuvoViewController;
struct ZuvoPluginRegistrar;

// What the engine is started from. Paths are relative to the program's folder; the texts are
// read during the create call only.
struct ZuvoEngineProjectDescription {
    const wchar_t* assetFolder;
    const wchar_t* icuDataFile;
    const wchar_t* applicationCode;
    const char* const* entryArguments; // UTF-8
    int entryArgumentCount;
    const char* entryPoint; // null or empty: the engine's default entry point
};

typedef void (*ZuvoFrameCallback)(void* userData);

// Create a view controller: a new engine started from the project and a view of width x height
// physical pixels. Never null; its engine or its view is null when that could not be created.
ZUVO_ENGINE_API ZuvoViewController*
ZuvoViewControllerCreate(int width, int height, const ZuvoEngineProjectDescription* project);
ZUVO_ENGINE_API ZuvoEngine* ZuvoViewControllerGetEngine(ZuvoViewController* controller);
ZUVO_ENGINE_API ZuvoEngineView* ZuvoViewControllerGetView(ZuvoViewController* controller);

// Release the controller: the view and the engine are shut down and freed.
ZUVO_ENGINE_API void ZuvoViewControllerRelease(ZuvoViewController* controller);

// Force a redraw: the view draws a frame.
ZUVO_ENGINE_API void ZuvoViewControllerForceRedraw(ZuvoViewController* controller);

// Offer a message of the top-level window. True, with *result set, when the engine or a plugin
// handled it; the caller then does nothing more with the message.
ZUVO_ENGINE_API bool ZuvoViewControllerOfferTopLevelMessage(ZuvoViewController* controller,
                                                            HWND window, UINT message,
                                                            WPARAM wparam, LPARAM lparam,
                                                            LRESULT* result);

// The view's window, usable as a child window.
ZUVO_ENGINE_API HWND ZuvoEngineViewGetNativeWindow(ZuvoEngineView* view);

// Run callback once, after the engine's next frame is drawn.
ZUVO_ENGINE_API void ZuvoEngineSetNextFrameCallback(ZuvoEngine* engine, ZuvoFrameCallback callback,
                                                    void* userData);

// Reread the installed fonts.
ZUVO_ENGINE_API void ZuvoEngineReloadSystemFonts(ZuvoEngine* engine);

// The registrar with which the plugin of that registration name registers.
ZUVO_ENGINE_API ZuvoPluginRegistrar* ZuvoEngineGetPluginRegistrar(ZuvoEngine* engine,
                                                                  const char* pluginName);

// The DPI of a monitor, 96 at 100 %.
ZUVO_ENGINE_API UINT ZuvoEngineGetDpiForMonitor(HMONITOR monitor);

// Send the engine's output to the process's current standard output and error streams.
ZUVO_ENGINE_API void ZuvoEngineResyncOutputStreams();

} // extern "C"
