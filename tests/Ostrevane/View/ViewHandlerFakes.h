/*
 * Lets command and notification handlers run without windows, sessions, worker threads or started
 * programs. A test presets public fields, calls the handler, then compares the changed fields and
 * the logged text. State that a handler reads back, such as the selected pane or a connection,
 * lives in fields, while other requests become lines such as "SelectPane 3" that tests match
 * letter for letter. The view, the sites and the worker control each keep their own log, so the
 * order of calls across two of them can't be read from the logs.
 */
#pragma once
// Fakes of the view and its sites for the command and notification handlers: the view keeps
// a small model of its layouts (the windowed screen mode with its page arithmetic, the
// full-screen layout and flag, the selected pane), its buttons and sliders, and a log of the
// operations asked of it; the sites keep per-pane state and log what is sent to them.

#include "IViewCommandHost.h"
#include "IViewGroups.h"
#include "IViewSiteControl.h"
#include "IViewWorkerControl.h"
#include "IProgramStarter.h"
#include "SessionRecord.h"
#include "SiteFlags.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"

#include <map>
#include <string>
#include <vector>

namespace ViewTests
{
// Deletes this program's own part of the test key (other programs use theirs at the same
// time).
inline void DeleteOwnKey(const char* pszName)
{
    // When the parent key doesn't exist the open fails and nothing needs deleting. The delete
    // takes the named subkey with all below it; pszName must not be null, since RegDeleteTree
    // would then empty the shared parent key itself.
    HKEY hKey = NULL;
    const std::string strKey = std::string("Software\\") + kRegistryKey;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS)
    {
        ::RegDeleteTreeA(hKey, pszName);
        ::RegCloseKey(hKey);
    }
}

// Setters that a handler reads back change a field without logging, so SetFullScreen or
// SetZoomMode is checked through its flag, while redraws, panel changes and file commands are
// checked through m_log. Nothing here calls back into the handlers.
class FakeViewHost : public IViewCommandHost
{
public:
    struct Button
    {
        BOOL bEnabled = TRUE;
        BOOL bLatched = FALSE;
        // The dash marks a tip that was never set, which keeps it apart from one set to an empty
        // text.
        std::string strTip = "-";
    };

    int GetSelectedPane() const override { return m_nSelected; }
    // Stores the pane as given, with no range check and without moving m_nFirstPane, so the
    // selection can leave the page shown until SetScreenMode is called.
    void SelectPane(int nPane) override
    {
        m_nSelected = nPane;
        Log("SelectPane " + std::to_string(nPane));
    }
    void DrawPaneFrame(int nPane, BOOL bSelected) override
    {
        Log("Frame " + std::to_string(nPane) + (bSelected ? " on" : " off"));
    }
    int GetScreenMode() const override { return m_nScreenMode; }
    // The layout with the page arithmetic of the real one; keep 0 on the mode already shown
    // pages on.
    void SetScreenMode(int nMode, int nPane, BOOL bKeep) override
    {
        // The arguments are logged as received, before the arithmetic below changes the pane: nine
        // panes asked at pane 10 with keep gives "SetScreenMode 9 10 1" although pane 8 ends up
        // selected.
        Log("SetScreenMode " + std::to_string(nMode) + " " + std::to_string(nPane) + " " + std::to_string(bKeep ? 1 : 0));
        // Must be read before m_nScreenMode is overwritten below, or every call would look like a
        // repeat of the current mode.
        const BOOL bSame = nMode == m_nScreenMode;
        // Rounds down to the start of the page: mode 4 and pane 6 give 4. nMode is a divisor and
        // so must not be zero.
        int nFirst = (nPane / nMode) * nMode;
        // A page that would run past pane 15 is pulled back to end there, and the selection moves
        // so that it keeps its place on the page. For nine panes and pane 10, nFirst is 9 and 18
        // exceeds 16, so the pane becomes 10 + 16 - 9 - 9 = 8 and the first pane 7.
        if (nFirst + nMode > 16)
        {
            nPane = nPane + 16 - nMode - nFirst;
            nFirst = 16 - nMode;
        }
        m_nSelected = nPane;
        m_nFirstPane = nFirst;
        m_nScreenMode = nMode;
        // Asking for the mode already shown without keep means the next page. Mode 4 at pane 5 has
        // first pane 4, so pane 8 is selected and leads the new page; from pane 13 the sum is 16
        // and wraps to pane 0. Sixteen panes fill one page, so there is nothing to move to.
        if (!bKeep && bSame && nMode != 16)
        {
            m_nSelected = (nFirst + nMode) % 16;
            m_nFirstPane = (m_nSelected / nMode) * nMode;
            // Counts page moves alone, so a test can tell one from a plain change of layout that
            // ends on the same pane.
            ++m_nPagings;
        }
    }
    void ShowFullScreen(int nMode, int nPane) override
    {
        // Logged before the check, so a refused mode still shows in the log while the layout and
        // pane stay as they were. The full-screen flag isn't touched here; that is SetFullScreen's
        // part.
        Log("ShowFullScreen " + std::to_string(nMode) + " " + std::to_string(nPane));
        if (nMode != 1 && nMode != 4 && nMode != 9 && nMode != 16)
            return;
        m_nFullLayout = nMode;
        m_nFullPane = nPane;
    }
    BOOL IsFullScreen() const override { return m_bFullScreen; }
    void SetFullScreen(BOOL bOn) override { m_bFullScreen = bOn; }
    int GetFullScreenLayout() const override { return m_nFullLayout; }
    // Unlike ShowFullScreen this takes any number, so a test can also set a layout the other call
    // would refuse.
    void SetFullScreenLayout(int nMode) override { m_nFullLayout = nMode; }
    int GetFullScreenPane() const override { return m_nFullPane; }
    void FillBlack() override { Log("FillBlack"); }
    void ReleaseFullScreenKeys() override { Log("ReleaseKeys"); }
    void PlaceMainWindow() override { Log("PlaceMainWindow"); }
    void Invalidate(BOOL bWholeScreen) override { Log(bWholeScreen ? "InvalidateScreen" : "InvalidateView"); }
    void RaiseEventList() override { Log("RaiseEventList"); }

