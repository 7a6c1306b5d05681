#pragma once
// CVideoPaneShared: what all video panes share, made by the first pane and freed with the
// last: the shared presenter (full screen and large DirectDraw panes), the border brushes,
// the image set, the channel logo as YUY2, the zoom planes, the scalers' static buffers and
// the two work buffers of high-quality printing. Used under g_VideoPaneLock.

#include "AppImageSet.h"
#include "FrameworkBase.h"
#include "PictureScaler.h"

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

    ~CVideoPaneShared();
    CVideoPaneShared(const CVideoPaneShared&) = delete;
    CVideoPaneShared& operator=(const CVideoPaneShared&) = delete;

    // Grows the zoom planes to hold a width x height picture (never shrinks). FALSE when
    // that fails (the old planes stay).
    BOOL EnsureZoomPlanes(int nWidth, int nHeight);
    // Opens the shared presenter with DirectDraw for panes whose DirectDraw-unsuitable flag
    // is nUnsuitable (once; a failure switches DirectDraw off for all). TRUE when it is open.
    BOOL OpenPresenter(int nUnsuitable);

    AppImageSet* m_pImages;
    BOOL m_bDirectDraw;                     // the program-wide switch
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

    BOOL m_bPresenterTried;
    BYTE* m_pLogoRaw;
    BYTE* m_pZoomRaw[3];
};

const int kLogoWidth = 320;
const int kLogoHeight = 240;
const std::size_t kLogoYuy2Bytes = 153632;
const std::size_t kWorkBufferBytes = 0xE10000;
const std::size_t kScalerBufferBytes = 1024 * 768 * 3;
