// Two real drag-and-drop lists side by side under one framework window. Drags start the way
// the list view starts them (LVN_BEGINDRAG, reflected by the parent) and run in a scripted
// loop that plays the drop at once on a chosen row of a chosen list through that list's
// registered IDropTarget, as OLE's loop would.

#include "CDDListCtrl.h"
#include "COleDataSource.h"
#include "CWnd.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Checks what the lists hold after drops within a list, between lists and of foreign data, and how
// the edge timer scrolls. Drag selects rows and sends the begin-drag notification to the parent;
// the list then calls its drag loop, here ScriptedDrop, which plays the drop on the target list
// before returning. All of this happens inside one SendMessage, so a test can compare names and
// effect straight afterwards. Offer skips the source list and hands data directly to the target.
// The fixture's m_loop carries the drop spot in and the results out.
typedef std::vector<std::string> Names;

// Where a scripted drop lands.
struct DropSpot
{
    // Must be set before a drop is played, since ScreenPointOf and Drop use it without a check.
    CDDListCtrl* pList = NULL;
    // The row to drop on, or -1: below the last row.
    int nRow = -1;
    // The key state passed to the target; adding MK_CONTROL asks for a copy instead of a move.
    DWORD dwKeys = MK_LBUTTON;
};

// Works out the point in client coordinates, then converts it, because IDropTarget takes screen
// coordinates. A row is hit 10 pixels in and 1 below its top. For -1, or a row whose rectangle
// cannot be had, the point is 20 pixels under the last row; in an empty list it stays at (10, 40).
POINTL ScreenPointOf(const DropSpot& spot)
{
    CRect row;
    const int nLast = spot.pList->GetItemCount() - 1;
    CPoint point(10, 40);
    if (spot.nRow >= 0 && spot.pList->GetItemRect(spot.nRow, &row, LVIR_BOUNDS))
        point = CPoint(row.left + 10, row.top + 1);
    else if (nLast >= 0 && spot.pList->GetItemRect(nLast, &row, LVIR_BOUNDS))
        point = CPoint(row.left + 10, row.bottom + 20);
    spot.pList->ClientToScreen(&point);
    return POINTL{point.x, point.y};
}

// Plays enter, over and drop at the spot, inside RunDrag; remembers the row highlighted
// while the drag was over it.
class ScriptedDrop : public IDragLoop
{
public:
    DropSpot spot;
    // Starts at -2 because -1 is a real answer: GetNextItem returns it when no row is highlighted.
    int nHighlightSeen = -2;
    int nDrags = 0;
    // What the last drag run here did.
    DROPEFFECT effect = DROPEFFECT_NONE;

    DROPEFFECT RunDrag(COleDataSource& source, DWORD dwEffects) override
    {
        // Counted so that Drag can tell whether the list really called its loop.
        ++nDrags;
        effect = Drop(*static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject)), dwEffects);
        return effect;
    }

    // Drop is called whatever DragOver answered, where OLE's own loop would leave the target after
    // a refusal. A target that refuses data must therefore refuse it in Drop as well.
    DROPEFFECT Drop(IDataObject& data, DWORD dwEffects)
    {
        IDropTarget* pTarget = static_cast<IDropTarget*>(spot.pList->GetDropTarget().GetInterface(&IID_IDropTarget));
        const POINTL point = ScreenPointOf(spot);
        DWORD dwEffect = dwEffects;
        pTarget->DragEnter(&data, spot.dwKeys, point, &dwEffect);
        // The effect is both input and output: each call overwrites it with its answer, so the
        // allowed effects are put back before the next one.
        dwEffect = dwEffects;
        pTarget->DragOver(spot.dwKeys, point, &dwEffect);
        // Read between DragOver and Drop, since the highlight is expected to be gone once the drop
        // is over.
        nHighlightSeen = spot.pList->GetNextItem(-1, LVNI_DROPHILITED);
        dwEffect = dwEffects;
        pTarget->Drop(&data, spot.dwKeys, point, &dwEffect);
        return dwEffect;
    }
};

class DDListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // OLE must be initialised on this thread before a window can be registered as a drop
        // target. SUCCEEDED also accepts S_FALSE, the answer when it already was.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, NULL, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                                      "Drag-and-drop lists", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 520, 260, NULL,
                                      NULL));
        // Each list is 240 wide, so they span x 10 to 250 and 265 to 505, side by side inside the
        // 520 wide parent.
        MakeList(m_left, 1, 10);
        MakeList(m_right, 2, 265);
        m_left.SetDragLoop(&m_loop);
        m_right.SetDragLoop(&m_loop);
    }

    void TearDown() override
    {
        // The parent goes first and takes both child lists with it, while OLE is still
        // initialised.
        m_parent.DestroyWindow();
        ::OleUninitialize();
    }

    void MakeList(CDDListCtrl& list, UINT nId, int x)
    {
        ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(x, 10, x + 240, 240),
                                &m_parent, nId));
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "No.", LVCFMT_RIGHT, 40);
        list.InsertColumn(1, "Name", LVCFMT_LEFT, 180);
        ASSERT_TRUE(list.RegisterDropTarget());
    }

    static void Fill(CDDListCtrl& list, const Names& names)
    {
        list.DeleteAllItems();
        for (const std::string& name : names)
        {
            // The row count is the index of the next free row, so names keep their order. Labels
            // count from 1: row 1 gets the label "2".
            const int nRow = list.GetItemCount();
            list.InsertItem(nRow, std::to_string(nRow + 1).c_str());
            list.SetItemText(nRow, 1, name.c_str());
        }
    }

    // Reads column 1, the names; the labels in column 0 are not compared.
    static Names NamesOf(const CDDListCtrl& list)
    {
        Names names;
        for (int i = 0; i < list.GetItemCount(); ++i)
            names.push_back(list.GetItemText(i, 1).GetString());
        return names;
    }

    // Selects exactly the rows given and drags them from list the way the list view
    // starts a drag; the scripted loop drops them.
    void Drag(CDDListCtrl& list, const std::vector<int>& rows, const DropSpot& spot)
    {
        // Index -1 means every row, so this clears whatever selection an earlier drop left.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int nRow : rows)
            list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
        m_loop.spot = spot;
        // Reset so that the result of an earlier drag cannot pass for this one's.
        m_loop.effect = DROPEFFECT_NONE;
        NMLISTVIEW notify{};
        notify.hdr.hwndFrom = list.GetSafeHwnd();
        notify.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
        notify.hdr.code = LVN_BEGINDRAG;
        notify.iItem = rows.empty() ? -1 : rows.front();
        const int nDragsBefore = m_loop.nDrags;
        // Sent to the parent, as a list view does, which reflects it back to the list. The call
        // returns after the scripted drop has finished.
        m_parent.SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
        EXPECT_EQ(nDragsBefore + 1, m_loop.nDrags) << "the list did not run a drag";
    }

    // Offers the data of source straight to list's drop target on row nRow.
    DROPEFFECT Offer(COleDataSource& source, CDDListCtrl& list, int nRow)
    {
        // RunDrag is not involved, so nDrags and effect keep their values; the caller gets the
        // effect as the return value.
        m_loop.spot = DropSpot{&list, nRow, MK_LBUTTON};
        return m_loop.Drop(*static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject)),
                           DROPEFFECT_COPY | DROPEFFECT_MOVE);
    }

    CWnd m_parent;
    CDDListCtrl m_left;
    CDDListCtrl m_right;
    ScriptedDrop m_loop;
};

struct WithinListCase
{
    const char* pszWhat;
    std::vector<int> dragged;
    int nDropRow; // -1: below the last row
    DWORD dwKeys;
    Names expected;
    DROPEFFECT effect;
};

class DDListWithinListTest : public DDListCtrlTest, public ::testing::WithParamInterface<WithinListCase>
{};