    // The map makes the entry on first use, with the defaults of Button. A test that looks up a
    // button nobody touched therefore sees it enabled, unlatched and with the dash as its tip.
    void EnableButton(UINT nId, BOOL bEnable) override { m_buttons[nId].bEnabled = bEnable; }
    void LatchButton(UINT nId, BOOL bLatched) override { m_buttons[nId].bLatched = bLatched; }
    void SetButtonTip(UINT nId, const CString& strTip) override { m_buttons[nId].strTip = static_cast<LPCTSTR>(strTip); }
    void RefreshChannelButtons() override { Log("RefreshChannelButtons"); }
    void UpdateButtons() override { Log("UpdateButtons"); }
    void SetTransportLatch(int nIndex) override { Log("TransportLatch " + std::to_string(nIndex)); }
    int GetSliderPos(UINT nId) const override
    {
        // Looked up with find because the method is const and operator[] would insert. A slider
        // never set reads as 0, the same as one set to 0.
        auto it = m_sliderPos.find(nId);
        return it == m_sliderPos.end() ? 0 : it->second;
    }
    int GetSliderMax(UINT nId) const override
    {
        auto it = m_sliderMax.find(nId);
        return it == m_sliderMax.end() ? 0 : it->second;
    }
    // The position isn't held within the range set by SetSliderRange, so a handler's own limiting
    // stays visible to the test.
    void SetSliderPos(UINT nId, int nPos) override { m_sliderPos[nId] = nPos; }
    void SetSliderRange(UINT nId, int nMax) override { m_sliderMax[nId] = nMax; }
    void EnableSlider(UINT nId, BOOL bEnable) override { m_sliderEnabled[nId] = bEnable; }

    void ShowPanel(int nPanel) override { Log("ShowPanel " + std::to_string(nPanel)); }
    void RefreshPanels(BOOL bPanTiltOnly) override { Log(bPanTiltOnly ? "RefreshPanTilt" : "RefreshPanels"); }
    void RefreshAuxPanel() override { Log("RefreshAux"); }
    void RefreshOverlayPanel() override { Log("RefreshOverlay"); }
    void ClearPanels() override { Log("ClearPanels"); }
    void ResetPlaybackControls(int nValue) override { Log("ResetPlayback " + std::to_string(nValue)); }

    void CloseAllSessions() override { Log("CloseAll"); }
    void CloseSelectedPane() override { Log("ClosePane"); }
    void OnFileOpen() override { Log("FileOpen"); }
    void ExitApplication() override { Log("Exit"); }
    BOOL IsZoomMode() const override { return m_bZoom; }
    void SetZoomMode(BOOL bOn) override { m_bZoom = bOn; }
    void SetAlarmClick(BOOL bOn) override { m_bAlarmClick = bOn; }
    void KillTimer(UINT_PTR nId) override { Log("KillTimer " + std::to_string(nId)); }

