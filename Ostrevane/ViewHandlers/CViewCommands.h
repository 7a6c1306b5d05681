#pragma once
// CViewCommands: the view's WM_COMMAND ids in one place, and its slider and wheel input.
// Layouts and full screen go to CViewLayoutCommands, the channel and group buttons to
// CViewGroupButtons, Configure to CViewConfigure, Panorama and zoom to CViewPanorama, the
// two-way audio button to CTwoWayAudioStarter; the rest act here on the selected pane:
//
//   1101/33011 snapshot, 1102/33010 print, 32798 video to top: when the site is active
//   1106 File > Open then the control bar; 1107 close the pane; 1346 close all then the bar
//   1118 site command 12 (0); 32795 pause (site command 10) then the pause latch
//   1273 overlay panel (right 6): 1104 and 1105 released, 1273 latched, panel 2 shown
//   1345 the event list shown; 1350 the pop-up menu; 33007 exit
//   32789..32792 one caption, 32794 all four; 32811 real time (the speed slider of a
//   mode-5 site follows it)
//
// Main thread only.

#include <windows.h>

class CTwoWayAudioStarter;
class CViewConfigure;
class CViewGroupButtons;
class CViewLayoutCommands;
class CViewPanorama;
class CViewPopupMenu;
class IOptionSheetRunner;
class IViewApplication;
class IViewCommandHost;
class IViewSiteControl;
class IViewWorkerControl;

class CViewCommands
{
public:
    struct Parts
    {
        CViewLayoutCommands& layout;
        CViewGroupButtons& groupButtons;
        CViewConfigure& configure;
        CViewPanorama& panorama;
        CTwoWayAudioStarter& twoWayAudio;
    };

    CViewCommands(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app,
                  IViewWorkerControl& workers, const Parts& parts);

    // The Option sheet Configure runs.
    void SetOptionSheet(IOptionSheetRunner* pSheet) { m_pSheet = pSheet; }
    // The view's window (owner of the pop-up menu) and the screen rectangle of button 1350.
    void SetPopupOwner(HWND hOwner, const RECT& buttonScreenRect);
    // The view's pop-up menu that 1350 opens (none: 1350 does nothing).
    void SetPopupMenu(CViewPopupMenu* pPopupMenu) { m_pPopupMenu = pPopupMenu; }

    // TRUE when the id is one of the view's commands (it was handled).
    BOOL OnCommand(UINT nId);

    // WM_VSCROLL from a slider (its id) with the scroll code and the slider's position (the
    // control's own, not the message's, which is 0 at the end of a scroll).
    void OnVScroll(UINT nSliderId, UINT nCode, int nPos);
    // WM_HSCROLL from a slider, likewise: 1141 seeks to its position when released.
    void OnHScroll(UINT nSliderId, UINT nCode, int nPos);
    // WM_MOUSEWHEEL: zooms the selected site's video when it is active and opened plainly or
    // in a group. The view's default scrolling follows in any case.
    void OnMouseWheel(int nDelta, POINT ptScreen);

    BOOL IsVolumeDragging() const { return m_bVolumeDrag; }

private:
    BOOL OnPaneCommand(UINT nId);
    void OnOverlayPanel();
    void OnRealTime();

    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    IViewApplication& m_app;
    IViewWorkerControl& m_workers;
    Parts m_parts;
    IOptionSheetRunner* m_pSheet = nullptr;
    HWND m_hPopupOwner = NULL;
    CViewPopupMenu* m_pPopupMenu = nullptr;
    RECT m_popupButton = {};
    BOOL m_bVolumeDrag = FALSE;
    int m_nSeekPosition = 0;
};
