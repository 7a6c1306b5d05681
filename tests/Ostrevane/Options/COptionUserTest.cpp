// The user page on the real account store: which buttons a selection enables (by mouse
// and by keyboard), deletion that never takes the built-in or one's own account, the
// account limit, editing with a kept password hash, and import and export.
#include "COptionSheet.h"
#include "OptionSheetTestSupport.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

using namespace OptionSheetTestSupport;
using TestSupport::ModalDriver;

namespace {

// Passed to SelectPage as the first driver step of each test, so it has to follow the sheet's page
// order.
const int kUserPage = 4;

// Runs the real sheet modally: a test queues steps on a ModalDriver, then RunSheet opens the sheet
// and the steps act on it while it is up. m_dialogs answers the user and file dialogs from a
// script and records how they were opened, and m_boxes records message boxes.
class OptionUser : public OptionSheetFixture
{
protected:
    void SetUp() override
    {
        // The base set-up leaves one account, Administrator; the three added below make the four
        // rows that the list test counts.
        OptionSheetFixture::SetUp();
        CUserManager& users = m_host.m_users;
        // Chief holds all rights and so counts as an administrator on the page. Operator's 0x7F is
        // not enough for that: the tests expect its buttons to stay disabled.
        ASSERT_TRUE(users.SetUser(CUserManager::ALL_RIGHTS, "Chief", "chief-pw", "Second administrator", FALSE));
        ASSERT_TRUE(users.SetUser(0x7F, "Operator", "op-pw", "Night shift", FALSE));
        ASSERT_TRUE(users.SetUser(0x01, "Viewer", "v-pw", "Live only", FALSE));
    }

    // Logs a fresh store on as id (the page reads rights and ID from it).
    void LogOnAs(const char* id, const char* password) { ASSERT_TRUE(m_host.m_users.CheckLogOn(id, password, FALSE)); }

