#pragma once
// CVideoWnd: the child window that shows one recorder session's video in one pane of the
// main view. Its decode thread (CPaneDecodeThread, a base) decodes the site's stream and
// gives each picture that passes pacing to the pane (IPaneDecodeHost), which converts it for
// its presenter (24-bit RGB for DrawDib, YUY2 for a DirectDraw surface that takes it), zooms,
// draws captions over it and repaints the last one, a handed-over copy or the channel logo.
// The window keeps its own work (placement, zoom, painting, clicks and drops); what it draws
// with are parts: CPanePresenter (which presenter draws), CPaneConvertedPicture,
// CPaneComposition (picture and captions put together) and CPaneHandOver.
//
// Threads: the control methods of IVideoPane marked so may run on a site's worker thread;
// they reach the window only through InvalidateRect. Pictures arrive on the decode thread.
// A picture another pane hands over (PresentFrame, on that pane's decode thread) is copied
// into the pane's pending hand-over and drawn by the pane's own window thread. Everything
// else runs on the main thread.
//
// Locks, in the order they may be taken (never one earlier in the list while holding a later
// one, and never two panes' locks of one kind):
//   1. the decode thread's hand-over lock (CPaneDecodeThread): held while a decoded picture
//      goes through the picture hook and while the hook is set or dropped. The hook takes
//      no pane's picture lock: PresentFrame only copies into the target's pending hand-over.
//   2. the picture lock: the pane's picture state and the parts above (converted picture,
//      presenter choice, composition, hand-over state), and drawing. Each pane has its own,
//      so panes convert and draw at the same time.
//   3. the shared lock (CVideoPaneShared::Lock): the shared presenter and the zoom and
//      scaler buffers, for one scale, switch or draw through the shared presenter.
//   4. the captions' lock (CPaneCaptions::Lock), the pending hand-over's lock, the decoder
//      lock and the thread-handle mutex: short, and nothing is taken under them.
// The decoder is created and initialised under none of them, and no pane lock is held while
// a thread is waited for.

#include "AppImageSet.h"
#include "CCriticalSection.h"
#include "CKeptPlanesGuard.h"
#include "CPaneCaptionControl.h"
#include "CPaneComposition.h"
#include "CPaneConvertedPicture.h"
#include "CPaneDecodeThread.h"
#include "CPaneHandOver.h"
#include "CPanePresenter.h"
#include "CPanePrinting.h"
#include "CRect.h"
#include "CWnd.h"
#include "CaptionLayout.h"
#include "DitherKernels.h"
#include "IPaneDecodeHost.h"
#include "IVideoPane.h"
#include "ZoomGeometry.h"

class CVideoDraw;
class CVideoPaneShared;

