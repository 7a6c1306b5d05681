#include "CPellisarViewLink.h"

#include "CPellisarView.h"
#include "IViewPanes.h"

CPellisarViewLink::CPellisarViewLink(CPellisarView* pView)
    : m_pView(pView)
{
}

IMainFrameView* CPellisarViewLink::Make(CView* pView)
{
    CPellisarView* pMainView = dynamic_cast<CPellisarView*>(pView);
    return pMainView != NULL ? new CPellisarViewLink(pMainView) : NULL;
}

void CPellisarViewLink::StopAll()
{
    m_pView->StopAll();
}

void CPellisarViewLink::FindFirstPlayingSite()
{
    m_pView->FindFirstPlayingPane(); // the frame has no use for the answer
}

CClientSite* CPellisarViewLink::GetSelectedSite()
{
    // The view does not hand its sites out by pane yet.
    return NULL;
}

BOOL CPellisarViewLink::IsFullScreen() const
{
    return m_pView->IsFullScreen();
}

BOOL CPellisarViewLink::GetPaneMenuState(PaneMenuState& state)
{
    const int nPane = m_pView->GetSelectedPane();
    if (nPane < 0 || nPane >= CPellisarView::kPaneCount)
        return FALSE;
    IViewPanes& panes = m_pView->GetPanes();
    state.bSiteOpen = panes.IsConnected(nPane);
    state.nSessionMode = panes.GetMode(nPane);
    state.bFullScreen = m_pView->IsFullScreen();
    state.nFullScreenLayout = m_pView->GetFullScreenLayout();
    return TRUE;
}
