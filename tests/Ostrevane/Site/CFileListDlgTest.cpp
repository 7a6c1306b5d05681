// The remote-copy file list on screen (Xvfb), driven by messages: its columns and rows, OK
// following the folder and the chosen files (the enabling table), Browse through the scripted
// folder chooser writing "LastSaveFolder" for the next list, the free space of a missing
// drive, Esc and the close box, and the end from outside when the session closes.
#include "CFileListDlg.h"

#include "CSitePrompts.h"
#include "ModalDriver.h"
#include "OptionSheetTestSupport.h"
#include "ResourceIds.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using OptionSheetTestSupport::ScriptedOptionDialogs;
using TestSupport::ModalDriver;

namespace {

// The fixture deletes this whole key before and after each test, so the name must never be one
// that holds settings worth keeping.
const char kRegistryKey[] = "OstrevaneFileListTest.App";

// Reads a control's text into a fixed buffer: text beyond 511 characters is cut, and the buffer
// starts empty so that a failed read gives an empty string.
std::string TextOf(HWND hDialog, int nId)
{
    char text[512] = "";
    ::GetDlgItemTextA(hDialog, nId, text, int(sizeof text));
    return text;
}

bool OkEnabled(HWND hDialog)
{
    return ::IsWindowEnabled(::GetDlgItem(hDialog, IDOK)) != FALSE;
}

// Selects (or clears) one row as a click does: the list tells the dialog.
void SetRowSelected(HWND hDialog, int nRow, bool bSelected)
{
    // The mask limits the change to the selected bit, so the row's other state bits stay as they
    // are. The message is sent, not posted, so the dialog has already reacted when the helper
    // returns.
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = bSelected ? LVIS_SELECTED : 0;
    ::SendMessageA(::GetDlgItem(hDialog, IDC_FILE_LIST_FILES), LVM_SETITEMSTATE, WPARAM(nRow),
                   reinterpret_cast<LPARAM>(&item));
}

// Replaces the whole text of the folder edit in one go; an empty string clears it.
void Type(HWND hDialog, const std::string& text)
{
    ::SetWindowTextA(::GetDlgItem(hDialog, IDC_FILE_LIST_FOLDER), text.c_str());
}

// A drive letter that names no drive here.
std::string MissingDrive()
{
    // Tries the nine letters Q to Y and takes the first whose root does not exist. With all nine
    // in use the result is empty, which the caller has to check before building a path from it.
    for (char letter = 'Q'; letter <= 'Y'; ++letter)
    {
        const std::string root = std::string(1, letter) + ":\\";
        if (::GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR)
            return root;
    }
    return std::string();
}

// Gives each test an empty registry key and the same three-row list. The name and size arrays are
// parallel: index r in both describes row r, so they must grow together.
class FileListDialog : public ::testing::Test
{
protected:
    FileListDialog()
    {
        // Clears the key first as well as in the destructor, because a run that was aborted leaves
        // its values behind and a stored folder would preset the edit of the next list.
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        m_app.SetRegistryKey(kRegistryKey);
        // Three files, the last flagged and above 2 GiB.
        for (const char* psz : {"10 : 15 : 00", "11 : 30 : 00", "12 : 00 : 05(D)"})
            m_names.Add(psz);
        // Sizes are decimal byte counts held as text. The third, 3000000000, is above 2147483647,
        // so a signed 32-bit conversion anywhere in the total would show up in the size checks.
        for (const char* psz : {"1048576", "2097152", "3000000000"})
            m_sizes.Add(psz);
    }
    ~FileListDialog() override { AppTestSupport::DeleteTestRegistryKey(kRegistryKey); }