    void Log(const std::string& strEntry) { m_log.push_back(strEntry); }
    // Counts whole-line matches: "Frame 1" doesn't match "Frame 1 on".
    int CountLog(const std::string& strEntry) const
    {
        int n = 0;
        for (const std::string& s : m_log)
            n += s == strEntry ? 1 : 0;
        return n;
    }

    int m_nSelected = 0;
    // Four panes from pane 0 are the starting layout, so SetScreenMode(4, 0, FALSE) on a new fake
    // already pages on to pane 4.
    int m_nScreenMode = 4;
    int m_nFirstPane = 0;
    int m_nPagings = 0;
    BOOL m_bFullScreen = FALSE;
    int m_nFullLayout = 0;
    int m_nFullPane = 0;
    BOOL m_bZoom = FALSE;
    BOOL m_bAlarmClick = FALSE;
    std::map<UINT, Button> m_buttons;
    std::map<UINT, int> m_sliderPos;
    std::map<UINT, int> m_sliderMax;
    std::map<UINT, BOOL> m_sliderEnabled;
    std::vector<std::string> m_log;
};

// Pane numbers index the sixteen sites directly without a check, so callers must stay within 0 to
// 15. Calls that end or reset something are logged and leave the site's fields alone: after
// CloseSession the pane still counts as connected unless the test clears bConnected itself.
class FakeSites : public IViewSiteControl
{
public:
    struct Site
    {
        BOOL bConnected = FALSE;
        BOOL bBusy = FALSE;
        BOOL bDialling = FALSE;
        DWORD dwMode = 0;
        DWORD dwOpenKind = OPEN_KIND_PLAIN;
        DWORD dwPump = 0;
        BOOL bRealTime = FALSE;
        BOOL bPicture = FALSE;
        BOOL bAlarm = FALSE;
        BOOL bMuted = FALSE;
        // Cleared by a test to make OpenSession fail for this pane.
        BOOL bOpenWorks = TRUE;
        int nAudioLevel = 0;
        int nLength = 0;
        int nPosition = 0;
        int nSpeed = 0;
        // Set by the test alone; opening a session doesn't fill it from the record.
        std::string strAddress;
        SessionRecord record;   // the last one opened
    };
    struct Command
    {
        int nPane;
        int nCode;
        int nArgument;
    };

    BOOL IsConnected(int nPane) const override { return m_sites[nPane].bConnected; }
    // Unmutes this pane without muting the others, so a handler that wants a single audible pane
    // must call MuteAudio for the rest.
    void RouteAudio(int nPane) override { m_sites[nPane].bMuted = FALSE; }
    void MuteAudio(int nPane) override { m_sites[nPane].bMuted = TRUE; }
    // IViewPanes.
    BOOL CreateSiteWindows(CWnd*) override { return TRUE; }
    void InitSites(CWnd*, AppImageSet*, int) override {}
    BOOL IsDialling(int nPane) const override { return m_sites[nPane].bDialling; }
    BOOL HasDialLink(int) const override { return FALSE; }
    // Shares bPicture with HasPicture, so here a pane can't have a picture without also playing.
    BOOL IsPlaying(int nPane) override { return m_sites[nPane].bPicture; }
    int GetMode(int nPane) const override { return static_cast<int>(m_sites[nPane].dwMode); }
    CString GetExtraText(int) const override { return CString(); }
    // Showing, moving and framing the video leave no trace, so nothing about them can be asserted
    // through this fake.
    void ShowVideo(int, BOOL) override {}
    void MoveVideo(int, const RECT&) override {}
    void DrawSelectFrame(int, BOOL) override {}
    BOOL EnterFullScreen(int, int, int) override { return TRUE; }
    void CloseSession(int nPane, BOOL) override { m_log.push_back("CloseSession " + std::to_string(nPane)); }
    void StopSession(int nPane, BOOL, BOOL, BOOL) override { m_log.push_back("StopSession " + std::to_string(nPane)); }

