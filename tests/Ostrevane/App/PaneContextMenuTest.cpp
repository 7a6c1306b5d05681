// The pane's context menu as CPaneContextMenu prepares it on menu 131 of the language
// library: the live site's channel list and its radio mark, the "Video: w * h" line that
// leaves the loaded positions where they were, the items greyed and enabled by the session,
// and the full-screen layout's mark; and when a right click shows no menu at all.

#include "CMenu.h"
#include "CPaneContextMenu.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One menu entry as read back from Windows; state holds the MFS_ bits, so a single snapshot serves
// the checks for both marks and greying.
struct Item
{
    UINT id;
    UINT state;
    std::string text;
};

// Copies the entries out by position, so the result stays as it was when the menu is changed
// later. The fixture relies on this to compare the loaded menu with the prepared one.
std::vector<Item> Items(HMENU hMenu)
{
    std::vector<Item> items;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        // Zeroed for each entry, so one without a label, such as a separator, gives an empty text
        // and not the previous entry's.
        char text[128] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_FTYPE;
        info.dwTypeData = text;
        // GetMenuItemInfo reads cch as the buffer's size and writes the label's length back into
        // it, so it has to be set again for each entry.
        info.cch = sizeof text;
        ::GetMenuItemInfoA(hMenu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({info.wID, info.fState, text});
    }
    return items;
}

// For an entry that opens a submenu, GetMenuState packs the submenu's item count into the high
// byte, hence the mask. A position that does not exist returns -1, which has the bit set and so
// reads as greyed.
bool Greyed(HMENU hMenu, int nPosition)
{
    return (::GetMenuState(hMenu, static_cast<UINT>(nPosition), MF_BYPOSITION) & MF_GRAYED) != 0;
}

// Channels 1, 2 and 5 are on the recorder and enabled; channel 3 is on it but disabled.
PaneMenuState LiveSite(BYTE nCurrent)
{
    // nCurrent is an index from 0, while labels count from 1: LiveSite(4) makes channel 5 the
    // current one.
    PaneMenuState state;
    state.bSiteOpen = TRUE;
    // Mode 1 gets the channel list; the playback test sets 2 to see the list left alone.
    state.nSessionMode = 1;
    state.nCurrentChannel = nCurrent;
    for (int i : {0, 1, 4})
        state.channelPresent[i] = state.channelEnabled[i] = 1;
    // Present without being enabled: this channel must stay out of the list.
    state.channelPresent[2] = 1;
    state.nPictureWidth = 352;
    state.nPictureHeight = 240;
    return state;
}

// Each test gets a newly loaded menu, because Prepare changes the menu it is given in place.
class PaneContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
        ASSERT_TRUE(m_menu.LoadMenu(IDR_CONTEXT_MENU));
        // The loaded menu is only a holder: its first submenu is the popup that Prepare works on.
        // The popup belongs to m_menu, so it is not destroyed separately.
        m_hPopup = ::GetSubMenu(m_menu.GetSafeHmenu(), 0);
        ASSERT_NE(static_cast<HMENU>(NULL), m_hPopup);
        // Must be taken before a test calls Prepare, as it is the reference for which entries and
        // positions were there at first.
        m_loaded = Items(m_hPopup);
        ASSERT_GE(m_loaded.size(), 12u) << "the last item stands at position 11 or later";
        // Prepare and ChannelText share this format, so the expected labels follow the library's
        // text and are not spelled out here.
        m_strFormat.LoadString(IDS_CONTEXT_CHANNEL_ITEM);
        ASSERT_FALSE(m_strFormat.IsEmpty());
    }

    // Takes the number shown to the user, one more than the channel's index.
    std::string ChannelText(int nChannel) const
    {
        CString text;
        text.Format(m_strFormat.GetString(), nChannel);
        return text.GetString();
    }

    TestSupport::ResourceLibrary m_library;
    CMenu m_menu;
    HMENU m_hPopup = NULL;
    std::vector<Item> m_loaded;
    CString m_strFormat;
};

