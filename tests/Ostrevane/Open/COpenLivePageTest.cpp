// The Open live page in a property sheet on screen: the site list (filter, sort, rights),
// site maintenance against the stored connection list, and the session records of its OK.
#include "COpenLivePage.h"
#include "CSiteEntryWriter.h"
#include "ModalDriver.h"
#include "OpenSheetTestSupport.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using TestSupport::ModalDriver;

namespace {

// Builds a stored entry whose user and extra text derive from the name: "Gate" gives "Gate-op" and
// "Gate extra". Tests can then tell from one field which site it came from. The hot key defaults
// to 0xFFFF, none.
std::string Site(int kind, const std::string& name, const std::string& address, const std::string& channels,
                 int hotKey = 0xFFFF, const std::string& description = "")
{
    return CSiteEntryWriter::Format(kind, name.c_str(), address.c_str(), channels.c_str(), (name + "-op").c_str(), "pw",
                                    static_cast<DWORD>(hotKey), (name + " extra").c_str(), description.c_str())
        .GetString();
}

class OpenLivePage : public OpenSheetTestSupport::OpenSheetFixture
{
protected:
    // Puts the store into the state a page finds at start: entries are appended to the live list,
    // the list is saved, and the site table is then loaded anew. Call it before the page is run.
    void StoreSites(const std::vector<std::string>& entries)
    {
        CSiteStore& store = m_host.m_store;
        // A failed ASSERT leaves only this helper, not the test that called it.
        for (const std::string& entry : entries)
            ASSERT_TRUE(store.AppendRecent(CSiteStore::LIST_LIVE, entry.c_str()));
        store.SaveRecentList(CSiteStore::LIST_LIVE);
        // The lock lasts to the end of the function, so the table is never seen empty between
        // RemoveAll and LoadSites by code that takes the same lock.
        CSingleLock lock(&store.m_csSites, TRUE);
        store.m_Sites.RemoveAll();
        store.LoadSites(0, FALSE);
    }

    // Reads one saved live entry. Values are numbered from 1, and a number with no entry reads as
    // "<missing>".
    static std::string Stored(int value) { return OpenSheetFixture::Stored("MUser_Live", value); }

    // Looks the list up in the page's window, so it works only inside a driver step, while the
    // page exists.
    static HWND List(COpenLivePage& page) { return ::GetDlgItem(page.GetSafeHwnd(), IDC_OPEN_SITE_LIST); }

    // The names of the list's rows, top down.
    static std::vector<std::string> Rows(COpenLivePage& page)
    {
        std::vector<std::string> rows;
        // Column 1 holds the name; column 0 is the icon column.
        for (int i = 0; i < page.m_listSites.GetItemCount(); ++i)
            rows.push_back(page.m_listSites.GetItemText(i, 1).GetString());
        return rows;
    }

