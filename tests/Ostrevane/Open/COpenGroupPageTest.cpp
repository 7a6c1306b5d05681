// The Open sheet's group page on screen, over groups seeded in the program's store
// ("MUserGroup"), with the name and site dialogs scripted through the sheet's factory and the
// boxes through the message-box sink: building, renaming, deleting and ordering groups, the
// touring schedule and settings, filling slots, OK, and what other users see.

#include "CGroupTouring.h"
#include "COleDataSource.h"
#include "DialogInput.h"
#include "COpenGroupPage.h"
#include "COpenSheet.h"
#include "OpenSheetTestSupport.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using OpenSheetTestSupport::ScriptedSiteDialogs;
using TestSupport::ModalDriver;

namespace {
typedef std::vector<std::string> Names;

// nScheduleOrder is the group's place in the touring schedule, counted from 0; -1 means the group
// is not scheduled.
struct SeedGroup
{
    const char* name;
    int nScheduleOrder;
};

// Handed to GetProfileInt as the default, so a value that was never written can be told apart from
// every value these tests expect.
const int kMissing = 0x7FFFFFF0;

class OpenGroupPage : public OpenSheetTestSupport::OpenSheetFixture
{
protected:
    // The store is wiped before each test as well as after it, because a run that broke off midway
    // would leave its groups behind for the next one.
    void SetUp() override
    {
        OpenSheetFixture::SetUp();
        DeleteStore();
    }
    void TearDown() override { DeleteStore(); }

    // Removes the key with everything below it. The result is ignored, since a key that does not
    // exist yet is a normal state here.
    static void DeleteStore() { ::RegDeleteTreeA(HKEY_CURRENT_USER, CGroupTouring::ProgramStoreKey()); }

    // Groups in the program's store in this order, numbered by position, slot 0 of each
    // holding a site named after the group.
    static void Seed(const std::vector<SeedGroup>& groups)
    {
        // Builds the groups through a store object of its own and saves them once at the end, so a
        // page has to be created and shown after this call to find them.
        CGroupTouring store;
        int nNumber = 0;
        for (const SeedGroup& seed : groups)
        {
            CMonitorGroup* pGroup = store.AppendGroup(seed.name);
            pGroup->m_nScheduleOrder = seed.nScheduleOrder;
            // Stored numbers count from 0 while the page labels its rows from 1, so the group with
            // number 0 is shown as "1".
            pGroup->m_nGroupNo = nNumber++;
            pGroup->m_arrSiteName[0] = CString(seed.name) + " site";
            pGroup->m_arrAddress[0] = "127.0.0.2";
            pGroup->m_arrChannel[0] = "1";
        }
        store.SaveGroups();
    }

    // The stored groups in group-number order, each "name:number:order".
    static Names Stored()
    {
        // A fresh object loads from the store, so the result shows what was really saved and not
        // what a page still holds in memory. Yard of the three seeded groups reads "Yard:1:0":
        // number 1, first in the schedule.
        CGroupTouring store;
        store.LoadGroups();
        store.SortByGroupNo();
        Names names;
        for (POSITION pos = store.GetHeadPosition(); pos != NULL;)
        {
            const CMonitorGroup* pGroup = store.GetNext(pos);
            names.push_back(std::string(pGroup->m_strName.GetString()) + ":" + std::to_string(pGroup->m_nGroupNo) +
                            ":" + std::to_string(pGroup->m_nScheduleOrder));
        }
        return names;
    }

    int StoredOption(const char* pszKey) { return static_cast<int>(m_app.GetProfileInt("Options", pszKey, kMissing)); }

    // In the group and schedule lists column 0 is the label and column 1 the name; in the slot
    // list column 0 is "[1]" to "[16]" and column 1 the site name.
    static Names Column(const CListCtrl& list, int nColumn)
    {
        Names texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, nColumn).GetString());
        return texts;
    }

    // Clears every row first, so exactly one row ends up selected; a negative nRow leaves none.
    // The page reacts to the change as it does to a click, for instance by showing the slots of
    // the selected group.
    static void Select(CListCtrl& list, int nRow)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (nRow >= 0)
            list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Reads at most 63 characters; a control that cannot be read gives an empty string.
    static std::string ItemTextOf(CWnd& page, int nId)
    {
        char text[64] = "";
        ::GetDlgItemTextA(page.GetSafeHwnd(), nId, text, sizeof text);
        return text;
    }

    // Gives the first selected row, or -1 when there is none.
    static int Selected(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

    // The page in a sheet: the steps run with it on screen, then Cancel (or OK) ends it.
    INT_PTR RunPage(COpenGroupPage& page, const std::function<void()>& steps, int nClose = IDCANCEL)
    {
        // An ASSERT that fails inside steps leaves only that function, so the closing click still
        // follows and the page does not stay open.
        ModalDriver driver;
        driver.Do([&](HWND) { steps(); }).Click(nClose);
        return Run(page, driver);
    }

    // The schedule order differs from the list order on purpose: the schedule reads Yard, Lobby,
    // and Gate is not in it. A mix-up of the two orders, or of labels and positions, then shows in
    // the expected rows.
    std::vector<SeedGroup> m_threeGroups = {{"Lobby", 1}, {"Yard", 0}, {"Gate", -1}};
};

