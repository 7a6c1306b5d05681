#include "PeriodicSystemTimer.h"

#include <map>
#include <mutex>

namespace {
// The ids of timer-queue timers start here, far above winmm's, which count up from 1.
const UINT kFirstQueueTimerId = 0x80000000u;

struct QueueTimer
{
    HANDLE hTimer;
    LPTIMECALLBACK pfnCallback;
};

// The timer-queue timers running, by id. The same for the whole program, like winmm's own
// table of timers, and never destroyed: a late call during the program's exit still finds
// it.
class QueueTimerTable
{
public:
    static QueueTimerTable& Instance()
    {
        static QueueTimerTable* const pTable = new QueueTimerTable;
        return *pTable;
    }

    UINT Start(UINT nPeriod, LPTIMECALLBACK pfnCallback)
    {
        Lock lock(m_lock);
        const UINT nTimerId = NextId();
        if (nTimerId == 0)
            return 0;
        HANDLE hTimer = NULL;
        // The callbacks run in the timer queue's own thread, one after another, as winmm's do.
        if (!::CreateTimerQueueTimer(&hTimer, NULL, &QueueTimerTable::OnQueueTimer,
                                     reinterpret_cast<PVOID>(static_cast<UINT_PTR>(nTimerId)), nPeriod, nPeriod,
                                     WT_EXECUTEINTIMERTHREAD))
            return 0;
        m_timers[nTimerId] = QueueTimer{hTimer, pfnCallback};
        return nTimerId;
    }

    BOOL Contains(UINT nTimerId)
    {
        Lock lock(m_lock);
        return m_timers.find(nTimerId) != m_timers.end();
    }

    BOOL Kill(UINT nTimerId)
    {
        HANDLE hTimer = NULL;
        {
            Lock lock(m_lock);
            const auto it = m_timers.find(nTimerId);
            if (it == m_timers.end())
                return FALSE;
            hTimer = it->second.hTimer;
            m_timers.erase(it);
        }
        // No completion event: a call under way (perhaps the one that kills its own timer)
        // is not waited for. ERROR_IO_PENDING says just that; the timer is gone all the same.
        if (!::DeleteTimerQueueTimer(NULL, hTimer, NULL) && ::GetLastError() != ERROR_IO_PENDING)
            return FALSE;
        return TRUE;
    }

private:
    typedef std::lock_guard<std::mutex> Lock;

    // The next id not in use; 0 when every one of them is (never in practice).
    UINT NextId()
    {
        for (UINT nTried = 0; nTried < 0x80000000u; ++nTried)
        {
            const UINT nTimerId = m_nNextId;
            m_nNextId = m_nNextId == 0xFFFFFFFFu ? kFirstQueueTimerId : m_nNextId + 1;
            if (m_timers.find(nTimerId) == m_timers.end())
                return nTimerId;
        }
        return 0;
    }

    static VOID CALLBACK OnQueueTimer(PVOID pParameter, BOOLEAN /*bTimerOrWaitFired*/)
    {
        const UINT nTimerId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(pParameter));
        LPTIMECALLBACK pfnCallback = NULL;
        {
            QueueTimerTable& table = Instance();
            Lock lock(table.m_lock);
            const auto it = table.m_timers.find(nTimerId);
            if (it == table.m_timers.end())
                return; // killed meanwhile
            pfnCallback = it->second.pfnCallback;
        }
        pfnCallback(nTimerId, 0, 0, 0, 0);
    }

    std::mutex m_lock;
    std::map<UINT, QueueTimer> m_timers;
    UINT m_nNextId = kFirstQueueTimerId;
};
} // namespace

UINT StartPeriodicSystemTimer(UINT nPeriod, UINT nResolution, LPTIMECALLBACK pfnCallback)
{
    const UINT nTimerId = ::timeSetEvent(nPeriod, nResolution, pfnCallback, 0, TIME_PERIODIC);
    if (nTimerId != 0)
        return nTimerId;
    return QueueTimerTable::Instance().Start(nPeriod, pfnCallback);
}

BOOL KillPeriodicSystemTimer(UINT nTimerId)
{
    if (QueueTimerTable::Instance().Kill(nTimerId))
        return TRUE;
    return ::timeKillEvent(nTimerId) == TIMERR_NOERROR;
}

BOOL IsTimerQueueTimer(UINT nTimerId)
{
    return QueueTimerTable::Instance().Contains(nTimerId);
}
