#pragma once
// CVideoWnd: the child window that shows one recorder session's video in one pane of the
// main view. It owns a decode thread: the thread creates the decoder by class identifier,
// hands it the stream start and two callbacks and blocks in it while the decoder pulls
// compressed video from the site (the read callback) and pushes pictures back
// (OnDecodedFrame). The pane paces pictures against the site's clock, converts them for
// its presenter (24-bit RGB for DrawDib, YUY2 for a DirectDraw surface that takes it),
// zooms, draws captions over them and repaints the last one, a handed-over copy or the
// channel logo.
//
// Threads: the control methods of IVideoPane marked so may run on a site's worker thread;
// they reach the window only through InvalidateRect. Pictures arrive on the decode thread.
// Everything else runs on the main thread.
//
// Locks, in the order they may be taken (never one earlier in the list while holding a later
// one, and never two panes' locks of one kind):
//   1. the hand-over lock: held while a decoded picture goes through the display hook and
//      while the hook is set or dropped, so that StopDecode returns with no hand-over under
//      way. The hook may take another pane's picture lock (the hand-over target's).
//   2. the picture lock: the pane's picture state, its converter, presenter choice, caption
//      overlay and frame buffer, and drawing. Each pane has its own, so panes convert and
//      draw at the same time.
//   3. the shared lock (CVideoPaneShared::Lock): the shared presenter and the zoom and
//      scaler buffers, for one scale, switch or draw through the shared presenter.
//   4. the captions' lock (CPaneCaptions::Lock), the decoder lock and the thread-handle
//      mutex: short, and nothing is taken under them.
// The decoder is created and initialised under none of them, and no pane lock is held while
// a thread is waited for.

#include "AppImageSet.h"
#include "CCriticalSection.h"
#include "CCaptionOverlay.h"
#include "CDither.h"
#include "DitherKernels.h"
#include "CHandOverCopy.h"
#include "CRect.h"
#include "CWnd.h"
#include "CPaneCaptionControl.h"
#include "CPaneFrameBuffer.h"
#include "CKeptPlanesGuard.h"
#include "CPaneStageCounters.h"
#include "CaptionLayout.h"
#include "CPanePrinting.h"
#include "IVideoPane.h"
#include "ZoomGeometry.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CVideoDraw;
class CVideoPaneShared;

class CVideoWnd : public CWnd, public IVideoPane, public CPaneCaptionControl, public CPanePrinting
{
public:
    // pImages: the application's image set (the first pane constructed with one keeps it
    // for all); bDirectDraw: the program-wide "DirectDraw" option.
    CVideoWnd(AppImageSet* pImages, BOOL bDirectDraw);
    ~CVideoWnd() override;

    CVideoWnd(const CVideoWnd&) = delete;
    CVideoWnd& operator=(const CVideoWnd&) = delete;

    // A child window "Video Window" under pParent; nPaneIndex 0..15 (0xFFFFFFFF: no caption
    // prefix). FALSE, after the "Window Creation Fail" box, when it cannot be made.
    BOOL Create(DWORD dwStyle, CWnd* pParent, UINT nPaneIndex);
    using CWnd::Create;

    // IVideoPane.
    BOOL StartDecode(BOOL bIsStandard, BOOL bBFrameExist, const GUID& clsidDecoder, const BYTE* pStart,
                     IPaneFeed* pFeed, IPictureHook* pHook) override;
    BOOL StopDecode(BOOL bKeepExtraBuffer) override;
    void WaitDecodeEnd(BOOL bKeepLastPicture) override;
    void ClearDecoderBuffer() override;
    void PauseResume(BOOL bPauseOnly) override;
    void StepFrame() override;
    BOOL IsPaused() override;
    int GetDecodeState() override;
    void ResetPicture() override;
    void SetDecodePriority(int nPriority) override;
    // The decode thread's priority; THREAD_PRIORITY_ERROR_RETURN without one.
    int GetDecodePriority();

    void SetPacingSources(const VideoPacingSources& sources) override;
    void SetWatchState(const volatile LONG* pWatchState) override;
    void SetShowLatePictures(BOOL bShowLate) override;
    void SetStatCounters(LONG* pFrameCounter, LONG* pSecond) override;

    int GetFrameNumber() override;

