// The view's monitoring groups against a fake view: connecting a group's members, the two
// touring phases and the step (called directly, as the timers would), when touring starts
// and stops, and the reload after the Open sheet from the program's group store.

#include "CViewGroupTouring.h"

#include "CGroupTouring.h"
#include "CSiteStore.h"
#include "CViewSessionOpener.h"
#include "FakeSessionView.h"
#include "IViewTimerHost.h"
#include "TestViewApplication.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
using ViewTests::FakeSessionView;
using ViewTests::TestViewApplication;

// A bit number, not a mask: the tests clear 1u << 8, which is 0x100, in m_dwRights.
const int kGroupRight = 8;

// The timers armed, with their periods.
class FakeTimers : public IViewTimerHost
{
public:
    // Arming an id again replaces its period, as SetTimer does for a window's timer, so the map
    // holds one entry per id.
    void StartTimer(UINT_PTR nId, UINT nPeriodMs) override { m_armed[nId] = nPeriodMs; }
    void StopTimer(UINT_PTR nId) override { m_armed.erase(nId); }
    bool IsArmed(UINT_PTR nId) const { return m_armed.count(nId) != 0; }
    // Gives 0 for a timer that is not armed, so a test comparing the period with a real value also
    // proves that the timer runs.
    UINT Period(UINT_PTR nId) const { return IsArmed(nId) ? m_armed.at(nId) : 0; }

    std::map<UINT_PTR, UINT> m_armed;
};

// Drives touring without a message loop: the timers only record what is armed, the view only
// records what is posted, and the tests call the phases and the step themselves.
class ViewGroupTouring : public ::testing::Test
{
protected:
    // The comma expression deletes the old registry key before m_app is built with that name. The
    // extra parentheses make it one argument.
    ViewGroupTouring()
        : m_app((ViewTests::DeleteRegistryKey("ViewGroupTouring"), "ViewGroupTouring"))
        , m_opener(m_view, m_app, m_store)
        , m_touring(m_view, m_app, m_timers, m_opener, m_groups)
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, StoreKey());
        // Opener and touring need each other. Touring takes the opener in its constructor, so the
        // way back is set once both exist.
        m_opener.SetGroupTouring(&m_touring);
        // Seconds; the tests expect the stop timer at 7 * 1000 = 7000 ms.
        m_view.m_options.nGroupInterval = 7;
    }
    // The group store has its own key, separate from the profile call, so both are removed here.
    // The constructor clears the store too, in case an earlier run ended before this point.
    ~ViewGroupTouring() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, StoreKey());
        m_app.DeleteProfile();
    }

    static CString StoreKey() { return CGroupTouring::ProgramStoreKey(); }

    // A group on recorder pszAddress with one member per channel, from slot nFirstSlot on.
    static CMonitorGroup* AddGroup(CMonitorGroupList& list, const char* pszName, int nNumber, int nOrder,
                                   const char* pszAddress, std::vector<int> channels, int nFirstSlot = 0)
    {
        // The returned pointer is the list's own entry, so the lines below edit the group in
        // place.
        CMonitorGroup* pGroup = list.AppendGroup(pszName);
        pGroup->m_nGroupNo = nNumber;
        pGroup->m_nScheduleOrder = nOrder;
        // The slot number is also the pane the member opens in. With nFirstSlot 4 and channels 1,
        // 2 and 3 the members take slots 4, 5 and 6.
        int nSlot = nFirstSlot;
        for (int nChannel : channels)
        {
            // nFlag keeps its default, which the opener treats as a network site; a dial-up slot
            // sets it to 0.
            GroupSlot slot;
            slot.strSiteName = pszName;
            slot.strAddress = pszAddress;
            slot.strChannel = std::to_string(nChannel).c_str();
            slot.strUser = "admin";
            slot.strPassword = "pw";
            slot.strSwitchRoute = "2/5";
            pGroup->SetSlot(nSlot++, slot);
        }
        return pGroup;
    }

    // Lobby (scheduled 0): 127.0.0.2 channels 1-4; Yard (scheduled 1): 127.0.0.3 channels
    // 1 and 2; Spare (not scheduled).
    void AddLobbyYardSpare()
    {
        AddGroup(m_groups, "Lobby", 0, 0, "127.0.0.2", {1, 2, 3, 4});
        AddGroup(m_groups, "Yard", 1, 1, "127.0.0.3", {1, 2});
        AddGroup(m_groups, "Spare", 2, -1, "127.0.0.4", {1});
        // Appending keeps the order of creation, while touring goes by schedule order. Groups with
        // order -1 sort behind the scheduled ones.
        m_groups.SortByScheduleOrder();
    }

    // The servers opened since the last call, in order.
    std::vector<std::string> TakeOpenedServers()
    {
        // Takes the list and empties it, so the next call reports only what was opened in between.
        std::vector<std::string> servers;
        for (const FakeSessionView::Open& open : m_view.m_opens)
            servers.push_back(std::string(open.record.server));
        m_view.m_opens.clear();
        return servers;
    }

    // One whole touring cycle as the timers run it: phase 1, phase 2, the posted step.
    void RunCycle()
    {
        // The armed check stands in for the timer firing. A failed ASSERT leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(m_timers.IsArmed(VIEW_TIMER_TOUR_STOP));
        m_touring.OnStopPhase();
        ASSERT_TRUE(m_timers.IsArmed(VIEW_TIMER_TOUR_NEXT));
        // Posted messages pile up over the cycles, so the check is for one more than before and
        // not for a total of one.
        const size_t nPosted = m_view.PostedMessages(WM_GROUP_TOURING_STEP).size();
        m_touring.OnNextPhase();
        ASSERT_EQ(m_view.PostedMessages(WM_GROUP_TOURING_STEP).size(), nPosted + 1);
        // The fake view does not deliver the message it recorded, so the step is run by hand.
        EXPECT_EQ(m_touring.OnTouringStep(), 1);
    }

    // Declaration order matters: the opener refers to the view, application and store, and touring
    // refers to the opener, timers and groups as well.
    FakeSessionView m_view;
    TestViewApplication m_app;
    CSiteStore m_store;
    FakeTimers m_timers;
    CGroupTouring m_groups;
    CViewSessionOpener m_opener;
    CViewGroupTouring m_touring;
};
} // namespace

