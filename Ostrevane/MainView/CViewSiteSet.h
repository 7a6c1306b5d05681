#pragma once
// CViewSiteSet: the main view's sixteen sites (CClientSite), embedded, pane i being site i
// for the life of the view, behind IViewSiteControl (the view's own IViewPanes and what its command and notification
// handlers ask besides). The view owns one (CreateViewSiteSet). It is its sites' ISitePeers:
// each site finds the others through it (fan-out, all-panes hand-over, the shared timers).
//
// Main thread only.

#include "CClientSite.h"
#include "CSitePeerTable.h"
#include "IViewSiteControl.h"

class CViewSiteSet : public IViewSiteControl, public CSitePeerTable
{
public:
    CViewSiteSet();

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

    // ---- what the view's handlers ask besides (IViewSiteControl) -------------------------------
    BOOL HasBusyFlag(int nPane) const override;
    DWORD GetOpenKind(int nPane) const override;
    void SetOpenKind(int nPane, DWORD dwKind) override;
    DWORD GetPumpMode(int nPane) const override;
    BOOL IsRealTime(int nPane) const override;
    void ToggleRealTime(int nPane) override;
    void ClearRealTimeFlags(int nPane) override;
    void ResetToLive(int nPane) override;
    void RaiseAlarm(int nPane, DWORD dwSeconds) override;
    BOOL HasPicture(int nPane) const override;
    BOOL IsAlarmActive(int nPane) const override;
    int GetAlarmCount() const override;
    CString GetServerAddress(int nPane) const override;
    const SessionRecord& GetSessionRecord(int nPane) const override;
    BOOL OpenSession(int nPane, const SessionRecord& record, DWORD dwOpenKind) override;
    void Zoom(int nPane, int nWheelDelta, POINT ptScreen) override;
    void ToggleCaption(int nPane, PaneCaption caption) override;
    void BringVideoToTop(int nPane) override;
    void SaveSnapshot(int nPane) override;
    void PrintPicture(int nPane) override;
    void ClearFrameSkip(int nPane) override;
    int GetAudioLevel(int nPane) const override;
    int GetLength(int nPane) const override;
    int GetPosition(int nPane) const override;
    int GetSpeed(int nPane) const override;
    void GetOverlayValues(int nPane, int values[3]) const override;
    void GetChannelPresence(int nPane, int present[16]) const override;
    DWORD GetChannelCapability(int nPane) override;
    BOOL GetPanTiltState(int nPane, PanTiltSiteState& state) override;

private:
    static const int kFullVolume = 10000;

    CClientSite m_sites[kPaneCount];
};
