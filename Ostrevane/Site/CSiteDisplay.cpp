/*
 * Drives one site's pane and, when the open kind asks for it, repeats the same call on the panes
 * of the other sites. The text and decode methods act on the site's own pane if it has one, then
 * test ShowsOverAllPanes or FansOut and go through ForEachOtherPane. HandOnPicture works
 * differently: it gives a picture to a single pane, picked by a round-robin index that
 * RestartHandOver sets back. A site may have no pane, so the pointer is tested before use.
 */
#include "CSiteDisplay.h"

#include "CClientSite.h"
#include "CVideoWnd.h"
#include "OptionSettings.h"

CSiteDisplay::CSiteDisplay(const CClientSite& site, const SiteFlags& flags)
    : m_site(site)
    , m_flags(flags)
    , m_pPane(nullptr)
    , m_pVideoWnd(nullptr)
    , m_nPane(0)
    , m_pPeers(nullptr)
    , m_nHookPane(-1)
{}

CSiteDisplay::~CSiteDisplay()
{
    DestroyPane();
}

// Replaces both pointers without destroying what they held, so a window the site made must go
// through DestroyPane before another pane is attached.
void CSiteDisplay::AttachPane(IVideoPane* pPane, CVideoWnd* pOwnedWindow)
{
    m_pPane = pPane;
    m_pVideoWnd = pOwnedWindow;
}

void CSiteDisplay::DestroyPane()
{
    // A caller's pane comes without an owned window, so it is only forgotten here. An owned object
    // may exist without a window handle, hence the separate test before DestroyWindow; the object
    // is deleted in both cases.
    if (m_pVideoWnd)
    {
        if (m_pVideoWnd->m_hWnd)
            m_pVideoWnd->DestroyWindow();
        delete m_pVideoWnd;
    }
    m_pVideoWnd = nullptr;
    m_pPane = nullptr;
}

void CSiteDisplay::PausePane(BOOL bPause)
{
    if (!m_pPane)
        return;
    // A pause is passed on unconditionally, but a resume reaches only a pane that reports itself
    // paused.
    if (bPause)
        m_pPane->PauseResume(TRUE);
    else if (m_pPane->IsPaused())
        m_pPane->PauseResume(FALSE);
}

CRect CSiteDisplay::PaneScreenRect() const
{
    CRect rect;
    if (m_pVideoWnd && m_pVideoWnd->m_hWnd)
        ::GetWindowRect(m_pVideoWnd->m_hWnd, &rect);
    return rect;
}

BOOL CSiteDisplay::IsPlaying()
{
    if (!m_pPane)
        return FALSE;
    m_pPane->InvalidatePane();
    return m_pPane->GetDecodeState() != 0;
}

void CSiteDisplay::Select(BOOL bSelected)
{
    if (m_pPane)
        m_pPane->DrawSelectFrame(bSelected);
}

void CSiteDisplay::BringToTop()
{
    if (m_pVideoWnd && m_pVideoWnd->m_hWnd)
        m_pVideoWnd->BringWindowToTop();
}

void CSiteDisplay::MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (m_pPane)
        m_pPane->MoveVideo(x, y, nWidth, nHeight, bRepaint);
}

BOOL CSiteDisplay::ShowsOverAllPanes() const
{
    return m_flags.dwOpenKind == OPEN_KIND_ALL_PANES || m_flags.dwOpenKind == OPEN_KIND_ALL_PANES_QUIET;
}

BOOL CSiteDisplay::FansOut(FanOut fanOut) const
{
    switch (fanOut)
    {
        case FanOut::AllPanesKind7:
            return m_flags.dwOpenKind == OPEN_KIND_ALL_PANES;
        case FanOut::AllPanesKind7Or8:
            return ShowsOverAllPanes();
        default:
            return FALSE;
    }
}

void CSiteDisplay::ForEachOtherPane(const std::function<void(IVideoPane&)>& apply) const
{
    for (int i = 0; i < CClientSite::kPaneCount; ++i)
    {
        // Passes over empty places, this site (compared by address) and sites that have no pane.
        CClientSite* pOther = Peers().SiteAt(i);
        if (pOther && pOther != &m_site && pOther->Display().Pane())
            apply(*pOther->Display().Pane());
    }
}

void CSiteDisplay::SetStatus(LPCTSTR pszText, FanOut fanOut, BOOL bRepaint)
{
    if (m_pPane)
        m_pPane->SetStatusText(pszText, bRepaint);
    if (FansOut(fanOut))
        ForEachOtherPane([&](IVideoPane& pane) { pane.SetStatusText(pszText, bRepaint); });
}

void CSiteDisplay::SetNotice(LPCTSTR pszText, FanOut fanOut, BOOL bRepaint)
{
    if (m_pPane)
        m_pPane->SetNoticeText(pszText, bRepaint);
    if (FansOut(fanOut))
        ForEachOtherPane([&](IVideoPane& pane) { pane.SetNoticeText(pszText, bRepaint); });
}

