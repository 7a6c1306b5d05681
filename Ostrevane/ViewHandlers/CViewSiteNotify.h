#pragma once
// CViewSiteNotify: WM_SITE_NOTIFY (codes 50..61) from the sites and the video panes:
// selection, channel and panel refreshes, the playback-control reset, the lone-pane switch
// of a double click (56) and the alarm layouts (57 alarm on, 58 alarm off).
//
// Alarm layouts: the first alarm of a burst remembers the layout in force (full-screen or
// windowed) and the selected pane. One pane in alarm is shown alone (windowed) or in the
// 16-pane full-screen layout; more than one show 16 panes. When the alarms end one by one
// the last pane still in alarm is shown alone; when none is left the layout stays. Codes 56
// and 57 share the remembered layout: a double click on the lone pane goes back to it (4
// panes when it was 1 too). Layouts are applied keeping the buttons' state, so a layout
// already shown never pages on.
//
// Main thread only.

#include <windows.h>

class CViewGroupButtons;
class IViewCommandHost;
class IViewSiteControl;

class CViewSiteNotify
{
public:
    CViewSiteNotify(IViewCommandHost& view, IViewSiteControl& sites, CViewGroupButtons& groupButtons);

    // The message: code in wParam, pane (or value) in lParam. Returns 0.
    LRESULT OnSiteNotify(WPARAM nCode, LPARAM lParam);

    // The layout and pane remembered for going back (0 / -1 when none).
    int GetRememberedLayout() const { return m_nRememberedLayout; }
    int GetRememberedPane() const { return m_nRememberedPane; }

private:
    void OnLonePaneSwitch();
    void OnAlarmOn(int nPane);
    void OnAlarmOff();
    void ShowAlone(int nPane, int nFullScreenMode);
    void ShowSixteen(int nPane);

    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    CViewGroupButtons& m_groupButtons;
    int m_nRememberedLayout = 0;
    int m_nRememberedPane = -1;
    BOOL m_bAlarmBurst = FALSE;
};
