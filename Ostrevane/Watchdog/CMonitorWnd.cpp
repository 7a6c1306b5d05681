/*
 * Each timer tick turns the site list into probe sockets, whose results come back through
 * OnProbeResult, are counted per address and, at the limit, become a log record and a list row.
 * m_Sockets holds the probes whose results still count: a socket must be in it before it connects,
 * and the result of one no longer in it is ignored. A zero m_nTimer means disarmed and also
 * silences late results.
 */
#include "CMonitorWnd.h"

#include "CLogFileHandler.h"
#include "CMonitorSocket.h"
#include "CSingleLock.h"
#include "CSiteStore.h"
#include "IMonitorEventList.h"
#include "IMonitorView.h"
#include "IViewApplication.h"
#include "OptionSettings.h"
#include "WatchdogRules.h"

namespace {
// Leaves full screen (the view's command; the sensor path sends the same).
const UINT kLeaveFullScreenCommand = 32783;
} // namespace

const char CMonitorWnd::kNotRespondingText[] = "Server is not responding";

BEGIN_MESSAGE_MAP(CMonitorWnd, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_MONITOR_RESULT, &CMonitorWnd::OnProbeResult)
END_MESSAGE_MAP()

CMonitorWnd::CMonitorWnd(IViewApplication& app, CSiteStore& sites, std::unique_ptr<IMonitorView> pView,
                         std::unique_ptr<IMonitorEventList> pEvents)
    : m_app(app)
    , m_sites(sites)
    , m_pView(std::move(pView))
    , m_pEventThread(std::move(pEvents))
    , m_clock([](SYSTEMTIME& now) { ::GetLocalTime(&now); })
{}

CMonitorWnd::~CMonitorWnd()
{
    // Stop comes first because each deleted socket calls back into this object's set and counter.
    Stop();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CMonitorWnd::CreateMonitorWindow(CWnd* pParent)
{
    LPCTSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS);
    return CreateEx(0, pszClass, "MonitorWindow", WS_CHILD, 0, 0, 0, 0,
                    pParent != nullptr ? pParent->GetSafeHwnd() : NULL, NULL);
}

BOOL CMonitorWnd::StartPeriod(int nMinutes)
{
    const UINT nPeriodMs = MonitorPeriodMs(nMinutes);
    if (GetSafeHwnd() != NULL)
        KillTimer(kProbeTimer);
    // Cleared before the checks, so a refused period or a failed SetTimer leaves the watchdog
    // disarmed rather than still marked as running.
    m_nTimer = 0;
    if (nPeriodMs == 0 || GetSafeHwnd() == NULL)
        return FALSE;
    if (SetTimer(kProbeTimer, nPeriodMs, NULL) == 0)
        return FALSE;
    m_nPeriodMs = nPeriodMs;
    m_nTimer = static_cast<UINT>(kProbeTimer);
    return TRUE;
}

BOOL CMonitorWnd::Start()
{
    return StartPeriod(static_cast<int>(m_app.GetProfileInt(OptionSettings::kSection, "MonitorTime", 3)));
}

void CMonitorWnd::Stop()
{
    CSingleLock lock(&m_app.GetLogLock(), TRUE);
    if (GetSafeHwnd() != NULL)
        KillTimer(kProbeTimer);
    m_nTimer = 0;
    DeleteSockets();
    m_Failures.clear();
}

void CMonitorWnd::DeleteSockets()
{
    std::set<CMonitorSocket*> sockets;
    // The swap empties m_Sockets first, since each socket's destructor erases from it and would
    // otherwise invalidate this loop's iterator.
    sockets.swap(m_Sockets);
    for (CMonitorSocket* pSocket : sockets)
        delete pSocket;
}

void CMonitorWnd::OnSocketDeleted(CMonitorSocket* pSocket)
{
    // The erase does nothing for a probe already taken out by OnProbeResult or never inserted; the
    // live count drops either way.
    m_Sockets.erase(pSocket);
    --m_nLiveSockets;
}