class CVideoWnd : public CWnd,
                  public IVideoPane,
                  public CPaneCaptionControl,
                  public CPanePrinting,
                  public CPaneDecodeThread,
                  private IPaneDecodeHost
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
    // Paused: the decode thread's state (printing asks it too).
    using CPaneDecodeThread::IsPaused;

    // IVideoPane, the picture side (the decode thread's part is CPaneDecodeThread's).
    void ResetPicture() override;
    // Copies the picture into the pending hand-over and posts to the pane's window, whose
    // thread converts and draws it (any thread; the pane's locks are not taken).
    void PresentFrame(YuvPlanes* pPlanes, PICTUREINFO* pInfo, CString strTimeText, DWORD dwFrameNumber) override;
    int GetFrameNumber() override;

    void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint) override;
    BOOL ShowVideo(BOOL bShow) override;
    void DrawSelectFrame(BOOL bSelected) override;
    void Zoom(BOOL bZoomIn, int x, int y) override;
    void ResetZoom() override;
    BOOL IsZoomed() override;
    BOOL EnterFullScreen(int nScreenWidth, int nScreenHeight) override;
    void InvalidatePane() override;

    // Draws every caption and indicator of the pane into sink.
    void LayoutPaneCaptions(ICaptionSink& sink);

    // Read-outs for the view and tests.
    const ZoomState& GetZoomState() const { return m_zoom; }
    const PICTUREINFO& GetPictureInfo() const { return m_pictureInfo; }
    // Which presenter draws (read on the main thread).
    const CPanePresenter& Presenter() const { return m_presenter; }
    BOOL IsSelected() const;
    BOOL HasConvertedPicture() const { return m_picture.Bits() != nullptr; }
    // TRUE while the pane keeps the decoder's planes of its last picture (under the picture lock).
    BOOL HasLastPlanes() const { return m_lastPlanes.pY != nullptr; }
    BOOL ShowsHookedPicture() const { return m_handOver.ShowsHanded(); }

    // Test seams. A probe result every later pane takes instead of probing (-1: probe).
    static void ForceDirectDrawProbe(int nUnsuitable);
    // Panes alive.
    static int GetInstanceCount();
    // The application's context-menu flag (a click clears it when it is 1); NULL: none.
    static void SetContextMenuFlag(BOOL* pFlag);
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
    // A picture waits in the pending hand-over.
    afx_msg LRESULT OnHandedPicture(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // IPaneDecodeHost: the picture side of the decode thread's work.
    void OnStreamStarting(BOOL bHandsOn) override;
    void OnStreamStopping(BOOL bDropHandOver) override;
    void OnStreamEnded(BOOL bKeepLastPicture, BOOL bDecoderFailed) override;
    PICTUREINFO OnDecoderOpening() override;
    void OnDecoderReady(const PICTUREINFO& info, const PICTUREINFO& previous) override;
    DecodedPictureFate PresentDecoded(YuvPlanes* pPlanes, int nFrameNumber, PICTUREINFO* pHandedInfo) override;
    // Records a dropped picture's planes as the last ones, without waiting for the lock; it
    // waits only for a conversion of the kept planes under way on another thread.
    void KeepDroppedPlanes(const YuvPlanes* pPlanes) override;
    void ForgetPlanes(BOOL bFeedEnded) override;

    // Picture state (under the picture lock).
    void ApplyPictureSize(int nWidth, int nHeight);
    // Converts the last planes for the current output; the picture (or NULL) and its kind.
    BYTE* ConvertLastPlanes(BOOL bYuy2, BOOL bFullSize = FALSE);
    // The size a 24-bit picture of nWidth x nHeight is made at: the area's where the pane
    // draws the whole picture through DrawDib and is smaller than it, else none (full size).
    CSize ReducedSize(int nWidth, int nHeight) const;
    // A picture handed over from another pane, converted and drawn (the window's thread).
    void ShowHandedPicture(HandedPicture& picture);
    // The last planes converted and drawn with the captions (bTimed: each stage timed).
    void DrawOwnPicture(BOOL bTimed);
    void DrawCurrent(HDC hDC);
    void DrawLogo(HDC hDC);
    void DrawPictureBits(HDC hDC, const BYTE* pBits, const BITMAPINFOHEADER& header, const CRect& rcSource, BOOL bYuy2);
    void RepaintPicture(CDC* pDC);
    // The captions over what was composed (bHooked: numbered with the hooked frame number),
    // the composition to the window, and the alarm frames.
    void FinishComposition(HDC hComposed, HDC hWindowDC, BOOL bHooked);
    void FrameBorder(HDC hDC, HBRUSH hBrush);
    void AfterClick();
    // A click on an unselected pane selects it (when it may), on a selected one zooms.
    void SelectOrZoom(BOOL bMaySelect, BOOL bZoomIn, CPoint point);
    BOOL ZoomModeOn() const;
    // CPanePrinting: the converted picture, under the picture lock.
    void CopyConvertedPicture(PanePictureCopy& copy) override;

    CWnd* m_pParent;
    UINT m_nPaneIndex;

    // Presentation.
    CPanePresenter m_presenter;
    CPaneConvertedPicture m_picture;
    PICTUREINFO m_pictureInfo;
    int m_nAreaWidth;
    int m_nAreaHeight;
    BITMAPINFOHEADER m_outputHeader;
    BOOL m_bPresentationChanged;
    BOOL m_bPictureReset;
    CCriticalSection m_csPicture;

    // The picture and what the captions (CPaneCaptionControl's, under their own lock) look
    // like, put together (under the picture lock, like the picture they lie on).
    CPaneComposition m_composition;
    HBRUSH m_hBorderBrush;
    HDC m_hOwnDC;
    int m_nFrameNumber;

    ZoomState m_zoom;

    // The hand-over of pictures between panes, as this pane takes part in it.
    CPaneHandOver m_handOver;

    // The last decoded picture (the decoder's planes, valid while it runs).
    YuvPlanes m_lastPlanes;
    // Set once the feed has ended this stream: the decoder frees its buffers before
    // BeginDecode returns, so from then on no planes are kept.
    BOOL m_bFeedEnded;
    // Marked stale when a dropped picture could not record its planes: those kept are older
    // than the decoder keeps alive and are not converted again.
    CKeptPlanesGuard m_keptPlanes;

    static CVideoPaneShared* Shared();
};
