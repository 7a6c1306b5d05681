/*
 * Checks how a CMonitorGroupList sorts, finds, swaps and removes its groups, and how it steps
 * through those with a schedule order. The list keeps two separate things: the current group, and
 * the touring position, the group where the next search starts. GetNextScheduledGroup(TRUE) moves
 * both, while FALSE only looks ahead. Touring follows the order of the list itself, so a tour by
 * schedule order needs SortByScheduleOrder first.
 */
#include "CMonitorGroupList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A list of groups named "g<order>" with the given schedule orders, in that list order.
void Fill(CMonitorGroupList& list, const std::vector<int>& orders)
{
    // Appends without sorting, so {2, -1, 0, 1} leaves g2 at the head. The order is set through
    // the returned pointer because a new group starts at -1, which means unscheduled.
    for (int nOrder : orders)
    {
        CString strName;
        strName.Format("g%d", nOrder);
        list.AppendGroup(strName)->m_nScheduleOrder = nOrder;
    }
}

std::string NameOf(const CMonitorGroup* pGroup)
{
    // A null pointer becomes the text "null", so that an expected tour can also state that no
    // group was found.
    return pGroup != nullptr ? std::string(pGroup->m_strName) : std::string("null");
}

std::vector<std::string> Names(const CMonitorGroupList& list)
{
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        names.push_back(NameOf(list.GetNext(pos)));
    return names;
}

// Each step moves the list, so a second call would go on where the first one stopped.
std::vector<std::string> Tour(CMonitorGroupList& list, int nSteps)
{
    std::vector<std::string> names;
    for (int n = 0; n < nSteps; ++n)
        names.push_back(NameOf(list.GetNextScheduledGroup(TRUE)));
    return names;
}
} // namespace

TEST(CMonitorGroupListTest, ToursInScheduleOrderSkippingUnscheduledAndWrapping)
{
    // In the first row sorting gives g0, g1, g2, g-1; after g2 the search passes over g-1 and
    // wraps to the head. With nothing scheduled the search must end with null after one round, and
    // a single scheduled group follows itself.
    const struct
    {
        std::vector<int> orders;
        std::vector<std::string> tour;
    } cases[] = {
        {{2, -1, 0, 1}, {"g0", "g1", "g2", "g0", "g1"}},
        {{-1, -1, -1}, {"null", "null"}},
        {{-1, 5, -1}, {"g5", "g5", "g5"}},
        {{}, {"null"}},
    };
    for (const auto& c : cases)
    {
        CMonitorGroupList list;
        Fill(list, c.orders);
        // For the empty row the index is -1, so GetGroupAt and SetCurrentGroup must both cope with
        // having no group.
        list.SetCurrentGroup(list.GetGroupAt(list.GetCount() - 1)); // as after loading
        list.SortByScheduleOrder();
        EXPECT_EQ(Tour(list, static_cast<int>(c.tour.size())), c.tour);
    }
}

TEST(CMonitorGroupListTest, SortsUnsignedSoMinusOneGoesLast)
{
    CMonitorGroupList list;
    Fill(list, {2, -1, 0, 1});
    // Compared as unsigned, -1 is 0xFFFFFFFF, the largest value, so unscheduled groups land behind
    // the scheduled ones.
    list.SortByScheduleOrder();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"g0", "g1", "g2", "g-1"}));

    CMonitorGroupList numbers;
    for (int nNumber : {3, -1, 0})
        numbers.AppendGroup(std::to_string(nNumber).c_str())->m_nGroupNo = nNumber;
    numbers.SortByGroupNo();
    EXPECT_EQ(Names(numbers), (std::vector<std::string>{"0", "3", "-1"}));
}

TEST(CMonitorGroupListTest, LookAheadDoesNotMove)
{
    CMonitorGroupList list;
    Fill(list, {0, 1, 2});
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(FALSE)), "g0");
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(FALSE)), "g0");
    // Still null, because neither appending groups nor looking ahead makes a group current.
    EXPECT_EQ(list.GetCurrentGroup(), nullptr);
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(TRUE)), "g0");
    EXPECT_EQ(NameOf(list.GetCurrentGroup()), "g0");
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(FALSE)), "g1");
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(TRUE)), "g1");
}

TEST(CMonitorGroupListTest, SetCurrentGroupPutsTouringBehindIt)
{
    CMonitorGroupList list;
    Fill(list, {0, 1, 2});
    list.SetCurrentGroup(list.GetGroupAt(2));
    EXPECT_EQ(list.GetTourPositionGroup(), nullptr) << "after the last: from the head";
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(TRUE)), "g0");

    list.SetCurrentGroup(list.GetGroupAt(0));
    EXPECT_EQ(NameOf(list.GetCurrentGroup()), "g0");
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(TRUE)), "g1");

    CMonitorGroup stranger("g9");
    // The step above made g1 current, so touring would have gone on at g2. Getting g0 next shows
    // that an unknown group also sends touring back to the head.
    list.SetCurrentGroup(&stranger);
    EXPECT_EQ(list.GetCurrentGroup(), nullptr) << "a group the list does not hold";
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(TRUE)), "g0");
}