TEST_F(PaneContextMenuTest, LiveSiteListsItsChannelsWithTheCurrentOneChecked)
{
    CPaneContextMenu::Prepare(m_hPopup, LiveSite(4), m_strFormat);

    EXPECT_FALSE(Greyed(m_hPopup, CPaneContextMenu::POS_CHANNELS));
    const std::vector<Item> channels = Items(::GetSubMenu(m_hPopup, CPaneContextMenu::POS_CHANNELS));
    ASSERT_EQ(3u, channels.size()) << "the loaded placeholder is gone, channel 3 is disabled";
    // The id follows the channel's index, not its row: channel 5 is the third entry, yet has 800 +
    // 4 = 804.
    const UINT ids[] = {800, 801, 804};
    const int numbers[] = {1, 2, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ids[i], channels[i].id);
        EXPECT_EQ(ChannelText(numbers[i]), channels[i].text);
        EXPECT_EQ(i == 2, (channels[i].state & MFS_CHECKED) != 0) << "only channel 5 is checked, item " << i;
    }
}

TEST_F(PaneContextMenuTest, CurrentChannelThatIsNotListedGetsNoMark)
{
    CPaneContextMenu::Prepare(m_hPopup, LiveSite(2), m_strFormat); // channel 3: disabled
    for (const Item& item : Items(::GetSubMenu(m_hPopup, CPaneContextMenu::POS_CHANNELS)))
        EXPECT_EQ(0u, item.state & MFS_CHECKED) << item.text;
}

TEST_F(PaneContextMenuTest, OpenSiteGetsTheVideoLineBeforeTheLastItemAndKeepsThePositions)
{
    CPaneContextMenu::Prepare(m_hPopup, LiveSite(0), m_strFormat);

    const std::vector<Item> items = Items(m_hPopup);
    // With 12 loaded entries there are now 13: the new line stands at 11, the former last entry
    // moves from 11 to 12, and positions 0 to 10 stay valid for the POS_ constants.
    ASSERT_EQ(m_loaded.size() + 1, items.size());
    EXPECT_EQ("Video: 352 * 240", items[items.size() - 2].text);
    EXPECT_EQ(0u, items[items.size() - 2].id);
    EXPECT_EQ(m_loaded.back().text, items.back().text);
    // Stops short of the last loaded entry, the one that moves.
    for (std::size_t i = 0; i + 1 < m_loaded.size(); ++i)
        EXPECT_EQ(m_loaded[i].text, items[i].text) << "position " << i;
    EXPECT_TRUE(Greyed(m_hPopup, CPaneContextMenu::POS_OPEN_ONLY));
    EXPECT_FALSE(Greyed(m_hPopup, CPaneContextMenu::POS_SESSION_ONLY));
}

TEST_F(PaneContextMenuTest, WithoutASessionNothingIsAddedAndItemTenIsGreyed)
{
    PaneMenuState state;
    CPaneContextMenu::Prepare(m_hPopup, state, m_strFormat);

    const std::vector<Item> items = Items(m_hPopup);
    ASSERT_EQ(m_loaded.size(), items.size());
    EXPECT_TRUE(Greyed(m_hPopup, CPaneContextMenu::POS_SESSION_ONLY));
    EXPECT_TRUE(Greyed(m_hPopup, CPaneContextMenu::POS_CHANNELS)) << "as loaded";
    EXPECT_TRUE(Greyed(m_hPopup, CPaneContextMenu::POS_LAYOUTS)) << "as loaded";
    // The one entry is the loaded placeholder, which is replaced only when the list is filled.
    EXPECT_EQ(1, ::GetMenuItemCount(::GetSubMenu(m_hPopup, CPaneContextMenu::POS_CHANNELS)));
}

TEST_F(PaneContextMenuTest, PlaybackOrAViewThatHidesChannelsLeavesTheChannelListAlone)
{
    // Each of the two states differs from a listing LiveSite in one field, so that field alone
    // must keep the list from being filled.
    PaneMenuState playback = LiveSite(0);
    playback.nSessionMode = 2;
    PaneMenuState hidden = LiveSite(0);
    hidden.bHideChannelList = TRUE;
    for (const PaneMenuState& state : {playback, hidden}) {
        // A menu of its own for each state: on a shared one the second round would find the first
        // round's video line.
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENU));
        HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
        CPaneContextMenu::Prepare(hPopup, state, m_strFormat);
        EXPECT_TRUE(Greyed(hPopup, CPaneContextMenu::POS_CHANNELS));
        const std::vector<Item> channels = Items(::GetSubMenu(hPopup, CPaneContextMenu::POS_CHANNELS));
        ASSERT_EQ(1u, channels.size());
        EXPECT_EQ(static_cast<UINT>(ID_CONTEXT_CHANNEL_FIRST), channels[0].id);
        EXPECT_EQ("Video: 352 * 240", Items(hPopup)[m_loaded.size() - 1].text) << "the size is shown all the same";
    }
}

