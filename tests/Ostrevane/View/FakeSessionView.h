/*
 * Stands in for the view while a session opener is tested, answering its questions from plain
 * members and turning its commands into log lines. Few commands change the state that later
 * questions see: a successful OpenSession marks its pane connected, StopSession and CloseAll undo
 * that, and SelectPane and ToggleRealTime change what they name. The others leave the state alone,
 * so a test must set what it wants the opener to find. Posted messages are kept behind a mutex and
 * the stopping flag is atomic, as both may be used from several threads.
 */
#pragma once
// A view for the session opener's tests: sixteen panes whose state the test sets, a log of
// every open with the thread it ran on, and a log of the other calls in order. Posts to the
// view are recorded; with a window given they also go to that window.

#include "IViewSessionTarget.h"
#include "OpenSheetChoice.h"
#include "OptionSettings.h"
#include "SessionRecord.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ViewTests
{
class FakeSessionView : public IViewSessionTarget
{
public:
    struct Open
    {
        int nPane;
        SessionRecord record;
        CString strPhoneNumber;
        BOOL bRecording;
        DWORD dwMode;
        UINT nMinutes;
        DWORD dwOpenKind;
        DWORD dwThreadId;
    };
    struct Posted
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };

    // ---- sites ----
    BOOL IsConnected(int p) const override { return m_bConnected[p]; }
    BOOL IsDialling(int p) const override { return m_bDialling[p]; }
    BOOL IsDialUpBusy(int p) const override { return m_bDialUpBusy[p]; }
    DWORD GetOpenKind(int p) const override { return m_dwOpenKind[p]; }
    const SessionRecord& GetSessionRecord(int p) const override { return m_records[p]; }
    // The attempt is recorded before m_failOpen is asked, so a refused open also appears in
    // m_opens and in the log. It leaves the pane's connected flag, record and open kind as they
    // were.
    BOOL OpenSession(int p, const SessionRecord& record, LPCTSTR pszPhone, BOOL bRecording, DWORD dwMode,
                     UINT nMinutes, DWORD dwOpenKind) override
    {
        m_opens.push_back({p, record, pszPhone, bRecording, dwMode, nMinutes, dwOpenKind, ::GetCurrentThreadId()});
        Log("open " + std::to_string(p));
        // An empty function counts as false, so opens succeed unless the test sets one.
        if (m_failOpen && m_failOpen(record))
            return FALSE;
        m_bConnected[p] = TRUE;
        m_records[p] = record;
        m_dwOpenKind[p] = dwOpenKind;
        return TRUE;
    }
    // Only logs: the pane still reports connected afterwards, unlike after StopSession.
    void CloseSession(int p, BOOL bShowText) override { Log("close " + std::to_string(p) + (bShowText ? " text" : "")); }
    // The three flags are logged as digits in parameter order: final TRUE, hang-up FALSE and
    // discard TRUE on pane 3 give "stop 3 101".
    void StopSession(int p, BOOL bFinal, BOOL bHangUp, BOOL bDiscard) override
    {
        Log("stop " + std::to_string(p) + " " + std::to_string(bFinal) + std::to_string(bHangUp) +
            std::to_string(bDiscard));
        m_bConnected[p] = FALSE;
    }
    void SelectSite(int p) override { Log("select-site " + std::to_string(p)); }
    void DeselectSite(int p) override { Log("deselect-site " + std::to_string(p)); }
    void ResetToLive(int p) override { Log("live " + std::to_string(p)); }
    BOOL IsRealTime(int p) const override { return m_bRealTime[p]; }
    void ToggleRealTime(int p) override { m_bRealTime[p] = !m_bRealTime[p]; }
    // Leaves m_bRealTime as it is; a test checks the call by its log line.
    void ClearRealTimeFlags(int p) override { Log("clear-real-time " + std::to_string(p)); }
    void RaiseAlarm(int p, DWORD dwValue) override { Log("alarm " + std::to_string(p) + " " + std::to_string(dwValue)); }
    void EndActiveAlarms() override { Log("end-alarms"); }
    void MuteAudio(int p) override { Log("mute " + std::to_string(p)); }

    // ---- panes and layouts ----
    int GetSelectedPane() const override { return m_nSelected; }
    void SelectPane(int p) override
    {
        m_nSelected = p;
        Log("select-pane " + std::to_string(p));
    }
    BOOL IsFullScreen() const override { return m_bFullScreen; }
    int GetScreenMode() const override { return m_nScreenMode; }
    int GetFullScreenLayout() const override { return m_nFullScreenLayout; }
    // The screen mode and full-screen layout stay as the test set them, whatever layout is asked
    // for.
    void ShowLayout(int nCount, int nPane) override
    {
        Log("layout " + std::to_string(nCount) + " " + std::to_string(nPane));
    }
    void ApplyLayoutForCount(int nCount) override { Log("layout-for " + std::to_string(nCount)); }
    void RememberFullScreenLayout() override { Log("remember-full-screen"); }
    // Clears the connected flags without a "stop" line for each pane; records and open kinds stay.
    void CloseAll() override
    {
        Log("close-all");
        for (BOOL& b : m_bConnected)
            b = FALSE;
    }
    void SwitchZoomOff() override { Log("zoom-off"); }
    // Keeps only the last state of each button; one that was not touched has no entry in the map.
    void EnableButton(UINT nId, BOOL bEnable) override { m_buttons[nId] = bEnable; }
    // Begin and end calls that pair up bring the depth back to 0.
    void BeginWaitCursor() override { ++m_nWaitDepth; }
    void EndWaitCursor() override { --m_nWaitDepth; }
    BOOL HasVideoSwitch() const override { return m_bVideoSwitch; }
    void SwitchVideo(int a, int b) override { Log("switch " + std::to_string(a) + "/" + std::to_string(b)); }
    void FocusView() override { Log("focus"); }
    void RefreshGroupButtons() override { Log("group-buttons"); }

    // ---- state ----
    OptionSettings& GetOptions() override { return m_options; }
    SessionRecord& GetOwnRecord() override { return m_ownRecord; }
    // The open itself does not follow; a test that wants it has to start it.
    BOOL PostOpenSession(int p) override
    {
        Log("post-open " + std::to_string(p));
        return TRUE;
    }
    // Notes the real-time preset before the choice is overwritten. With IDOK the caller gets
    // m_sheetChoice, with any other result its choice is untouched; the default is IDCANCEL.
    INT_PTR RunOpenSheet(OpenSheetChoice& choice) override
    {
        m_bSheetRealTime = choice.bRealTime;
        if (m_nSheetResult == IDOK)
            choice = m_sheetChoice;
        return m_nSheetResult;
    }
    BOOL IsStopping() const override { return m_bStopping; }
    // The inner block releases the lock before the message goes to the window. Without a window
    // the post counts as successful; if the window's post fails, FALSE is returned but the message
    // stays recorded.
    BOOL PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        {
            std::lock_guard<std::mutex> lock(m_postLock);
            m_posted.push_back({nMessage, wParam, lParam});
        }
        return m_hWnd == NULL || ::PostMessageA(m_hWnd, nMessage, wParam, lParam);
    }
    // The third parameter is not logged, so a test cannot see it.
    BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM) override
    {
        Log("event-thread " + std::to_string(nMessage) + " " + std::to_string(wParam));
        return TRUE;
    }

    void Log(const std::string& strLine) { m_log.push_back(strLine); }
    // Compares whole lines: "open 1" does not match "open 12".
    bool Logged(const std::string& strLine) const
    {
        for (const std::string& s : m_log)
            if (s == strLine)
                return true;
        return false;
    }
    std::vector<int> OpenedPanes() const
    {
        std::vector<int> panes;
        for (const Open& open : m_opens)
            panes.push_back(open.nPane);
        return panes;
    }
    // Returns copies taken under the lock, in the order posted, so the caller can go through them
    // while more arrive.
    std::vector<Posted> PostedMessages(UINT nMessage)
    {
        std::lock_guard<std::mutex> lock(m_postLock);
        std::vector<Posted> found;
        for (const Posted& p : m_posted)
            if (p.nMessage == nMessage)
                found.push_back(p);
        return found;
    }
    // Sets only the connected flags; dialling and dial-up flags keep their values.
    void SetAllBusy()
    {
        for (int p = 0; p < 16; ++p)
            m_bConnected[p] = TRUE;
    }

    BOOL m_bConnected[16] = {};
    BOOL m_bDialling[16] = {};
    BOOL m_bDialUpBusy[16] = {};
    BOOL m_bRealTime[16] = {};
    SessionRecord m_records[16];
    DWORD m_dwOpenKind[16] = {};
    int m_nSelected = 0;
    BOOL m_bFullScreen = FALSE;
    int m_nScreenMode = 4;
    int m_nFullScreenLayout = 4;
    BOOL m_bVideoSwitch = FALSE;
    std::atomic<BOOL> m_bStopping{FALSE};
    OptionSettings m_options;
    SessionRecord m_ownRecord;
    INT_PTR m_nSheetResult = IDCANCEL;
    OpenSheetChoice m_sheetChoice;
    BOOL m_bSheetRealTime = FALSE;
    std::function<bool(const SessionRecord&)> m_failOpen;
    HWND m_hWnd = NULL;

    std::vector<Open> m_opens;
    std::vector<std::string> m_log;
    std::map<UINT, BOOL> m_buttons;
    int m_nWaitDepth = 0;

private:
    std::mutex m_postLock;
    std::vector<Posted> m_posted;
};
} // namespace ViewTests
