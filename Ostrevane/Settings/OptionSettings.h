#pragma once
// OptionSettings: the view's copy of the profile section "Options", the one block the
// sites, panes, audio player and joystick thread read (through g_pOptionSettings, plain
// reads without a lock: a change takes effect at their next read).
//
// The members keep the declared order of the block. Initial values are the constructor's;
// Load gives every key its loader default, which differs for a few (noted).

#include "CString.h"
#include "FrameworkBase.h"

class IProfileReader;

struct OptionSettings
{
    static const char kSection[]; // "Options"

    int nReceiveTimeOut = 5;               // "Receive TimeOut", minutes
    int nReconnectInterval = 3;            // "Reconnect Interval", seconds; 0 no reconnect
    int bReconnectAlways = 0;              // "Eternity"
    int nBufferTime = 4;                   // "BufTime", seconds
    UINT nLowPacingMs = 1333;              // BufTime x 1000 / 3
    UINT nHighPacingMs = 2666;             // BufTime x 2000 / 3
    int nTimeSyncMinutes = 60;             // "TimeSync": read by the view's creation, not by Load
    int nEnableTimeSync = 0;               // "EnableTimeSync": likewise
    int bShowLastFrame = 0;                // "ShowLastFrame"
    CString strPlaybackFolder;             // "VODFolder"
    int bPrintHighQuality = 0;             // "PrintHQ"
    int bAllAudio = 0;                     // "AllAudio"
    int bDisableAudio = 0;                 // "DisableAudio"
    int nSensorMode = 1001;                // "SensorMode"
    int nSensorTime = 10;                  // "SensorTime", read only with SensorMode 1003
    CString strWaveFile;                   // "WaveFile"
    int bSoundEvent = 0;                   // "SoundEvent"
    CString strTimeFormat;                 // the locale's time picture, derived
    CString strDateFormat;                 // the locale's long-date picture, derived
    CString strModem;                      // "Modem"
    int bRemoteEvent = 1;                  // "RemoteEvent"
    int bRebootEvent = 0;                  // "RebootEvent" (Load: 1)
    int bSensorEvent = 0;                  // "SensorEvent" (Load: 1)
    int bGeneralEvent = 0;                 // "GeneralEvent" (Load: 1)
    int bSensorAutoConnect = 1;            // "SensorAutoConnect"
    int bRemoteMonitor = 1;                // "RemoteMonitor" (Load: 0)
    int nMonitorTime = 3;                  // "MonitorTime", minutes
    int bRemoteFullSwitch = 1;             // "RemoteFullSwitch"
    int bVideoLossEvent = 0;               // "VideoLossEvent" (Load: 1)
    int nSaveLogFileInterval = 0;          // "SaveLogFileInterval", days (Load: 3); 0 no logging
    int bRealTime = 0;                     // "RealTime": read by the view's first update
    int nJoystickButton[4] = {0, 1, 2, 3}; // "JOYSTICK_BUTTON1".."4"
    int nApproximateChannel = 0;           // "ApproximateChannel"
    int bShowServerCaption = 1;            // "ShowServerCaption"
    int bShowChannelCaption = 1;           // "ShowChannelCaption"
    int bShowStatusCaption = 1;            // "ShowStatusCaption"
    int bShowTimeCaption = 1;              // "ShowTimeCaption"
    int nCleared = 0;                      // no key: every load sets it to 0
    int bGroupRealTime = 0;                // "GroupRealTime"
    int bUsingGroupButtons = 0;            // "UsingGroupBtn"
    int nGroupInterval = 15;               // "GroupInterval", seconds
    int bPanorama = 0;                     // "Panorama"
    int nEventPlaybackTuning = 0;          // "EventVODTunningValue"
    int nMaxMonitorErrors = 1;             // "MaxMonitorErrCnt"

    // Reads every key of the block, in the loader's order, with the loader's defaults; the
    // pacing thresholds follow "BufTime". "TimeSync", "EnableTimeSync", "RealTime" and the
    // two pictures are left as they are: others read or derive them.
    void Load(IProfileReader& app);
    // "ShowLastFrame" again (the view's stop reads it once more).
    void ReloadShowLastFrame(IProfileReader& app);
};

// The block of the running view (null until the view's first load); never reset.
extern OptionSettings* g_pOptionSettings;

// "ScreenMode" of the profile: 1, 4, 9 or 16; anything else gives 9 (the default).
int ReadScreenMode(IProfileReader& app);
// "DirectDraw" of the profile (default 1).
int ReadDirectDraw(IProfileReader& app);
