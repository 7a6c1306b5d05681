#pragma once
// IViewSessionTarget: the main view as its session opener (CViewSessionOpener) uses it: the
// sixteen panes' sites, the layouts, the buttons of the control bar, the option block, the
// Open sheet and the view's own message queue. The view implements it; tests fake it.
//
// Panes are 0..15. Every member is called on the view's thread except IsStopping and
// PostToView, which the event server's connection thread also calls.

#include "CString.h"

#include <windows.h>

struct OpenSheetChoice;
struct OptionSettings;
struct SessionRecord;

class IViewSessionTarget
{
public:
    virtual ~IViewSessionTarget() = default;

    // ---- the sites -----------------------------------------------------------------------------
    virtual BOOL IsConnected(int nPane) const = 0;
    // A dial-up link is being opened for the pane's session.
    virtual BOOL IsDialling(int nPane) const = 0;
    // The pane's site holds a dial-up link (up, or being hung up).
    virtual BOOL IsDialUpBusy(int nPane) const = 0;
    // The open kind the pane's site was last opened with (0 plain, 6 group member, 7 all
    // panes, 8 a group over all panes).
    virtual DWORD GetOpenKind(int nPane) const = 0;
    // The record the pane's site was last opened with.
    virtual const SessionRecord& GetSessionRecord(int nPane) const = 0;
    // CClientSite::OpenSession on the pane's site; TRUE when the session started.
    virtual BOOL OpenSession(int nPane, const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL bRecording,
                             DWORD dwMode, UINT nRecordMinutes, DWORD dwOpenKind) = 0;
    virtual void CloseSession(int nPane, BOOL bShowText) = 0;
    virtual void StopSession(int nPane, BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture) = 0;
    // The site's select and deselect operations.
    virtual void SelectSite(int nPane) = 0;
    virtual void DeselectSite(int nPane) = 0;
    // The site's record mode becomes 1 (live) and its open kind 0, each keeping its previous
    // value (leaving the all-panes display).
    virtual void ResetToLive(int nPane) = 0;
    virtual BOOL IsRealTime(int nPane) const = 0;
    virtual void ToggleRealTime(int nPane) = 0;
    // Clears the real-time display flag and its companion flag without touching the stream
    // (a dial-up sensor session).
    virtual void ClearRealTimeFlags(int nPane) = 0;
    // Raises the pane's alarm indication for a sensor event.
    virtual void RaiseAlarm(int nPane, DWORD dwEventValue) = 0;
    // Ends the alarm indication of every pane whose alarm is active.
    virtual void EndActiveAlarms() = 0;
    virtual void MuteAudio(int nPane) = 0;

    // ---- panes and layouts ---------------------------------------------------------------------
    virtual int GetSelectedPane() const = 0;
    // Selects the pane and draws its frame as selected.
    virtual void SelectPane(int nPane) = 0;
    virtual BOOL IsFullScreen() const = 0;
    // The windowed layout ("ScreenMode") and the full-screen layout: 1, 4, 9 or 16 panes.
    virtual int GetScreenMode() const = 0;
    virtual int GetFullScreenLayout() const = 0;
    // Shows nCount panes from nPane on, in full screen when the view is there, else windowed.
    virtual void ShowLayout(int nCount, int nPane) = 0;
    // Grows the layout so that nCount more sessions fit.
    virtual void ApplyLayoutForCount(int nCount) = 0;
    // Keeps the full-screen layout for the return to full screen.
    virtual void RememberFullScreenLayout() = 0;
    // Command 32812: every pane closed.
    virtual void CloseAll() = 0;
    // Zoom mode off, as command 1103 switches it off.
    virtual void SwitchZoomOff() = 0;
    virtual void EnableButton(UINT nId, BOOL bEnable) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The video-switch library is loaded; SwitchVideo routes input nFirst to output nSecond.
    virtual BOOL HasVideoSwitch() const = 0;
    virtual void SwitchVideo(int nFirst, int nSecond) = 0;
    virtual void FocusView() = 0;
    // The channel and group buttons refreshed (after the Open sheet, after a touring step).
    virtual void RefreshGroupButtons() = 0;

    // ---- state ---------------------------------------------------------------------------------
    virtual OptionSettings& GetOptions() = 0;
    // The view's own record: the one WM_OPEN_SESSION carries when the view posts it to itself.
    virtual SessionRecord& GetOwnRecord() = 0;
    // Posts WM_OPEN_SESSION (nPane, the own record) to the view.
    virtual BOOL PostOpenSession(int nPane) = 0;
    // Runs the Open sheet modally; IDOK with the choice filled in.
    virtual INT_PTR RunOpenSheet(OpenSheetChoice& choice) = 0;
    // The view is stopping (any thread).
    virtual BOOL IsStopping() const = 0;
    // Posts to the view's window (any thread); FALSE when it could not be posted.
    virtual BOOL PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam) = 0;
    virtual BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam) = 0;
};
