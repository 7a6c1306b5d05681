/*
 * Checks how GroupStoreFormat saves a CMonitorGroupList to a store and loads it back, with an
 * in-memory store whose values the tests inspect, change or remove in between. The group count is
 * the value "cnt" under the empty subkey, and each group has a numbered subkey. Both subkeys and
 * slot values count from 1, so list index 1 is subkey "2" and slot 0 is value "1". Loading appends
 * to the list it is given and keeps the stored order, so sorting is left to the caller.
 */
#include "GroupStoreFormat.h"

#include "GroupSlotValue.h"
#include "MemoryGroupStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A group with two filled slots (0 and 5), a group number and a schedule order.
CMonitorGroup* AddSample(CMonitorGroupList& list, const char* pszName, int nNumber, int nOrder)
{
    // AppendGroup and not AddGroup, because some tests need two groups of the same name and
    // AddGroup would return the first one again.
    CMonitorGroup* pGroup = list.AppendGroup(pszName);
    pGroup->m_nGroupNo = nNumber;
    pGroup->m_nScheduleOrder = nOrder;
    GroupSlot slot;
    slot.strSiteName = CString(pszName) + " site";
    slot.strAddress = "127.0.0.2";
    slot.strChannel = "1";
    slot.strUser = "admin";
    slot.strPassword = "pw";
    slot.strSwitchRoute = "1/2";
    slot.strExtra = "desc";
    pGroup->SetSlot(0, slot);
    // Slots 1 to 4 stay as constructed, so loading has to read through empty slots to reach slot
    // 5.
    slot.nFlag = 0;
    slot.strChannel = "6";
    slot.strAddress = "5551234";
    pGroup->SetSlot(5, slot);
    return pGroup;
}

std::vector<std::string> SlotTexts(const CMonitorGroup& group)
{
    std::vector<std::string> texts;
    // One text per slot compares all its fields at once, unused slots included. Since Format
    // escapes, slots that differ only by escaping, such as "x*+" and "x*++", count as equal here.
    for (int nSlot = 0; nSlot < CMonitorGroup::kSlotCount; ++nSlot)
        texts.push_back(std::string(GroupSlotValue::Format(group.GetSlot(nSlot))));
    return texts;
}

void ExpectSameGroups(const CMonitorGroupList& actual, const CMonitorGroupList& expected)
{
    // A differing count ends this helper before the loop can ask for a group that the actual list
    // does not have. It does not end the calling test.
    ASSERT_EQ(actual.GetCount(), expected.GetCount());
    for (int i = 0; i < expected.GetCount(); ++i)
    {
        const CMonitorGroup& a = *actual.GetGroupAt(i);
        const CMonitorGroup& e = *expected.GetGroupAt(i);
        EXPECT_STREQ(a.m_strName, e.m_strName) << i;
        EXPECT_EQ(a.m_nGroupNo, e.m_nGroupNo) << i;
        EXPECT_EQ(a.m_nScheduleOrder, e.m_nScheduleOrder) << i;
        EXPECT_EQ(SlotTexts(a), SlotTexts(e)) << i;
    }
}

CString Decimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}
} // namespace

TEST(GroupStoreFormatTest, RoundTripKeepsOrderNumbersAndSlots)
{
    CMonitorGroupList saved;
    AddSample(saved, "Lobby", 0, 1);
    AddSample(saved, "Yard", 1, -1);
    AddSample(saved, "Gate", -1, 0);
    MemoryGroupStore store;
    EXPECT_TRUE(GroupStoreFormat::SaveGroupList(saved, store));
    EXPECT_EQ((store.m_numbers[{"", "cnt"}]), 3u);
    // Subkey "2" is Yard, whose order of -1 is stored as an unsigned number.
    EXPECT_EQ((store.m_numbers[{"2", "Schedule Order"}]), 0xFFFFFFFFu);
    // The store is flushed once for the whole save, not once for each group.
    EXPECT_EQ(store.m_nFlushes, 1);

    CMonitorGroupList loaded;
    EXPECT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    ExpectSameGroups(loaded, saved);
    EXPECT_EQ(loaded.GetCurrentGroup(), loaded.GetGroupAt(2)) << "the last group read";
    EXPECT_EQ(loaded.GetTourPositionGroup(), nullptr) << "touring starts at the head";
    EXPECT_EQ(loaded.GetGroupAt(0)->m_nSlotFlag[5], 0) << "the dial-up slot's flag";
}