TEST_F(OpenGroupPage, ShowsTheStoredGroupsScheduleAndSlots)
{
    Seed(m_threeGroups);
    // Differs from 15, the interval the page writes when none is stored, so the edit can show 20
    // only if the stored value was loaded.
    m_app.WriteProfileInt("Options", "GroupInterval", 20);
    COpenGroupPage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), Column(page.m_listGroups, 1));
            EXPECT_EQ((Names{"1", "2", "3"}), Column(page.m_listGroups, 0));
            EXPECT_EQ((Names{"Yard", "Lobby"}), Column(page.m_listSchedule, 1));
            EXPECT_EQ((Names{"2", "1"}), Column(page.m_listSchedule, 0)) << "schedule rows carry the group label";
            // The page opens with the first group selected, which is why the slots below are
            // Lobby's before anything is clicked.
            EXPECT_EQ(0, Selected(page.m_listGroups));
            ASSERT_EQ(16, page.m_listSlots.GetItemCount());
            EXPECT_EQ("[1]", std::string(page.m_listSlots.GetItemText(0, 0)));
            EXPECT_EQ("[16]", std::string(page.m_listSlots.GetItemText(15, 0)));
            EXPECT_EQ("Lobby site", std::string(page.m_listSlots.GetItemText(0, 1)));
            EXPECT_EQ("empty", std::string(page.m_listSlots.GetItemText(1, 1)));
            EXPECT_EQ("20", ItemTextOf(page, IDC_GROUP_INTERVAL));
            for (int nId : {IDC_GROUP_NEW, IDC_GROUP_UP, IDC_GROUP_SCHEDULE, IDC_GROUP_INTERVAL, IDC_GROUP_CLEAR_SLOT})
                EXPECT_TRUE(Enabled(page, nId)) << nId;
            Select(page.m_listGroups, 1);
            EXPECT_EQ("Yard site", std::string(page.m_listSlots.GetItemText(0, 1))) << "a click shows the group";
            Select(page.m_listSlots, 2);
        })
        .Screenshot("open-group-page")
        .Click(IDCANCEL);
    Run(page, driver);
}

TEST_F(OpenGroupPage, NewGroupsRefuseTakenAndEmptyNames)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    // Each opening of the name dialog takes the next step. "Dock" is accepted, "Yard" is taken,
    // the empty name is ignored, and "yard" is accepted because names are compared with case.
    m_dialogs.m_nameSteps = {ScriptedSiteDialogs::TypeName("Dock"), ScriptedSiteDialogs::TypeName("Yard"),
                             ScriptedSiteDialogs::TypeName(""), ScriptedSiteDialogs::TypeName("yard")};
    RunPage(page, [&]() {
        Command(page, IDC_GROUP_NEW);
        EXPECT_EQ((Names{"Lobby", "Yard", "Gate", "Dock"}), Column(page.m_listGroups, 1));
        EXPECT_EQ("4", std::string(page.m_listGroups.GetItemText(3, 0)));
        // The new group goes to the end, row 3 with label "4", and becomes the selected one.
        EXPECT_EQ(3, Selected(page.m_listGroups));
        EXPECT_EQ("empty", std::string(page.m_listSlots.GetItemText(0, 1))) << "the new group is shown";
        EXPECT_EQ(0u, m_boxes.Count());

        Command(page, IDC_GROUP_NEW);
        // The count is a running total over the test, so it stays at 1 below if the next two names
        // raise no box.
        ASSERT_EQ(1u, m_boxes.Count());
        EXPECT_EQ("A group with this name already exists.", m_boxes.Boxes()[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), m_boxes.Boxes()[0].type & MB_ICONMASK);

        Command(page, IDC_GROUP_NEW); // empty: nothing, silently
        Command(page, IDC_GROUP_NEW); // names differ by case
        EXPECT_EQ(1u, m_boxes.Count());
        EXPECT_EQ((Names{"Lobby", "Yard", "Gate", "Dock", "yard"}), Column(page.m_listGroups, 1));
        // Five groups are now in the page's own list, while the store still has the three seeded
        // ones. New groups wait for OK, unlike a deletion or a group move.
        EXPECT_EQ(5, page.Groups().GetCount());
    });
    EXPECT_EQ((Names{"Lobby:0:1", "Yard:1:0", "Gate:2:-1"}), Stored()) << "Cancel keeps nothing";
}

