// The Open sheet's file page on screen: adding typed paths to the recent-file list,
// deleting them, and the local-file records of its OK.
#include "COpenFilePage.h"
#include "ModalDriver.h"
#include "OpenSheetTestSupport.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::ModalDriver;

namespace {

class OpenFilePage : public OpenSheetTestSupport::OpenSheetFixture
{
protected:
    // A failed append makes ASSERT_TRUE leave only this helper: the list is then not saved, but
    // the calling test still runs on.
    void StoreFiles(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(m_host.m_store.AppendRecent(CSiteStore::LIST_FILE, Path(i).c_str()));
        m_host.m_store.SaveRecentList(CSiteStore::LIST_FILE);
    }

    static std::string Path(int i) { return "C:\\Clips\\clip" + std::to_string(i) + ".yrb"; }

    // Reads the text each row holds, which is the whole path even where the list draws a shortened
    // one.
    static std::vector<std::string> Rows(COpenFilePage& page)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < page.m_listFiles.GetItemCount(); ++i)
            rows.push_back(page.m_listFiles.GetItemText(i, 0).GetString());
        return rows;
    }

    // Index -1 applies the state to every row in one call.
    static void SelectAll(COpenFilePage& page)
    {
        ListView_SetItemState(page.m_listFiles.GetSafeHwnd(), -1, LVIS_SELECTED, LVIS_SELECTED);
    }
};

// Typing "a;b;c" and pressing Add splits the edit at the semicolons and appends three rows after
// the stored one. The page is then closed with Cancel, yet the new paths are in the store: adding
// saves at once and Cancel does not take it back.
TEST_F(OpenFilePage, AddsEveryPartOfTheEditInOrderAndClearsIt)
{
    StoreFiles(1);
    COpenFilePage page(&m_host);
    ModalDriver driver;
    // These calls only queue the steps, which run in this order while Run keeps the page on
    // screen. Rows and buttons are therefore checked inside the steps; after Run only plain
    // members and the store are read.
    driver
        .Do([&](HWND) {
            EXPECT_EQ(Rows(page), std::vector<std::string>{Path(0)});
            EXPECT_FALSE(Enabled(page, IDC_FILE_ADD));
            EXPECT_TRUE(Enabled(page, IDC_FILE_DELETE)) << "row 0 starts picked";
            EXPECT_EQ(page.m_nSelected, 1);
        })
        .SetText(IDC_FILE_NAME, "a;b;c")
        .Do([&](HWND) { EXPECT_TRUE(Enabled(page, IDC_FILE_ADD)); })
        .Click(IDC_FILE_ADD)
        .Do([&](HWND h) {
            EXPECT_EQ(Rows(page), (std::vector<std::string>{Path(0), "a", "b", "c"}));
            // Starts as "?" so that a read which wrote nothing would not pass for an empty edit.
            char text[64] = "?";
            ::GetWindowTextA(ModalDriver::Control(h, IDC_FILE_NAME), text, sizeof text);
            EXPECT_STREQ(text, "");
            EXPECT_FALSE(Enabled(page, IDC_FILE_ADD));
        })
        .Screenshot("open-file-page")
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);
    // Stored entries count from 1. One seeded path and three added ones fill 1 to 4, so 5 has to
    // be missing.
    EXPECT_EQ((std::vector<std::string>{Stored("MUser_File", 1), Stored("MUser_File", 2), Stored("MUser_File", 4),
                                        Stored("MUser_File", 5)}),
              (std::vector<std::string>{Path(0), "a", "c", "<missing>"}));
}

