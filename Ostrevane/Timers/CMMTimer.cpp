#include "CMMTimer.h"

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
    , m_ticks(*this)
{
    CallbackLock(); // made before any callback can ask for it
}

CMMTimer::~CMMTimer()
{
    Stop();
}

BOOL CMMTimer::Start(UINT nPeriod, UINT nResolution, DWORD_PTR dwContext, Callback pfnCallback)
{
    if (IsRunning())
        return FALSE;
    m_pfnCallback = pfnCallback;
    m_dwContext = dwContext;
    m_nPeriod = nPeriod;
    m_nResolution = nResolution;
    return m_ticks.StartWithResolution(nPeriod, nResolution);
}

void CMMTimer::Stop()
{
    m_ticks.Stop();
}

CMMTimer::CCallbackTicks::~CCallbackTicks()
{
    Stop();
}

BOOL CMMTimer::CCallbackTicks::Stop()
{
    if (!CMultimediaTimer::Stop())
    {
        m_bRunning = FALSE;
        m_nTimerId = 0;
    }
    return TRUE;
}

void CMMTimer::CCallbackTicks::OnTimer()
{
    CallbackLockScope lock;
    if (m_owner.m_pfnCallback != NULL)
        m_owner.m_pfnCallback(m_owner.m_dwContext);
}