    void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint) override;
    BOOL ShowVideo(BOOL bShow) override;
    void DrawSelectFrame(BOOL bSelected) override;
    void Zoom(BOOL bZoomIn, int x, int y) override;
    void ResetZoom() override;
    BOOL IsZoomed() override;
    BOOL EnterFullScreen(int nScreenWidth, int nScreenHeight) override;
    void InvalidatePane() override;

    void PresentFrame(YuvPlanes* pPlanes, PICTUREINFO* pInfo, CString strTimeText, DWORD dwFrameNumber) override;

    // Draws every caption and indicator of the pane into sink (DrawCaptions draws them on
    // the pane, under the picture lock).
    void LayoutPaneCaptions(ICaptionSink& sink);
    void DrawCaptions(CDC* pDC);
    // What the caption overlay and the frame buffer hold now: bytes and GDI objects.
    std::size_t GetCaptionBytes();
    std::vector<HGDIOBJ> GetCaptionObjects();

    // Read-outs for the view and tests.
    const ZoomState& GetZoomState() const { return m_zoom; }
    const PICTUREINFO& GetPictureInfo() const { return m_pictureInfo; }
    BOOL UsesDirectDraw() const { return m_bUseDirectDraw; }
    BOOL IsDirectDrawUnsuitable() const { return m_nDirectDrawUnsuitable != 0; }
    BOOL IsSelected() const;
    BOOL HasConvertedPicture() const { return m_pConverted != nullptr; }
    // TRUE while the pane keeps the decoder's planes of its last picture (under the picture lock).
    BOOL HasLastPlanes() const { return m_lastPlanes.pY != nullptr; }
    BOOL ShowsHookedPicture() const { return m_bHooked; }
    CVideoDraw* GetPresenter() const { return m_pPresenter; }
    int GetPictureAreaHeight() const { return m_nAreaHeight; }
    UINT GetPaneIndex() const { return m_nPaneIndex; }

    // Test seams. A probe result every later pane takes instead of probing (-1: probe).
    static void ForceDirectDrawProbe(int nUnsuitable);
    // Panes alive, and decode threads not yet joined (all panes).
    static int GetInstanceCount();
    static int GetLiveDecodeThreads();
    // The application's context-menu flag (a click clears it when it is 1); NULL: none.
    static void SetContextMenuFlag(BOOL* pFlag);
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
    // The pane's picture lock (see the lock order above), for tests that hold it.
    CCriticalSection& PictureLock() { return m_csPicture; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

    DECLARE_MESSAGE_MAP()

private:
    // The decode thread.
    static unsigned __stdcall DecodeThreadProc(void* pPane);
    DWORD RunDecodeThread();
    static void __cdecl OnDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwPane);
    // The read callback the decoder gets: the feed's read, timed out of the decoder's share.
    static int __cdecl OnDecoderRead(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwPane);
    void HandleDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber);
    BOOL PaceFrame();
    // Joins the recorded decode thread when it ends within dwWaitMs. TRUE when none is left.
    BOOL JoinDecodeThread(DWORD dwWaitMs);
    // Tells the decode thread to end: the stop flag, the start event, a paused thread runs
    // on, raised to the highest priority.
    void SignalStop();
    void ReleaseDecoder();

    // Picture state (under the picture lock).
    void ApplyPictureSize(int nWidth, int nHeight);
    // Records a dropped picture's planes as the last ones, without waiting for the lock; it
    // waits only for a conversion of the kept planes under way on another thread.
    void KeepDecodedPlanes(const YuvPlanes* pPlanes);
    BOOL ChooseYuy2Output() const;
    // Converts the last planes for the current output; the picture (or NULL) and its kind.
    BYTE* ConvertLastPlanes(BOOL bYuy2, BOOL bFullSize = FALSE);
    // Converts a picture into the converter's buffer (zoomed YUY2 through the shared zoom
    // planes) and makes it the converted picture. A DrawDib pane smaller than the whole
    // picture gets it reduced to its area, unless bFullSize asks for the picture's size.
    BYTE* ConvertPicture(const Yuv420Picture& picture, BOOL bYuy2, BOOL bFullSize = FALSE);
    // Whether a picture of this size is converted at the pane's area instead.
    BOOL ReducesToArea(int nWidth, int nHeight) const;
    // The shared presenter draws for the pane (full screen, or a large DirectDraw-unsuitable
    // pane): its drawing then holds the shared lock.
    BOOL DrawsThroughSharedPresenter() const;
    void DrawCurrent(HDC hDC);
    void DrawLogo(HDC hDC);
    void DrawPictureBits(HDC hDC, const BYTE* pBits, const BITMAPINFOHEADER& header, const CRect& rcSource,
                         BOOL bYuy2);
    void RepaintPicture(CDC* pDC);
    void ChoosePresenter();
    // Where a picture and its captions are put together: on DrawDib the frame buffer, so
    // that both reach the window in one copy; on DirectDraw the window's DC (the presenter
    // takes the picture to the screen itself).
    HDC BeginComposition(HDC hWindowDC);
    // The captions over what was composed (bHooked: numbered with the hooked frame number),
    // the composition to the window, and the alarm frames.
    void FinishComposition(HDC hComposed, HDC hWindowDC, BOOL bHooked);
    void DrawCaptionsOn(HDC hComposed, HDC hWindowDC, BOOL bHooked);
    void FrameBorder(HDC hDC, HBRUSH hBrush);
    void AfterClick();
    // A click on an unselected pane selects it (when it may), on a selected one zooms.
    void SelectOrZoom(BOOL bMaySelect, BOOL bZoomIn, CPoint point);
    BOOL ZoomModeOn() const;
    // Reopens the own presenter for DrawDib (after a failed Open or Init): uses-DirectDraw
    // is cleared.
    void FallBackToDrawDib();
    // CPanePrinting: the converted picture, under the picture lock.
    void CopyConvertedPicture(PanePictureCopy& copy) override;

    BOOL m_bShowLate;
    IPictureHook* m_pHook;
    CWnd* m_pParent;
    UINT m_nPaneIndex;

    // Decoder and presentation.
    IVideoDecoder* m_pDecoder;
    std::unique_ptr<CVideoDraw> m_pOwnPresenter;
    CVideoDraw* m_pPresenter;
    CDither m_dither;
    BOOL m_bUseDirectDraw;
    BYTE* m_pConverted;
    BOOL m_bConvertedYuy2;
    CSize m_convertedSize;      // of the converted picture: the picture's, or the area's

    CHandOverCopy m_handOver;   // the extra picture buffer
    DWORD m_nLumaSize;
    DWORD m_nChromaSize;
    PICTUREINFO m_pictureInfo;
    int m_nAreaWidth;
    int m_nAreaHeight;
    BITMAPINFOHEADER m_outputHeader;

    // The decode thread.
    HANDLE m_hDecodeThread;
    std::atomic<int> m_nDecodeState;
    HANDLE m_hPauseEvent;
    HANDLE m_hStartEvent;
    BOOL m_bPresentationChanged;
    std::atomic<BOOL> m_bDecoderFailed;
    // Set by the decode thread once its decoder runs: a short stream may already have ended
    // and released the decoder by the time StartDecode looks.
    std::atomic<BOOL> m_bDecodeStarted;
    // The stream StartDecode was given, for the decode thread to start its decoder with.
    struct StreamStart
    {
        BOOL bIsStandard;
        BOOL bBFrameExist;
        GUID clsidDecoder;
        BYTE startBytes[128];
    } m_stream;
    IPaneFeed* m_pFeed;
    std::atomic<BOOL> m_bStop;
    BOOL m_bFirstPicture;
    BOOL m_bPictureReset;
    std::atomic<LONG> m_nPaceWaits;
    std::atomic<LONG> m_nPacedPresents;
    std::atomic<LONG> m_nLateDrops;
    CPaneStageCounters m_stageCounters;
    // Guards the thread handle alone (joined outside it).
    std::mutex m_threadMutex;
    CCriticalSection m_csHandOver;
    CCriticalSection m_csPicture;
    // The decoder pointer and its release share this lock with ClearDecoderBuffer.
    CCriticalSection m_csDecoder;

    // What the captions (CPaneCaptionControl's, under their own lock) look like, made once
    // per change (under the picture lock, like the picture they lie on).
    CCaptionOverlay m_captionOverlay;
    CPaneFrameBuffer m_frameBuffer;
    HBRUSH m_hBorderBrush;
    HDC m_hOwnDC;
    int m_nFrameNumber;

    // Zoom.
    ZoomState m_zoom;

    // Statistics and pacing.
    LONG* m_pFrameCounter;
    VideoPacingSources m_pacing;
    const volatile LONG* m_pWatchState;
    int m_nLastAdjustment;

    // Hand-over.
    BOOL m_bHooked;
    int m_nHookedFrameNumber;

    // The last decoded picture (the decoder's planes, valid while it runs).
    YuvPlanes m_lastPlanes;
    // Set once the feed has ended this stream: the decoder frees its buffers before
    // BeginDecode returns, so from then on no planes are kept.
    BOOL m_bFeedEnded;
    // Marked stale when a dropped picture could not record its planes: those kept are older
    // than the decoder keeps alive and are not converted again.
    CKeptPlanesGuard m_keptPlanes;

    int m_nDirectDrawUnsuitable;

    static CVideoPaneShared* Shared();
};
