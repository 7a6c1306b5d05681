#pragma once
// CMonitorWnd: the recorder watchdog, a hidden child window of the main view ("MonitorWindow")
// on the main thread. Armed (Start), each period of "MonitorTime" minutes it makes one probe
// pass: a TCP connect to port 8002 of every distinct LAN recorder address of the stored
// site list (ChooseProbeAddresses; the addresses are copied under the site list's lock, and
// the lock is released before any name look-up or connect). A connect that succeeds is
// closed at once. When the connects to one address have failed "MaxMonitorErrCnt" times
// (1 or less: every time) since its last alarm, the watchdog raises "Server is not
// responding": an EventRecord of kind 2 with the stored sites' names and the failure's
// local time, appended to the event log under the log lock (unless "SaveLogFileInterval"
// is 0), a row in the event list, and the list shown; in full screen the list is shown only
// with "RemoteFullSwitch", after the view was told to leave full screen (command 32783).
// A success does not reset an address's count.
//
// Stop kills the timer, deletes the probes in flight (their queued notifications reach
// nothing) and forgets the counts. The view owns the object: it creates it at start-up,
// arms, re-arms or stops it as "RemoteMonitor" and "MonitorTime" change and deletes it
// when it stops everything.
//
// Lock order: the site list's lock is taken alone; the log lock only around the record.

#include "CString.h"
#include "CWnd.h"
#include "EventRecord.h"
#include "IViewPeriodicWorker.h"
#include "IViewWorker.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CMonitorSocket;
class CSiteStore;
class IMonitorEventList;
class IMonitorView;
class IViewApplication;

class CMonitorWnd : public CWnd, public IViewWorker, public IViewPeriodicWorker
{
public:
    static constexpr UINT_PTR kProbeTimer = 10;
    static const char kNotRespondingText[]; // "Server is not responding"

    // pEvents may be null (no event thread): the log record alone is written.
    CMonitorWnd(IViewApplication& app, CSiteStore& sites, std::unique_ptr<IMonitorView> pView,
                std::unique_ptr<IMonitorEventList> pEvents);
    ~CMonitorWnd() override;

    // The hidden child window under the view; FALSE when it cannot be made.
    BOOL CreateMonitorWindow(CWnd* pParent);

    // Arms probing with a period of nMinutes (x 60000 ms in 64 bits, at most 0x7FFFFFFF ms),
    // replacing a running period; the first pass comes one period later. 0 or fewer minutes
    // arm nothing (FALSE).
    BOOL StartPeriod(int nMinutes) override;
    // ---- IViewWorker ------------------------------------------------------------------------
    // Arms with "MonitorTime" of the profile (default 3).
    BOOL Start() override;
    void Stop() override;
    BOOL Post(UINT, WPARAM, LPARAM) override { return FALSE; }
    HANDLE GetThreadHandle() const override { return NULL; }

    // One probe pass now (the timer's work).
    void ProbeAll();

    BOOL IsArmed() const { return m_nTimer != 0; }
    // The period the timer runs with (ms), 0 when stopped.
    UINT GetPeriodMs() const { return m_nTimer != 0 ? m_nPeriodMs : 0; }
    // Probes in flight, and probe sockets that exist at all (made and not yet deleted).
    int GetProbesInFlight() const { return static_cast<int>(m_Sockets.size()); }
    int GetLiveSocketCount() const { return m_nLiveSockets; }

    // The local time a failed connect is stamped with; the system's local time unless set.
    void SetClock(std::function<void(SYSTEMTIME&)> clock) { m_clock = std::move(clock); }
    CString FailureTimeText() const;

    // ---- the probe sockets' side ------------------------------------------------------------
    void OnSocketMade() { ++m_nLiveSockets; }
    void OnSocketDeleted(CMonitorSocket* pSocket);

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnProbeResult(WPARAM wParam, LPARAM lParam);

private:
    struct MonitorFailure
    {
        CString strAddress;
        int nCount = 0;
    };

    // TRUE when this failure raises the alarm ("MaxMonitorErrCnt").
    BOOL CountFailure(const CString& strAddress);
    void RaiseAlarm(const CString& strAddress, const CString& strTime);
    void DeleteSockets();

    IViewApplication& m_app;
    CSiteStore& m_sites;
    std::unique_ptr<IMonitorView> m_pView;
    std::unique_ptr<IMonitorEventList> m_pEventThread;
    UINT m_nTimer = 0;
    UINT m_nPeriodMs = 0;
    std::set<CMonitorSocket*> m_Sockets;
    std::vector<MonitorFailure> m_Failures;
    int m_nLiveSockets = 0;
    std::function<void(SYSTEMTIME&)> m_clock;

    DECLARE_MESSAGE_MAP()
};