    // Finds a row by its exact name, including case and trailing blanks, and gives the first
    // match. Rows move when the list is sorted or changed, so look the row up again instead of
    // keeping its number.
    static int RowOf(COpenLivePage& page, const std::string& name)
    {
        for (int i = 0; i < page.m_listSites.GetItemCount(); ++i)
        {
            if (name == page.m_listSites.GetItemText(i, 1).GetString())
                return i;
        }
        // Reports the missing name as a test failure at once, since the caller has no other sign
        // of it than the -1.
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    // Selects exactly the rows of these sites, as clicks with Ctrl do.
    static void Select(COpenLivePage& page, const std::vector<std::string>& names)
    {
        // Row -1 addresses all rows, so the old selection is cleared before the named rows are
        // added. An empty list of names therefore leaves nothing selected.
        ListView_SetItemState(List(page), -1, 0, LVIS_SELECTED);
        for (const std::string& name : names)
            ListView_SetItemState(List(page), RowOf(page, name), LVIS_SELECTED, LVIS_SELECTED);
    }

    // Returns the channel combo's items in order. A site's own channel list comes first without a
    // leading blank; the single channels after it have one, as in " 5".
    static std::vector<std::string> ChannelItems(COpenLivePage& page)
    {
        std::vector<std::string> items;
        for (int i = 0; i < page.m_comboChannel.GetCount(); ++i)
        {
            CString item;
            page.m_comboChannel.GetLBText(i, item);
            items.push_back(item.GetString());
        }
        return items;
    }
};

TEST_F(OpenLivePage, ListsSitesFilteredCaseSensitiveAndSortedByName)
{
    // The names differ in case and trailing blanks on purpose, and are stored out of order. Only
    // one site is dial-up, which makes its icon distinguishable.
    StoreSites({Site(0, "beta", "127.0.0.2", "1"), Site(1, "Alpha", "5551234", "2"),
                Site(0, "alpha  ", "127.0.0.3", "3"), Site(0, "gamma", "127.0.0.4", "4")});
    COpenLivePage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            // The trailing blanks of "alpha  " are kept in the list, so a name is shown as it is
            // stored.
            EXPECT_EQ(Rows(page), (std::vector<std::string>{"Alpha", "alpha  ", "beta", "gamma"}));
            EXPECT_EQ(page.m_listSites.GetItemText(0, 2), CString("2"));
            EXPECT_EQ(page.m_listSites.GetItemText(0, 3), CString("Alpha-op"));
            EXPECT_EQ(page.m_listSites.GetItemText(0, 4), CString("Alpha extra"));
            LVITEMA item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = 0;
            page.m_listSites.GetItem(&item);
            EXPECT_EQ(item.iImage, 1) << "a dial-up site shows the dial-up icon";
            EXPECT_EQ(page.m_listSites.GetNextItem(-1, LVNI_SELECTED), 0) << "row 0 starts picked";
            EXPECT_EQ(page.m_listSites.GetColumnWidth(4), 140);
        })
        .Screenshot("open-live-page")
        .Do([&](HWND) {
            // A header click reaches the page as a WM_NOTIFY from the list, so the message is
            // built by hand. SendMessage returns after the handler has run, and the rows can be
            // checked right away.
            NMLISTVIEW click = {};
            click.hdr.hwndFrom = List(page);
            click.hdr.idFrom = IDC_OPEN_SITE_LIST;
            click.hdr.code = LVN_COLUMNCLICK;
            click.iSubItem = 2;
            ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, IDC_OPEN_SITE_LIST, reinterpret_cast<LPARAM>(&click));
            EXPECT_EQ(Rows(page).front(), "Alpha") << "only the name column sorts";
            // The list starts in ascending order, so the first click on the name column turns it
            // to descending and the next one back.
            click.iSubItem = 1;
            ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, IDC_OPEN_SITE_LIST, reinterpret_cast<LPARAM>(&click));
            EXPECT_EQ(Rows(page), (std::vector<std::string>{"gamma", "beta", "alpha  ", "Alpha"}));
            ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, IDC_OPEN_SITE_LIST, reinterpret_cast<LPARAM>(&click));
            EXPECT_EQ(Rows(page).front(), "Alpha");
        })
        .SetText(IDC_OPEN_FILTER, "alpha")
        .Click(IDC_OPEN_APPLY_FILTER)
        .Do([&](HWND) { EXPECT_EQ(Rows(page), std::vector<std::string>{"alpha  "}); })
        .SetText(IDC_OPEN_FILTER, "ph")
        .Click(IDC_OPEN_APPLY_FILTER)
        .Do([&](HWND) {
            // "ph" finds both names, so the filter matches anywhere in the name. "alpha" above
            // left out "Alpha", so case counts.
            EXPECT_EQ(Rows(page), (std::vector<std::string>{"Alpha", "alpha  "}));
        })
        .SetText(IDC_OPEN_FILTER, "")
        .Click(IDC_OPEN_APPLY_FILTER)
        .Do([&](HWND) { EXPECT_EQ(Rows(page).size(), 4u); })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);
}