    // IViewSiteControl.
    BOOL HasBusyFlag(int nPane) const override { return m_sites[nPane].bBusy; }
    DWORD GetOpenKind(int nPane) const override { return m_sites[nPane].dwOpenKind; }
    void SetOpenKind(int nPane, DWORD dwKind) override { m_sites[nPane].dwOpenKind = dwKind; }
    DWORD GetPumpMode(int nPane) const override { return m_sites[nPane].dwPump; }
    BOOL IsRealTime(int nPane) const override { return m_sites[nPane].bRealTime; }
    // Changes the flag and counts the call, so two toggles that cancel out are still noticed.
    void ToggleRealTime(int nPane) override
    {
        ++m_nRealTimeToggles;
        m_sites[nPane].bRealTime = !m_sites[nPane].bRealTime;
    }
    void ClearRealTimeFlags(int nPane) override { m_log.push_back("ClearRealTime " + std::to_string(nPane)); }
    void ResetToLive(int nPane) override { m_log.push_back("ResetToLive " + std::to_string(nPane)); }
    void RaiseAlarm(int nPane, DWORD dwSeconds) override
    {
        m_log.push_back("Alarm " + std::to_string(nPane) + " " + std::to_string(dwSeconds));
    }
    BOOL HasPicture(int nPane) const override { return m_sites[nPane].bPicture; }
    BOOL IsAlarmActive(int nPane) const override { return m_sites[nPane].bAlarm; }
    // Counted from the flags at each call, so it can't disagree with IsAlarmActive.
    int GetAlarmCount() const override
    {
        int n = 0;
        for (const Site& site : m_sites)
            n += site.bAlarm ? 1 : 0;
        return n;
    }
    CString GetServerAddress(int nPane) const override { return m_sites[nPane].strAddress.c_str(); }
    // Returns a reference into the site, so a later OpenSession on the same pane changes what the
    // caller sees; m_opened holds copies that stay as they were.
    const SessionRecord& GetSessionRecord(int nPane) const override { return m_sites[nPane].record; }
    int SendCommand(int nPane, int nCode, INT_PTR nArgument) override
    {
        // The argument is narrowed to int, which suits small numbers but would cut a pointer on a
        // 64-bit build. The result is 1 whatever the command.
        m_commands.push_back({nPane, nCode, static_cast<int>(nArgument)});
        return 1;
    }
    BOOL OpenSession(int nPane, const SessionRecord& record, DWORD dwOpenKind) override
    {
        // The attempt is recorded before the outcome is decided, so m_opened, m_openKinds and
        // m_openPanes include failed opens. The three grow together: the same index in each
        // describes one call.
        m_opened.push_back(record);
        m_openKinds.push_back(dwOpenKind);
        m_openPanes.push_back(nPane);
        Site& site = m_sites[nPane];
        // Stored even when the open fails. The kind goes to m_openKinds and not to the site, so
        // GetOpenKind changes through SetOpenKind or the test.
        site.record = record;
        if (!site.bOpenWorks)
            return FALSE;
        // Reached on success alone, so a failed open leaves the former connection state and mode
        // in place.
        site.bConnected = TRUE;
        site.dwMode = record.mode;
        return TRUE;
    }
    void ResetZoom(int nPane) override { m_log.push_back("ResetZoom " + std::to_string(nPane)); }
    void Zoom(int nPane, int nWheelDelta, POINT) override
    {
        // The point under the mouse is dropped; a line holds the pane and the wheel delta, such as
        // "Zoom 2 120".
        m_log.push_back("Zoom " + std::to_string(nPane) + " " + std::to_string(nWheelDelta));
    }
    void ToggleCaption(int nPane, PaneCaption caption) override
    {
        // The caption is logged as the number of its enum value, so reordering the enum changes
        // the expected text.
        m_log.push_back("Caption " + std::to_string(nPane) + " " + std::to_string(static_cast<int>(caption)));
    }
    void BringVideoToTop(int nPane) override { m_log.push_back("ToTop " + std::to_string(nPane)); }
    void SaveSnapshot(int nPane) override { m_log.push_back("Snapshot " + std::to_string(nPane)); }
    void PrintPicture(int nPane) override { m_log.push_back("Print " + std::to_string(nPane)); }
    void ClearFrameSkip(int nPane) override { m_log.push_back("ClearSkip " + std::to_string(nPane)); }
    void SetAudioLevel(int nPane, int nLevel) override { m_sites[nPane].nAudioLevel = nLevel; }
    // A default state and empty names are returned whatever the fields say, so code that needs
    // real values from these two calls can't be tested with this fake.
    SelectedSiteState GetSiteState(int) override { return SelectedSiteState(); }
    CString GetChannelName(int, int) override { return CString(); }
    void SetCaptionLevel(int nPane, int nLevel) override
    {
        m_log.push_back("CaptionLevel " + std::to_string(nPane) + " " + std::to_string(nLevel));
    }
    void SetSkipNumber(int nPane, UINT nSkip) override
    {
        m_log.push_back("SkipNumber " + std::to_string(nPane) + " " + std::to_string(nSkip));
    }
    void HangUp(int nPane) override { m_log.push_back("HangUp " + std::to_string(nPane)); }
    int GetAudioLevel(int nPane) const override { return m_sites[nPane].nAudioLevel; }
    int GetLength(int nPane) const override { return m_sites[nPane].nLength; }
    int GetPosition(int nPane) const override { return m_sites[nPane].nPosition; }
    int GetSpeed(int nPane) const override { return m_sites[nPane].nSpeed; }
    void GetOverlayValues(int, int values[3]) const override { values[0] = values[1] = values[2] = 0; }

