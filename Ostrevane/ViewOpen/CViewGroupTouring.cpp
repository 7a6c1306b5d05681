/*
 * Walks the monitoring groups through the panes with two alternating view timers and a posted
 * message. The stop phase looks up the coming group and clears the panes for it; the next phase
 * posts the step; the step looks the group up again and hands it to ConnectGroup, which opens it
 * through the session opener. m_bTouring links them: it lets a step that arrives late see that
 * touring has ended.
 */
#include "CViewGroupTouring.h"

#include "CGroupTouring.h"
#include "CViewSessionOpener.h"
#include "IViewApplication.h"
#include "IViewSessionTarget.h"
#include "IViewTimerHost.h"
#include "OptionSettings.h"
#include "ViewMessages.h"

namespace {
const int kPanes = 16;
const UINT kMinIntervalSeconds = 1;
} // namespace

CViewGroupTouring::CViewGroupTouring(IViewSessionTarget& view, IViewApplication& app, IViewTimerHost& timers,
                                     CViewSessionOpener& opener, CGroupTouring& groups)
    : m_view(view)
    , m_app(app)
    , m_timers(timers)
    , m_opener(opener)
    , m_groups(groups)
{}

void CViewGroupTouring::Reload()
{
    m_groups.RemoveAllGroups();
    if (m_app.HasRight(kGroupRight))
        m_groups.LoadGroups();
    m_groups.SortByScheduleOrder();
}

void CViewGroupTouring::Clear()
{
    StopTouring();
    m_groups.RemoveAllGroups();
}

BOOL CViewGroupTouring::ConnectGroup(CMonitorGroup* pGroup)
{
    if (pGroup == nullptr || !m_app.HasRight(kGroupRight))
        return FALSE;
    // The position moves before the opening starts, so it stays moved even when a member fails to
    // open.
    m_groups.SetCurrentGroup(pGroup);
    return m_opener.OpenGroupMembers(*pGroup);
}

BOOL CViewGroupTouring::ConnectGroupByNumber(int nNumber)
{
    CMonitorGroup* pGroup = m_groups.FindGroupByNumber(nNumber);
    if (pGroup == nullptr)
        return FALSE;
    // TRUE means just that the number exists; the outcome of ConnectGroup is not passed on.
    ConnectGroup(pGroup);
    return TRUE;
}

void CViewGroupTouring::OpenChosenGroup(int nNumber)
{
    if (m_groups.IsEmpty())
        return;
    CMonitorGroup* pGroup = m_groups.FindGroupByNumber(nNumber);
    if (pGroup == nullptr || !ConnectGroup(pGroup))
        return;
    if (CountScheduled() >= 2)
        StartTouring();
}

int CViewGroupTouring::CountScheduled() const
{
    int nScheduled = 0;
    for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;)
    {
        if (m_groups.GetNext(pos)->m_nScheduleOrder != -1)
            ++nScheduled;
    }
    return nScheduled;
}

UINT CViewGroupTouring::IntervalMs() const
{
    const int nSeconds = m_view.GetOptions().nGroupInterval;
    // Zero or a negative setting counts as one second: 15 gives 15000 ms, 0 gives 1000 ms.
    return (nSeconds > 0 ? static_cast<UINT>(nSeconds) : kMinIntervalSeconds) * 1000u;
}

void CViewGroupTouring::StartTouring()
{
    // The other phase's timer is killed first, so that touring starts with one phase armed.
    m_timers.StopTimer(VIEW_TIMER_TOUR_NEXT);
    m_timers.StartTimer(VIEW_TIMER_TOUR_STOP, IntervalMs());
    m_bTouring = TRUE;
}

void CViewGroupTouring::StopTouring()
{
    m_timers.StopTimer(VIEW_TIMER_TOUR_STOP);
    m_timers.StopTimer(VIEW_TIMER_TOUR_NEXT);
    m_bTouring = FALSE;
}

void CViewGroupTouring::OnStopPhase()
{
    m_timers.StopTimer(VIEW_TIMER_TOUR_STOP);
    const CMonitorGroup* pNext = m_groups.GetNextScheduledGroup(FALSE);
    if (pNext == nullptr)
    {
        m_bTouring = FALSE;
        return;
    }
    for (int p = 0; p < kPanes; ++p)
    {
        const DWORD dwKind = m_view.GetOpenKind(p);
        // Closes sessions that were opened as part of a group; other sessions are not closed here,
        // though the loop below stops their panes too.
        if ((dwKind == CViewSessionOpener::OPEN_KIND_GROUP_MEMBER ||
             dwKind == CViewSessionOpener::OPEN_KIND_GROUP_ALL_PANES) &&
            (m_view.IsConnected(p) || m_view.IsDialling(p)))
            m_view.CloseSession(p, TRUE);
    }
    for (int p = 0; p < kPanes; ++p)
        m_view.StopSession(p, FALSE, FALSE, !pNext->IsSlotInUse(p));
    m_timers.StartTimer(VIEW_TIMER_TOUR_NEXT, kNextGroupDelayMs);
}

void CViewGroupTouring::OnNextPhase()
{
    m_timers.StopTimer(VIEW_TIMER_TOUR_NEXT);
    m_view.PostToView(WM_GROUP_TOURING_STEP, 0, 0);
    // The interval runs from the posting of the step, so the time spent connecting counts towards
    // it.
    m_timers.StartTimer(VIEW_TIMER_TOUR_STOP, IntervalMs());
}

LRESULT CViewGroupTouring::OnTouringStep()
{
    // StopTouring cannot take back a message already in the queue, hence the flag test.
    if (m_bTouring && !m_groups.IsEmpty())
    {
        CMonitorGroup* pGroup = m_groups.GetNextScheduledGroup(TRUE);
        if (pGroup != nullptr && pGroup->m_nScheduleOrder != -1)
            ConnectGroup(pGroup);
    }
    m_view.RefreshGroupButtons();
    return 1;
}
