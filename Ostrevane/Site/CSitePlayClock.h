#pragma once
// CSitePlayClock: a site's playback clock and the words the pane paces by: the clock (ms,
// advanced every 30 ms while the site is connected, set by the stream and by the audio
// renderer), the latest video and audio times the stream front end received, the real-time
// display's pacing flag, and the stream span the buffering check last let be shown. Pane 15's
// site also runs the one 30 ms clock over the sixteen sites' clocks (CSiteClockTimer).
//
// Threads: the words are read and written by the stream threads, the decode thread, the audio
// renderer and the clock's multimedia timer; Join and Leave run on the main thread.

#include "CSiteClockTimer.h"
#include "VideoPaneTypes.h"

class ISitePeers;

class CSitePlayClock
{
public:
    static constexpr int kClockPane = 15;    // the pane whose site runs the 30 ms clock
    static constexpr UINT kClockPeriod = 30; // ms

    // pConnected: the site's connected word (the clock advances only while it is set).
    explicit CSitePlayClock(const volatile LONG* pConnected);

    CSitePlayClock(const CSitePlayClock&) = delete;
    CSitePlayClock& operator=(const CSitePlayClock&) = delete;

    // An open starts from 0: clock, shown span and the latest stream times.
    void ResetForOpen();
    DWORD Clock() const { return m_dwClock; }
    void SetClock(DWORD dwTime) { m_dwClock = dwTime; }
    // The clock as the audio renderer sets it.
    LONG* AudioClockWord() { return const_cast<LONG*>(reinterpret_cast<volatile LONG*>(&m_dwClock)); }
    DWORD ShownStreamSpan() const { return m_dwShownStreamSpan; }
    void SetShownStreamSpan(DWORD dwSpan) { m_dwShownStreamSpan = dwSpan; }

    // The front end's latest video and audio times (ms) and their reset.
    DWORD* LatestVideoWord() { return const_cast<DWORD*>(reinterpret_cast<volatile DWORD*>(&m_lLatestVideoTime)); }
    DWORD* LatestAudioWord() { return const_cast<DWORD*>(reinterpret_cast<volatile DWORD*>(&m_lLatestAudioTime)); }
    void ResetLatestTimes();
    // The real-time display: the pane paces while set.
    void SetRealTime(BOOL bRealTime) { ::InterlockedExchange(&m_bRealTime, bRealTime ? 1 : 0); }

    // What the pane paces by; pBufTime is the options' "BufTime" (null: none).
    VideoPacingSources PacingSources(const int* pBufTime);

    // Enters this site's clock (pane nPane) in pane 15's clock; pane 15's site takes every
    // site's clock and starts it (a site that gave up pane 15 stopped its clock first).
    void Join(ISitePeers& peers, int nPane);
    // Takes the clock out again (pane 15's site stops it); nothing unless the site still
    // holds nPane.
    void Leave(ISitePeers& peers, int nPane, const void* pSite);
    // Stops the 30 ms clock (a site giving up pane 15).
    void StopSharedClock() { m_clockTimer.Stop(); }
    // One period of the 30 ms clock over the sixteen sites.
    void Tick() { m_clockTimer.Tick(); }

private:
    const volatile LONG* m_pConnected;
    volatile DWORD m_dwClock;
    volatile DWORD m_dwShownStreamSpan;
    volatile LONG m_lLatestVideoTime;
    volatile LONG m_lLatestAudioTime;
    volatile LONG m_bRealTime;
    CSiteClockTimer m_clockTimer; // runs in pane 15's site only
};