// The columns keep their least widths and the spare room of the list goes to the user
// names: a long user name is not cut, and no room is left over beside the last column. The
// icon column's heading "T" has a tip that tells what the icons mean.
TEST_F(OpenLivePage, TheUserColumnTakesTheSpareWidthAndTheIconHeadingHasATip)
{
    const std::string user = "night-shift-op";
    // The entry is formatted directly because Site() would derive the user from the name, and this
    // test needs a user name too long for the column's least width.
    StoreSites({CSiteEntryWriter::Format(0, "Gate", "127.0.0.2", "1,3", user.c_str(), "pw", 0xFFFF, "Main gate", "")
                    .GetString()});
    COpenLivePage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            CListCtrl& list = page.m_listSites;
            char heading[16] = "";
            LVCOLUMNA column = {};
            column.mask = LVCF_TEXT;
            column.pszText = heading;
            column.cchTextMax = sizeof heading;
            ASSERT_TRUE(ListView_GetColumn(list.GetSafeHwnd(), 0, &column));
            EXPECT_STREQ(heading, "T");
            // Column 3, the user column, is the one allowed to grow past its least width; the
            // other four must keep theirs exactly.
            const int least[] = {20, 100, 60, 50, 140};
            int total = 0;
            for (int i = 0; i < 5; ++i)
            {
                total += list.GetColumnWidth(i);
                if (i != 3)
                {
                    EXPECT_EQ(list.GetColumnWidth(i), least[i]) << "column " << i;
                }
            }
            // GetStringWidth measures the bare text without the column's padding, so a column
            // exactly that wide would still cut the name. The 12 pixels make up for it.
            EXPECT_GE(list.GetColumnWidth(3), list.GetStringWidth(user.c_str()) + 12) << "the whole user name shows";
            RECT client;
            list.GetClientRect(&client);
            // The width of a vertical scroll bar stays reserved even though the single row needs
            // none.
            EXPECT_EQ(total, client.right - ::GetSystemMetrics(SM_CXVSCROLL)) << "the columns fill the list";

            HWND hHeader = ListView_GetHeader(list.GetSafeHwnd());
            RECT rcIcon;
            ASSERT_TRUE(Header_GetItemRect(hHeader, 0, &rcIcon));
            // The hit test takes its point in the client coordinates of the header window, the
            // same ones Header_GetItemRect returns, so no conversion is needed.
            TTHITTESTINFOA hit = {};
            hit.hwnd = hHeader;
            hit.pt = {(rcIcon.left + rcIcon.right) / 2, (rcIcon.top + rcIcon.bottom) / 2};
            hit.ti.cbSize = sizeof hit.ti;
            HWND hTip = page.m_tipKindColumn.GetSafeHwnd();
            ASSERT_TRUE(::SendMessageA(hTip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit))) << "a tip over \"T\"";
            char tip[128] = "";
            TOOLINFOA info = {};
            info.cbSize = sizeof info;
            info.hwnd = hHeader;
            // The id comes from the hit test above, so the text asked for is that of the very tool
            // found over the heading.
            info.uId = hit.ti.uId;
            info.lpszText = tip;
            ::SendMessageA(hTip, TTM_GETTEXTA, sizeof tip, reinterpret_cast<LPARAM>(&info));
            CString expected;
            expected.LoadString(IDS_SITE_COLUMN_KIND_TIP);
            EXPECT_STREQ(tip, expected);
            EXPECT_NE(std::string(tip).find("dial-up"), std::string::npos) << tip;
            // The icon column is 20 wide, so 30 pixels past its right edge is well inside the name
            // column.
            hit.pt.x = rcIcon.right + 30;
            EXPECT_FALSE(::SendMessageA(hTip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit))) << "only over \"T\"";
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);
}