// The name check does not leave out the group being renamed, so confirming the dialog with the
// name unchanged raises the same kind of box as another group's name.
TEST_F(OpenGroupPage, RenamingRefusesEveryListedNameItsOwnIncluded)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    m_dialogs.m_nameSteps = {ScriptedSiteDialogs::TypeName("Yard"), ScriptedSiteDialogs::TypeName("Gate"),
                             ScriptedSiteDialogs::TypeName("Court")};
    RunPage(page, [&]() {
        Select(page.m_listGroups, 1);
        Command(page, IDC_GROUP_RENAME); // its own name
        Command(page, IDC_GROUP_RENAME); // another group's
        EXPECT_EQ(2u, m_boxes.Count());
        EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), Column(page.m_listGroups, 1));

        Command(page, IDC_GROUP_RENAME);
        // All three openings show "Yard", because neither refused attempt changed the group. Only
        // the third, "Court", goes through.
        EXPECT_EQ((Names{"Yard", "Yard", "Yard"}), Names(m_dialogs.m_namesSeen.begin(), m_dialogs.m_namesSeen.end()))
            << "the dialog opens with the current name";
        EXPECT_EQ((Names{"Lobby", "Court", "Gate"}), Column(page.m_listGroups, 1));
        EXPECT_EQ((Names{"Court", "Lobby"}), Column(page.m_listSchedule, 1)) << "the schedule follows the name";
        // Looks in the groups behind the lists as well, since changing only the row texts would
        // satisfy the checks above.
        EXPECT_NE(nullptr, page.Groups().FindGroup("Court"));
        EXPECT_EQ(nullptr, page.Groups().FindGroup("Yard"));
    });
}

// Removing Yard closes the gap it leaves in both orders: Gate's number drops from 2 to 1, and
// Lobby's place in the schedule from 1 to 0. Gate keeps -1, as it was not scheduled.
TEST_F(OpenGroupPage, DeletingAsksRelabelsAndSavesAtOnce)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    RunPage(page, [&]() {
        Select(page.m_listGroups, 1);
        // The answer has to be queued before the command, because the question is asked while the
        // command runs.
        m_boxes.QueueAnswer(IDNO);
        Command(page, IDC_GROUP_DELETE);
        EXPECT_EQ(3, page.m_listGroups.GetItemCount()) << "No keeps the group";

        m_boxes.QueueAnswer(IDYES);
        Command(page, IDC_GROUP_DELETE);
        // The refused question counts too, so the confirmed one is the box at index 1.
        ASSERT_EQ(2u, m_boxes.Count());
        EXPECT_EQ(static_cast<UINT>(MB_YESNO), m_boxes.Boxes()[1].type & MB_TYPEMASK);
        EXPECT_EQ((Names{"Lobby", "Gate"}), Column(page.m_listGroups, 1));
        EXPECT_EQ((Names{"1", "2"}), Column(page.m_listGroups, 0));
        // Gate moved up from row 2 to row 1. Selection and slot list both follow, so the page does
        // not go on showing the deleted group's sites.
        EXPECT_EQ(1, Selected(page.m_listGroups)) << "the row now at the deleted index";
        EXPECT_EQ("Gate site", std::string(page.m_listSlots.GetItemText(0, 1)));
        EXPECT_EQ((Names{"Lobby"}), Column(page.m_listSchedule, 1));
        EXPECT_EQ((Names{"Lobby:0:0", "Gate:1:-1"}), Stored()) << "saved before the sheet closes";
    });
    // Checked again after Cancel, which must not bring the deleted group back.
    EXPECT_EQ((Names{"Lobby:0:0", "Gate:1:-1"}), Stored());
}