    // Searches from the top (start index -1) and returns the row, or -1 if there is none. Without
    // LVFI_PARTIAL the whole text must match, so "Operator" does not find "Operator2".
    static int Row(COptionSheet& sheet, const char* id)
    {
        LVFINDINFOA find = {};
        find.flags = LVFI_STRING;
        find.psz = id;
        return static_cast<int>(::SendMessageA(sheet.m_pageUser.m_listUsers.GetSafeHwnd(), LVM_FINDITEMA,
                                               static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    }

    // Sets the state directly instead of sending keys, so the page hears of a changed item but
    // gets no click notification. Other selected rows are not cleared here.
    static void SelectByKeyboard(COptionSheet& sheet, int row)
    {
        ListView_SetItemState(sheet.m_pageUser.m_listUsers.GetSafeHwnd(), row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    }

    // A mouse click on the row's label (the button-up is queued first, so the list's drag
    // check ends at once).
    static void SelectByClick(COptionSheet& sheet, int row)
    {
        HWND hList = sheet.m_pageUser.m_listUsers.GetSafeHwnd();
        RECT rect = {};
        // LVM_GETITEMRECT reads the wanted part of the item from rect.left before it overwrites
        // the rectangle, so this must be set before the call.
        rect.left = LVIR_LABEL;
        ::SendMessageA(hList, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        // Four pixels into the label at half the row's height, in the list's client coordinates: a
        // label starting at 2 with top 20 and bottom 38 gives the point (6, 29).
        const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
        ::PostMessageA(hList, WM_LBUTTONUP, 0, at);
        ::SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(hList, WM_LBUTTONUP, 0, at);
    }

    // Sends the page the message a pressed button would send. It does not pass through the button,
    // so the handler runs even while the button is disabled, and the call returns only when the
    // handler is done.
    static void Command(COptionSheet& sheet, int id)
    {
        HWND hPage = sheet.m_pageUser.GetSafeHwnd();
        ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hPage, id)));
    }

    // A control that does not exist also reads as disabled, because IsWindowEnabled returns zero
    // for a null handle.
    static bool Enabled(COptionSheet& sheet, int id)
    {
        return ::IsWindowEnabled(::GetDlgItem(sheet.m_pageUser.GetSafeHwnd(), id)) != FALSE;
    }
};

TEST_F(OptionUser, ListShowsEveryAccountAndTheLoggedOnId)
{
    LogOnAs("Chief", "chief-pw");
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    driver.SelectPage(kUserPage)
        .Do([&](HWND) {
            CListCtrl& list = sheet.m_pageUser.m_listUsers;
            // A failing ASSERT inside a step returns from this lambda only, not from the test.
            ASSERT_EQ(list.GetItemCount(), 4);
            CUserManager& users = m_host.m_users;
            for (int i = 0; i < 4; ++i)
            {
                // Rows are compared with the store's arrays index by index, so the order of the
                // list is checked along with its contents.
                EXPECT_STREQ(list.GetItemText(i, 0), users.m_arrIds[i]);
                EXPECT_STREQ(list.GetItemText(i, 1), users.m_arrDescriptions[i]);
            }
            char current[64] = "";
            ::GetDlgItemTextA(sheet.m_pageUser.GetSafeHwnd(), IDC_USERS_CURRENT, current, sizeof current);
            EXPECT_STREQ(current, "Chief");
        })
        .Do([&](HWND) {
            // The headings say what each column holds, both read from the left.
            CListCtrl& list = sheet.m_pageUser.m_listUsers;
            const struct
            {
                UINT heading;
                const char* text;
            } columns[] = {{IDS_USERS_COLUMN_ID, "User ID"}, {IDS_USERS_COLUMN_DESCRIPTION, "Description"}};
            for (int i = 0; i < 2; ++i)
            {
                char text[64] = "";
                LVCOLUMNA column = {};
                // The list fills only the fields named in the mask; without LVCF_TEXT the buffer
                // would stay empty, without LVCF_FMT the alignment would stay zero.
                column.mask = LVCF_FMT | LVCF_TEXT;
                column.pszText = text;
                column.cchTextMax = sizeof text;
                ASSERT_TRUE(ListView_GetColumn(list.GetSafeHwnd(), i, &column));
                CString expected;
                // The heading is checked against the string resource and then against the literal,
                // so a changed resource text fails as well as a wrong column.
                expected.LoadString(columns[i].heading);
                EXPECT_STREQ(text, expected);
                EXPECT_STREQ(text, columns[i].text);
                // The mask drops the other format bits, leaving just the alignment to compare.
                EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT) << text;
            }
            RECT client;
            list.GetClientRect(&client);
            EXPECT_EQ(list.GetColumnWidth(0), 90);
            // Room for a vertical scroll bar is left free, so a long list needs no horizontal
            // scrolling. With a client width of 300 and a 17 pixel bar, the description column is
            // 300 - 17 - 90 = 193 wide.
            EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1), client.right - ::GetSystemMetrics(SM_CXVSCROLL))
                << "the description takes the rest of the list";
            // The logged-on ID reads as text, not as a field to type in.
            const LONG style =
                ::GetWindowLongA(::GetDlgItem(sheet.m_pageUser.GetSafeHwnd(), IDC_USERS_CURRENT), GWL_STYLE);
            EXPECT_NE(style & ES_READONLY, 0);
            EXPECT_EQ(style & (WS_BORDER | WS_TABSTOP), 0);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
}

TEST_F(OptionUser, DeleteAndPropertiesFollowEverySelectionChange)
{
    // One selection and the button states it must lead to.
    struct Expected
    {
        const char* selected; // nullptr: nothing
        bool properties, remove;
    };
    // Chief may open any of the listed accounts but delete only Operator, since Administrator is
    // built in and Chief is the logged-on account. For Operator both buttons stay off whatever is
    // selected, even on its own row.
    const struct
    {
        const char* user;
        const char* password;
        std::vector<Expected> rows;
    } cases[] = {
        {"Chief",
         "chief-pw",
         {{nullptr, false, false}, {"Administrator", true, false}, {"Chief", true, false}, {"Operator", true, true}}},
        {"Operator",
         "op-pw",
         {{nullptr, false, false},
          {"Administrator", false, false},
          {"Operator", false, false},
          {"Viewer", false, false}}},
    };
    for (const auto& c : cases)
    {
        LogOnAs(c.user, c.password);
        const bool administrator = std::string(c.user) == "Chief";
        // Both ways of selecting run against a new sheet, so neither pass inherits a selection or
        // button state from the other.
        for (bool byClick : {true, false})
        {
            SCOPED_TRACE(std::string(c.user) + (byClick ? ", by click" : ", by keyboard"));
            COptionSheet sheet("Options", &m_host, &m_dialogs);
            ModalDriver driver;
            driver.SelectPage(kUserPage).Do([&](HWND) {
                // These three depend on the rights of the logged-on account alone, so they are
                // checked once, before anything is selected.
                for (int id : {IDC_USERS_ADD, IDC_USERS_IMPORT, IDC_USERS_EXPORT})
                    EXPECT_EQ(Enabled(sheet, id), administrator) << id;
            });
            for (const Expected& row : c.rows)
            {
                // The steps run later, inside RunSheet, when this loop has ended; row is therefore
                // captured by value. byClick and sheet can be captured by reference because they
                // live until the end of the outer pass.
                driver.Do([&, row](HWND) {
                    SCOPED_TRACE(row.selected != nullptr ? row.selected : "nothing");
                    HWND hList = sheet.m_pageUser.m_listUsers.GetSafeHwnd();
                    // Index -1 applies the change to all items. Each row of the table thus starts
                    // from an empty selection, and the nullptr row tests exactly that state.
                    ListView_SetItemState(hList, -1, 0, LVIS_SELECTED);
                    if (row.selected != nullptr)
                    {
                        const int index = Row(sheet, row.selected);
                        ASSERT_GE(index, 0);
                        byClick ? SelectByClick(sheet, index) : SelectByKeyboard(sheet, index);
                        // Makes sure the click or state change really selected the row, so that a
                        // wrong button state below cannot come from a missed selection.
                        ASSERT_EQ(ListView_GetNextItem(hList, -1, LVNI_SELECTED), index);
                    }
                    EXPECT_EQ(Enabled(sheet, IDC_USERS_PROPERTIES), row.properties);
                    EXPECT_EQ(Enabled(sheet, IDC_USERS_DELETE), row.remove);
                });
            }
            driver.Click(IDCANCEL);
            EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
        }
    }
}

TEST_F(OptionUser, DeleteCommandNeverTakesTheBuiltInOwnOrAnyAccountOfANonAdministrator)
{
    // One refusal for each rule (built-in account, own account, no administrator rights), then a
    // permitted deletion to show that the command does work.
    const struct
    {
        const char* user;
        const char* password;
        const char* target;
        bool deleted;
    } cases[] = {
        {"Chief", "chief-pw", "Administrator", false},
        {"Chief", "chief-pw", "Chief", false},
        {"Operator", "op-pw", "Viewer", false},
        {"Chief", "chief-pw", "Viewer", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.user) + " deletes " + c.target);
        LogOnAs(c.user, c.password);
        const int before = m_host.m_users.GetCount();
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        driver.SelectPage(kUserPage)
            .Do([&](HWND) {
                SelectByKeyboard(sheet, Row(sheet, c.target));
                // In the refused cases the Delete button is disabled, so sending the command
                // directly tests the check in the handler itself.
                Command(sheet, IDC_USERS_DELETE);
            })
            .Click(IDCANCEL);
        EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
        // A second manager logs on by itself, so the result is judged by what the store holds and
        // not by the state of the host's manager.
        CUserManager fresh;
        ASSERT_TRUE(fresh.CheckLogOn("Administrator", kAdminPassword, FALSE));
        // Four accounts exist before each case: the refused deletions must leave 4, the permitted
        // one 3.
        EXPECT_EQ(fresh.GetCount(), before - (c.deleted ? 1 : 0));
        bool found = false;
        for (int i = 0; i < fresh.GetCount(); ++i)
            found = found || fresh.m_arrIds[i] == c.target;
        EXPECT_EQ(found, !c.deleted);
        if (c.deleted)
        {
            // Puts Viewer back so that a case added after this one again starts with four
            // accounts.
            ASSERT_TRUE(m_host.m_users.SetUser(0x01, "Viewer", "v-pw", "Live only", FALSE));
        }
    }
}