struct LayoutCase
{
    int nPanes;
    int nPosition;
};

// The base already derives from testing::Test, so the parameter comes through WithParamInterface
// and not TestWithParam.
class FullScreenLayout : public PaneContextMenuTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(FullScreenLayout, ChecksItsEntry)
{
    PaneMenuState state;
    state.bFullScreen = TRUE;
    state.nFullScreenLayout = GetParam().nPanes;
    CPaneContextMenu::Prepare(m_hPopup, state, m_strFormat);

    EXPECT_FALSE(Greyed(m_hPopup, CPaneContextMenu::POS_LAYOUTS));
    const std::vector<Item> layouts = Items(::GetSubMenu(m_hPopup, CPaneContextMenu::POS_LAYOUTS));
    ASSERT_EQ(8u, layouts.size());
    // Compares all eight entries, so a second mark fails as well as a missing one.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i == GetParam().nPosition, (layouts[i].state & MFS_CHECKED) != 0) << "position " << i;
}

// Each case is a pane count and the position marked for it. 7 and 0 have no entry of their own and
// fall to the last one, position 7.
INSTANTIATE_TEST_SUITE_P(Layouts, FullScreenLayout,
                         ::testing::Values(LayoutCase{1, 0}, LayoutCase{4, 1}, LayoutCase{6, 2}, LayoutCase{9, 3},
                                           LayoutCase{12, 4}, LayoutCase{16, 5}, LayoutCase{18, 6},
                                           LayoutCase{7, 7}, LayoutCase{0, 7}));

// The full-screen layout commands and the pane counts they ask for; 32804 and 32808 have no
// count of their own and take 9, 32809 stands for any other count (24).
int CommandCount(UINT nId)
{
    const int counts[] = {1, 4, 6, 9, 9, 12, 16, 18, 9, 24};
    // An id outside the range gives -1. The test rejects a label count of -1 first, so two
    // unknowns cannot pass as a match.
    return (nId >= 32800 && nId <= 32809) ? counts[nId - 32800] : -1;
}

// The count a layout entry's label names ("1&2 Panes" 12), 24 for "Other", -1 for no count.
int LabelCount(std::string label)
{
    // The ampersand marks the access key and can stand between digits: "1&2 Panes" becomes "12
    // Panes", and the 2 characters before the space give 12.
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    if (label == "Other")
        return 24;
    const std::size_t digits = label.find_first_not_of("0123456789");
    // 0 means no leading digit; npos means an empty label or one of digits alone. Past this check
    // stoi has at least one digit to read.
    if (digits == 0 || digits == std::string::npos)
        return -1;
    return std::stoi(label.substr(0, digits));
}

// The pane counts whose entries are enabled; entries for other counts, such as 6 or "Other" (24),
// are expected greyed.
bool LaidOut(int nCount)
{
    return nCount == 1 || nCount == 4 || nCount == 9 || nCount == 16;
}

TEST_F(PaneContextMenuTest, EachFullScreenLayoutEntryRunsTheCommandOfItsCountAndOnlyLaidOutOnesAreOffered)
{
    // Only counts that can be chosen are tried, so the marked entry is also an enabled one.
    for (int nLayout : {1, 4, 9, 16}) {
        SCOPED_TRACE("full screen with " + std::to_string(nLayout) + " panes");
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENU));
        HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
        PaneMenuState state;
        state.bFullScreen = TRUE;
        state.nFullScreenLayout = nLayout;
        CPaneContextMenu::Prepare(hPopup, state, m_strFormat);

        const std::vector<Item> layouts = Items(::GetSubMenu(hPopup, CPaneContextMenu::POS_LAYOUTS));
        ASSERT_EQ(8u, layouts.size());
        int nChecked = 0;
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            const Item& item = layouts[i];
            const int nCount = LabelCount(item.text);
            ASSERT_NE(-1, nCount) << "\"" << item.text << "\" names no count";
            // Ties label to command: "12" needs 32805, the sixth in the table, while a label of 9
            // would accept 32803, 32804 or 32808.
            EXPECT_EQ(nCount, CommandCount(item.id)) << "\"" << item.text << "\" runs " << item.id;
            // The mark goes by position: the entry's place is its count's.
            EXPECT_EQ(static_cast<int>(i), CPaneContextMenu::LayoutPosition(nCount)) << "\"" << item.text << "\"";
            EXPECT_EQ(!LaidOut(nCount), (item.state & MFS_GRAYED) != 0) << "\"" << item.text << "\"";
            if (item.state & MFS_CHECKED) {
                ++nChecked;
                EXPECT_EQ(nLayout, nCount) << "the mark sits on \"" << item.text << "\"";
            }
        }
        // The check inside the loop runs only for marked entries, so without this count a menu
        // with no mark would pass.
        EXPECT_EQ(1, nChecked);
    }
}

