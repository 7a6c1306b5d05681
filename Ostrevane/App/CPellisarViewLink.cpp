#include "CPellisarViewLink.h"

#include "CClientSite.h"
#include "CPellisarView.h"
#include "CVideoWnd.h"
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
    const int nPane = m_pView->GetSelectedPane();
    if (nPane < 0 || nPane >= CClientSite::kPaneCount)
        return NULL;
    return g_ClientSites[nPane];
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
    state.bFullScreen = m_pView->IsFullScreen();
    state.nFullScreenLayout = m_pView->GetFullScreenLayout();
    CClientSite* pSite = GetSelectedSite();
    if (pSite == NULL)
        return FALSE;
    state.bSiteOpen = pSite->IsConnected();
    state.nSessionMode = static_cast<int>(pSite->GetSessionMode());
    const DWORD dwChannel = pSite->GetSessionRecord().channel;
    state.nCurrentChannel = static_cast<BYTE>(dwChannel > 0 ? dwChannel - 1 : 0);
    // The site keeps its recorder's per-channel flags to itself: the channel list is left
    // as the menu has it rather than listed from flags that cannot be read here.
    state.bHideChannelList = TRUE;
    if (CVideoWnd* pPane = pSite->GetVideoWnd()) {
        state.hVideoWnd = pPane->GetSafeHwnd();
        state.nPictureWidth = pPane->GetPictureWidth();
        state.nPictureHeight = pPane->GetPictureHeight();
    }
    return TRUE;
}