TEST_F(OptionUser, AddStopsAtTheStoresLimitAndStoresANewAccountBelowIt)
{
    // Plays the user who fills in the dialog and presses OK. Only one step is scripted, as the
    // second Add must not open a dialog.
    m_dialogs.m_userSteps.push_back([](CAddUserDlg& dialog) {
        dialog.m_strId = "Guard";
        dialog.m_strPassword = dialog.m_strConfirm = "g-pw";
        dialog.m_strDescription = "Gate guard";
        dialog.m_dwRights = 0x03;
        return static_cast<INT_PTR>(IDOK);
    });
    {
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        driver.SelectPage(kUserPage)
            .Click(IDC_USERS_ADD)
            .Do([&](HWND) { EXPECT_GE(Row(sheet, "Guard"), 0) << "the list is refilled"; })
            .Click(IDCANCEL);
        EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
    }
    ASSERT_EQ(m_dialogs.m_userDialogs.size(), 1u);
    EXPECT_TRUE(m_dialogs.m_userDialogs[0].bNew);
    CUserManager guard;
    EXPECT_TRUE(guard.CheckLogOn("Guard", "g-pw", FALSE));
    EXPECT_EQ(guard.m_dwLoggedOnRights, 0x03u);

    // Fill the store to its limit behind the page's back.
    {
        HKEY hKey = NULL;
        const std::string path = StoreTestSupport::ProgramKeyPath() + "\\Users";
        ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
        // Guard makes five accounts, so numbering starts at U5 and runs to MAX_ACCOUNTS - 1. Using
        // the index in the ID keeps the names distinct, and the total ends exactly at the limit.
        for (int i = m_host.m_users.GetCount(); i < CUserManager::MAX_ACCOUNTS; ++i)
        {
            // Accounts are stored under their encoded ID as the value name, so the plain ID has to
            // be encoded the same way here.
            const std::string name = CEncryption().Encode(("U" + std::to_string(i)).c_str()).GetString();
            // Written below with size() + 1 bytes, 17 for these 16 characters, because a REG_SZ
            // value includes its terminating null.
            const std::string data = "0000000000000001";
            ::RegSetValueExA(hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>(data.size() + 1));
        }
        ::RegCloseKey(hKey);
        // Logging on again brings the accounts written straight to the registry into the host's
        // manager; the count is asserted so the test cannot pass with a store that is not full.
        ASSERT_TRUE(m_host.m_users.CheckLogOn("Administrator", kAdminPassword, FALSE));
        ASSERT_EQ(m_host.m_users.GetCount(), CUserManager::MAX_ACCOUNTS);
    }
    COptionSheet full("Options", &m_host, &m_dialogs);
    ModalDriver driverFull;
    driverFull.SelectPage(kUserPage).Click(IDC_USERS_ADD).Click(IDCANCEL);
    EXPECT_EQ(RunSheet(full, driverFull), IDCANCEL);
    // The one recorded dialog is the one that added Guard.
    EXPECT_EQ(m_dialogs.m_userDialogs.size(), 1u) << "no user dialog at the limit";
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Maximum user exceeded");
    EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
}