TEST(CMonitorGroupListTest, RemovingTheGroupAtTheTouringPositionMovesItOn)
{
    CMonitorGroupList list;
    Fill(list, {0, 1, 2, 3});
    list.SetCurrentGroup(list.GetGroupAt(0)); // touring goes on at g1
    // The position has to leave g1 before that group is destroyed, or the next step would start
    // from a group that no longer exists.
    list.RemoveGroup("g1");
    EXPECT_EQ(NameOf(list.GetTourPositionGroup()), "g2");
    EXPECT_EQ(NameOf(list.GetCurrentGroup()), "g0");

    list.SetCurrentGroup(list.GetGroupAt(1)); // g2; touring goes on at g3, the last
    list.RemoveGroup("g3");
    EXPECT_EQ(list.GetTourPositionGroup(), nullptr) << "null after the last";
    EXPECT_EQ(NameOf(list.GetNextScheduledGroup(TRUE)), "g0");

    // The step above made g0 current, so this removal has to clear the current group as well.
    list.RemoveGroup("g0");
    EXPECT_EQ(list.GetCurrentGroup(), nullptr) << "the current group was removed";
    EXPECT_EQ(Names(list), (std::vector<std::string>{"g2"}));
}

TEST(CMonitorGroupListTest, RemoveGroupTakesEveryGroupOfTheName)
{
    CMonitorGroupList list;
    list.AppendGroup("a");
    list.AppendGroup("b");
    list.AppendGroup("a");
    CMonitorGroup* pFirstA = list.GetGroupAt(0);
    // The argument is the text inside a group that this call destroys. The name must still be
    // usable after that, because the second "a" has yet to be matched.
    list.RemoveGroup(pFirstA->m_strName); // the name's own text
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b"}));
}

TEST(CMonitorGroupListTest, FindsByNameAndNumber)
{
    CMonitorGroupList list;
    CMonitorGroup* pLobby = list.AddGroup("Lobby");
    EXPECT_EQ(list.AddGroup("Lobby"), pLobby) << "AddGroup returns the listed group";
    CMonitorGroup* pSecond = list.AppendGroup("Lobby");
    EXPECT_NE(pSecond, pLobby) << "AppendGroup always adds";
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindGroup("Lobby"), pLobby) << "the first of the name";
    EXPECT_EQ(list.FindGroup("lobby"), nullptr) << "case-sensitive";
    pSecond->m_nGroupNo = 4;
    EXPECT_EQ(list.FindGroupByNumber(4), pSecond);
    EXPECT_EQ(list.FindGroupByNumber(0), nullptr);
    // A new group has number -1, so searching for -1 finds the first unnumbered group; pSecond was
    // given 4 above.
    EXPECT_EQ(list.FindGroupByNumber(-1), pLobby);
    EXPECT_EQ(list.IndexOf(pSecond), 1);
}

TEST(CMonitorGroupListTest, SwapIgnoresIndexesOutOfRange)
{
    CMonitorGroupList list;
    Fill(list, {0, 1, 2});
    // The valid indexes are 0 to 2. One bad index is enough to leave the order alone, even when
    // the other is valid.
    for (const auto& pair : {std::pair<int, int>{-1, 0}, {0, 3}, {3, 3}})
    {
        list.SwapGroups(pair.first, pair.second);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"g0", "g1", "g2"}));
    }
    list.SwapGroups(0, 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"g2", "g1", "g0"}));
}

TEST(CMonitorGroupListTest, ClearScheduleOrderAndRemoveAll)
{
    CMonitorGroupList list;
    Fill(list, {0, 1});
    list.ClearScheduleOrder();
    EXPECT_EQ(list.GetNextScheduledGroup(TRUE), nullptr);
    // Makes g0 current and puts touring at g1, so that RemoveAllGroups has both to reset.
    list.SetCurrentGroup(list.GetGroupAt(0));
    list.RemoveAllGroups();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetCurrentGroup(), nullptr);
    EXPECT_EQ(list.GetTourPositionGroup(), nullptr);
}

TEST(CMonitorGroupTest, ConstructedSlotsAreEmptyLanSlots)
{
    CMonitorGroup group("Yard");
    EXPECT_STREQ(group.m_strName, "Yard");
    EXPECT_EQ(group.m_nScheduleOrder, -1);
    EXPECT_EQ(group.m_nGroupNo, -1);
    for (int nSlot = 0; nSlot < CMonitorGroup::kSlotCount; ++nSlot)
    {
        // Flag 1 alone does not mark a slot as used: a fresh slot has it too, and IsSlotInUse
        // still says no.
        EXPECT_EQ(group.m_nSlotFlag[nSlot], 1);
        EXPECT_STREQ(group.m_arrSiteName[nSlot], "empty");
        EXPECT_FALSE(group.IsSlotInUse(nSlot));
    }
}
