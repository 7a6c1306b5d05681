#pragma once
// CViewSessionLink: the main view as its session opener (CViewSessionOpener) sees it
// (IViewSessionTarget), and the opener itself. It forwards to the view, its sites and its
// command handlers; the view hands it File>Open, its keyboard filter, the hot-key and
// command-line messages, the sensor-event message and the alarm codes of WM_SITE_NOTIFY.
//
// It also holds the view's monitoring groups and their touring (CViewGroupTouring), in the
// program's group store.
//
// The Open sheet runs only when the view is given one (SetOpenSheetRunner); until then
// File>Open opens nothing.
//
// Main thread only, except IsStopping and PostToView (any thread).

#include "CGroupTouring.h"
#include "CViewGroupTouring.h"
#include "CViewSessionOpener.h"
#include "IViewSessionTarget.h"

#include <functional>

class CPellisarView;
class CSiteStore;
class CViewHandlerSet;
class IViewApplication;
class IViewSiteControl;

class CViewSessionLink : public IViewSessionTarget
{
public:
    // Runs the Open sheet with the real-time flag given and fills the choice: IDOK or not.
    typedef std::function<INT_PTR(BOOL bRealTime, OpenSheetChoice& choice)> SheetRunner;

    CViewSessionLink(CPellisarView& view, CViewHandlerSet& handlers, IViewSiteControl& sites, IViewApplication& app,
                     CSiteStore& store);
    CViewSessionLink(const CViewSessionLink&) = delete;
    CViewSessionLink& operator=(const CViewSessionLink&) = delete;

    CViewSessionOpener& Opener() { return m_opener; }
    CViewGroupTouring& Touring() { return m_touring; }
    void SetOpenSheetRunner(SheetRunner runner) { m_sheet = std::move(runner); }

    // ---- IViewSessionTarget ---------------------------------------------------------------------
    BOOL IsConnected(int nPane) const override;
    BOOL IsDialling(int nPane) const override;
    BOOL IsDialUpBusy(int nPane) const override;
    DWORD GetOpenKind(int nPane) const override;
    const SessionRecord& GetSessionRecord(int nPane) const override;
    BOOL OpenSession(int nPane, const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL bRecording, DWORD dwMode,
                     UINT nRecordMinutes, DWORD dwOpenKind) override;
    void CloseSession(int nPane, BOOL bShowText) override;
    void StopSession(int nPane, BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture) override;
    void SelectSite(int nPane) override;
    void DeselectSite(int nPane) override;
    void ResetToLive(int nPane) override;
    BOOL IsRealTime(int nPane) const override;
    void ToggleRealTime(int nPane) override;
    void ClearRealTimeFlags(int nPane) override;
    void RaiseAlarm(int nPane, DWORD dwEventValue) override;
    void EndActiveAlarms() override;
    void MuteAudio(int nPane) override;
    int GetSelectedPane() const override;
    void SelectPane(int nPane) override;
    BOOL IsFullScreen() const override;
    int GetScreenMode() const override;
    int GetFullScreenLayout() const override;
    void ShowLayout(int nCount, int nPane) override;
    void ApplyLayoutForCount(int nCount) override;
    void RememberFullScreenLayout() override;
    void CloseAll() override;
    void SwitchZoomOff() override;
    void EnableButton(UINT nId, BOOL bEnable) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    BOOL HasVideoSwitch() const override;
    void SwitchVideo(int nFirst, int nSecond) override;
    void FocusView() override;
    void RefreshGroupButtons() override;
    OptionSettings& GetOptions() override;
    SessionRecord& GetOwnRecord() override;
    BOOL PostOpenSession(int nPane) override;
    INT_PTR RunOpenSheet(OpenSheetChoice& choice) override;
    BOOL IsStopping() const override;
    BOOL PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam) override;
    BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam) override;

private:
    CPellisarView& m_view;
    CViewHandlerSet& m_handlers;
    IViewSiteControl& m_sites;
    HWND m_hView = NULL;   // kept for the posts of other threads
    SheetRunner m_sheet;
    int m_nRememberedFullScreenLayout = 0;
    HCURSOR m_hOldCursor = NULL;
    CViewSessionOpener m_opener;
    CGroupTouring m_groups;
    CViewGroupTouring m_touring;
};