    void SetUp() override
    {
        // These checks sit here and not in the constructor because a fatal assertion returns from
        // its function, which a constructor does not allow. A failure here also keeps the test
        // body from running.
        ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL));
        ASSERT_TRUE(m_temp.IsValid());
    }

    // "LastSaveFolder" as `reg query` prints it ("REG_SZ <folder>"), or "<absent>".
    static std::string LastSaveFolder()
    {
        // Profile values land under Software, then the registry key, the application name and the
        // section, so this path must match the key and section the tests write with.
        const std::string key =
            std::string("HKCU\\Software\\") + kRegistryKey + "\\" + OptionSheetTestSupport::kAppName + "\\Options";
        std::string output;
        // The value is read by a separate process, which shows what is really in the registry and
        // not what the application object believes. A non-zero exit code, as for a missing key or
        // value, counts as absent.
        if (TestSupport::RunAndCapture("reg.exe query \"" + key + "\" /v LastSaveFolder", &output) != 0)
            return "<absent>";
        const std::size_t at = output.find("REG_SZ");
        if (at == std::string::npos)
            return "<absent>";
        std::string value = output.substr(at);
        // The search starts at 6, the length of "REG_SZ". For "REG_SZ", four spaces, "C:\Temp" and
        // a line end, gap is 10 and end is 16, so 7 characters are kept and the padding and line
        // end are dropped.
        const std::size_t gap = value.find_first_not_of(' ', 6);
        const std::size_t end = value.find_last_not_of(" \t\r\n");
        return "REG_SZ " + (gap == std::string::npos ? std::string() : value.substr(gap, end - gap + 1));
    }

    // Members are destroyed in reverse order, so this one is built before m_app and outlives it.
    AppTestSupport::AppNameRestorer m_restoreName;
    OptionSheetTestSupport::COptionTestApp m_app;
    TestSupport::ResourceLibrary m_library;
    FileTestSupport::TempFolder m_temp;
    ScriptedOptionDialogs m_chooser;
    CStringArray m_names;
    CStringArray m_sizes;
};

TEST_F(FileListDialog, ShowsTheColumnsRowsAndStartsWithOkOff)
{
    m_app.WriteProfileInt("Options", "Receive TimeOut", 0);
    CFileListDlg list(NULL, "Gate  Ch. 4  (2024/01/05)", m_names, m_sizes, "HH:mm:ss");
    struct Column
    {
        std::string heading;
        int width;
        int format;
    };
    // The steps run while DoModal is blocking, and the controls are gone once it returns.
    // Everything is therefore copied out here first and compared afterwards.
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::string description, folder, freeSpace, selected, notice;
    // Starts as the opposite of the expected value, so the check below cannot pass on a reading
    // that was never taken.
    bool bOk = true;
    ModalDriver driver;
    driver
        .Do([&](HWND h) {
            HWND hList = ::GetDlgItem(h, IDC_FILE_LIST_FILES);
            for (int c = 0; c < 2; ++c)
            {
                char heading[64] = "";
                LVCOLUMNA column = {};
                column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
                column.pszText = heading;
                // The list copies the heading into the caller's buffer, so both the pointer and
                // its capacity must be set before the message is sent.
                column.cchTextMax = sizeof heading;
                ::SendMessageA(hList, LVM_GETCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&column));
                // The mask leaves only the left, right or centre bits, since the format field can
                // carry other flags that would spoil the comparison.
                columns.push_back({heading, column.cx, column.fmt & LVCFMT_JUSTIFYMASK});
            }
            const int nCount = int(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
            for (int r = 0; r < nCount; ++r)
            {
                std::vector<std::string> row;
                for (int c = 0; c < 2; ++c)
                {
                    char text[64] = "";
                    LVITEMA item = {};
                    // For this message the row travels in WPARAM and the column in iSubItem;
                    // column 0 is the item's own text.
                    item.iSubItem = c;
                    item.pszText = text;
                    item.cchTextMax = sizeof text;
                    ::SendMessageA(hList, LVM_GETITEMTEXTA, WPARAM(r), reinterpret_cast<LPARAM>(&item));
                    row.push_back(text);
                }
                rows.push_back(row);
            }
            // These texts are read before the next step selects row 2, so they show the state at
            // opening: no total and no folder yet.
            description = TextOf(h, IDC_FILE_LIST_DESCRIPTION);
            folder = TextOf(h, IDC_FILE_LIST_FOLDER);
            freeSpace = TextOf(h, IDC_FILE_LIST_FREE_SPACE);
            selected = TextOf(h, IDC_FILE_LIST_SELECTED_SIZE);
            notice = TextOf(h, IDC_FILE_LIST_NOTICE);
            bOk = OkEnabled(h);
        })
        .Do([](HWND h) { SetRowSelected(h, 2, true); })
        .Screenshot("FileListDialog")
        .Click(IDCANCEL);
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());

    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].heading, "File Time");
    EXPECT_EQ(columns[0].width, 100);
    EXPECT_EQ(columns[0].format, LVCFMT_LEFT);
    EXPECT_EQ(columns[1].heading, "File Size");
    EXPECT_EQ(columns[1].width, 90);
    EXPECT_EQ(columns[1].format, LVCFMT_RIGHT);
    // The cells must equal the strings handed in, in the same order, so the sizes appear as raw
    // byte counts and not as megabytes.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"10 : 15 : 00", "1048576"}, {"11 : 30 : 00", "2097152"}, {"12 : 00 : 05(D)", "3000000000"}}));
    EXPECT_EQ(description, "Gate  Ch. 4  (2024/01/05)");
    EXPECT_EQ(folder, "");
    EXPECT_EQ(freeSpace, "");
    EXPECT_EQ(selected, "");
    EXPECT_FALSE(bOk);
    // A receive time-out of 0 counts as one minute; the deadline is a time in the format given.
    const std::string kLead = "The recorder waits for your answer for 1 minute(s), until ";
    // A search limited to position 0 is a prefix test. The deadline depends on the clock, so only
    // its length is checked next: eight characters of time and the full stop.
    EXPECT_EQ(notice.rfind(kLead, 0), 0u) << notice;
    EXPECT_EQ(notice.size(), kLead.size() + std::string("hh:mm:ss.").size()) << notice;
    // Row 2 was selected when the list was cancelled, so this also shows that a cancelled list
    // hands out no selection.
    EXPECT_EQ(list.GetSelection().GetSize(), 0);
}

