#pragma once

// The native plugins. Each plugin library (and the Firebase kit's core plugin, compiled into the
// program) gives one register function; the runner reaches each through the engine's registrar
// of the plugin's registration name.

#include "runner/windows/engine_library.h"

#ifdef ZUVO_PLUGIN_LIBRARY_BUILD
#define ZUVO_PLUGIN_API __declspec(dllexport)
#else
#define ZUVO_PLUGIN_API __declspec(dllimport)
#endif

extern "C" {
ZUVO_PLUGIN_API void ZuvoFileSelectorPluginRegister(ZuvoPluginRegistrar* registrar);
void ZuvoFirebaseCorePluginRegister(ZuvoPluginRegistrar* registrar);
ZUVO_PLUGIN_API void ZuvoSecureStoragePluginRegister(ZuvoPluginRegistrar* registrar);
ZUVO_PLUGIN_API void ZuvoGeolocationPluginRegister(ZuvoPluginRegistrar* registrar);
ZUVO_PLUGIN_API void ZuvoUrlLauncherPluginRegister(ZuvoPluginRegistrar* registrar);
}

namespace zuvo {

// Registers every native plugin with the engine: file selector, Firebase core, secure storage,
// geolocation, URL launcher, in that order.
void RegisterNativePlugins(ZuvoEngine* engine);

} // namespace zuvo
