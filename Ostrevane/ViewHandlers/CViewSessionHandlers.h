#pragma once
// CViewSessionHandlers: what the view does when its sites, panes and the joystick window
// post to it about sessions:
//
//   WM_OPEN_SESSION    opens a record in a pane (with Panorama: every session closed, zoom
//                      off, pane 0 selected and used, open kind 7); the bar follows
//   WM_PANE_OPEN_FILE  a recording dropped on a pane: the view's own record (mode 4, the
//                      path, channel 0, the pane), posted on as WM_OPEN_SESSION
//   WM_SITE_BUTTONS    after a site opened or stopped: the selected pane's sliders and panels,
//                      and the control bar's buttons and latch
//   WM_SITE_REFRESH    a playback site turned to remote playback: every button again
//   WM_JOYSTICK_PTZ    pan/tilt codes 30..38 to a live selected site; 0 when it is idle
//   WM_SITE_FILELIST   group touring stops (timers 104 and 105)
//
// Main thread only.

#include "SessionRecord.h"

#include <windows.h>

class CViewGroupButtons;
class CViewPanorama;
class IViewCommandHost;
class IViewSiteControl;
struct OptionSettings;

class CViewSessionHandlers
{
public:
    CViewSessionHandlers(IViewCommandHost& view, IViewSiteControl& sites, const OptionSettings& options,
                         CViewPanorama& panorama, CViewGroupButtons& groupButtons);

    // Where WM_PANE_OPEN_FILE posts its WM_OPEN_SESSION (the view's window).
    void SetWindow(HWND hWnd) { m_hWnd = hWnd; }

    // WM_OPEN_SESSION: TRUE (1) always.
    LRESULT OnOpenSession(int nPane, const SessionRecord& record);
    // WM_PANE_OPEN_FILE: 0.
    LRESULT OnPaneOpenFile(int nPane, LPCTSTR pszPath);
    // WM_SITE_BUTTONS: wParam 1 with the site's record, 0 with a pane index. 0.
    LRESULT OnSiteButtons(WPARAM wParam, LPARAM lParam);
    // WM_SITE_REFRESH: 0.
    LRESULT OnSiteRefresh();
    // WM_JOYSTICK_PTZ: 0 when the selected site is not active, else 1.
    LRESULT OnJoystick(int nCode, LPARAM nValue);
    // WM_SITE_FILELIST: 1.
    LRESULT OnSiteFileList();

    // The record WM_PANE_OPEN_FILE fills (the view's own, alive while the message queues).
    const SessionRecord& GetFileRecord() const { return m_fileRecord; }

private:
    void RefreshFromRecord(const SessionRecord& record);

    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    const OptionSettings& m_options;
    CViewPanorama& m_panorama;
    CViewGroupButtons& m_groupButtons;
    HWND m_hWnd = NULL;
    SessionRecord m_fileRecord;
};
