#pragma once
// CPanePresenter: which presenter draws a video pane's pictures: the pane's own (DrawDib, or
// DirectDraw when the program-wide switch is on and the pane's probe allowed it) or the
// panes' shared one (full screen, and large pictures of a pane whose probe marked DirectDraw
// unsuitable). Used under the pane's picture lock; a switch to or from the shared presenter
// also holds the shared lock (CVideoPaneShared::Lock), as drawing through it does.

#include "CRect.h"

#include <windows.h>

#include <memory>

class CVideoDraw;
class CVideoPaneShared;

class CPanePresenter
{
public:
    // nUnsuitable: the pane's DirectDraw probe (0: DirectDraw may be used).
    explicit CPanePresenter(int nUnsuitable);
    ~CPanePresenter();

    CPanePresenter(const CPanePresenter&) = delete;
    CPanePresenter& operator=(const CPanePresenter&) = delete;

    // The pane starts out on DirectDraw when the program-wide switch is on and its probe
    // allowed it.
    void FollowSwitch(BOOL bDirectDraw) { m_bUseDirectDraw = m_nUnsuitable == 0 ? bDirectDraw : FALSE; }
    // Opens the own presenter on the pane's window for pictures of nWidth x nHeight (a marked
    // pane's first opens the shared presenter); DrawDib when DirectDraw cannot be had.
    void Open(CVideoPaneShared& shared, HWND hWnd, int nWidth, int nHeight);
    // Back to the own presenter, which closes.
    void Close();

    CVideoDraw* Current() const { return m_pCurrent; }
    BOOL UsesDirectDraw() const { return m_bUseDirectDraw; }
    BOOL IsDirectDrawUnsuitable() const { return m_nUnsuitable != 0; }
    // The shared presenter draws for the pane: its drawing then holds the shared lock.
    BOOL ThroughShared() const { return m_pCurrent != m_pOwn.get(); }
    // A 2-byte picture only for a presenter with a YUV surface that takes it.
    BOOL TakesYuy2() const;
    // The presenter draws with DrawDib, or its DirectDraw surfaces are not (yet) made.
    BOOL DrawsOnTheWindow() const;
    // Pictures and captions are composed in a frame buffer first (DrawDib).
    BOOL ComposesInMemory() const;

    // Back from the shared presenter (full screen, or a large marked pane) to the own one,
    // whose DirectDraw use it takes again. bAlways: also for a marked pane. TRUE when it
    // switched.
    BOOL ReturnToOwn(CVideoPaneShared& shared, BOOL bAlways);
    // The presenter for a picture area of nWidth x nHeight (a marked pane draws large areas
    // through the shared presenter, unless bShowsOwn is clear: a pane that shows other
    // panes' pictures stays on its own). TRUE when the pane's converted picture no longer
    // suits the presenter (the pane forgets it unless a decoder makes another).
    BOOL ChooseForArea(CVideoPaneShared& shared, HWND hWnd, int nWidth, int nHeight, BOOL bShowsOwn);
    // The shared presenter in full screen on hMain for pictures of nPictureWidth x
    // nPictureHeight; FALSE when it cannot (no DirectDraw).
    BOOL EnterFullScreen(CVideoPaneShared& shared, HWND hMain, int nPictureWidth, int nPictureHeight, int nScreenWidth,
                         int nScreenHeight);

    // Draws pBits (its header's size, rcSource of it; the whole of it when empty) over the
    // picture area of nAreaWidth x nAreaHeight.
    void Draw(HDC hDC, const BYTE* pBits, const BITMAPINFOHEADER& header, const CRect& rcSource, BOOL bYuy2,
              int nAreaWidth, int nAreaHeight);

private:
    std::unique_ptr<CVideoDraw> m_pOwn;
    CVideoDraw* m_pCurrent;
    BOOL m_bUseDirectDraw;
    int m_nUnsuitable; // the own presenter keeps a pointer to it
};