TEST_F(OpenLivePage, RightsDecideTheListAndTheStartingViewType)
{
    StoreSites({Site(0, "Gate", "127.0.0.2", "1,3")});
    // Rights 0, 1 and 3 enable live, playback and copy. The list is filled with 0, 1 or 5, but not
    // with 3 alone. Only live is picked at the start: with {1, 3} two types are enabled and none
    // is chosen. The date follows playback or copy.
    const struct
    {
        std::set<int> rights;
        bool listed;
        int live, playback, copy;
        bool liveEnabled, playbackEnabled, copyEnabled, dateEnabled;
    } cases[] = {
        {{0}, true, 1, 0, 0, true, false, false, false},  {{1}, true, 0, 0, 0, false, true, false, true},
        {{3}, false, 0, 0, 0, false, false, true, true},  {{1, 3}, true, 0, 0, 0, false, true, true, true},
        {{}, false, 0, 0, 0, false, false, false, false}, {{5}, true, 0, 0, 0, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        // The administrator flag is off, so that the rights of the case alone decide the result.
        m_host.m_bAdministrator = FALSE;
        m_host.m_rights = c.rights;
        COpenLivePage page(&m_host, &m_dialogs);
        ModalDriver driver;
        driver
            .Do([&](HWND) {
                // The trace ends with this step, so it names the rights in failures of these
                // checks but not in those after Run.
                SCOPED_TRACE(testing::Message() << "rights " << testing::PrintToString(c.rights));
                EXPECT_EQ(page.m_listSites.GetItemCount(), c.listed ? 1 : 0);
                EXPECT_EQ((std::vector<int>{page.m_bLive, page.m_bPlayback, page.m_bCopy}),
                          (std::vector<int>{c.live, c.playback, c.copy}));
                EXPECT_EQ(Enabled(page, IDC_OPEN_LIVE), c.liveEnabled);
                EXPECT_EQ(Enabled(page, IDC_OPEN_PLAYBACK), c.playbackEnabled);
                EXPECT_EQ(Enabled(page, IDC_OPEN_COPY), c.copyEnabled);
                EXPECT_EQ(Enabled(page, IDC_OPEN_DATE), c.dateEnabled);
            })
            .Click(IDCANCEL);
        EXPECT_EQ(Run(page, driver), IDCANCEL);
    }
}

TEST_F(OpenLivePage, OnlyTheAdministratorGetsTheMaintenanceButtons)
{
    StoreSites({Site(0, "Gate", "127.0.0.2", "1,3")});
    const int maintenance[] = {IDC_OPEN_ADD_SITE, IDC_OPEN_IMPORT, IDC_OPEN_EXPORT, IDC_OPEN_SITE_PROPERTIES,
                               IDC_OPEN_DELETE_SITE};
    for (BOOL administrator : {FALSE, TRUE})
    {
        m_host.m_bAdministrator = administrator;
        // Both passes hold the same full set of rights, which leaves the administrator flag as the
        // only difference.
        m_host.m_rights = {0, 1, 2, 3, 4, 5};
        COpenLivePage page(&m_host, &m_dialogs);
        ModalDriver driver;
        driver
            .Do([&](HWND) {
                for (int id : maintenance)
                    EXPECT_FALSE(Enabled(page, id)) << id << " starts disabled";
            })
            .Click(IDC_OPEN_MANAGE)
            .Do([&](HWND) {
                for (int id : maintenance)
                    EXPECT_EQ(Enabled(page, id), administrator != FALSE) << id;
                // Deletion and properties need a selected row, so clearing the selection must
                // disable them for the administrator as well.
                Select(page, {});
                EXPECT_FALSE(Enabled(page, IDC_OPEN_DELETE_SITE));
                EXPECT_FALSE(Enabled(page, IDC_OPEN_SITE_PROPERTIES));
                // The button is disabled here, so the command is sent straight to the page to test
                // the handler's own check. Without a row it does nothing for the administrator,
                // but others still get the refusal.
                Command(page, IDC_OPEN_SITE_PROPERTIES);
            })
            .Click(IDC_OPEN_MANAGE)
            .Do([&](HWND) {
                for (int id : maintenance)
                    EXPECT_FALSE(Enabled(page, id)) << id;
                // Maintenance is switched off again by the second click, yet Properties with a
                // selected row still opens the site dialog for the administrator.
                Select(page, {"Gate"});
                Command(page, IDC_OPEN_SITE_PROPERTIES);
            })
            .Click(IDCANCEL);
        // Boxes add up over both passes, so each pass is judged by its own growth: two refusals
        // for a plain user, none for the administrator.
        const size_t before = m_boxes.Count();
        EXPECT_EQ(Run(page, driver), IDCANCEL);
        if (!administrator)
        {
            ASSERT_EQ(m_boxes.Count(), before + 2) << "Properties refused with and without a row";
            EXPECT_EQ(m_boxes.Boxes().back().text, "Only Administrator can view site properties");
        }
        else
        {
            EXPECT_EQ(m_boxes.Count(), before);
        }
    }
    // Counts over both passes: of the four commands sent, just the administrator's one with a row
    // got as far as the dialog.
    EXPECT_EQ(m_dialogs.m_seen.size(), 1u) << "only the administrator's Properties opened the site dialog";
}

TEST_F(OpenLivePage, AddStoresTheEscapedSiteInListAndTable)
{
    StoreSites({Site(1, "Yard", "5551234", "2-4", 7, "back yard")});
    // First Add with the yard picked (a template), then Add with nothing picked.
    m_dialogs.m_siteSteps.push_back([](COpenLiveNew& d) {
        // The name contains "*+*", which has to be escaped on storing and comes out as "*++*".
        d.m_strName = "Gate*+*East";
        // The template is a dial-up site, so both kind members must be changed to turn it into a
        // LAN site. User, password, extra text and description are left as the template gave them.
        d.m_bKind0 = 1;
        d.m_bKind1 = 0;
        d.m_strAddress = "127.0.0.2";
        d.m_strChannels = "1,3";
        d.m_nHotKey = 15;
        return IDOK;
    });
    // The second dialog is cancelled and must leave no trace, which the missing third entry at the
    // end proves.
    m_dialogs.m_siteSteps.push_back([](COpenLiveNew&) { return IDCANCEL; });
    COpenLivePage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver.Click(IDC_OPEN_MANAGE)
        .Click(IDC_OPEN_ADD_SITE)
        .Do([&](HWND) {
            // The new site is stored second but listed first, because the list is sorted by name.
            EXPECT_EQ(Rows(page), (std::vector<std::string>{"Gate*++*East", "Yard"}));
            Select(page, {});
        })
        .Click(IDC_OPEN_ADD_SITE)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);

    ASSERT_EQ(m_dialogs.m_seen.size(), 2u);
    const auto& withTemplate = m_dialogs.m_seen[0];
    EXPECT_TRUE(withTemplate.bNew);
    // Row 0 starts selected, so the first Add gets the yard as its template without any click on
    // the list.
    EXPECT_EQ(withTemplate.nKind, 1);
    EXPECT_EQ(withTemplate.name, "Yard");
    EXPECT_EQ(withTemplate.address, "5551234");
    EXPECT_EQ(withTemplate.channels, "2-4");
    EXPECT_EQ(withTemplate.description, "back yard");
    EXPECT_EQ(withTemplate.dwHotKey, 0xFFFFu) << "a template lends everything but its hot key";
    const auto& empty = m_dialogs.m_seen[1];
    EXPECT_TRUE(empty.bNew);
    EXPECT_EQ(empty.nKind, 0);
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.dwHotKey, static_cast<DWORD>(CSiteTable::NO_HOT_KEY));

    // The stored entry and the table row hold the same escaped texts.
    const CSiteTable& sites = m_host.m_store.m_Sites;
    // Must be an ASSERT, since the lines below read row 1 of the table.
    ASSERT_EQ(sites.m_nCount, 2);
    EXPECT_STREQ(sites.m_arrName[1], "Gate*++*East");
    EXPECT_STREQ(sites.m_arrAddress[1], "127.0.0.2");
    EXPECT_EQ(sites.m_arrHotKey[1], 15u);
    EXPECT_EQ(sites.m_arrSerial[1], 1u);
    // Format is given the unescaped name and escapes it itself, so this compares the whole saved
    // text. "Yard-op" and "Yard extra" show what was taken over from the template.
    EXPECT_EQ(Stored(2), CSiteEntryWriter::Format(0, "Gate*+*East", "127.0.0.2", "1,3", "Yard-op", "pw", 15,
                                                  "Yard extra", "back yard")
                             .GetString());
    // Reads the saved entry back through a fresh table. The name keeps its escaped form there, so
    // it equals the row the page added.
    CSiteTable reread;
    reread.AddEntry(Stored(2).c_str(), FALSE);
    EXPECT_STREQ(reread.m_arrName[0], "Gate*++*East");
    EXPECT_EQ(Stored(3), "<missing>");
}

