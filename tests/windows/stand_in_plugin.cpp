// A stand-in plugin: its register function records that it ran and with which registrar.
// Built once per plugin, with the function and plugin names given by the build.

#define ZUVO_PLUGIN_LIBRARY_BUILD
#include "runner/windows/native_plugins.h"
#include "tests/windows/stand_in_engine.h"

#include <string>

extern "C" void ZUVO_STANDIN_PLUGIN_FUNCTION(ZuvoPluginRegistrar* registrar) {
    const std::string line = std::string("plugin ") + ZUVO_STANDIN_PLUGIN_NAME +
                             " registered with " + ZuvoStandInRegistrarName(registrar);
    ZuvoStandInRecord(line.c_str());
}
