/*
 * Fills the shared option block from the profile, one key at a time, through the reader the caller
 * passes in. Missing keys take the defaults given here, which replace the members' initial values.
 * Values are stored as read, without a range check, except for the screen mode, which is read on
 * demand outside the block.
 */
#include "OptionSettings.h"

#include "IProfileReader.h"

const char OptionSettings::kSection[] = "Options";

OptionSettings* g_pOptionSettings = NULL;

namespace {
int ReadInt(IProfileReader& app, LPCTSTR pszEntry, int nDefault)
{
    // The profile returns an unsigned number; the cast brings back a negative value that was
    // stored as its 32-bit pattern.
    return static_cast<int>(app.GetProfileInt(OptionSettings::kSection, pszEntry, nDefault));
}

CString ReadText(IProfileReader& app, LPCTSTR pszEntry)
{
    return app.GetProfileString(OptionSettings::kSection, pszEntry, "");
}
} // namespace

void OptionSettings::Load(IProfileReader& app)
{
    nReceiveTimeOut = ReadInt(app, "Receive TimeOut", 5);
    nReconnectInterval = ReadInt(app, "Reconnect Interval", 3);
    bReconnectAlways = ReadInt(app, "Eternity", 0);
    strModem = ReadText(app, "Modem");
    nBufferTime = ReadInt(app, "BufTime", 4);
    // Unsigned division, as the pacing reads them: a negative count gives huge thresholds
    // rather than negative ones.
    nLowPacingMs = static_cast<UINT>(nBufferTime) * 1000u / 3u;
    // Multiplying before dividing keeps the fraction until the end: 4 seconds give 8000 / 3 =
    // 2666, where 4 / 3 first would give only 2000. Both thresholds must be set again whenever
    // nBufferTime changes.
    nHighPacingMs = static_cast<UINT>(nBufferTime) * 2000u / 3u;
    bShowLastFrame = ReadInt(app, "ShowLastFrame", 0);
    strPlaybackFolder = ReadText(app, "VODFolder");
    bPrintHighQuality = ReadInt(app, "PrintHQ", 0);
    nSensorMode = ReadInt(app, "SensorMode", 1001);
    // In the other modes the key is not read, so nSensorTime keeps the value it had before this
    // load.
    if (nSensorMode == 1003)
        nSensorTime = ReadInt(app, "SensorTime", 10);
    strWaveFile = ReadText(app, "WaveFile");
    bSoundEvent = ReadInt(app, "SoundEvent", 0);
    bRemoteEvent = ReadInt(app, "RemoteEvent", 1);
    bSensorEvent = ReadInt(app, "SensorEvent", 1);
    bRebootEvent = ReadInt(app, "RebootEvent", 1);
    bGeneralEvent = ReadInt(app, "GeneralEvent", 1);
    bVideoLossEvent = ReadInt(app, "VideoLossEvent", 1);
    nSaveLogFileInterval = ReadInt(app, "SaveLogFileInterval", 3);
    bSensorAutoConnect = ReadInt(app, "SensorAutoConnect", 1);
    bRemoteMonitor = ReadInt(app, "RemoteMonitor", 0);
    nMonitorTime = ReadInt(app, "MonitorTime", 3);
    bRemoteFullSwitch = ReadInt(app, "RemoteFullSwitch", 1);
    bAllAudio = ReadInt(app, "AllAudio", 0);
    bDisableAudio = ReadInt(app, "DisableAudio", 0);
    // The order of the names fixes which array element each key fills.
    static const char* const kJoystickKeys[4] = {"JOYSTICK_BUTTON1", "JOYSTICK_BUTTON2", "JOYSTICK_BUTTON3",
                                                 "JOYSTICK_BUTTON4"};
    // The index is also the default, so with no keys stored the buttons get 0, 1, 2 and 3.
    for (int i = 0; i < 4; ++i)
        nJoystickButton[i] = ReadInt(app, kJoystickKeys[i], i);
    nApproximateChannel = ReadInt(app, "ApproximateChannel", 0);
    bShowServerCaption = ReadInt(app, "ShowServerCaption", 1);
    bShowChannelCaption = ReadInt(app, "ShowChannelCaption", 1);
    bShowStatusCaption = ReadInt(app, "ShowStatusCaption", 1);
    bShowTimeCaption = ReadInt(app, "ShowTimeCaption", 1);
    nCleared = 0;
    bUsingGroupButtons = ReadInt(app, "UsingGroupBtn", 0);
    bGroupRealTime = ReadInt(app, "GroupRealTime", 0);
    nGroupInterval = ReadInt(app, "GroupInterval", 15);
    bPanorama = ReadInt(app, "Panorama", 0);
    nEventPlaybackTuning = ReadInt(app, "EventVODTunningValue", 0);
    nMaxMonitorErrors = ReadInt(app, "MaxMonitorErrCnt", 1);
}

void OptionSettings::ReloadShowLastFrame(IProfileReader& app)
{
    // Refreshes this one member and leaves the rest of the block alone, so readers of other
    // options see no change.
    bShowLastFrame = ReadInt(app, "ShowLastFrame", 0);
}

int ReadScreenMode(IProfileReader& app)
{
    const int nMode = ReadInt(app, "ScreenMode", 9);
    // Only these four values are let through; a stored 6, for example, comes back as 9.
    return nMode == 1 || nMode == 4 || nMode == 9 || nMode == 16 ? nMode : 9;
}

int ReadDirectDraw(IProfileReader& app)
{
    return ReadInt(app, "DirectDraw", 1);
}
