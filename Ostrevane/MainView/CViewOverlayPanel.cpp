/*
 * Places, shows and feeds the pane overlay panel, a child window of the view, and answers what the
 * panel asks in return. Create has to succeed first: without a window Show, SetState and
 * EnableChannelButtons do nothing. Each time the panel is shown it is layered anew among the
 * view's children, so their present positions decide which lie over it.
 */
#include "CViewOverlayPanel.h"

#include "CClientSite.h"
#include "CPellisarView.h"
#include "CViewSiteSet.h"

#include <vector>

CViewOverlayPanel::CViewOverlayPanel(CPellisarView& view, CBitmap* pSkin)
    : m_view(view)
    , m_panel(*this, pSkin, &view)
{}

BOOL CViewOverlayPanel::Create()
{
    if (!m_panel.Create(&m_view))
        return FALSE;
    CRect rc;
    m_panel.GetWindowRect(&rc);
    // The size just read is passed back, so only the position changes. The rectangle is in screen
    // coordinates, but its width and height hold for a child window too.
    m_panel.SetWindowPos(NULL, COverlayPanel::kLeft, COverlayPanel::kTop, rc.Width(), rc.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    m_panel.ShowWindow(SW_HIDE);
    return TRUE;
}

void CViewOverlayPanel::Show(BOOL bShow)
{
    if (m_panel.GetSafeHwnd() == NULL)
        return;
    // Layered before it is made visible, so it first appears at its right depth.
    if (bShow)
        LayerWithSiblings();
    m_panel.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CViewOverlayPanel::LayerWithSiblings()
{
    // The panel lies over the view's transport row and event list, which go under it and
    // leave its area alone when they repaint; the bar's buttons that reach down into its top
    // edge from above stay over it, so they can still be read and pressed.
    m_panel.ModifyStyle(0, WS_CLIPSIBLINGS);
    m_panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CRect panel;
    m_panel.GetWindowRect(&panel);
    // Collected here and raised after the loop: raising a window during the walk would change the
    // very order that GW_HWNDNEXT follows.
    std::vector<HWND> over;
    for (HWND hChild = ::GetWindow(m_view.GetSafeHwnd(), GW_CHILD); hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        CRect child;
        CRect common;
        if (hChild == m_panel.GetSafeHwnd() || !::GetWindowRect(hChild, &child) ||
            !common.IntersectRect(&panel, &child))
            continue;
        // Both tops are screen coordinates. With the panel's top at 533, an overlapping child that
        // starts at 520 goes over it, while one that starts at 533 or 540 stays under.
        if (child.top < panel.top)
            over.push_back(hChild);
        const LONG style = ::GetWindowLongA(hChild, GWL_STYLE);
        if ((style & WS_CLIPSIBLINGS) == 0)
            ::SetWindowLongA(hChild, GWL_STYLE, style | WS_CLIPSIBLINGS);
    }
    // Each window goes to the top in turn, so the last one collected ends highest.
    for (HWND hOver : over)
        ::SetWindowPos(hOver, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CViewOverlayPanel::SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent)
{
    if (m_panel.GetSafeHwnd() != NULL)
        m_panel.SetState(nMode, nToggleState, byNumber, pPresent);
}

void CViewOverlayPanel::EnableChannelButtons()
{
    if (m_panel.GetSafeHwnd() != NULL)
        m_panel.EnableChannelButtons();
}

int CViewOverlayPanel::SendSiteCommand(int nCommand, INT_PTR nArgument)
{
    // The argument is narrowed to int, so in a 64-bit program a command sent this way can carry a
    // number but not a pointer.
    return m_view.SendSiteCommand(nCommand, static_cast<int>(nArgument));
}

int CViewOverlayPanel::SelectedChannelIndex()
{
    auto* pSites = dynamic_cast<CViewSiteSet*>(&m_view.GetPanes());
    // Channel 0 is the answer when the view's panes are not a CViewSiteSet.
    if (pSites == nullptr)
        return 0;
    return static_cast<int>(pSites->Site(m_view.GetSelectedPane()).Commands().GetChannel());
}

BOOL CViewOverlayPanel::SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates)
{
    // Both are set to null before the refusal, so a caller that ignores the result does not read
    // stale pointers.
    pNames = nullptr;
    pStates = nullptr;
    return FALSE;
}
