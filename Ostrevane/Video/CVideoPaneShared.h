#pragma once
// CVideoPaneShared: what all video panes share, made by the first pane and freed with the
// last: the shared presenter (full screen and large DirectDraw panes), the border brushes,
// the image set, the channel logo as YUY2, the zoom planes, the scalers' static buffers and
// the two work buffers of high-quality printing.
//
// Its lock (Lock) guards what panes really use together: the shared presenter (its
// switches and every picture drawn through it), the zoom planes and the scalers' buffers.
// A pane takes it after its own picture lock, for one step at a time, and takes nothing
// while holding it. The brushes, the image set and the logo never change while panes draw;
// the DirectDraw switch changes once, when the first pane opens the shared presenter.

#include "AppImageSet.h"
#include "CCriticalSection.h"
#include "FrameworkBase.h"
#include "PictureScaler.h"

#include <atomic>
#include <memory>

class CVideoDraw;

class CVideoPaneShared
{
public:
    // The shared set while a pane lives, else null.
    static CVideoPaneShared* Get();
    // The first pane makes the set (bDirectDraw: the "DirectDraw" option, bProbeAllowed:
    // the probe found DirectDraw usable); every pane counts itself in. Returns the set.
    static CVideoPaneShared* AddPane(AppImageSet* pImages, BOOL bDirectDraw, BOOL bProbeAllowed);
    // The last pane frees the set (its presenter closed). TRUE when that happened.
    static BOOL RemovePane();
    static int GetPaneCount();
    // While the set lives: TRUE, with the DirectDraw-unsuitable flag (0 or 1) of the probe
    // the first pane ran. Panes made beside it take that result instead of probing again.
    static BOOL GetFirstProbe(int& nUnsuitable);

    ~CVideoPaneShared();
    CVideoPaneShared(const CVideoPaneShared&) = delete;
    CVideoPaneShared& operator=(const CVideoPaneShared&) = delete;

    // The lock of the shared presenter, the zoom planes and the scalers' buffers.
    CCriticalSection& Lock() { return m_lock; }

    // Grows the zoom planes to hold a width x height picture (never shrinks). FALSE when
    // that fails (the old planes stay). Takes the lock.
    BOOL EnsureZoomPlanes(int nWidth, int nHeight);
    // Opens the shared presenter with DirectDraw for panes whose DirectDraw-unsuitable flag
    // is nUnsuitable (once; a failure switches DirectDraw off for all). TRUE when it is open.
    // Takes the lock.
    BOOL OpenPresenter(int nUnsuitable);

    AppImageSet* m_pImages;
    std::atomic<BOOL> m_bDirectDraw;        // the program-wide switch
    std::unique_ptr<CVideoDraw> m_pPresenter;
    HBRUSH m_hSelectedBrush;                // 0x00FFFF
    HBRUSH m_hNormalBrush;                  // 0x800080
    HBRUSH m_hAlarmBrush;                   // 0x0000FF
    BYTE* m_pLogoYuy2;                      // 320 x 240 YUY2, 16-byte aligned (null without a logo)
    ZoomPlanes m_zoomPlanes;
    ScratchBuffer m_scratch;                // the scalers' intermediate rows
    BYTE* m_pZoomRgb;                       // zoomed 24-bit output
    std::size_t m_nZoomRgbCapacity;
    BYTE* m_pWorkBuffers[2];                // printing, committed top-down
    int m_nPresenterUnsuitable;             // the shared presenter's flag (its pane's value)

private:
    CVideoPaneShared(AppImageSet* pImages, BOOL bDirectDraw, BOOL bProbeAllowed);
    void MakeLogo();

    CCriticalSection m_lock;
    int m_nFirstProbe;                      // the first pane's DirectDraw-unsuitable flag
    BOOL m_bPresenterTried;
    BYTE* m_pLogoRaw;
    BYTE* m_pZoomRaw[3];
};

const int kLogoWidth = 320;
const int kLogoHeight = 240;
const std::size_t kLogoYuy2Bytes = 153632;
const std::size_t kWorkBufferBytes = 0xE10000;
const std::size_t kScalerBufferBytes = 1024 * 768 * 3;
