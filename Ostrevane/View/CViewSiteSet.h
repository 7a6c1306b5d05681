/*
 * Offers an array of site objects through the pane interface the view works with. A caller names a
 * pane by number, and that number is the index into the array. Setting up is separate from
 * construction: CreateSiteWindows and InitSites take the view for the whole set, while the other
 * overrides address one pane each.
 */
#pragma once
// CViewSiteSet: the main view's sixteen sites (CClientSite), embedded, pane i being site i
// for the life of the view, behind IViewPanes. The view owns one (CreateViewSiteSet).
//
// Main thread only.

#include "CClientSite.h"
#include "IViewPanes.h"

class CViewSiteSet : public IViewPanes
{
public:
    // Takes no view: the window pointer arrives later, through CreateSiteWindows and InitSites.
    CViewSiteSet() = default;

    // The index is not checked, so nPane must lie in 0..kPaneCount - 1. The reference stays valid
    // as long as the set itself.
    CClientSite& Site(int nPane) { return m_sites[nPane]; }

    BOOL CreateSiteWindows(CWnd* pView) override;
    void InitSites(CWnd* pView, AppImageSet* pImages, int nDirectDraw) override;

    BOOL IsConnected(int nPane) const override;
    void RouteAudio(int nPane) override;
    void MuteAudio(int nPane) override;
    BOOL IsDialling(int nPane) const override;
    BOOL HasDialLink(int nPane) const override;
    BOOL IsPlaying(int nPane) override;
    int GetMode(int nPane) const override;
    CString GetExtraText(int nPane) const override;
    SelectedSiteState GetSiteState(int nPane) override;
    CString GetChannelName(int nPane, int nChannel) override;

    void ShowVideo(int nPane, BOOL bShow) override;
    void MoveVideo(int nPane, const RECT& rect) override;
    void DrawSelectFrame(int nPane, BOOL bSelected) override;
    void ResetZoom(int nPane) override;
    void SetCaptionLevel(int nPane, int nLevel) override;
    BOOL EnterFullScreen(int nPane, int nWidth, int nHeight) override;

    int SendCommand(int nPane, int nCommand, INT_PTR nArgument) override;
    void SetAudioLevel(int nPane, int nLevel) override;
    void SetSkipNumber(int nPane, UINT nSkip) override;
    void HangUp(int nPane) override;
    void CloseSession(int nPane, BOOL bShowText) override;
    void StopSession(int nPane, BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture) override;

private:
    static const int kFullVolume = 10000;

    // Held by value, so the sites are destroyed with the set and need no separate delete.
    CClientSite m_sites[kPaneCount];
};
