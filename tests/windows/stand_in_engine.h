#pragma once

// What the tests read from the stand-in engine library beside its engine operations. The
// stand-in takes its settings from the environment when a view controller is created:
//   ZUVO_STANDIN_FAIL=engine|view         creation gives no engine, or an engine without a view
//   ZUVO_STANDIN_FRAME_DELAY_MS=<n>|never the first frame is drawn n ms after the redraw, or never
//   ZUVO_STANDIN_ANSWER=<message>:<result> the engine answers that top-level message
//   ZUVO_STANDIN_LOG=<file>               every record is also appended to that file

#include "runner/windows/engine_library.h"

extern "C" {

// Every call recorded so far, one line each, oldest first.
ZUVO_ENGINE_API const char* ZuvoStandInRecords();
ZUVO_ENGINE_API void ZuvoStandInClearRecords();
ZUVO_ENGINE_API void ZuvoStandInRecord(const char* line);

// The registration name a registrar was asked for (the stand-in plugins record it).
ZUVO_ENGINE_API const char* ZuvoStandInRegistrarName(ZuvoPluginRegistrar* registrar);
}
