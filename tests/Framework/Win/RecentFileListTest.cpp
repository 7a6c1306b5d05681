// The recent-file list: its order, its names in the menu, and its life in the
// application's profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AppTestDocuments.h"
#include "AppTestSupport.h"
#include "CCmdUI.h"
#include "CMenu.h"
#include "CRecentFileList.h"
#include "CWinApp.h"

using AppTestSupport::CRecordingTemplate;

namespace {

// Copies every place of the list, empty ones included, so an expected vector must have as many
// elements as the list has places: a list of three with one name compares as that name and two
// empty strings.
std::vector<std::string> Names(const CRecentFileList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(std::string(list[i]));
    return names;
}

TEST(RecentFileListTest, NewestNameComesFirstAndTheOldestFallsOff)
{
    // The last argument is the number of places. It is fixed from the start, so GetSize gives 3
    // even while all places are empty.
    CRecentFileList list(0, "Recent File List", "File%d", 3);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"", "", ""}));
    list.Add("C:\\a.dvr");
    list.Add("C:\\b.dvr");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\b.dvr", "C:\\a.dvr", ""}));
    list.Add("C:\\c.dvr");
    list.Add("C:\\d.dvr");
    // Four names went into three places: each Add pushes the others down by one, so a.dvr, the
    // first added, is the one that drops out.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\d.dvr", "C:\\c.dvr", "C:\\b.dvr"}));
    // Ignored.
    list.Add("");
    list.Add(NULL);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\d.dvr", "C:\\c.dvr", "C:\\b.dvr"}));
}

TEST(RecentFileListTest, ANameAlreadyListedMovesToTheFront)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    for (const char* name : {"C:\\a.dvr", "C:\\b.dvr", "C:\\c.dvr"})
        list.Add(name);
    // Found without regard to case; the new spelling is kept.
    list.Add("c:\\A.DVR");
    // Before this Add the list was c, b, a. The match with a.dvr at place 2 is taken out and c and
    // b move down, so the fourth place stays empty instead of receiving a duplicate.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c:\\A.DVR", "C:\\c.dvr", "C:\\b.dvr", ""}));
    // Adding the name that is already first must change nothing.
    list.Add("c:\\A.DVR");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c:\\A.DVR", "C:\\c.dvr", "C:\\b.dvr", ""}));
    list.Add("C:\\b.dvr");
    // b.dvr is taken from the third place; only the two names that were ahead of it move down.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\b.dvr", "c:\\A.DVR", "C:\\c.dvr", ""}));
}

