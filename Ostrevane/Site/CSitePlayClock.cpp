/*
 * Keeps a site's playback time and pacing words, and enters that time in the timer pane 15's site
 * runs for all panes. The sites find each other through ISitePeers, so a site must still be in
 * that table when Leave is called.
 */
#include "CSitePlayClock.h"

#include "CClientSite.h"
#include "ISitePeers.h"

namespace {

const int kNoBufTime = 0;

} // namespace

CSitePlayClock::CSitePlayClock(const volatile LONG* pConnected)
    : m_pConnected(pConnected)
    , m_dwClock(0)
    , m_dwShownStreamSpan(0)
    , m_lLatestVideoTime(0)
    , m_lLatestAudioTime(0)
    , m_bRealTime(0)
{}

void CSitePlayClock::ResetForOpen()
{
    // The real-time flag is not a time and keeps its value over an open.
    m_dwClock = 0;
    m_dwShownStreamSpan = 0;
    ResetLatestTimes();
}

void CSitePlayClock::ResetLatestTimes()
{
    m_lLatestVideoTime = 0;
    m_lLatestAudioTime = 0;
}

VideoPacingSources CSitePlayClock::PacingSources(const int* pBufTime)
{
    VideoPacingSources sources = {};
    sources.pPlaybackClock = reinterpret_cast<volatile LONG*>(&m_dwClock);
    sources.pPacing = &m_bRealTime;
    sources.pLatestStreamTime = &m_lLatestVideoTime;
    // The pane reads through these pointers, so without options it gets a constant 0 instead of
    // null.
    sources.pBufTime = pBufTime ? pBufTime : &kNoBufTime;
    return sources;
}

void CSitePlayClock::Join(ISitePeers& peers, int nPane)
{
    if (nPane == kClockPane)
    {
        // Sites that joined while pane 15 was empty entered no timer, so they are picked up here.
        for (int i = 0; i < CClientSite::kPaneCount; ++i)
            if (CClientSite* pSite = peers.SiteAt(i))
            {
                CSitePlayClock& clock = pSite->PlayClock();
                m_clockTimer.SetSlot(i, &clock.m_dwClock, clock.m_pConnected);
            }
        if (!m_clockTimer.IsRunning())
            m_clockTimer.Start(kClockPeriod);
        return;
    }
    if (CClientSite* pClockSite = peers.SiteAt(kClockPane))
        pClockSite->PlayClock().m_clockTimer.SetSlot(nPane, &m_dwClock, m_pConnected);
}

void CSitePlayClock::Leave(ISitePeers& peers, int nPane, const void* pSite)
{
    // After another site has taken the pane, its slot must stay as it is.
    if (peers.SiteAt(nPane) != pSite)
        return;
    if (nPane == kClockPane)
    {
        m_clockTimer.Stop();
        return;
    }
    // Once SetSlot returns, no tick touches this site's clock any more.
    if (CClientSite* pClockSite = peers.SiteAt(kClockPane))
        pClockSite->PlayClock().m_clockTimer.SetSlot(nPane, nullptr, nullptr);
}