TEST_F(OpenGroupPage, MovesStopAtTheEdgesAndGroupMovesSaveAtOnce)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    RunPage(page, [&]() {
        // Up on the first row and Down on the last one must change neither the rows nor the store.
        Select(page.m_listGroups, 0);
        Command(page, IDC_GROUP_UP);
        Select(page.m_listGroups, 2);
        Command(page, IDC_GROUP_DOWN);
        EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), Column(page.m_listGroups, 1));
        EXPECT_EQ((Names{"Lobby:0:1", "Yard:1:0", "Gate:2:-1"}), Stored());

        // Lobby and Yard swap numbers, 0 and 1, but each keeps its place in the schedule. The
        // schedule rows therefore stay Yard, Lobby, while their labels change from "2", "1" to
        // "1", "2".
        Select(page.m_listGroups, 0);
        Command(page, IDC_GROUP_DOWN);
        EXPECT_EQ((Names{"Yard", "Lobby", "Gate"}), Column(page.m_listGroups, 1));
        EXPECT_EQ((Names{"1", "2", "3"}), Column(page.m_listGroups, 0)) << "labels stay with the rows";
        EXPECT_EQ(1, Selected(page.m_listGroups));
        EXPECT_EQ((Names{"1", "2"}), Column(page.m_listSchedule, 0)) << "schedule labels follow the numbers";
        // Read while the page is still open, so the move was saved by the command itself.
        EXPECT_EQ((Names{"Yard:0:0", "Lobby:1:1", "Gate:2:-1"}), Stored());

        // The same edges for the schedule: Up on its first row and Down on its last one do
        // nothing.
        Select(page.m_listSchedule, 0);
        Command(page, IDC_GROUP_SCHEDULE_UP);
        Select(page.m_listSchedule, 1);
        Command(page, IDC_GROUP_SCHEDULE_DOWN);
        EXPECT_EQ((Names{"Yard", "Lobby"}), Column(page.m_listSchedule, 1));
        // Row 1, Lobby, is still selected from the refused Down, so this moves it above Yard.
        Command(page, IDC_GROUP_SCHEDULE_UP);
        EXPECT_EQ((Names{"Lobby", "Yard"}), Column(page.m_listSchedule, 1));
        EXPECT_EQ((Names{"2", "1"}), Column(page.m_listSchedule, 0)) << "both columns move";
        EXPECT_EQ(0, Selected(page.m_listSchedule));
    });
}

TEST_F(OpenGroupPage, SchedulingTwiceLeavesOneRowAndOkSavesTheOrder)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    const INT_PTR result = RunPage(
        page,
        [&]() {
            // Gate is the group without a place in the schedule. The first command appends it, and
            // the second finds it there and adds nothing.
            Select(page.m_listGroups, 2);
            Command(page, IDC_GROUP_SCHEDULE);
            Command(page, IDC_GROUP_SCHEDULE);
            EXPECT_EQ((Names{"Yard", "Lobby", "Gate"}), Column(page.m_listSchedule, 1));
            Select(page.m_listSchedule, 0);
            Command(page, IDC_GROUP_UNSCHEDULE);
            EXPECT_EQ((Names{"Lobby", "Gate"}), Column(page.m_listSchedule, 1));
            // OK reports the group selected in the group list, whatever is selected in the
            // schedule.
            Select(page.m_listGroups, 1);
        },
        IDOK);
    EXPECT_EQ(IDOK, result);
    // Counted from 1: row 1 gives 2.
    EXPECT_EQ(2, page.m_nSelectedGroupNo);
    // OK numbers the schedule anew from its rows: Lobby 0, Gate 1, and Yard, taken off, -1.
    EXPECT_EQ((Names{"Lobby:0:0", "Yard:1:-1", "Gate:2:1"}), Stored());
    // No interval was stored before, so 15 is the page's default, written by OK.
    EXPECT_EQ(15, StoredOption("GroupInterval"));
    EXPECT_EQ(0, StoredOption("GroupRealTime"));
}

TEST_F(OpenGroupPage, OkWithoutASelectedGroupSavesNothing)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    m_dialogs.m_nameSteps = {ScriptedSiteDialogs::TypeName("Dock")};
    RunPage(
        page,
        [&]() {
            Command(page, IDC_GROUP_NEW);
            // Comes after the new group on purpose, because creating one selects it and OK would
            // then save.
            Select(page.m_listGroups, -1);
        },
        IDOK);
    EXPECT_EQ(-1, page.m_nSelectedGroupNo);
    EXPECT_EQ((Names{"Lobby:0:1", "Yard:1:0", "Gate:2:-1"}), Stored());
    // OK without a selection skips the touring settings along with the groups, so neither value
    // exists afterwards.
    EXPECT_EQ(kMissing, StoredOption("GroupInterval"));
    EXPECT_EQ(kMissing, StoredOption("GroupRealTime"));
}

