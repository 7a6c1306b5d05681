/*
 * Runs the file search wrapper over a temporary folder of known entries, and once over a drive
 * root. FindFile only starts a search; FindNextFile must be called before an entry is read,
 * because it makes the entry current and returns whether another follows. The last entry therefore
 * arrives together with FALSE and still has to be read. FindAll wraps this loop and returns the
 * entries by name for the tests to compare.
 */
#include "CFileFind.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using FileTestSupport::TempFolder;

namespace {

// A copy of what the finder says about one entry, needed because the next FindNextFile changes the
// answers of its accessors.
struct Entry
{
    std::string path;
    std::string title;
    bool directory = false;
    bool dots = false;
    bool readOnly = false;
    bool hidden = false;
    ULONGLONG length = 0;
};

// Runs the usual loop over pattern and records every entry by name.
std::map<std::string, Entry> FindAll(CFileFind& finder, const std::string& pattern, int* pIterations = nullptr)
{
    std::map<std::string, Entry> found;
    int iterations = 0;
    BOOL more = finder.FindFile(pattern.c_str());
    while (more)
    {
        // FALSE means that this entry is the last, not that there is none, so the body still
        // records it. Three matches give TRUE, TRUE, FALSE and three iterations.
        more = finder.FindNextFile();
        ++iterations;
        Entry entry;
        entry.path = finder.GetFilePath().GetString();
        entry.title = finder.GetFileTitle().GetString();
        entry.directory = finder.IsDirectory() != FALSE;
        entry.dots = finder.IsDots() != FALSE;
        entry.readOnly = finder.IsReadOnly() != FALSE;
        entry.hidden = finder.IsHidden() != FALSE;
        entry.length = finder.GetLength();
        // An entry delivered twice would just overwrite itself here, which is why the iterations
        // are counted separately.
        found[finder.GetFileName().GetString()] = entry;
    }
    if (pIterations != nullptr)
        *pIterations = iterations;
    return found;
}

// A set makes the comparison independent of the order in which the file system lists entries.
std::set<std::string> NamesOf(const std::map<std::string, Entry>& entries)
{
    std::set<std::string> names;
    for (const auto& item : entries)
        names.insert(item.first);
    return names;
}

class CFileFindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("alpha.txt", "abc"));
        ASSERT_TRUE(folder.WriteFile("beta.dat", std::string(1000, 'b')));
        ASSERT_TRUE(folder.WriteFile("hidden.bin", "h"));
        ASSERT_TRUE(folder.WriteFile("locked.txt", ""));
        ASSERT_TRUE(::CreateDirectoryA(folder.PathOf("sub.dir").c_str(), NULL));
        ASSERT_TRUE(folder.WriteFile("sub.dir\\inner.txt", "inner"));
        // Attributes come last, since a file that is already read-only could not be opened for
        // writing its content.
        ASSERT_TRUE(::SetFileAttributesA(folder.PathOf("hidden.bin").c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(::SetFileAttributesA(folder.PathOf("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    }

    TempFolder folder;
};

TEST_F(CFileFindTest, ListsEveryEntryOfAFolderIncludingTheLast)
{
    CFileFind finder;
    int iterations = 0;
    const std::map<std::string, Entry> found = FindAll(finder, folder.PathOf("*.*"), &iterations);
    const std::set<std::string> expected = {".", "..", "alpha.txt", "beta.dat", "hidden.bin", "locked.txt", "sub.dir"};
    EXPECT_EQ(NamesOf(found), expected);
    // Seven names must take exactly seven iterations; the map alone would hide a repeated entry.
    EXPECT_EQ(iterations, static_cast<int>(expected.size()));  // each entry once

    EXPECT_EQ(finder.GetRoot().GetString(), folder.Path());

    const Entry& alpha = found.at("alpha.txt");
    EXPECT_EQ(alpha.path, folder.PathOf("alpha.txt"));
    EXPECT_EQ(alpha.title, "alpha");
    EXPECT_EQ(alpha.length, 3u);
    EXPECT_FALSE(alpha.directory);
    EXPECT_FALSE(alpha.dots);
    EXPECT_FALSE(alpha.readOnly);
    EXPECT_FALSE(alpha.hidden);

    EXPECT_EQ(found.at("beta.dat").length, 1000u);
    EXPECT_TRUE(found.at("hidden.bin").hidden);
    EXPECT_TRUE(found.at("locked.txt").readOnly);
    EXPECT_FALSE(found.at("locked.txt").hidden);

    const Entry& sub = found.at("sub.dir");
    EXPECT_TRUE(sub.directory);
    EXPECT_FALSE(sub.dots);
    // The title is cut at the last dot for folders too, so "sub.dir" becomes "sub".
    EXPECT_EQ(sub.title, "sub");
    EXPECT_EQ(sub.path, folder.PathOf("sub.dir"));
    for (const char* dots : {".", ".."})
    {
        EXPECT_TRUE(found.at(dots).directory) << dots;
        EXPECT_TRUE(found.at(dots).dots) << dots;
    }
}

TEST_F(CFileFindTest, PatternSelectsEntries)
{
    CFileFind finder;
    EXPECT_EQ(NamesOf(FindAll(finder, folder.PathOf("*.txt"))), (std::set<std::string>{"alpha.txt", "locked.txt"}));
    EXPECT_EQ(NamesOf(FindAll(finder, folder.PathOf("sub.dir\\*.txt"))), (std::set<std::string>{"inner.txt"}));
    // The root belongs to the latest search, not to the first one made with this object.
    EXPECT_EQ(finder.GetRoot().GetString(), folder.PathOf("sub.dir"));
    // Searching again with the same object starts afresh.
    EXPECT_EQ(NamesOf(FindAll(finder, folder.PathOf("b*"))), (std::set<std::string>{"beta.dat"}));
}

TEST_F(CFileFindTest, SingleMatchIsCurrentAfterTheFirstFindNextFile)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(folder.PathOf("beta.dat").c_str()));
    // With one match the first call already returns FALSE, yet the entry is current and can be
    // read below.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileName(), "beta.dat");
    EXPECT_EQ(finder.GetLength(), 1000u);
    EXPECT_FALSE(finder.IsDots());
}

TEST_F(CFileFindTest, NoMatchReportsFileNotFound)
{
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(folder.PathOf("*.nothing").c_str()));
    // Read straight after the failed search, before another system call can replace the code. A
    // missing file and a missing folder give different codes.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(finder.FindFile(folder.PathOf("no-such-folder\\*.*").c_str()));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_STREQ(finder.GetRoot(), "");
}

TEST_F(CFileFindTest, DefaultPatternSearchesTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // checks. Windows would also refuse to delete sub.dir while it is current.
    char current[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryA(MAX_PATH, current), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.PathOf("sub.dir").c_str()));
    CFileFind finder;
    std::set<std::string> names;
    BOOL more = finder.FindFile();
    while (more)
    {
        more = finder.FindNextFile();
        names.insert(finder.GetFileName().GetString());
    }
    const std::string root = finder.GetRoot().GetString();
    ::SetCurrentDirectoryA(current);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "inner.txt"}));
    EXPECT_EQ(root, folder.PathOf("sub.dir"));
}

