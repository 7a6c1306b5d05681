#pragma once
// IVideoPane: what a recorder session (its site) asks of its video pane. CVideoWnd is the
// real pane; site tests put a fake in its place.
//
// Threads: StartDecode, StopDecode, WaitDecodeEnd and ClearDecoderBuffer may run on any
// thread (the site's data thread among them); everything else runs on the main thread.

#include "CString.h"
#include "IPaneFeed.h"
#include "IPictureHook.h"
#include "VideoPaneTypes.h"

class IVideoPane
{
public:
    virtual ~IVideoPane() = default;

    // Decoding. StartDecode: non-zero when a decoder runs (at most about 6 s); pStart holds
    // the 128 first stream bytes (from the sequence header on). The decode thread reads
    // pFeed; pHook (may be null) takes its pictures instead of the pane. Both are borrowed
    // until WaitDecodeEnd (the hook until StopDecode).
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

    // What the site lends and sets.
    virtual void SetPacingSources(const VideoPacingSources& sources) = 0;
    virtual void SetWatchState(const volatile LONG* pWatchState) = 0;
    virtual void SetSessionMode(int nMode) = 0;
    virtual void SetShowLatePictures(BOOL bShowLate) = 0;
    // Raising either flag turns the captions red, clearing both white; the text is the
    // alarm line (empty: none). Repaints.
    virtual void SetAlarmState(BOOL bAlarm, BOOL bHideIndicator, LPCTSTR lpszAlarmText) = 0;
    virtual BOOL IsAlarmOn() = 0;
    virtual void SetStatCounters(LONG* pFrameCounter, LONG* pSecond) = 0;

    // Captions.
    virtual void SetServerCaption(LPCTSTR lpszName) = 0;
    virtual void SetChannelCaption(LPCTSTR lpszText) = 0;
    virtual void SetTimeText(LPCTSTR lpszText, DWORD dwTimeBase) = 0;
    virtual void SetStatusText(LPCTSTR lpszText, BOOL bRepaint) = 0;
    virtual CString GetStatusText() = 0;
    virtual void SetNoticeText(LPCTSTR lpszText, BOOL bRepaint) = 0;
    virtual void ShowServerCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void ShowChannelCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void ShowStatusCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void ShowTimeCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void SetCaptionLevel(int nLevel) = 0;
    virtual int GetFrameNumber() = 0;

    // Placement, zoom, full screen, selection.
    virtual void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint) = 0;
    virtual BOOL ShowVideo(BOOL bShow) = 0;
    virtual void DrawSelectFrame(BOOL bSelected) = 0;
    virtual void Zoom(BOOL bZoomIn, int x, int y) = 0;
    virtual void ResetZoom() = 0;
    virtual BOOL IsZoomed() = 0;
    virtual BOOL EnterFullScreen(int nScreenWidth, int nScreenHeight) = 0;
    virtual void InvalidatePane() = 0;

    // Snapshot and printing (main thread, paused pane only). SaveSnapshot: TRUE when the
    // file was written. The print calls take the picture's time, the channel number
    // (1-based) and the site name; PrintFrameHQ when high-quality printing is on.
    virtual BOOL SaveSnapshot(LPCTSTR lpszPath) = 0;
    virtual void PrintFrame(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName) = 0;
    virtual void PrintFrameHQ(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName) = 0;

    // A picture decoded by another pane (display hook); the pane takes its own picture lock.
    virtual void PresentFrame(YuvPlanes* pPlanes, PICTUREINFO* pInfo, CString strTimeText, DWORD dwFrameNumber) = 0;
};
