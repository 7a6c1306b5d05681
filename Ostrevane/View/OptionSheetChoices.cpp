/*
 * Fills the choices from the stored section "Options", event page first and sensor page second,
 * handing a default along with each read.
 */
#include "OptionSheetChoices.h"

#include "IViewApplication.h"
#include "OptionSettings.h"

namespace
{
int ReadInt(IViewApplication& app, LPCTSTR pszEntry, int nDefault)
{
    return static_cast<int>(app.GetProfileInt(OptionSettings::kSection, pszEntry, nDefault));
}
}

void OptionSheetChoices::ReadEventPage(IViewApplication& app)
{
    nSaveLogFileInterval = ReadInt(app, "SaveLogFileInterval", 3);
    bRemoteEvent = ReadInt(app, "RemoteEvent", 1);
    bRemoteMonitor = ReadInt(app, "RemoteMonitor", 0);
    nMonitorTime = ReadInt(app, "MonitorTime", 3);
}

void OptionSheetChoices::ReadSensorPage(IViewApplication& app)
{
    nSensorMode = ReadInt(app, "SensorMode", 1001);
    // In any other mode nSensorTime keeps what it held: 10 in a fresh object, or the earlier value
    // when ReadSensorPage runs on an object already filled.
    if (nSensorMode == 1003)
        nSensorTime = ReadInt(app, "SensorTime", 10);
    strWaveFile = app.GetProfileString(OptionSettings::kSection, "WaveFile", "");
    bSoundEvent = ReadInt(app, "SoundEvent", 0);
}

OptionSheetChoices OptionSheetChoices::FromProfile(IViewApplication& app)
{
    OptionSheetChoices choices;
    choices.ReadEventPage(app);
    choices.ReadSensorPage(app);
    return choices;
}