TEST_F(OptionUser, PropertiesRenameKeepsTheStoredHashAndTheOwnIdIsLocked)
{
    LogOnAs("Chief", "chief-pw");
    // Computed before the rename, to compare with what the dialog receives in its password field.
    const std::string oldHash = m_host.m_users.CalcPasswordHash("op-pw").GetString();
    // Changes the ID but reports the password as unchanged and leaves its field alone, so the page
    // has to keep the hash it already has.
    m_dialogs.m_userSteps.push_back([](CAddUserDlg& dialog) {
        dialog.m_strId = "Operator2";
        dialog.m_bChanged = TRUE;
        dialog.m_bPasswordChanged = FALSE;
        return static_cast<INT_PTR>(IDOK);
    });
    // The second dialog is accepted without edits; only the way it was opened matters.
    m_dialogs.m_userSteps.push_back([](CAddUserDlg&) { return static_cast<INT_PTR>(IDOK); });
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    driver.SelectPage(kUserPage)
        .Do([&](HWND) {
            SelectByKeyboard(sheet, Row(sheet, "Operator"));
            Command(sheet, IDC_USERS_PROPERTIES);
            // Command returns after the dialog and the refill are done, so the list can be checked
            // in the same step.
            EXPECT_LT(Row(sheet, "Operator"), 0);
            EXPECT_GE(Row(sheet, "Operator2"), 0);
            // The row is looked up again because the refill may have moved the accounts.
            SelectByKeyboard(sheet, Row(sheet, "Chief"));
            Command(sheet, IDC_USERS_PROPERTIES);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
    ASSERT_EQ(m_dialogs.m_userDialogs.size(), 2u);
    EXPECT_EQ(m_dialogs.m_userDialogs[0].id, "Operator");
    EXPECT_EQ(m_dialogs.m_userDialogs[0].password, oldHash) << "the dialog shows the stored hash";
    EXPECT_EQ(m_dialogs.m_userDialogs[0].rights, 0x7Fu);
    EXPECT_FALSE(m_dialogs.m_userDialogs[0].bIdLocked);
    EXPECT_TRUE(m_dialogs.m_userDialogs[1].bIdLocked) << "one's own ID stays";
    CUserManager renamed;
    EXPECT_TRUE(renamed.CheckLogOn("Operator2", "op-pw", FALSE)) << "the old password still logs on";
    EXPECT_EQ(renamed.m_dwLoggedOnRights, 0x7Fu);
    // The former ID must be gone: a rename that left the old entry beside the new one would still
    // let it log on.
    CUserManager old;
    EXPECT_FALSE(old.CheckLogOn("Operator", "op-pw", FALSE));
}

TEST_F(OptionUser, ANonAdministratorsDoubleClickIsRefused)
{
    LogOnAs("Operator", "op-pw");
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    driver.SelectPage(kUserPage)
        .Do([&](HWND) {
            SelectByKeyboard(sheet, Row(sheet, "Viewer"));
            // Builds by hand the notification that the list sends its parent on a double click.
            // This route does not use the Properties button, which is disabled for Operator, so
            // the page has to refuse it separately.
            NMITEMACTIVATE activate = {};
            activate.hdr.hwndFrom = sheet.m_pageUser.m_listUsers.GetSafeHwnd();
            activate.hdr.idFrom = IDC_USERS_LIST;
            activate.hdr.code = NM_DBLCLK;
            activate.iItem = Row(sheet, "Viewer");
            ::SendMessageA(sheet.m_pageUser.GetSafeHwnd(), WM_NOTIFY, IDC_USERS_LIST,
                           reinterpret_cast<LPARAM>(&activate));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
    EXPECT_TRUE(m_dialogs.m_userDialogs.empty());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Only Administrator can view user properties");
}

TEST_F(OptionUser, ACancelledImportRefreshesAndAnExportedFileImportsIntoAnEmptyStore)
{
    const std::string file = m_temp.PathOf("staff.xur");
    // Used in order: the import chooser is cancelled, then the export chooser returns the file.
    m_dialogs.m_fileAnswers = {{FALSE, ""}, {TRUE, file}};
    {
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        driver.SelectPage(kUserPage)
            .Do([&](HWND) {
                // Added after the page has filled its list, so the row can appear only through a
                // refill.
                ASSERT_TRUE(m_host.m_users.SetUser(0x02, "Late", "l", "added elsewhere", FALSE));
                EXPECT_LT(Row(sheet, "Late"), 0);
                Command(sheet, IDC_USERS_IMPORT);
                EXPECT_GE(Row(sheet, "Late"), 0) << "refilled although the chooser was cancelled";
                // Exported after Late was added, so the file holds that account too, which the
                // import below relies on.
                Command(sheet, IDC_USERS_EXPORT);
            })
            .Click(IDCANCEL);
        EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
    }
    ASSERT_EQ(m_dialogs.m_files.size(), 2u);
    EXPECT_TRUE(m_dialogs.m_files[0].bOpen);
    EXPECT_EQ(m_dialogs.m_files[0].defExt, "xur");
    EXPECT_EQ(m_dialogs.m_files[0].filter, "XUR Files (*.xur)|*.xur|");
    EXPECT_FALSE(m_dialogs.m_files[1].bOpen);
    EXPECT_EQ(m_dialogs.m_files[1].fileName, "Pellisar.xur");
    EXPECT_EQ(m_dialogs.m_files[1].flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));

    // A new machine: only the built-in account, then the import.
    StoreTestSupport::DeleteProgramKeys();
    // The last argument is TRUE here, unlike in the other log-ons. The emptied store then holds
    // one account with this password, as the count and the later log-on with FALSE confirm.
    CUserManager fresh;
    ASSERT_TRUE(fresh.CheckLogOn("Administrator", "new-pw", TRUE));
    ASSERT_EQ(fresh.GetCount(), 1);
    m_dialogs.m_fileAnswers = {{TRUE, file}};
    // A separate host, so nothing that m_host still holds from before the keys were deleted can
    // reach the importing page.
    FakeHost freshHost;
    ASSERT_TRUE(freshHost.m_users.CheckLogOn("Administrator", "new-pw", FALSE));
    COptionSheet importing("Options", &freshHost, &m_dialogs);
    ModalDriver driverImport;
    driverImport.SelectPage(kUserPage)
        .Do([&](HWND) { Command(importing, IDC_USERS_IMPORT); })
        .Do([&](HWND) {
            for (const char* id : {"Chief", "Operator", "Viewer", "Late"})
                EXPECT_GE(Row(importing, id), 0) << id;
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunSheet(importing, driverImport), IDCANCEL);
    // Viewer's password must survive the trip through the file, even though the new store was set
    // up with a different administrator password.
    CUserManager viewer;
    EXPECT_TRUE(viewer.CheckLogOn("Viewer", "v-pw", FALSE));
    // Covers both halves: the cancelled chooser, the export and the import all pass without a
    // message box.
    EXPECT_EQ(m_boxes.Count(), 0u);
}

} // namespace