TEST_P(DDListWithinListTest, RearrangesTheList)
{
    const WithinListCase& c = GetParam();
    // Six distinct names, so a row that is lost, doubled or misplaced shows up in the comparison.
    Fill(m_left, {"r0", "r1", "r2", "r3", "r4", "r5"});
    Drag(m_left, c.dragged, DropSpot{&m_left, c.nDropRow, c.dwKeys});
    EXPECT_EQ(c.expected, NamesOf(m_left)) << c.pszWhat;
    EXPECT_EQ(c.effect, m_loop.effect) << c.pszWhat;
    // A drop below the last row has no row to highlight, so there is nothing to compare for -1.
    if (c.nDropRow >= 0)
    {
        EXPECT_EQ(c.nDropRow, m_loop.nHighlightSeen) << c.pszWhat << ": the row under the drag is highlighted";
    }
    EXPECT_EQ(-1, m_left.GetNextItem(-1, LVNI_DROPHILITED)) << c.pszWhat << ": no highlight is left behind";
}

// Rows go in before the drop row, counted before anything is removed. Rows 0 and 1 dropped on row
// 4 land in front of r4 and, once the originals are gone, end up as rows 2 and 3. A drop on the
// dragged block itself changes nothing and reports no effect, not a move. A copy within one list
// may repeat names.
INSTANTIATE_TEST_SUITE_P(
    Drops, DDListWithinListTest,
    ::testing::Values(
        WithinListCase{
            "rows 0, 1 moved onto row 4", {0, 1}, 4, MK_LBUTTON, {"r2", "r3", "r0", "r1", "r4", "r5"}, DROPEFFECT_MOVE},
        WithinListCase{
            "rows 3, 4 moved onto row 1", {3, 4}, 1, MK_LBUTTON, {"r0", "r3", "r4", "r1", "r2", "r5"}, DROPEFFECT_MOVE},
        WithinListCase{"rows 2, 3 onto row 3 of their own block",
                       {2, 3},
                       3,
                       MK_LBUTTON,
                       {"r0", "r1", "r2", "r3", "r4", "r5"},
                       DROPEFFECT_NONE},
        WithinListCase{"rows 2, 3 onto row 2 of their own block",
                       {2, 3},
                       2,
                       MK_LBUTTON,
                       {"r0", "r1", "r2", "r3", "r4", "r5"},
                       DROPEFFECT_NONE},
        WithinListCase{"rows 0, 1 copied with Ctrl onto row 4",
                       {0, 1},
                       4,
                       MK_LBUTTON | MK_CONTROL,
                       {"r0", "r1", "r2", "r3", "r0", "r1", "r4", "r5"},
                       DROPEFFECT_COPY},
        WithinListCase{"row 1 moved below the last row",
                       {1},
                       -1,
                       MK_LBUTTON,
                       {"r0", "r2", "r3", "r4", "r5", "r1"},
                       DROPEFFECT_MOVE}),
    [](const ::testing::TestParamInfo<WithinListCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(DDListCtrlTest, ADuplicateFromTheOtherListInsertsNothingAndAMoveStillTakesItFromItsSource)
{
    Fill(m_left, {"Lobby", "Yard", "Gate"});
    Fill(m_right, {"Gate", "Lobby"});
    m_left.SetAllowSelfDrop(FALSE);
    m_left.SetDeleteOnMove(FALSE);

    // "Lobby" is already in the left list, so nothing is inserted, yet the right list loses its
    // row. Delete-on-move is switched off for the target only; the source keeps its default, and
    // that decides whether the row goes.
    Drag(m_right, {1}, DropSpot{&m_left, 0, MK_LBUTTON});

    EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), NamesOf(m_left));
    EXPECT_EQ((Names{"Gate"}), NamesOf(m_right));
}