// The order inside each act matters: the last change is the one that has to bring OK to its right
// state, so folder and rows are each tried as the last event.
enum class Act
{
    Type,      // rows chosen first, then the folder typed (or typed away)
    Choose,    // the folder typed first, then the rows chosen (none: one chosen and cleared)
    Browse,    // rows chosen, then Browse (the chooser gives the folder, or is cancelled)
    SelectAll, // the folder typed, then Select All
    Ok,        // the folder typed, rows chosen, then OK
};

// One row of the table: what is done and what must be seen afterwards. For a case that closes the
// list, bOk is not compared, because the button of an ended dialog says nothing useful.
struct EnablingCase
{
    const char* what;
    bool bFolder; // a folder ends up in the edit
    int nRows;    // 0, 1 (the second row) or 3 (all)
    Act act;
    bool bOk;     // OK's state after the act
    bool bClosed; // the list closed (with IDOK)
    const char* pszSelected;
    bool bFreeSpace; // the free-space text shows a figure
};

TEST_F(FileListDialog, OkFollowsTheFolderAndTheChosenFiles)
{
    // OK needs both a folder and at least one row. The totals are bytes divided by 1048576: the
    // second row gives 2097152 / 1048576 = 2.00, and all three give 3003145728 / 1048576 =
    // 2864.02. The total follows the rows even without a folder, and the free space follows the
    // folder even without a row.
    const EnablingCase cases[] = {
        {"typing a folder with no row", true, 0, Act::Type, false, false, "", true},
        {"typing a folder with one row", true, 1, Act::Type, true, false, "2.00 MB", true},
        {"typing a folder with all rows", true, 3, Act::Type, true, false, "2864.02 MB", true},
        {"typing the folder away with one row", false, 1, Act::Type, false, false, "2.00 MB", false},
        {"choosing no row with a folder", true, 0, Act::Choose, false, false, "", true},
        {"choosing one row with a folder", true, 1, Act::Choose, true, false, "2.00 MB", true},
        {"choosing all rows with a folder", true, 3, Act::Choose, true, false, "2864.02 MB", true},
        {"choosing one row without a folder", false, 1, Act::Choose, false, false, "2.00 MB", false},
        {"browsing with no row", true, 0, Act::Browse, false, false, "", true},
        {"browsing with one row", true, 1, Act::Browse, true, false, "2.00 MB", true},
        {"browse cancelled, no folder, all rows", false, 3, Act::Browse, false, false, "2864.02 MB", false},
        {"select all with a folder", true, 0, Act::SelectAll, true, false, "2864.02 MB", true},
        {"select all without a folder", false, 0, Act::SelectAll, false, false, "2864.02 MB", false},
        {"OK with no row stays open", true, 0, Act::Ok, false, false, "", true},
        {"OK without a folder stays open", false, 1, Act::Ok, false, false, "2.00 MB", false},
        {"OK with one row and a folder closes", true, 1, Act::Ok, true, true, "2.00 MB", true},
        {"OK with all rows and a folder closes", true, 3, Act::Ok, true, true, "2864.02 MB", true},
    };
    const std::string folder = m_temp.Path();
    for (const EnablingCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh chooser for each case keeps an unused answer or a recorded call from reaching
        // the next one.
        m_chooser = ScriptedOptionDialogs();
        // The cancelled case still carries the folder in its answer, so a dialog that ignored the
        // result and took the path would be caught.
        if (c.act == Act::Browse)
            m_chooser.m_folderAnswers.push_back({c.bFolder ? TRUE : FALSE, folder});
        CFileListDlg list(NULL, "Gate  Ch. 4  (2024/01/05)", m_names, m_sizes, "");
        list.SetFolderChooser(&m_chooser);
        auto chooseRows = [&c](HWND h) {
            // For no rows, one is selected and cleared again, so the dialog is told of a change
            // and must switch OK back off instead of merely keeping its opening state.
            if (c.nRows == 0)
            {
                SetRowSelected(h, 1, true);
                SetRowSelected(h, 1, false);
            }
            // The single row is the middle one, so a mix-up with the first row would change both
            // the total and the returned index.
            for (int r = 0; r < 3; ++r)
                if (c.nRows == 3 || (c.nRows == 1 && r == 1))
                    SetRowSelected(h, r, true);
        };
        // A folder is typed first in either case, so typing it away is a real change from filled
        // to empty and not an edit that was empty all along.
        auto typeFolder = [&](HWND h) {
            Type(h, "C:\\");
            Type(h, c.bFolder ? folder : "");
        };
        bool bOk = false, bClosed = false;
        std::string selected, freeSpace;
        ModalDriver driver;
        driver.Do([&](HWND h) {
            switch (c.act)
            {
                case Act::Type:
                    chooseRows(h);
                    typeFolder(h);
                    break;
                case Act::Choose:
                    typeFolder(h);
                    chooseRows(h);
                    break;
                case Act::Browse:
                    // The click is sent, so the chooser has answered and the dialog has taken the
                    // folder before the readings below are made.
                    chooseRows(h);
                    ::SendMessageA(::GetDlgItem(h, IDC_FILE_LIST_BROWSE), BM_CLICK, 0, 0);
                    break;
                case Act::SelectAll:
                    typeFolder(h);
                    ::SendMessageA(::GetDlgItem(h, IDC_FILE_LIST_SELECT_ALL), BM_CLICK, 0, 0);
                    break;
                case Act::Ok:
                    // The command goes straight to the dialog because a click on a disabled button
                    // does nothing. This way the OK handler itself has to refuse when the folder
                    // or the rows are missing.
                    typeFolder(h);
                    chooseRows(h);
                    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    break;
            }
            bOk = OkEnabled(h);
            selected = TextOf(h, IDC_FILE_LIST_SELECTED_SIZE);
            freeSpace = TextOf(h, IDC_FILE_LIST_FREE_SPACE);
            // An ended dialog is hidden at once; one still open is cancelled.
            bClosed = !::IsWindowVisible(h);
            // Without this cancel a list that stays open would keep DoModal from ever returning.
            // It is posted so that the step can finish before the dialog ends.
            if (!bClosed)
                ::PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        const INT_PTR nResult = list.DoModal();
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(nResult, c.bClosed ? IDOK : IDCANCEL);
        EXPECT_EQ(bClosed, c.bClosed);
        if (!c.bClosed)
        {
            EXPECT_EQ(bOk, c.bOk);
        }
        EXPECT_EQ(selected, c.pszSelected);
        EXPECT_EQ(!freeSpace.empty(), c.bFreeSpace) << freeSpace;
        // The guard matters: for an empty text the subtraction in the next check would wrap around
        // and substr would throw.
        if (!freeSpace.empty())
        {
            EXPECT_EQ(freeSpace.substr(freeSpace.size() - 3), " MB") << freeSpace;
        }
        if (c.bClosed)
        {
            EXPECT_STREQ(list.GetFolder().GetString(), folder.c_str());
            ASSERT_EQ(list.GetSelection().GetSize(), c.nRows);
            // With one row chosen the only index is 1; with all three the indexes are 0, 1 and 2,
            // equal to their positions.
            for (INT_PTR i = 0; i < list.GetSelection().GetSize(); ++i)
                EXPECT_EQ(list.GetSelection()[i], c.nRows == 1 ? 1 : i);
        }
        // Only a folder chosen in Browse is kept for the next list.
        EXPECT_EQ(LastSaveFolder(), (c.act == Act::Browse && c.bFolder) ? "REG_SZ " + folder : "<absent>");
        // Without this, the folder stored by a Browse case would preset the edit of the next list,
        // and the cases that count on an empty folder would fail.
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
    }
}

// Follows one folder through three places: the stored value presets the edit, the edit's folder is
// where the chooser starts, and the chosen folder is stored for a second list.
TEST_F(FileListDialog, BrowseKeepsTheFolderForTheNextList)
{
    m_app.WriteProfileString("Options", "LastSaveFolder", "C:\\");
    m_chooser.m_folderAnswers.push_back({TRUE, m_temp.Path()});
    {
        CFileListDlg list(NULL, "Gate", m_names, m_sizes, "");
        list.SetFolderChooser(&m_chooser);
        std::string before, after, freeSpace;
        ModalDriver driver;
        driver.Do([&](HWND h) { before = TextOf(h, IDC_FILE_LIST_FOLDER); })
            .Click(IDC_FILE_LIST_BROWSE)
            .Do([&](HWND h) {
                after = TextOf(h, IDC_FILE_LIST_FOLDER);
                freeSpace = TextOf(h, IDC_FILE_LIST_FREE_SPACE);
            })
            .Click(IDCANCEL);
        EXPECT_EQ(list.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(before, "C:\\");
        // Comparing the whole vector also proves that the chooser was opened exactly once.
        EXPECT_EQ(m_chooser.m_folderStarts, std::vector<std::string>{"C:\\"});
        EXPECT_EQ(after, m_temp.Path());
        EXPECT_FALSE(freeSpace.empty());
    }
    // Written at once, even though the list was cancelled (`reg query`).
    EXPECT_EQ(LastSaveFolder(), "REG_SZ " + m_temp.Path());

    // The second list gets no chooser and no typed text, so its folder can come only from the
    // stored value, and its free space must be filled in at opening.
    CFileListDlg next(NULL, "Gate", m_names, m_sizes, "");
    std::string preset, freeSpace;
    ModalDriver driver;
    driver
        .Do([&](HWND h) {
            preset = TextOf(h, IDC_FILE_LIST_FOLDER);
            freeSpace = TextOf(h, IDC_FILE_LIST_FREE_SPACE);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(preset, m_temp.Path());
    EXPECT_FALSE(freeSpace.empty());
}

TEST_F(FileListDialog, AFolderOnAMissingDriveEmptiesTheFreeSpace)
{
    // The test needs a drive that does not exist; if every candidate letter is taken it stops
    // here, as an empty root would turn the path into a relative one.
    const std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty()) << "every drive letter Q-Y is in use";
    // With an existing folder stored, the list opens with a figure already shown, so the empty
    // text after the change is a figure being removed.
    m_app.WriteProfileString("Options", "LastSaveFolder", m_temp.Path().c_str());
    CFileListDlg list(NULL, "Gate", m_names, m_sizes, "");
    std::string shownFirst, shownAfter, shownBack;
    ModalDriver driver;
    driver.Do([&](HWND h) { shownFirst = TextOf(h, IDC_FILE_LIST_FREE_SPACE); })
        .SetText(IDC_FILE_LIST_FOLDER, (drive + "Copies").c_str())
        .Do([&](HWND h) { shownAfter = TextOf(h, IDC_FILE_LIST_FREE_SPACE); })
        .SetText(IDC_FILE_LIST_FOLDER, m_temp.Path().c_str())
        .Do([&](HWND h) { shownBack = TextOf(h, IDC_FILE_LIST_FREE_SPACE); })
        .Click(IDCANCEL);
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    // Whole megabytes, at least two digits (other programs write to the disk meanwhile, so
    // the figure itself may move).
    const std::regex figure(R"(\d{2,} MB)");
    EXPECT_TRUE(std::regex_match(shownFirst, figure)) << shownFirst;
    EXPECT_EQ(shownAfter, "") << "the previous folder's figure stayed";
    EXPECT_TRUE(std::regex_match(shownBack, figure)) << shownBack;
}

TEST_F(FileListDialog, EscapeAndTheCloseBoxCancel)
{
    // The stored folder and the row selected below meet both conditions for OK, so the lists are
    // cancelled while an answer was ready to be given.
    m_app.WriteProfileString("Options", "LastSaveFolder", m_temp.Path().c_str());
    // Esc is posted because the dialog's message loop is what turns the key into a cancel; sent
    // directly to the control it would bypass that step. It goes to the focused control, as a real
    // key press does.
    const struct
    {
        const char* what;
        std::function<void(HWND)> act;
    } cases[] = {
        {"Esc", [](HWND h) { ::PostMessageA(::GetFocus() ? ::GetFocus() : h, WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"close box", [](HWND h) { ::PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Cancel", [](HWND h) { ::SendMessageA(::GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); }},
    };
    for (const auto& c : cases)
    {
        CFileListDlg list(NULL, "Gate", m_names, m_sizes, "");
        ModalDriver driver;
        driver.Do([](HWND h) { SetRowSelected(h, 0, true); }).Do(c.act);
        EXPECT_EQ(list.DoModal(), IDCANCEL) << c.what;
        EXPECT_TRUE(driver.RanAllSteps()) << c.what;
    }
}

// The site's prompts end the list of the site whose session closed, and only that one.
TEST_F(FileListDialog, TheSessionClosingEndsItsListWithCancel)
{
    // The preset folder makes one selected row enough to enable OK, which the second step uses to
    // see that the list is still usable.
    m_app.WriteProfileString("Options", "LastSaveFolder", m_temp.Path().c_str());
    CSitePrompts prompts;
    // Neither object has a window of its own; they serve here as two distinct owners, of which
    // only the first has a list open.
    CWnd ownerSite, otherSite;
    FileChoiceRequest request;
    request.strDescription = "Gate  Ch. 4  (2024/01/05)";
    // The request holds pointers to the fixture's arrays, so these must stay alive until the call
    // below returns.
    request.pNames = &m_names;
    request.pSizes = &m_sizes;
    FileChoiceAnswer answer;
    bool bOpenAfterOther = false;
    ModalDriver driver;
    driver.Do([](HWND h) { SetRowSelected(h, 1, true); })
        .Do([&](HWND h) {
            prompts.EndPrompts(&otherSite);
            bOpenAfterOther = ::IsWindowVisible(h) != FALSE && OkEnabled(h);
        })
        .Do([&](HWND) { prompts.EndPrompts(&ownerSite); });
    // This call blocks while the steps run, so the closing of the session arrives from inside the
    // list's own message loop. It reports false, as no choice was made.
    EXPECT_FALSE(prompts.ChooseRemoteCopyFiles(&ownerSite, request, answer));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(bOpenAfterOther) << "another site's close ended this list";
    // A row was selected and a folder shown when the list ended, yet none of it may reach the
    // answer.
    EXPECT_TRUE(answer.strFolder.IsEmpty());
    EXPECT_EQ(answer.selection.GetSize(), 0);
    // Nothing outside the list ran: no folder was made.
    EXPECT_EQ(::GetFileAttributesA((m_temp.Path() + "\\Gate").c_str()), INVALID_FILE_ATTRIBUTES);
}

// OK through the site's prompts hands back the folder and the rows, ascending.
TEST_F(FileListDialog, OkAnswersTheFolderAndTheRows)
{
    CSitePrompts prompts;
    CWnd ownerSite;
    FileChoiceRequest request;
    request.strDescription = "Gate";
    request.pNames = &m_names;
    request.pSizes = &m_sizes;
    FileChoiceAnswer answer;
    ModalDriver driver;
    driver
        .Do([](HWND h) {
            // The later row is selected first, so an answer in click order would be 2, 0 and fail
            // the checks for 0, 2 below.
            SetRowSelected(h, 2, true);
            SetRowSelected(h, 0, true);
        })
        .SetText(IDC_FILE_LIST_FOLDER, m_temp.Path().c_str())
        .Click(IDOK);
    EXPECT_TRUE(prompts.ChooseRemoteCopyFiles(&ownerSite, request, answer));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_STREQ(answer.strFolder.GetString(), m_temp.Path().c_str());
    ASSERT_EQ(answer.selection.GetSize(), 2);
    EXPECT_EQ(answer.selection[0], 0);
    EXPECT_EQ(answer.selection[1], 2);
}

} // namespace
