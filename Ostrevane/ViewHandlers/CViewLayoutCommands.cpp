/*
 * Switches between pane layouts and moves in and out of full screen. OnCommand finds the kind of
 * command from the two count tables, and the handlers drop counts that ViewLayout cannot show.
 * EnterFullScreen saves the windowed mode that LeaveFullScreen later restores, so the two work as
 * a pair. The event thread is optional and is told of both changes when it is set.
 */
#include "CViewLayoutCommands.h"

#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "IViewWorker.h"
#include "ViewCommandIds.h"
#include "SessionRecord.h"
#include "ViewLayout.h"
#include "ViewMessages.h"

namespace
{
// Both tables are indexed by the id minus the first id of its range, so their order must follow
// the ids. No entry may be 0, because OnCommand takes a count of 0 to mean that the id is not a
// layout command.
const int kWindowedCounts[] = {1, 3, 4, 6, 9, 12, 15, 16, 18, 24};   // 1332..1341
const int kFullScreenCounts[] = {1, 4, 6, 9, 9, 12, 16, 18, 9, 24};  // 32800..32809
}

CViewLayoutCommands::CViewLayoutCommands(IViewCommandHost& view, IViewSiteControl& sites)
    : m_view(view), m_sites(sites)
{
}

int CViewLayoutCommands::WindowedCount(UINT nId)
{
    if (nId < ID_VIEW_LAYOUT_FIRST || nId > ID_VIEW_LAYOUT_LAST)
        return 0;
    return kWindowedCounts[nId - ID_VIEW_LAYOUT_FIRST];
}

int CViewLayoutCommands::FullScreenCount(UINT nId)
{
    if (nId < ID_VIEW_FULL_LAYOUT_FIRST || nId > ID_VIEW_FULL_LAYOUT_LAST)
        return 0;
    return kFullScreenCounts[nId - ID_VIEW_FULL_LAYOUT_FIRST];
}

BOOL CViewLayoutCommands::OnCommand(UINT nId)
{
    if (WindowedCount(nId) != 0)
        OnWindowedLayout(nId);
    else if (FullScreenCount(nId) != 0)
        OnFullScreenLayout(nId);
    else if (nId == ID_VIEW_NEXT_FULL_PANE)
        OnNextFullScreenPane();
    else if (nId == ID_VIEW_ENTER_FULL_SCREEN)
    {
        // Entering a second time would save the screen mode again and repeat the whole switch, so
        // the command is ignored in full screen but still counts as handled.
        if (!m_view.IsFullScreen())
            EnterFullScreen();
    }
    else if (nId == ID_VIEW_TOGGLE_FULL_SCREEN)
        ToggleFullScreen();
    else if (nId == ID_VIEW_LEAVE_FULL_SCREEN)
        LeaveFullScreenCommand();
    else
        return FALSE;
    return TRUE;
}

void CViewLayoutCommands::OnWindowedLayout(UINT nId)
{
    const int nCount = WindowedCount(nId);
    if (!ViewLayout::IsLaidOut(nCount))
        return;
    // The last argument is the keep flag: FALSE here lets a repeated command for the layout
    // already shown page on, whereas LeaveFullScreen passes TRUE to prevent that.
    m_view.SetScreenMode(nCount, m_view.GetSelectedPane(), FALSE);
}

void CViewLayoutCommands::OnFullScreenLayout(UINT nId)
{
    if (!m_view.IsFullScreen())
        return;
    const int nCount = FullScreenCount(nId);
    if (!ViewLayout::IsLaidOut(nCount))
        return;
    m_view.ShowFullScreen(nCount, m_view.GetSelectedPane());
}

void CViewLayoutCommands::OnNextFullScreenPane()
{
    if (!m_view.IsFullScreen())
        return;
    const int nLayout = m_view.GetFullScreenLayout();
    // Sixteen panes are excluded from paging, and a layout that is not laid out, 0 included, has
    // no page to step by.
    if (nLayout == 16 || !ViewLayout::IsLaidOut(nLayout))
        return;
    const int nOld = m_view.GetSelectedPane();
    // Steps by a whole page and wraps at the end: with 4 panes shown and pane 2 selected, the sum
    // is 6, taken modulo the pane count.
    const int nNew = (nOld + nLayout) % IViewSites::kPaneCount;
    // The old frame is removed before the selection moves, and the new one is drawn after it.
    m_view.DrawPaneFrame(nOld, FALSE);
    m_view.SelectPane(nNew);
    if (m_sites.IsConnected(nNew) && m_sites.GetMode(nNew) == static_cast<int>(SESSION_LIVE))
        m_sites.ClearFrameSkip(nNew);
    m_view.DrawPaneFrame(nNew, TRUE);
    m_view.ShowFullScreen(nLayout, nNew);
}

void CViewLayoutCommands::ResetActiveZooms()
{
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
    {
        if (m_sites.IsConnected(nPane))
            m_sites.ResetZoom(nPane);
    }
}

void CViewLayoutCommands::EnterFullScreen()
{
    m_view.SetFullScreen(TRUE);
    if (m_pEventThread != nullptr)
        m_pEventThread->Post(WM_EVT_SHOW, 0, 0);
    const int nMode = m_view.GetScreenMode();
    // Full screen starts with the same pane count as the window had; the full-screen layout
    // commands can change it afterwards without touching the saved windowed mode.
    m_view.SetFullScreenLayout(nMode);
    m_nSavedWindowedMode = nMode;
    if (nMode != 1)
        m_view.FillBlack();
    ResetActiveZooms();
    m_view.ShowFullScreen(nMode, m_view.GetFullScreenPane());
    m_view.Invalidate(FALSE);
}

void CViewLayoutCommands::LeaveFullScreen()
{
    m_view.ReleaseFullScreenKeys();
    m_view.SetFullScreen(FALSE);
    // Zooms are reset on leaving as well as on entering, before the panes are laid out anew;
    // unconnected sites are skipped.
    ResetActiveZooms();
    // The layout saved on entering (a view that never entered keeps its own). Kept as it is:
    // with keep 0 the layout already shown would page on.
    const int nMode = m_nSavedWindowedMode != 0 ? m_nSavedWindowedMode : m_view.GetScreenMode();
    m_view.SetScreenMode(nMode, m_view.GetSelectedPane(), TRUE);
    m_view.PlaceMainWindow();
    m_view.Invalidate(FALSE);
    if (m_pEventThread != nullptr)
        m_pEventThread->Post(WM_EVT_SHOW, 1, 0);
    m_view.RaiseEventList();
}

void CViewLayoutCommands::ToggleFullScreen()
{
    if (m_view.IsFullScreen())
        LeaveFullScreen();
    else
        EnterFullScreen();
}

void CViewLayoutCommands::LeaveFullScreenCommand()
{
    if (!m_view.IsFullScreen())
        return;
    // Read before leaving, while the full-screen layout is still the current one; the check below
    // needs the old value.
    const int nLayout = m_view.GetFullScreenLayout();
    LeaveFullScreen();
    if (nLayout == 1)
        m_view.Invalidate(TRUE);
}