// Channels 1-4 are placed one per slot from row 13 on: 1, 2 and 3 land in rows 13, 14 and 15, and
// channel 4 would need a seventeenth slot. The same site is then edited and cleared in row 14.
TEST_F(OpenGroupPage, SlotsFillFromTheSelectedSlotOnAndChannelsPastSlot16AreDropped)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    // A step fills in the dialog as a user would and returns what its DoModal is to give. The
    // second step changes nothing, so it confirms the presets as they are.
    m_dialogs.m_siteSteps = {[](COpenLiveNew& dialog) {
                                 dialog.m_strName = "Dock";
                                 dialog.m_strAddress = "5551234";
                                 dialog.m_strUser = "op";
                                 dialog.m_strPassword = "pw";
                                 dialog.m_strChannels = "1-4";
                                 dialog.m_strExtra = "2/3";
                                 dialog.m_bKind0 = 0;
                                 dialog.m_bKind1 = 1;
                                 return static_cast<INT_PTR>(IDOK);
                             },
                             [](COpenLiveNew&) { return static_cast<INT_PTR>(IDOK); }};
    RunPage(page, [&]() {
        Select(page.m_listSlots, 13);
        Command(page, IDC_GROUP_FILL_SLOTS);
        ASSERT_EQ(1u, m_dialogs.m_seen.size());
        // The presets are recorded before the step runs, so this is the name from the slot above
        // and not "Dock".
        EXPECT_EQ("empty", m_dialogs.m_seen[0].name) << "preset from slot 13 above";
        EXPECT_EQ(
            (Names{"empty", "Dock", "Dock", "Dock"}),
            (Names{page.m_listSlots.GetItemText(12, 1).GetString(), page.m_listSlots.GetItemText(13, 1).GetString(),
                   page.m_listSlots.GetItemText(14, 1).GetString(), page.m_listSlots.GetItemText(15, 1).GetString()}));
        EXPECT_EQ("1", std::string(page.m_listSlots.GetItemText(13, 2)));
        EXPECT_EQ("3", std::string(page.m_listSlots.GetItemText(15, 2)));
        EXPECT_EQ("2/3", std::string(page.m_listSlots.GetItemText(15, 3)));
        // The pointer is used again after the edit and the clearing below, so the page has to
        // change this group in place and not replace it.
        const CMonitorGroup* pGroup = page.Groups().FindGroup("Lobby");
        ASSERT_NE(nullptr, pGroup);
        EXPECT_EQ(0, pGroup->m_nSlotFlag[14]) << "a dial-up site";
        EXPECT_EQ("5551234", std::string(pGroup->m_arrAddress[15].GetString()));

        // Editing presets the dialog from the slot itself, dial-up kind included.
        Select(page.m_listSlots, 14);
        Command(page, IDC_GROUP_EDIT_SLOTS);
        ASSERT_EQ(2u, m_dialogs.m_seen.size());
        EXPECT_EQ("Dock", m_dialogs.m_seen[1].name);
        // Row 14 got the second channel, so the dialog is preset with "2" and not with the range
        // "1-4" typed earlier.
        EXPECT_EQ("2", m_dialogs.m_seen[1].channels);
        EXPECT_EQ(1, m_dialogs.m_seen[1].nKind);

        // Clearing asks first.
        m_boxes.QueueAnswer(IDYES);
        // No row is selected anew: the edit has to leave row 14 selected for this command to clear
        // it.
        Command(page, IDC_GROUP_CLEAR_SLOT);
        EXPECT_EQ("empty", std::string(page.m_listSlots.GetItemText(14, 1)));
        EXPECT_TRUE(pGroup->m_arrAddress[14].IsEmpty());
    });
}

// Filling takes its presets from the slot above, and the first slot has none. The dialog must open
// empty then, even though slot 0 itself holds a site.
TEST_F(OpenGroupPage, FillingTheFirstSlotOpensTheSiteDialogEmpty)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    // No site step is scripted, so the dialog ends as cancelled and the slot keeps its site.
    RunPage(page, [&]() {
        Select(page.m_listSlots, 0);
        Command(page, IDC_GROUP_FILL_SLOTS);
        ASSERT_EQ(1u, m_dialogs.m_seen.size());
        EXPECT_EQ("", m_dialogs.m_seen[0].name);
        EXPECT_EQ("", m_dialogs.m_seen[0].address);
        EXPECT_EQ("Lobby site", std::string(page.m_listSlots.GetItemText(0, 1))) << "cancelled: unchanged";
    });
}

