#pragma once
// EventFilter: which of an event's three outcomes the event options let through: the row
// in the event list, the record in today's log file and the call to the view. Every
// outcome needs "RemoteEvent" and the switch of the event's class ("VideoLossEvent" for
// video loss, "SensorEvent" for the two sensor codes, "RebootEvent" for the reboot after a
// disk error, "GeneralEvent" for every other code, unknown ones too); the record also needs
// a "SaveLogFileInterval" other than 0 (logging on). Portable.

#include "FrameworkBase.h"

// The options of section "Options" the server reads at every message, with their defaults.
struct EventOptions
{
    int nRemoteEvent = 1;         // "RemoteEvent"
    int nSensorEvent = 1;         // "SensorEvent"
    int nRebootEvent = 1;         // "RebootEvent"
    int nGeneralEvent = 1;        // "GeneralEvent"
    int nVideoLossEvent = 1;      // "VideoLossEvent"
    int nSaveLogFileInterval = 3; // "SaveLogFileInterval"
};

struct EventDispatch
{
    bool bRow = false;      // CEventThread's AddEvent
    bool bRecord = false;   // the log file's WriteLogRecord
    bool bCallback = false; // the view's callback

    bool Any() const { return bRow || bRecord || bCallback; }
};

namespace EventFilter {
// The name of the switch that governs dwCode ("SensorEvent", ...).
const char* ClassSwitchName(DWORD dwCode);
// What happens to an event of dwCode under these options.
EventDispatch Apply(DWORD dwCode, const EventOptions& options);
} // namespace EventFilter