// A path wider than the list is shortened in its middle, so the row still shows the drive
// and the file name; the row's text, which OK hands on, stays the whole path.
TEST_F(OpenFilePage, LongPathsShowTheirFileName)
{
    const std::string longPath = "C:\\Recordings\\Building North\\Second floor\\Corridor by the goods lift\\"
                                 "Camera 12 (ceiling, facing east)\\2024-03-17 night shift\\clip-0317-2359.yrb";
    const std::string shortPath = "C:\\Clips\\gate.yrb";
    for (const std::string& path : {longPath, shortPath})
        ASSERT_TRUE(m_host.m_store.AppendRecent(CSiteStore::LIST_FILE, path.c_str()));
    m_host.m_store.SaveRecentList(CSiteStore::LIST_FILE);
    COpenFilePage page(&m_host);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            ASSERT_EQ(Rows(page), (std::vector<std::string>{longPath, shortPath}));
            const std::string shown = page.ShownPath(0).GetString();
            EXPECT_NE(shown, longPath) << "the long path does not fit";
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(shown.rfind("C:\\", 0), 0u) << shown;
            EXPECT_NE(shown.find("..."), std::string::npos) << shown;
            // The file name is 18 characters long. A shown text shorter than that would make
            // substr throw instead of failing the expectation.
            EXPECT_EQ(shown.substr(shown.size() - 18), "clip-0317-2359.yrb") << shown;
            EXPECT_LE(page.m_listFiles.GetStringWidth(shown.c_str()), page.m_listFiles.GetColumnWidth(0));
            EXPECT_EQ(std::string(page.ShownPath(1).GetString()), shortPath);
            RECT client;
            page.m_listFiles.GetClientRect(&client);
            // The column leaves the width of a vertical scroll bar free.
            EXPECT_EQ(page.m_listFiles.GetColumnWidth(0), client.right - ::GetSystemMetrics(SM_CXVSCROLL))
                << "one column across the list";
        })
        .Screenshot("open-file-page-long-path")
        .Click(IDOK);
    ASSERT_EQ(Run(page, driver), IDOK);
    // Nothing was clicked in the list, so this one record comes from row 0, which is picked when
    // the page opens.
    ASSERT_EQ(page.m_nSelected, 1);
    EXPECT_EQ(std::string(page.m_Sessions[0].server.GetString()), longPath);
}

TEST_F(OpenFilePage, TwentyPickedFilesGiveSixteenRecordsInListOrder)
{
    StoreFiles(20);
    COpenFilePage page(&m_host);
    ModalDriver driver;
    driver.Do([&](HWND) { SelectAll(page); }).Click(IDOK);
    ASSERT_EQ(Run(page, driver), IDOK);
    // The first 16 picked rows, clip0 to clip15, become records; clip16 to clip19 are left out
    // without stopping OK.
    ASSERT_EQ(page.m_nSelected, 16);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(page.m_Sessions[i].mode, SESSION_LOCAL_FILE);
        EXPECT_EQ(std::string(page.m_Sessions[i].server.GetString()), Path(i));
    }
    EXPECT_EQ(page.m_Sessions[15].server, CString(Path(15).c_str()));
}

TEST_F(OpenFilePage, DeletingEveryFileEmptiesTheListAndDisablesDelete)
{
    StoreFiles(3);
    COpenFilePage page(&m_host);
    ModalDriver driver;
    driver.Do([&](HWND) { SelectAll(page); })
        .Click(IDC_FILE_DELETE)
        .Do([&](HWND) {
            EXPECT_TRUE(Rows(page).empty());
            EXPECT_FALSE(Enabled(page, IDC_FILE_DELETE));
            EXPECT_FALSE(Enabled(page, IDC_FILE_ADD));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(page, driver), IDCANCEL);
    // Deleting saves at once too: the page was cancelled, but both the stored entries and the list
    // in memory are empty.
    EXPECT_EQ(Stored("MUser_File", 1), "<missing>");
    EXPECT_EQ(m_host.m_store.m_FileList.m_nCount, 0);
}

TEST_F(OpenFilePage, WithoutTheRightNothingIsListedBrowsedOrOpened)
{
    // Two files are stored first, so an empty list can only come from the missing right and not
    // from an empty store.
    StoreFiles(2);
    m_host.m_bAdministrator = FALSE;
    m_host.m_rights = {0, 1};
    COpenFilePage page(&m_host);
    ModalDriver driver;
    driver
        .Do([&](HWND) {
            EXPECT_TRUE(Rows(page).empty());
            EXPECT_FALSE(Enabled(page, IDC_FILE_BROWSE));
        })
        .SetText(IDC_FILE_NAME, "C:\\typed.yrb")
        .Click(IDOK);
    // OK still closes the page, but the typed path makes no record and the first one keeps mode 0.
    ASSERT_EQ(Run(page, driver), IDOK);
    EXPECT_EQ(page.m_nSelected, 0);
    EXPECT_EQ(page.m_Sessions[0].mode, 0u);
}

// No files are stored, so no row can be picked and the record has to come from the edit, without
// Add being pressed.
TEST_F(OpenFilePage, ATypedPathWithoutAPickMakesOneRecord)
{
    COpenFilePage page(&m_host);
    ModalDriver driver;
    driver.SetText(IDC_FILE_NAME, "C:\\typed.yrb").Click(IDOK);
    ASSERT_EQ(Run(page, driver), IDOK);
    ASSERT_EQ(page.m_nSelected, 1);
    EXPECT_STREQ(page.m_Sessions[0].server, "C:\\typed.yrb");
    EXPECT_EQ(page.m_Sessions[0].mode, SESSION_LOCAL_FILE);
}

} // namespace
