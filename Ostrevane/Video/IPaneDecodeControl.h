#pragma once
// IPaneDecodeControl: the decoding side of a video pane, as its site drives it: the decode
// thread's start, stop, pause and priority, what the site lends the pictures' pacing, and
// pictures handed over from another pane.
//
// Threads: StartDecode, StopDecode, WaitDecodeEnd, ClearDecoderBuffer and SetDecodePriority
// may run on any thread (the site's data thread and the decode thread itself among them);
// PresentFrame runs on the handing pane's decode thread; everything else on the main thread.

#include "IPaneFeed.h"
#include "IPictureHook.h"
#include "VideoPaneTypes.h"

class IPaneDecodeControl
{
public:
    virtual ~IPaneDecodeControl() = default;

    // StartDecode: non-zero when a decoder runs (at most about 6 s); pStart holds the 128
    // first stream bytes (from the sequence header on). The decode thread reads pFeed; pHook
    // (may be null) takes its pictures instead of the pane. Both are borrowed until
    // WaitDecodeEnd (the hook until StopDecode).
    virtual BOOL StartDecode(BOOL bIsStandard, BOOL bBFrameExist, const GUID& clsidDecoder, const BYTE* pStart,
                             IPaneFeed* pFeed, IPictureHook* pHook) = 0;
    virtual BOOL StopDecode(BOOL bKeepExtraBuffer) = 0;
    virtual void WaitDecodeEnd(BOOL bKeepLastPicture) = 0;
    virtual void ClearDecoderBuffer() = 0;
    virtual void PauseResume(BOOL bPauseOnly) = 0;
    virtual void StepFrame() = 0;
    virtual BOOL IsPaused() = 0;
    // 0 idle, 1 running, 2 paused.
    virtual int GetDecodeState() = 0;
    // Drops the converted picture and the picture state (a new session on the pane).
    virtual void ResetPicture() = 0;
    // The decode thread's priority (a THREAD_PRIORITY_ value): raised while a seek or a
    // play request drains the old stream, back to normal while a paused playback waits.
    // Nothing without a decode thread.
    virtual void SetDecodePriority(int nPriority) = 0;

    // What the site lends and sets for the pictures' pacing and counting.
    virtual void SetPacingSources(const VideoPacingSources& sources) = 0;
    virtual void SetWatchState(const volatile LONG* pWatchState) = 0;
    virtual void SetShowLatePictures(BOOL bShowLate) = 0;
    virtual void SetStatCounters(LONG* pFrameCounter, LONG* pSecond) = 0;

    // A picture decoded by another pane (its picture hook): copied for the pane's window
    // thread, which converts and draws it; no lock of the pane's picture is taken here.
    virtual void PresentFrame(YuvPlanes* pPlanes, PICTUREINFO* pInfo, CString strTimeText, DWORD dwFrameNumber) = 0;
};