// "GroupInterval" as the page found it, what the operator types (nothing: the loaded value
// stays in the edit), and what the store holds after a move saved at once. Before the move
// the stored value is replaced by a marker, so that "not written" shows.
struct IntervalCase
{
    // Names the case in failure messages.
    const char* what;
    int nLoaded;
    // A null pointer leaves the edit alone, which differs from typing an empty text.
    const char* typed;
    int nExpectedStored;
    // True where the page is to show one box because the interval is out of range.
    bool bRangeMessage;
};

// Lies within the range and is neither loaded nor typed in any case, so finding it afterwards
// means that the page did not write the interval.
const int kMarker = 777;

class OpenGroupPageInterval : public OpenGroupPage, public ::testing::WithParamInterface<IntervalCase>
{};

// A typed value out of range is replaced by the loaded one: with 20 loaded and "4" typed, the box
// appears and 20 is written over the marker. If the loaded value is out of range itself, as 4 or
// 99999, there is nothing valid to write and the marker stays.
TEST_P(OpenGroupPageInterval, IsWrittenOnlyWithin5To3600EvenWhenAMoveSavesAtOnce)
{
    const IntervalCase& c = GetParam();
    Seed(m_threeGroups);
    m_app.WriteProfileInt("Options", "GroupInterval", c.nLoaded);
    COpenGroupPage page(&m_host, &m_dialogs);
    RunPage(page, [&]() {
        // Must happen once the page is open; any earlier and the page would load the marker as its
        // interval.
        m_app.WriteProfileInt("Options", "GroupInterval", kMarker);
        if (c.typed != nullptr)
            ::SetDlgItemTextA(page.GetSafeHwnd(), IDC_GROUP_INTERVAL, c.typed);
        ::CheckDlgButton(page.GetSafeHwnd(), IDC_GROUP_REAL_TIME, BST_CHECKED);
        Select(page.m_listGroups, 0);
        // This move is the only thing that saves, since RunPage closes with Cancel. What the store
        // holds afterwards was written by it.
        Command(page, IDC_GROUP_DOWN);
    });
    EXPECT_EQ(c.nExpectedStored, StoredOption("GroupInterval")) << c.what;
    EXPECT_EQ(c.bRangeMessage, m_boxes.Count() == 1) << c.what;
    // The check box is saved even when the interval is refused.
    EXPECT_EQ(1, StoredOption("GroupRealTime")) << c.what;
    EXPECT_EQ((Names{"Yard:0:0", "Lobby:1:1", "Gate:2:-1"}), Stored()) << c.what << ": the move is saved all the same";
}

// 5 and 3600 are the ends of the range and both accepted; 4 lies just below it and 99999 far
// above.
INSTANTIATE_TEST_SUITE_P(Values, OpenGroupPageInterval,
                         ::testing::Values(IntervalCase{"4 stored before", 4, nullptr, kMarker, true},
                                           IntervalCase{"99999 stored before", 99999, nullptr, kMarker, true},
                                           IntervalCase{"5 typed", 20, "5", 5, false},
                                           IntervalCase{"3600 typed", 20, "3600", 3600, false},
                                           IntervalCase{"4 typed", 20, "4", 20, true},
                                           IntervalCase{"99999 typed", 20, "99999", 20, true}));

// This user holds right 8 but is not an administrator, and the right alone neither fills the lists
// nor enables a control.
TEST_F(OpenGroupPage, AnotherUserGetsDisabledControlsAndEmptyLists)
{
    Seed(m_threeGroups);
    m_host.m_bAdministrator = FALSE;
    m_host.m_rights = {8};
    COpenGroupPage page(&m_host, &m_dialogs);
    RunPage(page, [&]() {
        EXPECT_EQ(0, page.m_listGroups.GetItemCount());
        EXPECT_EQ(0, page.m_listSchedule.GetItemCount());
        EXPECT_EQ(0, page.m_listSlots.GetItemCount());
        for (int nId :
             {IDC_GROUP_NEW, IDC_GROUP_RENAME, IDC_GROUP_DELETE, IDC_GROUP_UP, IDC_GROUP_DOWN, IDC_GROUP_FILL_SLOTS,
              IDC_GROUP_EDIT_SLOTS, IDC_GROUP_CLEAR_SLOT, IDC_GROUP_SCHEDULE, IDC_GROUP_UNSCHEDULE,
              IDC_GROUP_SCHEDULE_UP, IDC_GROUP_SCHEDULE_DOWN, IDC_GROUP_REAL_TIME, IDC_GROUP_INTERVAL})
            EXPECT_FALSE(Enabled(page, nId)) << nId;
    });
}

