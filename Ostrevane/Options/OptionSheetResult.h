#pragma once
// OptionSheetResult: what the view takes from the Option sheet after OK, before it
// re-reads the profile: each value from its page when that page was shown, else the value
// stored in "Options" (the table's default when none is stored).

#include "CString.h"

struct OptionSheetResult
{
    int nSaveLogFileInterval = 3; // "SaveLogFileInterval", days of event logs kept
    int bRemoteEvent = 1;         // "RemoteEvent"
    int bRemoteMonitor = 0;       // "RemoteMonitor"
    int nMonitorTime = 3;         // "MonitorTime", minutes
    int nSensorMode = 1001;       // "SensorMode"
    int nSensorTime = 10;         // "SensorTime", seconds (used with mode 1003)
    CString strWaveFile;          // "WaveFile"
    int nSoundEvent = 0;          // "SoundEvent"
};