    // Gives tests direct access to a pane's state, both to prepare it and to check it afterwards.
    Site& operator[](int nPane) { return m_sites[nPane]; }

    Site m_sites[16];
    std::vector<Command> m_commands;
    std::vector<SessionRecord> m_opened;
    std::vector<DWORD> m_openKinds;
    std::vector<int> m_openPanes;
    std::vector<std::string> m_log;
    int m_nRealTimeToggles = 0;
};

// Group numbers count from 0 and are positions in m_names, which the test fills.
class FakeGroups : public IViewGroups
{
public:
    int GetGroupCount() const override { return static_cast<int>(m_names.size()); }
    BOOL GetGroupName(int nNumber, CString& rName) const override
    {
        // An out-of-range number leaves rName untouched, so a caller must look at the result
        // before using the text.
        if (nNumber < 0 || nNumber >= static_cast<int>(m_names.size()))
            return FALSE;
        rName = m_names[nNumber].c_str();
        return TRUE;
    }
    BOOL ConnectGroup(int nNumber) override
    {
        // Recorded before the range check, so a test sees which number was asked for even when the
        // call returns FALSE.
        m_connected.push_back(nNumber);
        return nNumber >= 0 && nNumber < static_cast<int>(m_names.size());
    }

    std::vector<std::string> m_names;
    std::vector<int> m_connected;
};

// Starting and stopping the event server flips the flag as well as logging the call, so a handler
// that asks again afterwards gets a matching answer. The watchdog keeps no state beyond its log
// lines.
class FakeWorkerControl : public IViewWorkerControl
{
public:
    BOOL IsEventServerRunning() const override { return m_bServerRunning; }
    void StartEventServer() override
    {
        m_calls.push_back("StartEventServer");
        m_bServerRunning = TRUE;
    }
    void StopEventServer() override
    {
        m_calls.push_back("StopEventServer");
        m_bServerRunning = FALSE;
    }
    void StartWatchdog(int nMinutes) override { m_calls.push_back("StartWatchdog " + std::to_string(nMinutes)); }
    void StopWatchdog() override { m_calls.push_back("StopWatchdog"); }
    // Hands out the member's address, so the pointer lasts as long as this fake and the caller
    // must not delete it. Clearing m_bEventThread makes it null, whether or not the server is
    // running.
    IViewWorker* GetEventThread() override { return m_bEventThread ? &m_eventThread : nullptr; }

    BOOL m_bServerRunning = FALSE;
    BOOL m_bEventThread = TRUE;
    FakeWorker m_eventThread;
    std::vector<std::string> m_calls;
};

// Runs nothing. The texts are copied into std::string, so they outlive the CStrings the caller
// passed.
class RecordingStarter : public IProgramStarter
{
public:
    struct Start_
    {
        std::string strPath;
        std::string strArguments;
        std::string strFolder;
    };
    BOOL Start(const CString& strPath, const CString& strArguments, const CString& strFolder) override
    {
        // A start that is told to fail is kept as well, which lets a test check what was tried
        // together with the error shown.
        m_starts.push_back({static_cast<LPCTSTR>(strPath), static_cast<LPCTSTR>(strArguments),
                            static_cast<LPCTSTR>(strFolder)});
        return m_bWorks;
    }

    BOOL m_bWorks = TRUE;
    std::vector<Start_> m_starts;
};
}
