/*
 * Carries the main frame's requests to CPellisarView, so the frame needs only the IMainFrameView
 * interface. Make yields a link only for the right view class. The link keeps a bare pointer to
 * the view and doesn't own it, so it must not be used after the view is gone.
 */
#include "CPellisarViewLink.h"

#include "CClientSite.h"
#include "CPellisarView.h"
#include "CVideoWnd.h"
#include "IViewPanes.h"
#include "IViewWorker.h"

CPellisarViewLink::CPellisarViewLink(CPellisarView* pView)
    : m_pView(pView)
{
}

IMainFrameView* CPellisarViewLink::Make(CView* pView)
{
    // A null pView also casts to NULL, so it gives no link.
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
    // The program's view holds its sites in a set that is also their peers.
    ISitePeers* pSites = dynamic_cast<ISitePeers*>(&m_pView->GetPanes());
    // This casts across from the panes' interface to another base of the same object; a pane set
    // that isn't also an ISitePeers gives NULL.
    return pSites != NULL ? pSites->SiteAt(nPane) : NULL;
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
    // The full-screen fields are already written by now, so a FALSE return can leave state partly
    // filled.
    CClientSite* pSite = GetSelectedSite();
    if (pSite == NULL)
        return FALSE;
    state.bSiteOpen = pSite->Session().IsConnected();
    state.nSessionMode = static_cast<int>(pSite->Session().GetSessionMode());
    state.nCurrentChannel = pSite->Commands().GetChannel();
    pSite->GetIntake().CopyChannelFlags(state.channelPresent, state.channelEnabled, CClientSite::kChannelCount);
    // Without a video window the handle and picture sizes keep the values the caller passed in.
    if (CVideoWnd* pPane = pSite->Display().VideoWnd()) {
        state.hVideoWnd = pPane->GetSafeHwnd();
        state.nPictureWidth = pPane->GetPictureWidth();
        state.nPictureHeight = pPane->GetPictureHeight();
    }
    return TRUE;
}

BOOL CPellisarViewLink::PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    IViewWorker* pThread = m_pView->GetEventThread();
    return pThread != NULL && pThread->Post(nMessage, wParam, lParam);
}
