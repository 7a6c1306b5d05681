#pragma once
// CViewGroupTouring: the main view's monitoring groups and their touring.
//
// The list is emptied and loaded again at start and after every Open sheet (Reload; only
// for a user with right 8), and kept in schedule order. Connecting a group (the group page's
// choice, a group button, a touring step) puts the touring position behind it, so touring
// goes on with the group after it.
//
// Touring starts when the Open sheet's group page opens a group while at least two groups
// are scheduled. It runs on two view timers:
//   104 ("GroupInterval" s)  phase 1: the group members' panes are closed and every pane
//                            stopped (its picture dropped where the next group has no
//                            member), then 105 is armed; with no scheduled group left
//                            touring ends
//   105 (500 ms)             phase 2: WM_GROUP_TOURING_STEP posted to the view, 104 armed
//                            again
// and the step (OnTouringStep) connects the next scheduled group and refreshes the group
// buttons. StopTouring (close-all, WM_SITE_FILELIST, another Open sheet, the view stopping)
// kills both timers; a step still queued then does nothing. Tests call the phases directly.
//
// Main thread only.

#include <windows.h>

class CGroupTouring;
class CMonitorGroup;
class CViewSessionOpener;
class IViewApplication;
class IViewSessionTarget;
class IViewTimerHost;

class CViewGroupTouring
{
public:
    // The right (bit of the user's rights) to use monitoring groups.
    static const int kGroupRight = 8;
    static const UINT kNextGroupDelayMs = 500;

    CViewGroupTouring(IViewSessionTarget& view, IViewApplication& app, IViewTimerHost& timers,
                      CViewSessionOpener& opener, CGroupTouring& groups);
    CViewGroupTouring(const CViewGroupTouring&) = delete;
    CViewGroupTouring& operator=(const CViewGroupTouring&) = delete;

    CGroupTouring& Groups() { return m_groups; }
    const CGroupTouring& Groups() const { return m_groups; }

    // Empties the list and, for a user with right 8, loads the stored groups; then sorts
    // them by schedule order.
    void Reload();
    // The view stops: touring stopped and the list emptied.
    void Clear();

    // Connects the group (one of the list's) into the panes, for a user with right 8; the
    // touring position goes behind it. FALSE without the right or when an open failed.
    BOOL ConnectGroup(CMonitorGroup* pGroup);
    // The group with that group number (a group button); FALSE when there is none.
    BOOL ConnectGroupByNumber(int nNumber);
    // The group page's choice after OK: connects the group with that number and starts
    // touring when at least two groups are scheduled.
    void OpenChosenGroup(int nNumber);
    // Groups whose schedule order is not -1.
    int CountScheduled() const;

    // Arms timer 104 with "GroupInterval" seconds.
    void StartTouring();
    void StopTouring();
    BOOL IsTouring() const { return m_bTouring; }

    // Timer 104: phase 1.
    void OnStopPhase();
    // Timer 105: phase 2.
    void OnNextPhase();
    // WM_GROUP_TOURING_STEP: returns 1.
    LRESULT OnTouringStep();

private:
    UINT IntervalMs() const;

    IViewSessionTarget& m_view;
    IViewApplication& m_app;
    IViewTimerHost& m_timers;
    CViewSessionOpener& m_opener;
    CGroupTouring& m_groups;
    BOOL m_bTouring = FALSE;
};