TEST_F(DDListCtrlTest, ANewNameFromTheOtherListGoesInAtTheDropRowAndIsSelected)
{
    Fill(m_left, {"Lobby", "Yard", "Gate"});
    Fill(m_right, {"Gate"});
    m_left.SetDeleteOnMove(FALSE);

    // Moved out of a list that keeps its rows: a copy in effect, twice only once.
    Drag(m_left, {1}, DropSpot{&m_right, 0, MK_LBUTTON});
    // The second time "Yard" is already in the right list, so it is not added again.
    Drag(m_left, {1}, DropSpot{&m_right, 0, MK_LBUTTON});

    EXPECT_EQ((Names{"Lobby", "Yard", "Gate"}), NamesOf(m_left));
    EXPECT_EQ((Names{"Yard", "Gate"}), NamesOf(m_right));
    // "Yard" was row 1 on the left and so carries the label "2". It keeps that at row 0 of the
    // right list: rows are not renumbered after a drop.
    EXPECT_EQ("2", std::string(m_right.GetItemText(0, 0).GetString())) << "the label travels with the name";
    EXPECT_EQ(0, m_right.GetNextItem(-1, LVNI_SELECTED));
}

TEST_F(DDListCtrlTest, WithSelfDropsOffTheListRefusesItsOwnRows)
{
    Fill(m_left, {"r0", "r1", "r2", "r3", "r4"});
    m_left.SetAllowSelfDrop(FALSE);

    // The drag itself still has to start, as Drag checks; it is the list as drop target that
    // refuses.
    Drag(m_left, {0}, DropSpot{&m_left, 4, MK_LBUTTON});

    EXPECT_EQ(DROPEFFECT_NONE, m_loop.effect);
    EXPECT_EQ((Names{"r0", "r1", "r2", "r3", "r4"}), NamesOf(m_left));
}

TEST_F(DDListCtrlTest, ANameOf254CharactersArrivesWhole)
{
    // 250 letters and "tail" make 254 characters; the different ending reveals a name cut short.
    const std::string strLong = std::string(250, 'g') + "tail";
    Fill(m_left, {"short", strLong});
    Fill(m_right, {"other"});

    // Dropped below "other", so the copy arrives as row 1.
    Drag(m_left, {1}, DropSpot{&m_right, -1, MK_LBUTTON | MK_CONTROL});

    ASSERT_EQ(2, m_right.GetItemCount());
    EXPECT_EQ(strLong, std::string(m_right.GetItemText(1, 1).GetString()));
    EXPECT_EQ(2, m_left.GetItemCount()) << "a copy leaves the source alone";
    m_parent.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    TestSupport::SaveScreenshot(m_parent.GetSafeHwnd(), "ddlist-after-drop");
}

// One block of data the list must refuse, either for its clipboard format or for its bytes. With
// bOurFormat false it is offered as CF_TEXT.
struct ForeignDataCase
{
    const char* pszWhat;
    bool bOurFormat;
    std::vector<std::uint8_t> bytes;
};

class DDListForeignDataTest : public DDListCtrlTest, public ::testing::WithParamInterface<ForeignDataCase>
{};

TEST_P(DDListForeignDataTest, ChangesNothing)
{
    const ForeignDataCase& c = GetParam();
    Fill(m_right, {"Gate", "Lobby"});
    // At least one byte is asked for, because a movable block of size 0 has no memory to lock.
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, c.bytes.empty() ? 1 : c.bytes.size());
    ASSERT_NE(static_cast<HGLOBAL>(NULL), hData);
    if (!c.bytes.empty())
    {
        std::memcpy(::GlobalLock(hData), c.bytes.data(), c.bytes.size());
        ::GlobalUnlock(hData);
    }
    COleDataSource source;
    // The data source takes over the memory block, so the test does not free it.
    source.CacheGlobalData(c.bOurFormat ? CDDListCtrl::RowsFormat() : static_cast<CLIPFORMAT>(CF_TEXT), hData);

    // Both are needed: the target must report that it took nothing, and its rows must be
    // untouched.
    EXPECT_EQ(DROPEFFECT_NONE, Offer(source, m_right, 0)) << c.pszWhat;
    EXPECT_EQ((Names{"Gate", "Lobby"}), NamesOf(m_right)) << c.pszWhat;
}