TEST_F(ViewGroupTouring, ConnectGroupOpensEachMemberInItsSlotsPane)
{
    CMonitorGroup* pGroup = AddGroup(m_groups, "Lobby", 0, 0, "127.0.0.2", {3}, 0);
    GroupSlot dialUp;
    // Flag 0 marks the slot as dial-up.
    dialUp.nFlag = 0;
    dialUp.strSiteName = "Farm";
    dialUp.strAddress = "5551234";
    dialUp.strChannel = "2";
    // Slot 5 leaves a gap after slot 0, which shows that panes follow the slot numbers and are not
    // filled one after another.
    pGroup->SetSlot(5, dialUp);
    // Opens nothing here; it is in the list so that the tour position has a next group to move to.
    AddGroup(m_groups, "Yard", 1, 1, "127.0.0.3", {1});
    m_view.m_options.bGroupRealTime = 1;

    ASSERT_TRUE(m_touring.ConnectGroup(pGroup));
    ASSERT_EQ(m_view.OpenedPanes(), (std::vector<int>{0, 5}));
    const FakeSessionView::Open& lan = m_view.m_opens[0];
    EXPECT_STREQ(lan.record.server, "127.0.0.2");
    EXPECT_EQ(lan.record.channel, 3u);
    EXPECT_EQ(lan.record.mode, 1u);
    EXPECT_STREQ(lan.record.user, "admin");
    EXPECT_STREQ(lan.record.password, "pw");
    EXPECT_STREQ(lan.strPhoneNumber, "");
    EXPECT_EQ(lan.dwOpenKind, 6u);
    const FakeSessionView::Open& dial = m_view.m_opens[1];
    EXPECT_STREQ(dial.strPhoneNumber, "5551234") << "a dial-up slot dials its address text";
    // A dial-up session connects to a fixed server address once the line is up, so the slot's
    // address text goes into the phone number instead.
    EXPECT_STREQ(dial.record.server, "192.168.250.1");
    EXPECT_STREQ(dial.record.siteName, "Farm");
    EXPECT_TRUE(m_view.m_bRealTime[0]) << "GroupRealTime";
    EXPECT_TRUE(m_view.m_bRealTime[5]);
    // These three states are the exact reverse of those expected after a failed open.
    EXPECT_FALSE(m_view.m_buttons[1106]);
    EXPECT_TRUE(m_view.m_buttons[1107]);
    EXPECT_TRUE(m_view.m_buttons[1346]);
    EXPECT_EQ(m_view.m_nWaitDepth, 0);
    EXPECT_EQ(m_groups.GetCurrentGroup(), pGroup);
    // The tour position names the group to show next, not the one on screen.
    EXPECT_EQ(m_groups.GetTourPositionGroup(), m_groups.FindGroup("Yard")) << "touring goes on after it";
}

