#include "CMMTimer.h"

#include "TimerTable.h"

#include <mmsystem.h>

namespace
{
CTimerTable<CMMTimer>& TheTimers()
{
    return TimerTableOf<CMMTimer>();
}

// The lock every callback of every CMMTimer runs under. Never destroyed: a late callback
// during the program's exit still finds it.
CRITICAL_SECTION& CallbackLock()
{
    static CRITICAL_SECTION* const pLock = [] {
        CRITICAL_SECTION* pNew = new CRITICAL_SECTION;
        ::InitializeCriticalSection(pNew);
        return pNew;
    }();
    return *pLock;
}
} // namespace

CMMTimer::CMMTimer() : m_pfnCallback(NULL), m_dwContext(0), m_nPeriod(0), m_nResolution(0), m_nTimerId(0)
{
    // Made before any callback can ask for them.
    TheTimers();
    CallbackLock();
}

CMMTimer::~CMMTimer()
{
    Stop();
}

BOOL CMMTimer::Start(UINT nPeriod, UINT nResolution, DWORD_PTR dwContext, Callback pfnCallback)
{
    if (m_nTimerId != 0)
        return FALSE;
    m_pfnCallback = pfnCallback;
    m_dwContext = dwContext;
    m_nPeriod = nPeriod;
    m_nResolution = nResolution;
    // The table is filled under its lock before the first callback can look the id up:
    // a callback that comes before Add finds nothing and does nothing.
    const MMRESULT nTimerId = ::timeSetEvent(nPeriod, nResolution, &CMMTimer::TimerProc, 0, TIME_PERIODIC);
    if (nTimerId == 0)
        return FALSE;
    TheTimers().Add(nTimerId, this);
    m_nTimerId = nTimerId;
    return TRUE;
}

void CMMTimer::Stop()
{
    if (m_nTimerId == 0)
        return;
    TheTimers().Remove(m_nTimerId);
    ::timeKillEvent(m_nTimerId);
    TheTimers().WaitForCallbacks(this);
    m_nTimerId = 0;
}

void CALLBACK CMMTimer::TimerProc(UINT uTimerId, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                                  DWORD_PTR /*dw2*/)
{
    CMMTimer* pTimer = TheTimers().BeginCallback(uTimerId);
    if (pTimer == NULL)
        return;
    CTimerCallbackScope<CMMTimer> scope(pTimer);
    ::EnterCriticalSection(&CallbackLock());
    if (pTimer->m_pfnCallback != NULL)
        pTimer->m_pfnCallback(pTimer->m_dwContext);
    ::LeaveCriticalSection(&CallbackLock());
}