TEST_F(OpenLivePage, DeleteRemovesExactlyThoseStoredEntries)
{
    std::vector<std::string> entries;
    // Names, addresses and hot keys all differ, so an entry that ended up in the wrong place
    // cannot pass for another.
    for (int i = 1; i <= 5; ++i)
        entries.push_back(Site(0, "Site" + std::to_string(i), "127.0.0." + std::to_string(i + 1), "1", i));
    StoreSites(entries);
    std::vector<std::string> before;
    for (int i = 1; i <= 5; ++i)
        before.push_back(Stored(i));

    // The answers are used in order: the first deletion is refused, the second confirmed.
    m_boxes.QueueAnswer(IDNO);
    m_boxes.QueueAnswer(IDYES);
    COpenLivePage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver.Click(IDC_OPEN_MANAGE)
        .Do([&](HWND) {
            // Two rows with one between them are picked. Removing Site2 moves Site4 up by one, so
            // a deletion that went on with old positions would hit Site5 instead.
            Select(page, {"Site2", "Site4"});
        })
        .Click(IDC_OPEN_DELETE_SITE)
        .Do([&](HWND) { EXPECT_EQ(Rows(page).size(), 5u) << "No keeps every site"; })
        .Do([&](HWND) {
            Select(page, {"Site2", "Site4"});
        })
        .Click(IDC_OPEN_DELETE_SITE)
        .Do([&](HWND) {
            EXPECT_EQ(Rows(page), (std::vector<std::string>{"Site1", "Site3", "Site5"}));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);

    ASSERT_EQ(m_boxes.Count(), 2u);
    CString question;
    question.LoadString(IDS_SITE_DELETE_QUESTION);
    EXPECT_EQ(m_boxes.Boxes()[0].text, question.GetString());
    EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    // The remaining entries close up: old 1, 3 and 5 become 1, 2 and 3 with their text unchanged,
    // and the two last values are gone from storage.
    EXPECT_EQ((std::vector<std::string>{Stored(1), Stored(2), Stored(3), Stored(4), Stored(5)}),
              (std::vector<std::string>{before[0], before[2], before[4], "<missing>", "<missing>"}));
    // The recent list and the site table are separate copies, so both must have shrunk to three.
    EXPECT_EQ(m_host.m_store.m_LiveList.m_nCount, 3);
    EXPECT_EQ(m_host.m_store.m_Sites.m_nCount, 3);
    EXPECT_STREQ(m_host.m_store.m_Sites.m_arrName[2], "Site5");
}

TEST_F(OpenLivePage, AfterAnImportDeletionAndPropertiesKeepTheStoredHotKeys)
{
    StoreSites({Site(0, "Old1", "127.0.0.2", "1", 3), Site(0, "Old2", "127.0.0.3", "1", 4)});
    const std::string before1 = Stored(1);
    const std::string before2 = Stored(2);
    // The file is written with the store's own magic value, so that the import accepts it.
    ASSERT_TRUE(m_temp.WriteFile("sites.xlp", StoreTestSupport::ExportBytes(m_host.m_store.m_dwSiteFileMagic,
                                                                            {Site(0, "New", "127.0.0.4", "1", 9)})));
    ASSERT_TRUE(m_host.m_store.ImportSiteList(m_temp.PathOf("sites.xlp").c_str()));
    // The stored entries have keys 3 and 4 and the imported one has 9, yet the table's first row
    // now has none. From here on the table cannot be used as the source of a hot key.
    ASSERT_EQ(m_host.m_store.m_Sites.m_arrHotKey[0], static_cast<DWORD>(CSiteTable::NO_HOT_KEY));

    m_boxes.QueueAnswer(IDYES);
    m_dialogs.m_siteSteps.push_back([](COpenLiveNew& d) {
        d.m_strExtra = "moved";
        // The scripted dialog sets the flag itself, as the real one does after an edit.
        d.m_bModified = TRUE;
        return IDOK;
    });
    COpenLivePage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver.Click(IDC_OPEN_MANAGE)
        .Do([&](HWND) { Select(page, {"New"}); })
        .Click(IDC_OPEN_DELETE_SITE)
        .Do([&](HWND) { Select(page, {"Old2"}); })
        .Click(IDC_OPEN_SITE_PROPERTIES)
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);

    // Deleting the imported site must not touch the first stored entry, so its saved text is
    // compared as a whole.
    EXPECT_EQ(Stored(1), before1);
    EXPECT_EQ(Stored(3), "<missing>");
    ASSERT_EQ(m_dialogs.m_seen.size(), 1u);
    EXPECT_FALSE(m_dialogs.m_seen[0].bNew);
    EXPECT_EQ(m_dialogs.m_seen[0].dwHotKey, 4u) << "the stored key, not the table's placeholder";
    // The saved entry is parsed into a separate table, because the page's own table may hold the
    // placeholder in place of the key. Key 4 must survive an edit that changed only the extra
    // text.
    CSiteTable reread;
    reread.AddEntry(Stored(2).c_str(), FALSE);
    EXPECT_EQ(reread.m_arrHotKey[0], 4u);
    EXPECT_STREQ(reread.m_arrExtra[0], "moved");
    EXPECT_STREQ(reread.m_arrName[0], "Old2");
}

