#pragma once
// CViewLayoutCommands: the view's layout commands: the windowed layouts (1332-1341), the
// full-screen layouts (32800-32809), the next pane in full screen (32810), entering (1244),
// toggling (32784) and leaving (32783, and the keyboard hook's WM_CTRL_ALT_DEL) full screen.
//
// Windowed counts that are not laid out (3, 6, 12, 15, 18, 24) and full-screen counts other
// than 1, 4, 9 and 16 are not offered: such a command changes nothing, so the screen mode
// the view saves stays one it can show again.
//
// Main thread only.

#include <windows.h>

class IViewCommandHost;
class IViewSiteControl;
class IViewWorker;

class CViewLayoutCommands
{
public:
    CViewLayoutCommands(IViewCommandHost& view, IViewSiteControl& sites);

    // The event thread, or null while none runs.
    void SetEventThread(IViewWorker* pEventThread) { m_pEventThread = pEventThread; }

    // The pane count of a windowed layout command (1332-1341), 0 for another id.
    static int WindowedCount(UINT nId);
    // The pane count of a full-screen layout command (32800-32809), 0 for another id.
    static int FullScreenCount(UINT nId);

    // TRUE when the id is one of this class's commands (it was then handled).
    BOOL OnCommand(UINT nId);

    void OnWindowedLayout(UINT nId);
    void OnFullScreenLayout(UINT nId);
    void OnNextFullScreenPane();
    void EnterFullScreen();
    void LeaveFullScreen();
    // 32784: enters or leaves.
    void ToggleFullScreen();
    // 32783 and WM_CTRL_ALT_DEL: leaves only in full screen, and then invalidates the whole
    // screen when one pane filled it.
    void LeaveFullScreenCommand();

    // The windowed layout kept while the full screen shows.
    int GetSavedWindowedMode() const { return m_nSavedWindowedMode; }

private:
    void ResetActiveZooms();

    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    IViewWorker* m_pEventThread = nullptr;
    int m_nSavedWindowedMode = 0;
};