TEST_F(ViewGroupTouring, ConnectGroupNeedsRightEight)
{
    CMonitorGroup* pGroup = AddGroup(m_groups, "Lobby", 0, 0, "127.0.0.2", {1});
    // Clears bit 8 alone, so the refusal cannot come from another missing right.
    m_app.m_dwRights &= ~(1u << kGroupRight);
    EXPECT_FALSE(m_touring.ConnectGroup(pGroup));
    EXPECT_TRUE(m_view.m_opens.empty());
    // The right is checked before any state changes, so no group becomes current.
    EXPECT_EQ(m_groups.GetCurrentGroup(), nullptr);
}

TEST_F(ViewGroupTouring, WithPanoramaOnlyTheFirstMemberOpensInPaneZero)
{
    // The members sit in slots 4 to 6, so opening in pane 0 proves that Panorama overrides the
    // slot's pane.
    CMonitorGroup* pGroup = AddGroup(m_groups, "Lobby", 0, 0, "127.0.0.2", {1, 2, 3}, 4);
    m_view.m_options.bPanorama = 1;
    ASSERT_TRUE(m_touring.ConnectGroup(pGroup));
    ASSERT_EQ(m_view.OpenedPanes(), (std::vector<int>{0}));
    EXPECT_EQ(m_view.m_opens[0].dwOpenKind, 8u);
    EXPECT_EQ(m_view.m_opens[0].record.channel, 1u);
}