TEST_F(OpenLivePage, OneSiteOpensTheChosenChannels)
{
    StoreSites({Site(0, "Gate", "127.0.0.2", "1,3"), Site(0, "Single", "127.0.0.3", "7")});
    // Item 0 is the site's own list "1,3" and opens two sessions. Item 5 is the single channel "
    // 5" and opens one, although the site does not list channel 5.
    const struct
    {
        int comboItem;
        std::vector<int> channels;
    } cases[] = {{0, {1, 3}}, {5, {5}}};
    for (const auto& c : cases)
    {
        COpenLivePage page(&m_host, &m_dialogs);
        ModalDriver driver;
        driver
            .Do([&](HWND) {
                Select(page, {"Single"});
                const std::vector<std::string> items = ChannelItems(page);
                // Site "Single" lists just channel 7, so its own item already covers that channel
                // and " 7" is left out: 1 + 15 = 16 items. "Gate" has two channels in its item, so
                // all 16 single ones follow it, 17 in all.
                ASSERT_EQ(items.size(), 16u);
                EXPECT_EQ(items[0], "7");
                EXPECT_EQ(std::count(items.begin(), items.end(), " 7"), 0);
                // The combo is filled again for each selection, so the channel must be picked
                // after the site.
                Select(page, {"Gate"});
                EXPECT_EQ(ChannelItems(page).size(), 17u);
                EXPECT_EQ(ChannelItems(page)[5], " 5");
            })
            .SelectComboItem(IDC_OPEN_CHANNEL, c.comboItem)
            .Click(IDOK);
        ASSERT_EQ(Run(page, driver), IDOK);
        std::vector<int> channels;
        for (int i = 0; i < page.m_nSessions; ++i)
        {
            channels.push_back(static_cast<int>(page.m_Sessions[i].channel));
            EXPECT_EQ(page.m_Sessions[i].mode, SESSION_LIVE);
            EXPECT_STREQ(page.m_Sessions[i].server, "127.0.0.2");
            EXPECT_STREQ(page.m_Sessions[i].user, "Gate-op");
            EXPECT_EQ(page.m_Sessions[i].startTime.wYear, 0) << "live records carry no time";
        }
        // Compares number and order of the sessions as well as the channels, so an extra record
        // would show.
        EXPECT_EQ(channels, c.channels);
        EXPECT_FALSE(page.m_bDialUp);
    }
}

