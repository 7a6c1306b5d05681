// The remote-copy file manager on a temporary folder: site and day folders, local names,
// writing to the listed size, moving through the selection, and the failure texts.
#include "CFileListManager.h"
#include "RemoteCopyNames.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The fixture lists three recordings, and the tests play the copy loop by hand: pick a selection,
// choose the target folder, open the next file, write packets until the listed size is reached,
// then finish it, which moves on to the next selected entry. Site name and date must be set before
// SetTargetFolder, because the day folder is built from them, and opening without a target folder
// fails. Results are read from the manager's getters and, for the bytes themselves, from the
// finished file on disk.
class FileListManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_root = m_folder.Path();
        // Site and date become the two subfolders, "\Gate\20240105\"; channel 3 becomes the "03"
        // at the end of a local name such as 12300503.yrb.
        m_manager.SetSiteName("Gate");
        m_manager.SetDate(20240105);
        m_manager.SetChannel(3);
        // The second argument is the listed size in bytes, as text. The TRUE on the next entry is
        // the mark that later puts a "D" into its local name.
        m_manager.AddEntry(RemoteCopyNames::EntryName(123005, FALSE), "10");
        m_manager.AddEntry(RemoteCopyNames::EntryName(130000, TRUE), "4");
        m_manager.AddEntry(RemoteCopyNames::EntryName(140000, FALSE), "0");
    }

    // Closes the output file before the folder goes.
    void TearDown() override { m_manager.Reset(); }

    static std::string ReadFile(const std::string& path)
    {
        // Binary mode keeps line-end bytes untranslated, so the comparison sees exactly what was
        // written. A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Select(std::initializer_list<WORD> indexes)
    {
        // The words are zero-based positions in the order of the AddEntry calls, so 0 is the
        // 12:30:05 recording.
        CWordArray selection;
        for (WORD w : indexes)
            selection.Add(w);
        m_manager.SetSelection(selection);
    }

    // Declared before m_manager, so it is destroyed after it; a file still open inside the folder
    // could not be deleted.
    FileTestSupport::TempFolder m_folder;
    std::string m_root;
    CFileListManager m_manager;
};

TEST_F(FileListManagerTest, FoldersForSiteAndDayAreAddedOnce)
{
    m_manager.SetTargetFolder(m_root.c_str());
    const std::string dayFolder = m_root + "\\Gate\\20240105\\";
    // The folder ends in a backslash, so a file name can be appended to it directly.
    EXPECT_EQ(std::string(m_manager.GetFolder().GetString()), dayFolder);
    EXPECT_NE(::GetFileAttributesA(dayFolder.c_str()), INVALID_FILE_ATTRIBUTES);

    // Choosing the day folder itself next time adds nothing; the site folder adds the day.
    m_manager.SetTargetFolder(dayFolder.c_str());
    EXPECT_EQ(std::string(m_manager.GetFolder().GetString()), dayFolder);
    m_manager.SetTargetFolder((m_root + "\\Gate").c_str());
    EXPECT_EQ(std::string(m_manager.GetFolder().GetString()), dayFolder);
}

// A site name that would climb out of the target folder is made harmless.
TEST_F(FileListManagerTest, SiteNameNeverLeavesTheTargetFolder)
{
    m_manager.SetSiteName("..");
    m_manager.SetTargetFolder(m_root.c_str());
    EXPECT_EQ(std::string(m_manager.GetFolder().GetString()), m_root + "\\__\\20240105\\");
    // Here the backslashes turn into spaces while the dots stay: ".. .. x" is one ordinary folder
    // name, whereas ".." alone had to become "__". SetTargetFolder follows again so that the path
    // is built from the new name.
    m_manager.SetSiteName("..\\..\\x");
    m_manager.SetTargetFolder(m_root.c_str());
    EXPECT_EQ(std::string(m_manager.GetFolder().GetString()), m_root + "\\.. .. x\\20240105\\");
}