TEST_F(OpenGroupPage, WithoutRight8TheStoreIsNeitherReadNorWritten)
{
    Seed(m_threeGroups);
    // Here right 8 is denied and the administrator flag is left as the fixture set it.
    m_host.m_deniedRights = {8};
    COpenGroupPage page(&m_host, &m_dialogs);
    m_dialogs.m_nameSteps = {ScriptedSiteDialogs::TypeName("Dock")};
    RunPage(
        page,
        [&]() {
            EXPECT_EQ(0, page.m_listGroups.GetItemCount());
            // The commands are sent although no group is listed, and "Dock" is scripted in case
            // the dialog opens; nothing of it may reach the store.
            Command(page, IDC_GROUP_NEW);
            Command(page, IDC_GROUP_SCHEDULE);
        },
        IDOK);
    // With the groups not loaded, OK reports group 1 and writes the settings, whereas an
    // unselected row in a loaded list gives -1 and writes nothing.
    EXPECT_EQ(1, page.m_nSelectedGroupNo);
    EXPECT_EQ((Names{"Lobby:0:1", "Yard:1:0", "Gate:2:-1"}), Stored());
    EXPECT_EQ(15, StoredOption("GroupInterval")) << "the touring settings are still written";
}
// Drops what a list drags on a row of a target list (-1: below its last row) at once,
// through the target's registered IDropTarget, as OLE's loop would.
class DropOnRow : public IDragLoop
{
public:
    // Not owned, and to be set before a drag starts, because RunDrag uses it without a check.
    CDDListCtrl* pTarget = nullptr;
    int nRow = -1;
    // Lets a test tell a drag that changed nothing from one that never started.
    int nDrags = 0;

    // Plays enter, over and drop in one go and returns the effect the target chose, so the whole
    // drag is over when the call returns.
    DROPEFFECT RunDrag(COleDataSource& source, DWORD dwEffects) override
    {
        ++nDrags;
        IDataObject* pData = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));
        IDropTarget* pDrop = static_cast<IDropTarget*>(pTarget->GetDropTarget().GetInterface(&IID_IDropTarget));
        CRect row;
        // Used as it stands only when the target has no rows. Otherwise the point is put just
        // inside the top of row nRow, or 12 pixels below the last row when nRow is -1.
        CPoint point(10, 30);
        const int nLast = pTarget->GetItemCount() - 1;
        if (nRow >= 0 && pTarget->GetItemRect(nRow, &row, LVIR_BOUNDS))
            point = CPoint(row.left + 10, row.top + 1);
        else if (nLast >= 0 && pTarget->GetItemRect(nLast, &row, LVIR_BOUNDS))
            point = CPoint(row.left + 10, row.bottom + 12);
        // IDropTarget takes screen coordinates, while the row rectangles are in the list's own.
        pTarget->ClientToScreen(&point);
        const POINTL at = {point.x, point.y};
        DWORD dwEffect = dwEffects;
        pDrop->DragEnter(pData, MK_LBUTTON, at, &dwEffect);
        // The effect goes in as what is allowed and comes back as what was chosen, so it is set
        // afresh before each call.
        dwEffect = dwEffects;
        pDrop->DragOver(MK_LBUTTON, at, &dwEffect);
        dwEffect = dwEffects;
        pDrop->Drop(pData, MK_LBUTTON, at, &dwEffect);
        return dwEffect;
    }
};