void CSiteDisplay::SetCaptions(LPCTSTR pszServer, LPCTSTR pszChannel)
{
    // Unlike SetStatus and SetNotice, a site without its own pane stops here, and the other panes
    // keep their captions.
    if (!m_pPane)
        return;
    m_pPane->SetServerCaption(pszServer);
    m_pPane->SetChannelCaption(pszChannel);
    if (ShowsOverAllPanes())
        ForEachOtherPane([&](IVideoPane& pane) {
            pane.SetServerCaption(pszServer);
            pane.SetChannelCaption(pszChannel);
        });
}

void CSiteDisplay::SetTimeText(LPCTSTR pszText, DWORD dwTag)
{
    IVideoPane* pPane = m_pPane;
    if (!pPane)
        return;
    pPane->SetTimeText(pszText, dwTag);
    if (ShowsOverAllPanes())
        ForEachOtherPane([&](IVideoPane& pane) { pane.SetTimeText(pszText, dwTag); });
}

void CSiteDisplay::ApplyCaptionSwitches(const OptionSettings& options)
{
    auto apply = [&options](IVideoPane& pane) {
        pane.ShowServerCaption(options.bShowServerCaption, FALSE, FALSE);
        pane.ShowChannelCaption(options.bShowChannelCaption, FALSE, FALSE);
        pane.ShowStatusCaption(options.bShowStatusCaption, FALSE, FALSE);
        pane.ShowTimeCaption(options.bShowTimeCaption, FALSE, TRUE);
    };
    if (m_pPane)
        apply(*m_pPane);
    if (ShowsOverAllPanes())
        ForEachOtherPane([&](IVideoPane& pane) { apply(pane); });
}

void CSiteDisplay::PreparePane(IVideoPane& pane, int nMode, BOOL bResetPicture)
{
    pane.SetAlarmState(FALSE, FALSE, "");
    pane.SetSessionMode(nMode);
    pane.SetNoticeText("", FALSE);
    if (bResetPicture)
        pane.ResetPicture();
}

void CSiteDisplay::PrepareForOpen(int nMode, BOOL bOverAllPanes)
{
    if (m_pPane)
        PreparePane(*m_pPane, nMode, bOverAllPanes);
    // Follows the caller's bOverAllPanes and not ShowsOverAllPanes, so the other panes can also be
    // cleared when the display was over all panes before and the new open is not.
    if (bOverAllPanes)
        ForEachOtherPane([&](IVideoPane& pane) { PreparePane(pane, nMode, TRUE); });
    // The status text and the decoder buffer are cleared on the site's own pane only; the other
    // panes keep theirs.
    if (m_pPane)
    {
        m_pPane->SetStatusText("", FALSE);
        m_pPane->ClearDecoderBuffer();
    }
}

void CSiteDisplay::StopPane(IVideoPane& pane, BOOL bDiscardPicture)
{
    // Both calls take the inverse of bDiscardPicture: TRUE here arrives as FALSE. The repaint
    // comes after the wait, so it is requested once decoding has ended.
    pane.StopDecode(!bDiscardPicture);
    pane.WaitDecodeEnd(!bDiscardPicture);
    pane.InvalidatePane();
}

void CSiteDisplay::StopDecoding(BOOL bDiscardPicture, BOOL bDiscardOthers)
{
    if (m_pPane)
        StopPane(*m_pPane, bDiscardPicture);
    if (ShowsOverAllPanes())
        ForEachOtherPane([&](IVideoPane& pane) { StopPane(pane, bDiscardOthers); });
}

void CSiteDisplay::HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& strTimeText,
                                 DWORD dwFrameNumber)
{
    // Site 0's session decides, whichever site this is: while it is closing, pictures are dropped.
    CClientSite* pFirst = Peers().SiteAt(0);
    if (pFirst && pFirst->Session().IsClosing())
        return;
    // Continues from the last pane served, so pictures are spread in turn. From -1 the first step
    // gives 0, and from kPaneCount - 1 it wraps to 0. Places without a pane are passed over within
    // the same call: with panes only at 0, 2 and 5, pictures go to 0, 2, 5, then 0 again. This
    // site is not left out here. The limit on tries ends the search when no place has a pane, and
    // the picture is then dropped.
    for (int nTry = 0; nTry < CClientSite::kPaneCount; ++nTry)
    {
        m_nHookPane = (m_nHookPane + 1) % CClientSite::kPaneCount;
        CClientSite* pTarget = Peers().SiteAt(m_nHookPane);
        if (pTarget && pTarget->Display().Pane())
        {
            // The target takes its own picture lock.
            pTarget->Display().Pane()->PresentFrame(pPlanes, pInfo, strTimeText, dwFrameNumber);
            return;
        }
    }
}