TEST_F(OpenLivePage, SeveralSitesEachGiveTheirOwnListAndStopAfterADialUpSite)
{
    // The names fix the order in the list: LAN, dial-up, LAN. The last site is there to show that
    // nothing after the dial-up one is opened.
    StoreSites({Site(0, "A-Lan", "127.0.0.2", "1,2"), Site(1, "B-Dial", "5551234", "4"),
                Site(0, "C-After", "127.0.0.3", "5")});
    COpenLivePage page(&m_host, &m_dialogs);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            Select(page, {"A-Lan", "B-Dial", "C-After"});
            // With several sites there is no common channel to choose, so the combo is empty and
            // each site uses its own list.
            EXPECT_TRUE(ChannelItems(page).empty());
        })
        .Click(IDOK);
    ASSERT_EQ(Run(page, driver), IDOK);
    // Two channels of the first site and one of the dial-up site make three; the third site adds
    // none.
    ASSERT_EQ(page.m_nSessions, 3);
    EXPECT_EQ(page.m_Sessions[1].channel, 2u);
    EXPECT_STREQ(page.m_Sessions[1].phoneNumber, "");
    EXPECT_STREQ(page.m_Sessions[2].siteName, "B-Dial");
    // For a dial-up site the stored address is the phone number. It goes into phoneNumber, and the
    // server gets a fixed address instead.
    EXPECT_STREQ(page.m_Sessions[2].server, "192.168.250.1");
    EXPECT_STREQ(page.m_Sessions[2].phoneNumber, "5551234");
    EXPECT_TRUE(page.m_bDialUp);
    EXPECT_STREQ(page.m_strPhoneNumber, "5551234");
}