TEST_F(PaneContextMenuTest, OutsideFullScreenTheLayoutsStayGreyedAsLoaded)
{
    CPaneContextMenu::Prepare(m_hPopup, LiveSite(0), m_strFormat);
    EXPECT_TRUE(Greyed(m_hPopup, CPaneContextMenu::POS_LAYOUTS));
    // The entries keep their own greying apart from that of the entry that opens them: 1, 4, 9 and
    // 16 stay enabled inside the greyed submenu.
    for (const Item& item : Items(::GetSubMenu(m_hPopup, CPaneContextMenu::POS_LAYOUTS)))
        EXPECT_EQ(!LaidOut(LabelCount(item.text)), (item.state & MFS_GRAYED) != 0) << item.text;
}

// ---- when a menu is shown -------------------------------------------------------------------

class MenuShown : public ::testing::Test
{
protected:
    // ShouldShow is tested against a real window, since the point is compared with a place on the
    // screen. A popup without a border covers exactly x 100 to 451 and y 100 to 339.
    void SetUp() override
    {
        m_hPane = ::CreateWindowExA(0, "STATIC", "pane", WS_POPUP | WS_VISIBLE, 100, 100, 352, 240, NULL, NULL,
                                    NULL, NULL);
        ASSERT_NE(static_cast<HWND>(NULL), m_hPane);
        m_state.hVideoWnd = m_hPane;
    }
    // Runs even when the assertion in SetUp failed; DestroyWindow then gets NULL and merely
    // returns FALSE.
    void TearDown() override { ::DestroyWindow(m_hPane); }

    HWND m_hPane = NULL;
    PaneMenuState m_state;
};

TEST_F(MenuShown, OnlyInsideTheSelectedPanesVideoWindow)
{
    EXPECT_TRUE(CPaneContextMenu::ShouldShow(m_state, FALSE, POINT{101, 101}));
    // The last pixel inside: the right and bottom edges, 100 + 352 = 452 and 100 + 240 = 340, are
    // already outside, as the points below check.
    EXPECT_TRUE(CPaneContextMenu::ShouldShow(m_state, FALSE, POINT{451, 339}));
    EXPECT_FALSE(CPaneContextMenu::ShouldShow(m_state, FALSE, POINT{99, 150}));
    EXPECT_FALSE(CPaneContextMenu::ShouldShow(m_state, FALSE, POINT{452, 150}));
    EXPECT_FALSE(CPaneContextMenu::ShouldShow(m_state, FALSE, POINT{200, 340}));
    m_state.hVideoWnd = NULL;
    EXPECT_FALSE(CPaneContextMenu::ShouldShow(m_state, FALSE, POINT{200, 200}));
}

TEST_F(MenuShown, NotWhileZoomingAnOpenSiteNorInOnePaneFullScreen)
{
    // The point stays inside throughout and m_state builds up from step to step, so the order
    // matters. Each refusal is followed by a change of one input that brings the menu back, which
    // pins the refusal on that input.
    const POINT inside = {200, 200};
    EXPECT_TRUE(CPaneContextMenu::ShouldShow(m_state, TRUE, inside)) << "zoom mode without a session";
    m_state.bSiteOpen = TRUE;
    EXPECT_FALSE(CPaneContextMenu::ShouldShow(m_state, TRUE, inside));
    EXPECT_TRUE(CPaneContextMenu::ShouldShow(m_state, FALSE, inside));
    m_state.bFullScreen = TRUE;
    m_state.nFullScreenLayout = 1;
    EXPECT_FALSE(CPaneContextMenu::ShouldShow(m_state, FALSE, inside));
    m_state.nFullScreenLayout = 4;
    EXPECT_TRUE(CPaneContextMenu::ShouldShow(m_state, FALSE, inside));
}

} // namespace