TEST(RecentFileListTest, RemoveClosesTheGap)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    for (const char* name : {"C:\\a.dvr", "C:\\b.dvr", "C:\\c.dvr", "C:\\d.dvr"})
        list.Add(name);
    // Indexes count from 0 and the newest name is first, so the list is d, c, b, a and index 1 is
    // c.dvr.
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\d.dvr", "C:\\b.dvr", "C:\\a.dvr", ""}));
    // After the first removal index 2 is a.dvr, the last name, so there is nothing behind it to
    // move up.
    list.Remove(2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\d.dvr", "C:\\b.dvr", "", ""}));
    list.Remove(4); // out of range: nothing
    list.Remove(-1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C:\\d.dvr", "C:\\b.dvr", "", ""}));
}

TEST(RecentFileListTest, NamesAreKeptAsFullPaths)
{
    char dir[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryA(MAX_PATH, dir), 0u);
    std::string expected = dir;
    if (expected.back() != '\\')
        expected += '\\';
    CRecentFileList list(0, "Recent File List", "File%d", 2);
    list.Add("relative.dvr");
    EXPECT_EQ(std::string(list[0]), expected + "relative.dvr");
}

// One call of GetDisplayName. A null curDir stands for no current folder. bAtLeastName decides
// what happens when even the bare file name exceeds maxLength: TRUE keeps it whole, FALSE cuts it
// to the limit.
struct DisplayCase
{
    const char* path;
    const char* curDir;
    int maxLength;
    BOOL bAtLeastName;
    const char* expected;
};

class RecentFileDisplayTest : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(RecentFileDisplayTest, MenuNamesAreShortened)
{
    const DisplayCase& c = GetParam();
    CRecentFileList list(0, "Recent File List", "File%d", 2, c.maxLength);
    // Assigned directly to the place instead of through Add, so the path under test is exactly the
    // one in the table.
    list[0] = c.path;
    CString name;
    // The folder's length is passed separately, and strlen must not be called on a null pointer,
    // hence the 0.
    ASSERT_TRUE(list.GetDisplayName(name, 0, c.curDir, c.curDir ? static_cast<int>(std::strlen(c.curDir)) : 0,
                                    c.bAtLeastName));
    EXPECT_STREQ(name, c.expected);
    // The result may exceed maxLength only where the expected text does: with a limit of 20 the
    // whole 30-character file name is allowed when bAtLeastName is TRUE, so the bound is 30.
    EXPECT_LE(name.GetLength(), std::max<int>(c.maxLength, static_cast<int>(std::strlen(c.expected))));
}

// The folder is dropped only for a file directly inside it, not for one in a subfolder. Otherwise
// the root stays and leading folders give way to "..." until the rest fits: with limit 30,
// C:\...\2024\March\clip.dvr takes 26 characters, and keeping "Camera 01\" as well would take 36.
INSTANTIATE_TEST_SUITE_P(
    Paths, RecentFileDisplayTest,
    ::testing::Values(
        DisplayCase{"C:\\Data\\clip.dvr", NULL, 30, TRUE, "C:\\Data\\clip.dvr"},
        DisplayCase{"C:\\Data\\clip.dvr", "C:\\Data", 30, TRUE, "clip.dvr"},
        DisplayCase{"C:\\Data\\clip.dvr", "c:\\data\\", 30, TRUE, "clip.dvr"},
        DisplayCase{"C:\\Data\\Sub\\clip.dvr", "C:\\Data", 30, TRUE, "C:\\Data\\Sub\\clip.dvr"},
        DisplayCase{"C:\\Recordings\\Camera 01\\2024\\March\\clip.dvr", NULL, 30, TRUE,
                    "C:\\...\\2024\\March\\clip.dvr"},
        DisplayCase{"\\\\server\\share\\Camera 01\\2024\\March\\clip.dvr", NULL, 34, TRUE,
                    "\\\\server\\share\\...\\March\\clip.dvr"},
        DisplayCase{"C:\\Recordings\\a-very-long-recording-name.dvr", NULL, 20, TRUE,
                    "a-very-long-recording-name.dvr"},
        DisplayCase{"C:\\Recordings\\a-very-long-recording-name.dvr", NULL, 20, FALSE, "a-very-long-recordin"}));

TEST(RecentFileListTest, EmptyPlacesHaveNoDisplayName)
{
    CRecentFileList list(0, "Recent File List", "File%d", 2);
    // Starts non-empty so that the check below proves the call clears the string.
    CString name = "stale";
    EXPECT_FALSE(list.GetDisplayName(name, 0, NULL, 0));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(list.GetDisplayName(name, 5, NULL, 0));
}

// ---- with the application's profile ------------------------------------------------------------

class CRecentApp : public CWinApp
{
public:
    CRecentApp() : CWinApp("RecentTestApp") {}
};

// The profile key is made of the registry key, the application name and the section. The last two
// must match the name given to CRecentApp and the section "Recent" used by the test that calls
// EntryPresent.
const std::string kSectionPath = std::string("Software\\") + AppTestSupport::kRegistryKey + "\\RecentTestApp\\Recent";

// Asks the registry directly, because GetProfileString gives its default text for a missing entry
// and so cannot tell it from an empty one. A missing section key counts as a missing entry.
bool EntryPresent(const char* entry)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSectionPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    const bool present = ::RegQueryValueExA(hKey, entry, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
    ::RegCloseKey(hKey);
    return present;
}

class RecentFileProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also done before the test, so entries left by an interrupted run cannot be read.
        // SetRegistryKey must come before any profile call, since it moves the profile from an INI
        // file to the registry.
        AppTestSupport::DeleteTestRegistryKey();
        m_app.SetRegistryKey(AppTestSupport::kRegistryKey);
    }
    void TearDown() override { AppTestSupport::DeleteTestRegistryKey(); }

    // Members are destroyed in reverse order, so this one goes last, after the application.
    AppTestSupport::AppNameRestorer m_restoreName;
    // Outlives the application, whose templates log their deletion.
    std::vector<std::string> m_log;
    CRecentApp m_app;
};