class OpenGroupPageDrag : public OpenGroupPage
{
protected:
    void SetUp() override
    {
        OpenGroupPage::SetUp();
        // Registering a window as a drop target needs OLE on this thread, so it has to be up
        // before a page is shown. It is shut down in TearDown, before the base class cleans up.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    }
    void TearDown() override
    {
        ::OleUninitialize();
        OpenGroupPage::TearDown();
    }

    // Drags row nRow of from, the way the list view starts a drag, onto the loop's target.
    void Drag(COpenGroupPage& page, CDDListCtrl& from, int nRow)
    {
        Select(from, nRow);
        // Sends the page the notification a list view sends its parent when a drag begins.
        // SendMessage returns only after the drag loop has run, so the caller can check the rows
        // straight away.
        NMLISTVIEW notify{};
        notify.hdr.hwndFrom = from.GetSafeHwnd();
        notify.hdr.idFrom = static_cast<UINT_PTR>(from.GetDlgCtrlID());
        notify.hdr.code = LVN_BEGINDRAG;
        notify.iItem = nRow;
        const int nBefore = m_loop.nDrags;
        ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
        // Without this check, the tests that expect unchanged rows would also pass if the drag
        // never began.
        EXPECT_EQ(nBefore + 1, m_loop.nDrags) << "no drag ran";
    }

    // A fixture member, so it outlives the page whose lists are given a pointer to it.
    DropOnRow m_loop;
};

TEST_F(OpenGroupPageDrag, GroupsDragOntoTheScheduleOnceAndBackOffIt)
{
    Seed(m_threeGroups);
    COpenGroupPage page(&m_host, &m_dialogs);
    RunPage(
        page,
        [&]() {
            page.m_listGroups.SetDragLoop(&m_loop);
            page.m_listSchedule.SetDragLoop(&m_loop);

            m_loop.pTarget = &page.m_listSchedule;
            m_loop.nRow = 0;
            // Gate is dropped on row 0 and goes in above Yard. The second, identical drag must not
            // add a second Gate row.
            Drag(page, page.m_listGroups, 2);
            Drag(page, page.m_listGroups, 2);
            EXPECT_EQ((Names{"Gate", "Yard", "Lobby"}), Column(page.m_listSchedule, 1)) << "once, at the drop row";
            EXPECT_EQ((Names{"3", "2", "1"}), Column(page.m_listSchedule, 0));
            EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), Column(page.m_listGroups, 1))
                << "the group list keeps its rows";

            // Within the group list nothing moves.
            m_loop.pTarget = &page.m_listGroups;
            Drag(page, page.m_listGroups, 0);
            EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), Column(page.m_listGroups, 1));

            // Reordering the schedule, then moving a row off it onto the group list.
            m_loop.pTarget = &page.m_listSchedule;
            // -1 drops below the last row, so Gate goes from the top of the schedule to its end.
            m_loop.nRow = -1;
            Drag(page, page.m_listSchedule, 0);
            EXPECT_EQ((Names{"Yard", "Lobby", "Gate"}), Column(page.m_listSchedule, 1));
            m_loop.pTarget = &page.m_listGroups;
            m_loop.nRow = 0;
            // Dropping Lobby on the group list only takes it off the schedule; the group list
            // neither gains a row nor changes its order.
            Drag(page, page.m_listSchedule, 1);
            EXPECT_EQ((Names{"Yard", "Gate"}), Column(page.m_listSchedule, 1));
            EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), Column(page.m_listGroups, 1));
            // OK saves only with a group selected, so one is selected here to get the dragged
            // schedule stored.
            Select(page.m_listGroups, 0);
        },
        IDOK);
    EXPECT_EQ((Names{"Lobby:0:-1", "Yard:1:0", "Gate:2:1"}), Stored()) << "OK keeps the dragged schedule";
}

TEST_F(OpenGroupPage, TheSheetHandsTheViewTheGroupChosenOnItsGroupPage)
{
    Seed(m_threeGroups);
    // Makes the sheet open on its third page, the group page, without a step that switches to it.
    m_host.m_nLastOpenPage = 2;
    COpenSheet sheet("Open", &m_host, NULL, 0, &m_dialogs);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            ASSERT_EQ(3, sheet.GetPageCount());
            EXPECT_EQ(2, sheet.GetActiveIndex());
            Select(sheet.m_pageGroup.m_listGroups, 2);
        })
        .Screenshot("open-sheet-group-page")
        .Click(IDOK);
    // The sheet is run directly here, so the test checks for itself that every step was reached.
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
    OpenSheetChoice choice;
    sheet.GetChoice(choice);
    EXPECT_EQ(SESSION_GROUP, choice.nOpenMode);
    // Counted from 1, so the third row, Gate, comes out as 3 although its stored number is 2.
    EXPECT_EQ(3, choice.nGroup);
    EXPECT_EQ(2, m_host.m_nLastOpenPage);
}
TEST_F(OpenGroupPage, TheNameDialogShowsTheNameGivenAndTakesAtMost254Characters)
{
    CGroupNameDlg dialog;
    dialog.m_strGroupName = "Lobby";
    std::string shown;
    ModalDriver driver("Group Name");
    driver
        .Do([&](HWND h) {
            // Copied out while the dialog is open, because the edit is gone once DoModal returns.
            shown = DialogInput::ItemText(h, IDC_GROUP_NAME);
            DialogInput::Type(ModalDriver::Control(h, IDC_GROUP_NAME), std::string(300, 'n'));
        })
        .Screenshot("group-name-dialog")
        .Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ("Lobby", shown);
    // 300 characters were typed and kMaxNameLength of them are kept. Only the typed letter
    // appears, so the typing replaced "Lobby" and did not add to it, and the cut raises no box.
    EXPECT_EQ(std::string(CGroupNameDlg::kMaxNameLength, 'n'), std::string(dialog.m_strGroupName.GetString()));
    EXPECT_EQ(0u, m_boxes.Count());
}
} // namespace
