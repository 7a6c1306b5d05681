#include "CMMTimer.h"

#include "PeriodicSystemTimer.h"
#include "TimerTable.h"

namespace {
// Holds the callback lock for a scope, whichever way the callback leaves it.
class CallbackLockScope
{
public:
    CallbackLockScope() { ::EnterCriticalSection(&CMMTimer::CallbackLock()); }
    ~CallbackLockScope() { ::LeaveCriticalSection(&CMMTimer::CallbackLock()); }
    CallbackLockScope(const CallbackLockScope&) = delete;
    CallbackLockScope& operator=(const CallbackLockScope&) = delete;
};
} // namespace

CRITICAL_SECTION& CMMTimer::CallbackLock()
{
    // Never destroyed: a late callback during the program's exit still finds it.
    static CRITICAL_SECTION* const pLock = [] {
        CRITICAL_SECTION* pNew = new CRITICAL_SECTION;
        ::InitializeCriticalSection(pNew);
        return pNew;
    }();
    return *pLock;
}

CMMTimer::CMMTimer()
    : m_pfnCallback(NULL)
    , m_dwContext(0)
    , m_nPeriod(0)
    , m_nResolution(0)
    , m_nTimerId(0)
{
    // Made before any callback can ask for them.
    TimerTableOf<CMMTimer>();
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
    BOOL bRunning = FALSE;
    return StartTimer(this, bRunning, m_nTimerId, [nPeriod, nResolution] {
        return StartPeriodicSystemTimer(nPeriod, nResolution, &CMMTimer::TimerProc);
    });
}

void CMMTimer::Stop()
{
    // The timer counts as stopped whatever the system answers.
    BOOL bRunning = IsRunning();
    StopTimer(this, bRunning, m_nTimerId, [](UINT nTimerId) {
        KillPeriodicSystemTimer(nTimerId);
        return TRUE;
    });
}

void CALLBACK CMMTimer::TimerProc(UINT uTimerId, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                                  DWORD_PTR /*dw2*/)
{
    DispatchTimerCallback<CMMTimer>(uTimerId, [](CMMTimer* pTimer) {
        CallbackLockScope lock;
        if (pTimer->m_pfnCallback != NULL)
            pTimer->m_pfnCallback(pTimer->m_dwContext);
    });
}