TEST_F(CFileFindTest, TimesOfTheCurrentEntry)
{
    // 2021-06-15 12:00:00 UTC.
    const LONGLONG kKnownTime = 1623758400;
    // A FILETIME counts 100 ns steps from 1601, so the seconds are multiplied by ten million and
    // the distance from 1601 to 1970 is added. The result is 132682320000000000.
    const ULONGLONG ticks = static_cast<ULONGLONG>(kKnownTime) * 10000000ull + 116444736000000000ull;
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(ticks);
    written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    const HANDLE hFile = ::CreateFileA(folder.PathOf("alpha.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    // The null pointers leave the creation and access times as they are.
    ASSERT_TRUE(::SetFileTime(hFile, NULL, NULL, &written));
    ::CloseHandle(hFile);

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(folder.PathOf("alpha.txt").c_str()));
    // The return value is FALSE for a single match and says nothing about success, so it is not
    // checked.
    finder.FindNextFile();
    CTime time;
    ASSERT_TRUE(finder.GetLastWriteTime(time));
    // The known time is in whole seconds, so nothing is lost in the conversion back from 100 ns
    // steps.
    EXPECT_EQ(time.GetTime(), kKnownTime);
    FILETIME raw;
    ASSERT_TRUE(finder.GetLastWriteTime(&raw));
    EXPECT_EQ(raw.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(raw.dwHighDateTime, written.dwHighDateTime);
    // The cast selects the FILETIME overload; a null target must be refused with FALSE.
    EXPECT_FALSE(finder.GetLastWriteTime(static_cast<FILETIME*>(NULL)));
}

TEST_F(CFileFindTest, CloseEndsTheSearch)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(folder.PathOf("*.*").c_str()));
    // TRUE, as more entries follow, so Close below interrupts a search that is still under way.
    EXPECT_TRUE(finder.FindNextFile());
    finder.Close();
    EXPECT_STREQ(finder.GetRoot(), "");
    // A closed finder can start a new search.
    ASSERT_TRUE(finder.FindFile(folder.PathOf("alpha.txt").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileName(), "alpha.txt");
}

TEST(CFileFindRootTest, DriveRootKeepsItsSeparator)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("C:\\*"));
    // The backslash must stay, because "C:" alone means the current folder of that drive.
    EXPECT_STREQ(finder.GetRoot(), "C:\\");
    finder.FindNextFile();
    const std::string path = finder.GetFilePath().GetString();
    // Joining root and name must not add a second backslash after "C:\".
    EXPECT_EQ(path, std::string("C:\\") + finder.GetFileName().GetString());
}

} // namespace