CString CMonitorWnd::FailureTimeText() const
{
    SYSTEMTIME now = {};
    m_clock(now);
    return FormatFailureTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

void CMonitorWnd::OnTimer(UINT_PTR)
{
    ProbeAll();
    Default();
}

void CMonitorWnd::ProbeAll()
{
    // The addresses are copied under the site list's lock; names are looked up and
    // connects started only after it is released.
    CStringArray arrAddresses;
    {
        CSingleLock lock(&m_sites.m_csSites, TRUE);
        ChooseProbeAddresses(m_sites.m_Sites.m_arrKind, m_sites.m_Sites.m_arrAddress, arrAddresses);
    }
    for (INT_PTR i = 0; i < arrAddresses.GetSize(); ++i)
    {
        auto* pSocket = new CMonitorSocket(this, arrAddresses[i]);
        if (!pSocket->CreateProbe())
        {
            delete pSocket;
            continue;
        }
        // Inserted before connecting: an immediate failure is delivered inside StartConnect, and
        // OnProbeResult would drop it for an unlisted socket.
        m_Sockets.insert(pSocket);
        // A connect that fails at once has reported its result and is gone.
        pSocket->StartConnect();
    }
}

LRESULT CMonitorWnd::OnProbeResult(WPARAM wParam, LPARAM lParam)
{
    auto* pSocket = reinterpret_cast<CMonitorSocket*>(wParam);
    // Erasing only takes the probe off the list; the socket deletes itself after this handler
    // returns, so it can still be read below.
    if (m_Sockets.erase(pSocket) == 0)
        return 0;
    if (m_nTimer == 0 || lParam == 0)
        return 0;
    const CString strAddress = pSocket->GetAddress();
    if (CountFailure(strAddress))
        RaiseAlarm(strAddress, pSocket->GetFailureTime());
    return 0;
}

// With a limit of 3, the first two failures raise the count to 1 and 2 and return FALSE; the third
// finds 2 < 2 false, drops the entry and returns TRUE, so counting starts afresh.
BOOL CMonitorWnd::CountFailure(const CString& strAddress)
{
    const int nMax = static_cast<int>(m_app.GetProfileInt(OptionSettings::kSection, "MaxMonitorErrCnt", 1));
    if (nMax <= 1)
        return TRUE;
    auto it = m_Failures.begin();
    while (it != m_Failures.end() && !(!it->strAddress.IsEmpty() && it->strAddress == strAddress))
        ++it;
    if (it == m_Failures.end())
        it = m_Failures.insert(m_Failures.end(), MonitorFailure{strAddress, 0});
    if (it->nCount < nMax - 1)
    {
        ++it->nCount;
        return FALSE;
    }
    m_Failures.erase(it);
    return TRUE;
}

void CMonitorWnd::RaiseAlarm(const CString& strAddress, const CString& strTime)
{
    EventRecord record;
    record.dwKind = EVENT_KIND_WARNING;
    m_sites.GetSiteNames(record.strSiteNames, strAddress, -1);
    record.strAddress = strAddress;
    record.strEventText = kNotRespondingText;
    record.strTimeText = strTime;
    if (m_app.GetProfileInt(OptionSettings::kSection, "SaveLogFileInterval", 3) != 0)
    {
        CSingleLock lock(&m_app.GetLogLock(), TRUE);
        m_app.GetLogFile().WriteLogRecord(&record);
    }
    if (m_pEventThread)
        m_pEventThread->AddEvent(record);
    if (m_pView && m_pView->IsFullScreen())
    {
        // The record is logged and the row added by now, so returning here skips only the showing
        // of the list.
        if (!m_pView->LeavesFullScreenOnAlarm())
            return;
        m_pView->SendCommand(kLeaveFullScreenCommand);
    }
    if (m_pEventThread)
        m_pEventThread->ShowList();
}
