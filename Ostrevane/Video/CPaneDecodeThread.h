#pragma once
// CPaneDecodeThread: a video pane's decode thread and its control (IPaneDecodeControl). The
// thread creates the decoder by class identifier, hands it the stream start and two
// callbacks, and blocks in it while the decoder pulls compressed video from the feed and
// pushes pictures back. Each picture is dropped in watch mode, held while paused, paced
// against the site's clock (adjusting that clock) and then given to the pane
// (IPaneDecodeHost::PresentDecoded), or, when the pane hands its pictures on, to the picture
// hook. The pane derives from it and implements the picture side (ResetPicture,
// PresentFrame and IPaneDecodeHost).
//
// Threads: StartDecode, StopDecode, WaitDecodeEnd, ClearDecoderBuffer and SetDecodePriority
// may run on any thread; the rest of the control on the main thread.
//
// Locks: the hand-over lock is held while a picture goes through the hook and while the hook
// is set or dropped (the host's OnStreamStarting and OnStreamStopping run under it), so that
// StopDecode returns with no hand-over under way; the host takes its picture lock below it.
// The decoder lock and the thread-handle mutex are short and nothing is taken under them.
// The decoder is created and initialised under none of them, and no lock is held while the
// thread is waited for.

#include "CCriticalSection.h"
#include "CSingleLock.h"
#include "CPaneCaptionControl.h"
#include "CPaneStageCounters.h"
#include "IPaneDecodeControl.h"
#include "IPaneDecodeHost.h"

#include <atomic>

class CPaneDecodeThread : public virtual IPaneDecodeControl
{
public:
    // host: the pane; captions: its captions (the time base pacing compares with, the alarm
    // that lets pictures through in watch mode, the time text handed on with a picture).
    CPaneDecodeThread(IPaneDecodeHost& host, CPaneCaptionControl& captions);
    ~CPaneDecodeThread() override;

    CPaneDecodeThread(const CPaneDecodeThread&) = delete;
    CPaneDecodeThread& operator=(const CPaneDecodeThread&) = delete;

    // IPaneDecodeControl, the thread's part.
    BOOL StartDecode(BOOL bIsStandard, BOOL bBFrameExist, const GUID& clsidDecoder, const BYTE* pStart,
                     IPaneFeed* pFeed, IPictureHook* pHook) override;
    BOOL StopDecode(BOOL bKeepExtraBuffer) override;
    void WaitDecodeEnd(BOOL bKeepLastPicture) override;
    void ClearDecoderBuffer() override;
    void PauseResume(BOOL bPauseOnly) override;
    void StepFrame() override;
    BOOL IsPaused() override;
    int GetDecodeState() override;
    void SetDecodePriority(int nPriority) override;
    void SetPacingSources(const VideoPacingSources& sources) override;
    void SetWatchState(const volatile LONG* pWatchState) override;
    void SetShowLatePictures(BOOL bShowLate) override;
    void SetStatCounters(LONG* pFrameCounter, LONG* pSecond) override;

    // The decode thread's priority; THREAD_PRIORITY_ERROR_RETURN without one.
    int GetDecodePriority();
    // TRUE while a decoder exists (from its creation to its release).
    BOOL HasDecoder();
    // The stop flag: a feed ends its stream once it is set.
    BOOL IsStopping() const { return m_bStop.load(); }
    // Times pacing has held an early picture back (10 ms each).
    LONG GetPaceWaitCount() const { return m_nPaceWaits.load(); }
    // Pictures the pacing let through and pictures it dropped as late, over the pane's life.
    LONG GetPacedPresentCount() const { return m_nPacedPresents.load(); }
    LONG GetLateDropCount() const { return m_nLateDrops.load(); }
    int GetLastClockAdjustment() const { return m_nLastAdjustment; }
    // Where the decode thread's time went (any thread).
    PaneStageTotals GetStageTotals() const { return m_stageCounters.Snapshot(); }
    // Decode threads not yet ended (all panes).
    static int GetLiveDecodeThreads();

protected:
    // The counters the pane times its converting and drawing with (decode thread).
    CPaneStageCounters& StageCounters() { return m_stageCounters; }

private:
    static unsigned __stdcall ThreadProc(void* pThread);
    DWORD Run();
    static void __cdecl OnDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwThread);
    // The read callback the decoder gets: the feed's read, timed out of the decoder's share.
    static int __cdecl OnDecoderRead(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwThread);
    void HandleDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber);
    void AdjustPlaybackClock();
    BOOL PaceFrame();
    void HandOn(YuvPlanes* pPlanes, PICTUREINFO* pInfo, int nFrameNumber);
    // Joins the recorded thread when it ends within dwWaitMs. TRUE when none is left.
    BOOL Join(DWORD dwWaitMs);
    // Tells the thread to end: the stop flag, the start event, a paused thread runs on,
    // raised to the highest priority.
    void SignalStop();
    void ReleaseDecoder();

    IPaneDecodeHost& m_host;
    CPaneCaptionControl& m_captionControl;

    // The stream StartDecode was given, for the thread to start its decoder with.
    struct StreamStart
    {
        BOOL bIsStandard;
        BOOL bBFrameExist;
        GUID clsidDecoder;
        BYTE startBytes[128];
    } m_stream;
    IPaneFeed* m_pFeed;
    IPictureHook* m_pHook;
    CCriticalSection m_csHandOver;

    IVideoDecoder* m_pDecoder;
    // The decoder pointer and its release share this lock with ClearDecoderBuffer.
    CCriticalSection m_csDecoder;
    HANDLE m_hThread;
    // Guards the thread handle and the feed pointer (joined outside it). A critical section,
    // not a std::mutex: a contended std::mutex keeps an event handle for as long as it lives.
    CCriticalSection m_csThread;
    std::atomic<int> m_nState;
    HANDLE m_hPauseEvent;
    HANDLE m_hStartEvent;
    std::atomic<BOOL> m_bStop;
    std::atomic<BOOL> m_bDecoderFailed;
    // Set by the thread once its decoder runs: a short stream may already have ended and
    // released the decoder by the time StartDecode looks.
    std::atomic<BOOL> m_bDecodeStarted;

    // Pacing and counting: what the site lends, and what the thread counts.
    VideoPacingSources m_pacing;
    const volatile LONG* m_pWatchState;
    BOOL m_bShowLate;
    LONG* m_pFrameCounter;
    BOOL m_bFirstPicture;
    int m_nLastAdjustment;
    std::atomic<LONG> m_nPaceWaits;
    std::atomic<LONG> m_nPacedPresents;
    std::atomic<LONG> m_nLateDrops;
    CPaneStageCounters m_stageCounters;
};
