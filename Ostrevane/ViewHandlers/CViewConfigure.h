#pragma once
// CViewConfigure: Configure (1108, 33001) in two steps: the Option sheet runs, then its
// choices are applied.
//
// Applying, in order: a changed "SaveLogFileInterval" (under the application's log lock the
// writer closes for 0, else today's file opens when the writer is closed and the files older
// than the interval in calendar days go; the event thread, when one runs, is told with
// WM_EVT_SAVELOG); the sensor values; the event server started or stopped as "RemoteEvent"
// turns on or off; the watchdog started, stopped, or started again with a changed
// "MonitorTime"; the whole section "Options" read again; a changed Panorama closes every
// session, switches zoom off and disables the channel buttons; time sync restarted; the
// audio routes set again. After OK and Cancel alike the Panorama button is latched to the
// flag and the group buttons are refreshed.
//
// Main thread only.

#include "IOptionSheetRunner.h"

#include <windows.h>

class CTimeSyncSender;
class CViewGroupButtons;
class CViewPanorama;
class IViewApplication;
class IViewCommandHost;
class IViewSiteControl;
class IViewWorkerControl;
struct OptionSettings;

class CViewConfigure
{
public:
    CViewConfigure(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app, OptionSettings& options,
                   IViewWorkerControl& workers, CTimeSyncSender& timeSync, CViewPanorama& panorama,
                   CViewGroupButtons& groupButtons);

    // The command: runs the sheet, applies its choices on OK, then refreshes. TRUE on OK.
    BOOL OnConfigure(IOptionSheetRunner& sheet);
    // The second step alone, after OK; nPanoramaBefore is the flag before the sheet ran.
    void Apply(const OptionSheetResult& result, int nPanoramaBefore);

private:
    void ApplyLogInterval(int nInterval);
    void ApplyEventServer(int bRemoteEvent);
    void ApplyWatchdog(int bRemoteMonitor, int nMonitorTime);

    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    IViewApplication& m_app;
    OptionSettings& m_options;
    IViewWorkerControl& m_workers;
    CTimeSyncSender& m_timeSync;
    CViewPanorama& m_panorama;
    CViewGroupButtons& m_groupButtons;
};