TEST_F(FileListManagerTest, CopiesTheSelectionFileByFile)
{
    Select({0, 1});
    EXPECT_EQ(m_manager.GetFileCount(), 2);
    m_manager.SetTargetFolder(m_root.c_str());

    // Time and mark of the current entry can be read before its file is opened.
    EXPECT_EQ(m_manager.GetCurrentFileTime(), 123005u);
    EXPECT_FALSE(m_manager.IsCurrentFileMarked());
    ASSERT_TRUE(m_manager.OpenNextFile()) << m_manager.GetError().GetString();
    EXPECT_STREQ(m_manager.GetLocalName().GetString(), "12300503.yrb");
    EXPECT_EQ(m_manager.GetExpected(), 10u);
    EXPECT_EQ(m_manager.GetFileNumber(), 1);
    // 6 of the 10 listed bytes leave the file incomplete; the next 4 bring it to exactly 10.
    ASSERT_TRUE(m_manager.WriteData("abcdef", 6));
    EXPECT_FALSE(m_manager.IsFileComplete());
    ASSERT_TRUE(m_manager.WriteData("ghij", 4));
    EXPECT_TRUE(m_manager.IsFileComplete());
    // The path is saved first because FinishFile closes this file and makes the next selected
    // entry the current one.
    const std::string first = std::string(m_manager.GetLocalPath().GetString());
    m_manager.FinishFile();
    EXPECT_FALSE(m_manager.IsFileOpen());
    EXPECT_EQ(ReadFile(first), "abcdefghij");

    EXPECT_EQ(m_manager.GetCurrentFileTime(), 130000u);
    EXPECT_TRUE(m_manager.IsCurrentFileMarked());
    ASSERT_TRUE(m_manager.OpenNextFile());
    EXPECT_STREQ(m_manager.GetLocalName().GetString(), "13000003D.yrb");
    // A longer packet is written whole and completes the file.
    ASSERT_TRUE(m_manager.WriteData("123456", 6));
    EXPECT_TRUE(m_manager.IsFileComplete());
    m_manager.FinishFile();
    EXPECT_EQ(m_manager.GetSelectionCount(), 0);
    // The file number keeps the count of files opened, 2, even though the selection is now used
    // up.
    EXPECT_EQ(m_manager.GetFileNumber(), 2);

    CString strName;
    EXPECT_FALSE(m_manager.BuildLocalName(strName));
    EXPECT_FALSE(m_manager.OpenNextFile());
    EXPECT_STREQ(m_manager.GetError().GetString(), "Unknown File Error");
}

TEST_F(FileListManagerTest, ListedSizeZeroIsCompleteAtOnce)
{
    Select({2});
    m_manager.SetTargetFolder(m_root.c_str());
    ASSERT_TRUE(m_manager.OpenNextFile());
    // With 0 bytes written and 0 listed the file is already complete, so a copy loop must test
    // this before it waits for a packet.
    EXPECT_TRUE(m_manager.IsFileComplete());
}

TEST_F(FileListManagerTest, SelectionOutsideTheListIsDropped)
{
    Select({1, 7});
    // Index 7 lies past the three entries and is dropped; index 1 remains and becomes the current
    // file.
    EXPECT_EQ(m_manager.GetFileCount(), 1);
    EXPECT_EQ(m_manager.GetCurrentFileTime(), 130000u);
}

TEST_F(FileListManagerTest, FailuresLeaveTheirText)
{
    Select({0});
    // No folder chosen.
    EXPECT_FALSE(m_manager.OpenNextFile());
    EXPECT_STREQ(m_manager.GetError().GetString(), "Unknown File Error");
    // Writing with no file open changes nothing.
    EXPECT_FALSE(m_manager.WriteData("x", 1));
    EXPECT_EQ(m_manager.GetWritten(), 0u);

    // The output file held open by someone else who shares nothing.
    m_manager.SetTargetFolder(m_root.c_str());
    const std::string path = std::string(m_manager.GetFolder().GetString()) + "12300503.yrb";
    // Share mode 0 makes a second open fail for as long as this handle lives. The path must equal
    // the one the manager builds for entry 0, which is still selected because the failed open
    // above did not move on.
    HANDLE hHeld = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(m_manager.OpenNextFile());
    EXPECT_STREQ(m_manager.GetError().GetString(),
                 "File could not be created. File is being used by other application !");
    ::CloseHandle(hHeld);
}

}  // namespace