std::vector<ForeignDataCase> ForeignData()
{
    DragRow row;
    row.strLabel = "1";
    // A name that is not in the target list; otherwise the rule against duplicates could hide a
    // block that was wrongly accepted.
    row.strName = "Intruder";
    std::vector<std::uint8_t> pastEnd = DragRowsBlock::Build({row});
    pastEnd[4] = 3; // three records claimed, one there
    std::vector<std::uint8_t> marked = DragRowsBlock::Build({row});
    // The rest of the block is a valid single row, so nothing but byte 0 can be the cause of the
    // refusal.
    marked[0] = 1;
    // The second entry holds well-formed rows under the wrong format, so there the format alone
    // must lead to the refusal.
    return {
        {"the text hello", false, {'h', 'e', 'l', 'l', 'o', 0}},
        {"rows offered as text", false, DragRowsBlock::Build({row})},
        {"an empty block", true, std::vector<std::uint8_t>(DragRowsBlock::kHeaderSize, 0)},
        {"a count running past the block", true, pastEnd},
        {"a marked block", true, marked},
    };
}

INSTANTIATE_TEST_SUITE_P(Offers, DDListForeignDataTest, ::testing::ValuesIn(ForeignData()),
                         [](const ::testing::TestParamInfo<ForeignDataCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used and pszWhat goes into the failure messages.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(DDListCtrlTest, TheEdgeTimerScrollsOneLineATickAndStopsAtTheEnd)
{
    Names names;
    for (int i = 0; i < 30; ++i)
        names.push_back("row " + std::to_string(i));
    Fill(m_left, names);
    const int nPerPage = m_left.GetCountPerPage();
    // The list must be longer than a page, or there is nothing to scroll, and a page needs enough
    // rows to keep the top, middle and bottom points apart.
    ASSERT_GT(nPerPage, 3);
    ASSERT_LT(nPerPage, 30);
    CRect client;
    m_left.GetClientRect(&client);

    // In the bottom zone each tick moves the top row down by one.
    CPoint bottom(client.Width() / 2, client.bottom - 3);
    m_left.ClientToScreen(&bottom);
    // The real mouse pointer is moved because the timer handler scrolls by where the pointer is,
    // not by anything in the message.
    ASSERT_TRUE(::SetCursorPos(bottom.x, bottom.y));
    // The highest top row that still fills the page: with 10 rows a page it would be 20, reached
    // after 20 ticks.
    const int nLastTop = 30 - nPerPage;
    for (int nTop = 1; nTop <= nLastTop; ++nTop)
    {
        // Ticks are sent by hand, so the test neither waits for a real timer nor depends on its
        // speed.
        m_left.SendMessage(WM_TIMER, CDDListCtrl::kEdgeTimerId);
        ASSERT_EQ(nTop, m_left.GetTopIndex());
    }
    // At the end nothing moves and the timer is stopped.
    m_left.SendMessage(WM_TIMER, CDDListCtrl::kEdgeTimerId);
    EXPECT_EQ(nLastTop, m_left.GetTopIndex());
    // KillTimer returns FALSE when the window has no timer with this id.
    EXPECT_FALSE(m_left.KillTimer(CDDListCtrl::kEdgeTimerId)) << "the timer was still running";

    // In the middle of the list nothing scrolls; at the top it goes back a line a tick.
    CPoint middle(client.Width() / 2, client.Height() / 2);
    m_left.ClientToScreen(&middle);
    ASSERT_TRUE(::SetCursorPos(middle.x, middle.y));
    m_left.SendMessage(WM_TIMER, CDDListCtrl::kEdgeTimerId);
    EXPECT_EQ(nLastTop, m_left.GetTopIndex());

    CPoint top(client.Width() / 2, client.top + 2);
    m_left.ClientToScreen(&top);
    ASSERT_TRUE(::SetCursorPos(top.x, top.y));
    m_left.SendMessage(WM_TIMER, CDDListCtrl::kEdgeTimerId);
    // One tick near the top edge, starting from the end of the list, goes back exactly one row.
    EXPECT_EQ(nLastTop - 1, m_left.GetTopIndex());
    // Leaves no timer behind if the last tick kept one running; the result does not matter here.
    m_left.KillTimer(CDDListCtrl::kEdgeTimerId);
}
} // namespace