TEST(GroupStoreFormatTest, SavingEscapesCopiesAndLeavesTheGroupsAlone)
{
    CMonitorGroupList saved;
    CMonitorGroup* pGroup = AddSample(saved, "a*+*b", 0, 0);
    pGroup->m_arrUser[0] = "x*+";
    pGroup->m_arrPassword[0] = "p*+*w";
    const std::vector<std::string> before = SlotTexts(*pGroup);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    // Saves the same group again: the checks below would find "x*++" in the user field if saving
    // had escaped the group itself.
    GroupStoreFormat::SaveGroupList(saved, store);
    EXPECT_STREQ(pGroup->m_strName, "a*+*b");
    EXPECT_STREQ(pGroup->m_arrUser[0], "x*+");
    EXPECT_STREQ(pGroup->m_arrPassword[0], "p*+*w");
    EXPECT_EQ(SlotTexts(*pGroup), before);

    CMonitorGroupList loaded;
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_arrUser[0], "x*++");
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_arrPassword[0], "p*+*w") << "the password connects";
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_strName, "a*+*b") << "the group name is a value of its own";
}

TEST(GroupStoreFormatTest, TwoEmptyNamedGroupsStayTwo)
{
    CMonitorGroupList saved;
    AddSample(saved, "", 0, 0);
    // Loading has to append each group without looking up its name, or the second empty name would
    // end up in the first group.
    AddSample(saved, "", 1, 1);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    CMonitorGroupList loaded;
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    ExpectSameGroups(loaded, saved);
}

TEST(GroupStoreFormatTest, MalformedSlotIsLeftEmptyAndLoadingGoesOn)
{
    CMonitorGroupList saved;
    AddSample(saved, "one", 0, 0);
    AddSample(saved, "two", 1, 1);
    AddSample(saved, "three", 2, 2);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    // This is slot 0 of group "two". The text has two fields where Parse needs five.
    store.m_strings[{"2", "1"}] = "1broken*+*field";

    CMonitorGroupList loaded;
    // False does not mean that loading was given up: all three groups are in the list, and only
    // the broken slot was skipped.
    EXPECT_FALSE(GroupStoreFormat::LoadGroupList(loaded, store)) << "a warning";
    ASSERT_EQ(loaded.GetCount(), 3);
    const CMonitorGroup& two = *loaded.GetGroupAt(1);
    EXPECT_STREQ(two.m_strName, "two");
    EXPECT_FALSE(two.IsSlotInUse(0));
    EXPECT_STREQ(two.m_arrSiteName[0], "empty");
    EXPECT_TRUE(two.IsSlotInUse(5)) << "later slots of the group";
    EXPECT_STREQ(loaded.GetGroupAt(2)->m_strName, "three");

    // Saved again, every group is still there (the broken slot now stored empty).
    MemoryGroupStore again;
    GroupStoreFormat::SaveGroupList(loaded, again);
    CMonitorGroupList reloaded;
    // True this time, because the skipped slot was saved as an ordinary empty one, which can be
    // parsed.
    EXPECT_TRUE(GroupStoreFormat::LoadGroupList(reloaded, again));
    ExpectSameGroups(reloaded, loaded);
}

TEST(GroupStoreFormatTest, MissingSlotValueEndsThatGroupsSlots)
{
    CMonitorGroupList saved;
    AddSample(saved, "one", 0, 0);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    // Unlike a malformed value, a missing one gives no warning, so loading still returns true.
    // Slot 5 is in the store as value "6" but is not read.
    store.RemoveValue("1", "3"); // slot 2
    CMonitorGroupList loaded;
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    EXPECT_TRUE(loaded.GetGroupAt(0)->IsSlotInUse(0));
    EXPECT_FALSE(loaded.GetGroupAt(0)->IsSlotInUse(5)) << "slots after a missing one keep their constructed state";
}