TEST_F(ViewGroupTouring, AFailedOpenEndsTheGroupAndRestoresTheButtons)
{
    CMonitorGroup* pGroup = AddGroup(m_groups, "Lobby", 0, 0, "127.0.0.2", {1, 2, 3});
    m_view.m_failOpen = [](const SessionRecord& record) { return record.channel == 2; };
    EXPECT_FALSE(m_touring.ConnectGroup(pGroup));
    // The fake records an attempt even when it fails, so pane 1 is listed. Channel 3 in pane 2 was
    // never tried.
    EXPECT_EQ(m_view.OpenedPanes(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(m_view.m_buttons[1106]);
    EXPECT_FALSE(m_view.m_buttons[1107]);
    EXPECT_FALSE(m_view.m_buttons[1346]);
    EXPECT_EQ(m_view.m_nWaitDepth, 0);
}

TEST_F(ViewGroupTouring, ToursTheScheduledGroupsInOrderAndNeverTheUnscheduled)
{
    AddLobbyYardSpare();
    m_touring.OpenChosenGroup(0);
    ASSERT_TRUE(m_touring.IsTouring()) << "two groups are scheduled";
    EXPECT_EQ(m_timers.Period(VIEW_TIMER_TOUR_STOP), 7000u) << "GroupInterval seconds";
    EXPECT_EQ(TakeOpenedServers(), (std::vector<std::string>(4, "127.0.0.2")));

    // A number and a text in braces make that many copies, as the number cannot become a string:
    // {2, "x"} is two "x". The three cycles give Yard, Lobby, Yard, so the tour wraps after the
    // last scheduled group and Spare does not appear.
    const std::vector<std::string> expected[] = {{2, "127.0.0.3"}, {4, "127.0.0.2"}, {2, "127.0.0.3"}};
    for (const auto& servers : expected)
    {
        RunCycle();
        EXPECT_EQ(TakeOpenedServers(), servers);
        EXPECT_TRUE(m_view.Logged("group-buttons"));
    }
}

TEST_F(ViewGroupTouring, PhaseOneClosesTheMembersAndStopsEveryPane)
{
    AddLobbyYardSpare();
    m_touring.OpenChosenGroup(0);  // Lobby in panes 0-3; Yard (panes 0 and 1) is next
    m_view.m_bConnected[9] = TRUE; // a pane opened otherwise: stopped, not closed
    // Drops the entries from opening Lobby, so that the checks below see phase 1 alone.
    m_view.m_log.clear();

    m_touring.OnStopPhase();
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(m_view.Logged("close " + std::to_string(p) + " text")) << p;
    EXPECT_FALSE(m_view.Logged("close 9 text"));
    // Yard has members in slots 0 and 1, so those panes log "000" and keep their picture; panes 2
    // to 15 log "001".
    for (int p = 0; p < 16; ++p)
        EXPECT_TRUE(m_view.Logged("stop " + std::to_string(p) + " 00" + (p < 2 ? "0" : "1")))
            << "pane " << p << ": the picture stays where the next group has a member";
    EXPECT_FALSE(m_timers.IsArmed(VIEW_TIMER_TOUR_STOP));
    EXPECT_EQ(m_timers.Period(VIEW_TIMER_TOUR_NEXT), 500u);
    // The four are Lobby's members from OpenChosenGroup.
    EXPECT_TRUE(m_view.m_opens.size() == 4u) << "phase 1 opens nothing";

    m_touring.OnNextPhase();
    EXPECT_FALSE(m_timers.IsArmed(VIEW_TIMER_TOUR_NEXT));
    // Phase 2 arms the next stop at once and only posts the step, so the interval does not wait
    // for the connecting to finish.
    EXPECT_EQ(m_timers.Period(VIEW_TIMER_TOUR_STOP), 7000u);
    EXPECT_EQ(m_view.PostedMessages(WM_GROUP_TOURING_STEP).size(), 1u);
}

TEST_F(ViewGroupTouring, TouringStartsOnlyWithTwoScheduledGroups)
{
    AddGroup(m_groups, "Lobby", 0, 0, "127.0.0.2", {1});
    // Order -1 leaves Lobby as the only scheduled group, one short of what touring needs.
    AddGroup(m_groups, "Yard", 1, -1, "127.0.0.3", {1});
    m_touring.OpenChosenGroup(0);
    EXPECT_EQ(m_view.m_opens.size(), 1u);
    EXPECT_FALSE(m_touring.IsTouring());
    EXPECT_TRUE(m_timers.m_armed.empty());

    m_touring.OpenChosenGroup(5); // no group has that number
    EXPECT_EQ(m_view.m_opens.size(), 1u);
}

TEST_F(ViewGroupTouring, WithNothingScheduledPhaseOneEndsTouring)
{
    AddGroup(m_groups, "Lobby", 0, -1, "127.0.0.2", {1});
    // Called directly, since OpenChosenGroup would not start touring here. Phase 1 then has to
    // cope with finding no next group.
    m_touring.StartTouring();
    m_touring.OnStopPhase();
    EXPECT_FALSE(m_touring.IsTouring());
    EXPECT_TRUE(m_timers.m_armed.empty());
    EXPECT_FALSE(m_view.Logged("stop 0 000")) << "no pane is stopped";
}

TEST_F(ViewGroupTouring, AStepQueuedBeforeTouringStoppedConnectsNothing)
{
    AddLobbyYardSpare();
    m_touring.OpenChosenGroup(0);
    m_touring.OnStopPhase();
    m_touring.OnNextPhase();
    // Stopping disarms the timers but cannot take back a message already posted, so the step
    // itself has to check whether touring is still on.
    m_touring.StopTouring();
    EXPECT_TRUE(m_timers.m_armed.empty());
    m_view.m_opens.clear();
    m_view.m_log.clear();
    EXPECT_EQ(m_touring.OnTouringStep(), 1);
    EXPECT_TRUE(m_view.m_opens.empty());
    // The step refreshes the group buttons even when it connects nothing.
    EXPECT_TRUE(m_view.Logged("group-buttons"));
}

TEST_F(ViewGroupTouring, AGroupButtonConnectsItsGroupAndTouringGoesOnAfterIt)
{
    AddLobbyYardSpare();
    AddGroup(m_groups, "Gate", 3, 2, "127.0.0.5", {1});
    m_groups.SortByScheduleOrder(); // Lobby, Yard, Gate, Spare
    m_touring.OpenChosenGroup(0);
    TakeOpenedServers();
    // The argument is the group number, not the place in the list. The connect moves the tour
    // position behind Yard, so the next cycle opens Gate and not Yard again.
    EXPECT_TRUE(m_touring.ConnectGroupByNumber(1)); // Yard's button
    EXPECT_EQ(TakeOpenedServers(), (std::vector<std::string>(2, "127.0.0.3")));
    EXPECT_TRUE(m_touring.IsTouring());
    RunCycle();
    EXPECT_EQ(TakeOpenedServers(), (std::vector<std::string>{"127.0.0.5"})) << "Gate follows Yard";
    EXPECT_FALSE(m_touring.ConnectGroupByNumber(9));
}

TEST_F(ViewGroupTouring, TheOpenSheetStopsTouringAndReloadsTheGroupsAfterOkAndCancel)
{
    {
        // The block destroys this object before the sheet runs, so the groups can reach m_groups
        // only through the store.
        CGroupTouring stored;
        AddGroup(stored, "Lobby", 0, 0, "127.0.0.2", {1, 2, 3, 4});
        AddGroup(stored, "Yard", 1, 1, "127.0.0.3", {1, 2});
        ASSERT_TRUE(stored.SaveGroups());
    }
    // Exists only in memory. The count of 2 after the reload shows that the list is replaced and
    // not merged.
    AddGroup(m_groups, "Old", 0, 0, "127.0.0.9", {1});
    m_touring.StartTouring();

    m_view.m_nSheetResult = IDCANCEL;
    m_opener.OnFileOpen();
    EXPECT_FALSE(m_touring.IsTouring()) << "any Open sheet stops touring";
    EXPECT_TRUE(m_timers.m_armed.empty());
    ASSERT_EQ(m_groups.GetCount(), 2);
    EXPECT_STREQ(m_groups.GetGroupAt(0)->m_strName, "Lobby");
    EXPECT_TRUE(m_view.Logged("group-buttons"));
    EXPECT_TRUE(m_view.m_opens.empty());

    m_view.m_nSheetResult = IDOK;
    m_view.m_sheetChoice.nOpenMode = 6;
    m_view.m_sheetChoice.nGroup = 2; // the page's label: group number 1, Yard
    // The groups are reloaded before the choice is used, so number 1 is looked up in the fresh
    // list.
    m_opener.OnFileOpen();
    EXPECT_EQ(TakeOpenedServers(), (std::vector<std::string>(2, "127.0.0.3")));
    EXPECT_TRUE(m_touring.IsTouring());
    // Yard is the last scheduled group, so the tour wraps to Lobby and its four channels.
    RunCycle();
    EXPECT_EQ(TakeOpenedServers(), (std::vector<std::string>(4, "127.0.0.2"))) << "Lobby after Yard";
}

TEST_F(ViewGroupTouring, WithoutRightEightTheReloadLeavesTheListEmpty)
{
    {
        CGroupTouring stored;
        AddGroup(stored, "Lobby", 0, 0, "127.0.0.2", {1});
        ASSERT_TRUE(stored.SaveGroups());
    }
    // Taken away after saving, so the store does hold a group and the empty list is due to the
    // right.
    m_app.m_dwRights &= ~(1u << kGroupRight);
    m_view.m_nSheetResult = IDOK;
    m_view.m_sheetChoice.nOpenMode = 6;
    // Label 1 is group number 0, the stored Lobby, so the choice itself would be valid.
    m_view.m_sheetChoice.nGroup = 1;
    m_opener.OnFileOpen();
    EXPECT_TRUE(m_groups.IsEmpty());
    EXPECT_TRUE(m_view.m_opens.empty());
    EXPECT_FALSE(m_touring.IsTouring());
}
