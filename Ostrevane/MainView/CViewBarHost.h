#pragma once
// CViewBarHost: the main view as its control bar sees it (IControlBarHost): the selected
// pane's site, the view's options, panels and panes, and the way out. The view owns one.
//
// Main thread only.

#include "IControlBarHost.h"

class CPellisarView;

class CViewBarHost : public IControlBarHost
{
public:
    explicit CViewBarHost(CPellisarView& view) : m_view(view) {}

    SelectedSiteState GetSelectedSite() override;
    int SendSelectedSiteCommand(int nCommand, INT_PTR nArgument) override;
    void SetSelectedAudioLevel(int nLevel) override;
    void SetSelectedSkipNumber(UINT nSkip) override;
    CString GetChannelName(int nChannel) override;

    const OptionSettings& GetOptions() override;
    BOOL HasRight(int nRight) override;
    BOOL IsAnyPaneInUse() override;
    int GetGroupCount() override;
    void RefreshGroupButtons() override;
    int GetScreenMode() override;
    BOOL HasPanel(int nPanel) override;
    BOOL HasEventList() override;
    BOOL CanStartTwoWayAudio() override;

    void ShowPanel(int nPanel) override;
    void FillPanels(BOOL bFill) override;
    void ApplyCaptionStyle(int nStyle) override;
    void NextPage() override;
    void CloseSelectedPane() override;
    void CloseAllPanes() override;
    void SetZoomMode(BOOL bOn) override;
    void RepaintView() override;
    void KillTouringTimers() override;

    void HangUpDialUpSites() override;
    void CloseMainWindow() override;

private:
    CPellisarView& m_view;
};