TEST_F(RecentFileProfileTest, WrittenListIsReadBackInOrder)
{
    CRecentFileList written(0, "Recent", "Entry%d", 4);
    for (const char* name : {"C:\\a.dvr", "C:\\b.dvr", "C:\\c.dvr"})
        written.Add(name);
    written.WriteList();
    // Entries are numbered from 1 with the newest name first: c.dvr is Entry1 and a.dvr Entry3.
    // The empty fourth place gets no entry.
    EXPECT_EQ(std::string(m_app.GetProfileString("Recent", "Entry1")), "C:\\c.dvr");
    EXPECT_EQ(std::string(m_app.GetProfileString("Recent", "Entry3")), "C:\\a.dvr");
    EXPECT_FALSE(EntryPresent("Entry4"));

    CRecentFileList read(0, "Recent", "Entry%d", 4);
    read.ReadList();
    EXPECT_EQ(Names(read), Names(written));

    // A shorter list leaves no stale entries behind.
    written.Remove(0);
    written.Remove(0);
    // Both removals took the first place, c and then b, so only a.dvr is left. Writing must also
    // delete Entry2 and Entry3 from the earlier, longer list.
    written.WriteList();
    EXPECT_TRUE(EntryPresent("Entry1"));
    EXPECT_FALSE(EntryPresent("Entry2"));
    EXPECT_FALSE(EntryPresent("Entry3"));
}

TEST_F(RecentFileProfileTest, StandardSettingsReadTheListAndExitInstanceSavesIt)
{
    // These are the section and entry names that LoadStdProfileSettings reads, so the values must
    // be in place before it is called.
    m_app.WriteProfileString("Recent File List", "File1", "C:\\kept.dvr");
    m_app.WriteProfileString("Recent File List", "File2", "C:\\older.dvr");
    m_app.LoadStdProfileSettings(3);
    ASSERT_NE(m_app.m_pRecentFileList, nullptr);
    EXPECT_EQ(Names(*m_app.m_pRecentFileList), (std::vector<std::string>{"C:\\kept.dvr", "C:\\older.dvr", ""}));

    m_app.AddToRecentFileList("C:\\new.dvr");
    m_app.ExitInstance();
    EXPECT_EQ(std::string(m_app.GetProfileString("Recent File List", "File1")), "C:\\new.dvr");
    // The new name pushed kept.dvr to File2 and older.dvr to File3.
    EXPECT_EQ(std::string(m_app.GetProfileString("Recent File List", "File3")), "C:\\older.dvr");

    // A size of zero means no list at all, not an empty one.
    m_app.LoadStdProfileSettings(0);
    EXPECT_EQ(m_app.m_pRecentFileList, nullptr);
}