TEST_F(OpenLivePage, PlaybackWithTimedSavingTakesTheSliderAndTheStartTime)
{
    StoreSites({Site(0, "Gate", "127.0.0.2", "2")});
    // The slider's position is the number of minutes, shown as "30 min."; position 0 is shown as
    // "EOF" and comes back as 0 minutes.
    const struct
    {
        int position;
        const char* text;
    } cases[] = {{0, "EOF"}, {30, "30 min."}};
    for (const auto& c : cases)
    {
        COpenLivePage page(&m_host, &m_dialogs);
        ModalDriver driver;
        driver.Click(IDC_OPEN_PLAYBACK)
            .Do([&](HWND) {
                EXPECT_TRUE(Enabled(page, IDC_OPEN_TIME));
                // Playback alone enables the time but not the slider; the slider needs the saving
                // option ticked as well.
                EXPECT_FALSE(Enabled(page, IDC_OPEN_MINUTES_SLIDER));
            })
            .Click(IDC_OPEN_SAVE_PLAYBACK)
            .Do([&](HWND) {
                EXPECT_TRUE(Enabled(page, IDC_OPEN_MINUTES_SLIDER));
                // TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL that a
                // user's drag would cause is sent by hand. Without it the page would not update
                // the text.
                HWND hSlider = ::GetDlgItem(page.GetSafeHwnd(), IDC_OPEN_MINUTES_SLIDER);
                ::SendMessageA(hSlider, TBM_SETPOS, TRUE, c.position);
                ::SendMessageA(page.GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, c.position),
                               reinterpret_cast<LPARAM>(hSlider));
                char text[32] = "";
                ::GetDlgItemTextA(page.GetSafeHwnd(), IDC_OPEN_MINUTES_TEXT, text, sizeof text);
                EXPECT_STREQ(text, c.text);
                // The two values disagree on purpose: the date control gets hour 0 and the time
                // control another day. The start time must take year, month and day from the first
                // and 8:09:10 from the second. The third field is the day of the week.
                SYSTEMTIME day = {2024, 3, 0, 5, 0, 0, 0, 0};
                SYSTEMTIME time = {2000, 1, 0, 1, 8, 9, 10, 0};
                ::SendDlgItemMessageA(page.GetSafeHwnd(), IDC_OPEN_DATE, DTM_SETSYSTEMTIME, GDT_VALID,
                                      reinterpret_cast<LPARAM>(&day));
                ::SendDlgItemMessageA(page.GetSafeHwnd(), IDC_OPEN_TIME, DTM_SETSYSTEMTIME, GDT_VALID,
                                      reinterpret_cast<LPARAM>(&time));
            })
            .Click(IDOK);
        ASSERT_EQ(Run(page, driver), IDOK);
        ASSERT_EQ(page.m_nSessions, 1);
        EXPECT_EQ(page.m_Sessions[0].mode, SESSION_PLAYBACK_RECORD);
        EXPECT_EQ(page.m_nMinutes, c.position);
        const SYSTEMTIME& st = page.m_Sessions[0].startTime;
        EXPECT_EQ((std::vector<int>{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}),
                  (std::vector<int>{2024, 3, 5, 8, 9, 10, 0}));
    }

    // Remote copy: the day at midnight.
    COpenLivePage page(&m_host, &m_dialogs);
    // The page starts anew, so the date is whatever the control shows by default, and only its
    // plausibility can be checked.
    ModalDriver driver;
    driver.Click(IDC_OPEN_COPY)
        .Do([&](HWND) {
            EXPECT_FALSE(Enabled(page, IDC_OPEN_TIME));
            EXPECT_FALSE(Enabled(page, IDC_OPEN_REAL_TIME));
        })
        .Click(IDOK);
    ASSERT_EQ(Run(page, driver), IDOK);
    ASSERT_EQ(page.m_nSessions, 1);
    EXPECT_EQ(page.m_Sessions[0].mode, SESSION_REMOTE_COPY);
    EXPECT_GT(page.m_Sessions[0].startTime.wYear, 2000);
    // The fields are unsigned, so their sum is 0 only when hour, minute and second are all 0.
    EXPECT_EQ(page.m_Sessions[0].startTime.wHour + page.m_Sessions[0].startTime.wMinute +
                  page.m_Sessions[0].startTime.wSecond,
              0);
}

TEST_F(OpenLivePage, DoubleClickShowsTheDescriptionReadOnlyWithTheRightOnly)
{
    // One site without and one with a description, to tell the default text from a stored one.
    StoreSites({Site(0, "Gate", "127.0.0.2", "2"), Site(0, "Yard", "127.0.0.3", "1", 0xFFFF, "by the fence")});
    CString defaultText;
    defaultText.LoadString(IDS_SITE_DEFAULT_DESCRIPTION);
    for (bool right : {false, true})
    {
        m_host.m_bAdministrator = FALSE;
        // Right 0 is in both sets because the site must be listed before it can be double-clicked;
        // right 5 is the one under test.
        m_host.m_rights = right ? std::set<int>{0, 5} : std::set<int>{0};
        // The recorder is shared by both passes and is emptied so that each counts its own
        // dialogs.
        m_dialogs.m_details.clear();
        COpenLivePage page(&m_host, &m_dialogs);
        ModalDriver driver;
        // Makes a driver step for one site. The inner lambda copies the name, because the
        // parameter is gone by the time the step runs; the page is held by reference and lives
        // until after Run.
        auto doubleClick = [&](const char* name) {
            return [&page, name](HWND) {
                Select(page, {name});
                NMITEMACTIVATE click = {};
                click.hdr.hwndFrom = List(page);
                click.hdr.idFrom = IDC_OPEN_SITE_LIST;
                click.hdr.code = NM_DBLCLK;
                ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, IDC_OPEN_SITE_LIST, reinterpret_cast<LPARAM>(&click));
            };
        };
        driver.Do(doubleClick("Gate")).Do(doubleClick("Yard")).Click(IDCANCEL);
        EXPECT_EQ(Run(page, driver), IDCANCEL);
        if (!right)
        {
            // Without the right the double click is ignored and no detail dialog opens, so there
            // is nothing further to check in this pass.
            EXPECT_TRUE(m_dialogs.m_details.empty());
            continue;
        }
        ASSERT_EQ(m_dialogs.m_details.size(), 2u);
        // "Gate" was stored with an empty description, so the dialog is handed the default text,
        // as in the site dialog.
        EXPECT_EQ(m_dialogs.m_details[0].description, defaultText.GetString());
        EXPECT_EQ(m_dialogs.m_details[1].description, "by the fence");
        EXPECT_TRUE(m_dialogs.m_details[1].bReadOnly);
    }
}

} // namespace
