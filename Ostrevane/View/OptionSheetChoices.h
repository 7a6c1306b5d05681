#pragma once
// OptionSheetChoices: what the view takes from the Option sheet after OK, before it reads the
// whole section "Options" again: the event page's and the sensor page's values. A page the
// operator never opened gives the stored values (FromProfile).

#include "CString.h"

class IViewApplication;

struct OptionSheetChoices
{
    // Event page.
    int nSaveLogFileInterval = 3;   // "SaveLogFileInterval", days; 0 no logging
    int bRemoteEvent = 1;           // "RemoteEvent"
    int bRemoteMonitor = 0;         // "RemoteMonitor"
    int nMonitorTime = 3;           // "MonitorTime", minutes
    // Sensor page.
    int nSensorMode = 1001;         // "SensorMode"
    int nSensorTime = 10;           // "SensorTime" (read with mode 1003 only)
    CString strWaveFile;            // "WaveFile"
    int bSoundEvent = 0;            // "SoundEvent"

    // The stored values of both pages, with the loader's defaults.
    static OptionSheetChoices FromProfile(IViewApplication& app);
    // Only the event page's values from the profile (the sensor page's left as they are).
    void ReadEventPage(IViewApplication& app);
    void ReadSensorPage(IViewApplication& app);
};

// Runs the Option sheet modally. TRUE on OK, with the choices filled; FALSE on Cancel.
class IOptionSheetRunner
{
public:
    virtual ~IOptionSheetRunner() = default;
    virtual BOOL Run(OptionSheetChoices& rChoices) = 0;
};