TEST_F(RecentFileProfileTest, RecentFileCommandsOpenTheirFile)
{
    // The application owns the template once it is added and deletes it; the test keeps the
    // pointer only to make later opens fail.
    CRecordingTemplate* pTemplate = new CRecordingTemplate("docs", &m_log);
    m_app.AddDocTemplate(pTemplate);
    m_app.LoadStdProfileSettings(4);
    for (const char* name : {"C:\\one.dvr", "C:\\two.dvr", "C:\\three.dvr"})
        m_app.AddToRecentFileList(name);

    // The offset from ID_FILE_MRU_FILE1 is the place in the list. The order is three, two, one, so
    // offset 1 is two.dvr.
    EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(m_log, std::vector<std::string>{"docs open C:\\two.dvr"});

    // A file that cannot be opened leaves the list.
    pTemplate->m_bFail = TRUE;
    // Offset 2 is one.dvr. The command still counts as handled although the open fails.
    EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_MRU_FILE1 + 2, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(Names(*m_app.m_pRecentFileList), (std::vector<std::string>{"C:\\three.dvr", "C:\\two.dvr", "", ""}));
    // An empty place is no command.
    EXPECT_FALSE(m_app.OnCmdMsg(ID_FILE_MRU_FILE1 + 3, CN_COMMAND, NULL, NULL));
}

// Turns each item into one line of text, its id followed by its caption. Ids in the recent-file
// range appear as "mru" and their offset, so the second recent item reads "mru1 ...", and
// expectations do not depend on the numeric ids.
std::vector<std::string> MenuItems(CMenu& menu)
{
    std::vector<std::string> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        char text[128] = "";
        menu.GetMenuString(static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        const UINT id = menu.GetMenuItemID(i);
        const bool recent = id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16;
        std::string item = (recent ? "mru" + std::to_string(id - ID_FILE_MRU_FILE1) : std::to_string(id)) + " " + text;
        if (state & MF_GRAYED)
            item += " (grayed)";
        items.push_back(item);
    }
    return items;
}

TEST_F(RecentFileProfileTest, MenuShowsTheListInPlaceOfItsPlaceholder)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "Open");
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    menu.AppendMenu(MF_STRING, 101, "Exit");

    // Without a list, or with an empty one, the placeholder stays, grayed.
    AfxUpdatePopupMenu(&m_app, &menu, FALSE);
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"100 Open", "mru0 Recent File (grayed)", "101 Exit"}));
    m_app.LoadStdProfileSettings(4);
    AfxUpdatePopupMenu(&m_app, &menu, FALSE);
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"100 Open", "mru0 Recent File (grayed)", "101 Exit"}));

    // The current folder is needed because a file in it is shown by its name alone, here as
    // here.dvr.
    char dir[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, dir);
    m_app.AddToRecentFileList("C:\\Elsewhere\\a&b.dvr");
    m_app.AddToRecentFileList((std::string(dir) + "\\here.dvr").c_str());
    AfxUpdatePopupMenu(&m_app, &menu, FALSE);
    // The ampersand before the number marks the access key; the one inside a&b.dvr is doubled so
    // that the menu shows it literally.
    EXPECT_EQ(MenuItems(menu),
              (std::vector<std::string>{"100 Open", "mru0 &1 here.dvr", "mru1 &2 C:\\Elsewhere\\a&&b.dvr", "101 Exit"}));

    // Updated again: the items are replaced, not added to.
    m_app.AddToRecentFileList("C:\\third.dvr");
    // Three names now need three items where two stood, so the menu must grow in place, before
    // "Exit".
    AfxUpdatePopupMenu(&m_app, &menu, FALSE);
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"100 Open", "mru0 &1 C:\\third.dvr", "mru1 &2 here.dvr",
                                                         "mru2 &3 C:\\Elsewhere\\a&&b.dvr", "101 Exit"}));

    // Emptied: back to the grayed placeholder alone.
    for (int i = 0; i < 3; ++i)
        m_app.m_pRecentFileList->Remove(0);
    // Removing place 0 three times empties the list, because the names behind it move up each
    // time.
    AfxUpdatePopupMenu(&m_app, &menu, FALSE);
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"100 Open", "mru0 Recent File (grayed)", "101 Exit"}));
}

} // namespace