TEST(GroupStoreFormatTest, LoadingStopsAtTheFirstIncompleteGroupAndAppends)
{
    CMonitorGroupList saved;
    AddSample(saved, "one", 0, 0);
    AddSample(saved, "two", 1, 1);
    AddSample(saved, "three", 2, 2);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    // The count still says 3, but group "two" now lacks its number. Loading ends there without a
    // warning, and "three" is not read although it is complete.
    store.RemoveValue("2", "Group No");

    CMonitorGroupList loaded;
    loaded.AppendGroup("kept");
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    ASSERT_EQ(loaded.GetCount(), 2) << "the list's own group and group one";
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_strName, "kept");
    EXPECT_STREQ(loaded.GetGroupAt(1)->m_strName, "one");
}

TEST(GroupStoreFormatTest, WithoutCountReadsUntilTheFirstMissingSubKey)
{
    CMonitorGroupList saved;
    AddSample(saved, "one", 0, 0);
    AddSample(saved, "two", 1, 1);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    // Without the count the loader tries subkeys 1, 2 and 3 in turn and ends at 3, which does not
    // exist.
    store.RemoveValue("", "cnt");
    CMonitorGroupList loaded;
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    EXPECT_EQ(loaded.GetCount(), 2);

    // The writer's clean-up likewise stops at the first missing subkey.
    CMonitorGroupList none;
    // The first save may have counted deletions of its own, so the counter restarts here. With no
    // groups to keep, the clean-up begins at subkey 1, and the failed deletion of 3 tells it to
    // stop.
    store.m_nDeleteCalls = 0;
    GroupStoreFormat::SaveGroupList(none, store);
    EXPECT_EQ(store.m_nDeleteCalls, 3) << "subkeys 1 and 2, then the missing 3";
    EXPECT_FALSE(store.HasSubKey("1"));
}

TEST(GroupStoreFormatTest, SavingFewerGroupsRemovesTheSurplusSubKeys)
{
    CMonitorGroupList many;
    for (int n = 0; n < 4; ++n)
        AddSample(many, Decimal(n), n, n);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(many, store);
    ASSERT_TRUE(store.HasSubKey("4"));

    // Groups "0" and "2" remain and move up to subkeys 1 and 2, so subkey 2 is overwritten while 3
    // and 4 become surplus. If those stayed, a load without the count would bring the old groups
    // back.
    many.RemoveGroup("1");
    many.RemoveGroup("3");
    GroupStoreFormat::SaveGroupList(many, store);
    EXPECT_TRUE(store.HasSubKey("2"));
    EXPECT_FALSE(store.HasSubKey("3"));
    EXPECT_FALSE(store.HasSubKey("4"));
    CMonitorGroupList loaded;
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    ExpectSameGroups(loaded, many);
}

TEST(GroupStoreFormatTest, TouringAfterLoadingFollowsTheStoredOrders)
{
    CMonitorGroupList saved;
    for (int nOrder : {2, -1, 0, 1})
        AddSample(saved, Decimal(nOrder), 0, nOrder);
    MemoryGroupStore store;
    GroupStoreFormat::SaveGroupList(saved, store);
    CMonitorGroupList loaded;
    ASSERT_TRUE(GroupStoreFormat::LoadGroupList(loaded, store));
    // The list comes back in its stored order, 2, -1, 0, 1, with touring at the head. Without this
    // sort the tour would begin with "2".
    loaded.SortByScheduleOrder();
    std::vector<std::string> tour;
    // The fourth step shows the wrap: after "2" comes the unscheduled "-1", which is passed over,
    // and then "0" again.
    for (int n = 0; n < 4; ++n)
        tour.push_back(std::string(loaded.GetNextScheduledGroup(TRUE)->m_strName));
    EXPECT_EQ(tour, (std::vector<std::string>{"0", "1", "2", "0"}));
}

TEST(GroupStoreFormatTest, StoreKeyComesFromTheProgramFileName)
{
    // The folders and only the last extension are cut off, so "Viewer.v2.exe" gives "Viewer.v2". A
    // path without a backslash is taken as the file name itself.
    const struct
    {
        const char* pszPath;
        const char* pszKey;
    } cases[] = {
        {"C:\\Program Files\\Ostrevane\\Ostrevane.exe", "Software\\Brellvik\\Ostrevane\\MUserGroup"},
        {"Z:\\build\\bin\\Viewer.v2.exe", "Software\\Brellvik\\Viewer.v2\\MUserGroup"},
        {"Plain.exe", "Software\\Brellvik\\Plain\\MUserGroup"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GroupStoreFormat::StoreKeyForProgram(c.pszPath), c.pszKey) << c.pszPath;
}
