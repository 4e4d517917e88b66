/*
 * Registers the native plugins by walking a fixed table, so adding a plugin takes one more entry
 * and its declaration in the header.
 */
#include "runner/windows/native_plugins.h"

namespace zuvo {

namespace {

// Pairs a plugin's register function with the name under which the engine hands out its registrar.
struct NativePlugin {
    const char* registrationName;
    void (*registerWith)(ZuvoPluginRegistrar*);
};

constexpr NativePlugin nativePlugins[] = {
    {"zuvo.file_selector", ZuvoFileSelectorPluginRegister},
    {"zuvo.firebase_core", ZuvoFirebaseCorePluginRegister},
    {"zuvo.secure_storage", ZuvoSecureStoragePluginRegister},
    {"zuvo.geolocation", ZuvoGeolocationPluginRegister},
    {"zuvo.url_launcher", ZuvoUrlLauncherPluginRegister},
};

} // namespace

void RegisterNativePlugins(ZuvoEngine* engine) {
    for (const NativePlugin& plugin : nativePlugins)
        plugin.registerWith(ZuvoEngineGetPluginRegistrar(engine, plugin.registrationName));
}

} // namespace zuvo
