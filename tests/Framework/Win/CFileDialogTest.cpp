/*
 * Covers the file dialog wrapper in three stages: what construction puts into the system's
 * structure, how a result buffer is split into paths and name parts, and runs of the real dialog.
 * The middle stage opens no window: FillResult writes the buffer as the system would, and the
 * accessors read it back. The last stage blocks in DoModal, so the driver gets its steps
 * beforehand. A result is either one full path or a folder followed by file names, each ended by a
 * NUL, with an empty string closing the list.
 */
#include "CFileDialog.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "TempFolder.h"

using TestSupport::ModalDriver;

namespace {

// The description/pattern pairs of a filter in the system's form ("a\0b\0c\0d\0\0").
std::vector<std::string> FilterStrings(LPCSTR filter)
{
    std::vector<std::string> strings;
    // Each step skips a string and its NUL, and an empty string ends the list. In
    // "Text\0*.txt\0\0" the strings start at 0 and 5, and the empty one at 11 stops the loop. A
    // null filter gives an empty vector.
    for (LPCSTR p = filter; p != NULL && *p != '\0'; p += std::strlen(p) + 1)
        strings.push_back(p);
    return strings;
}

// ---- construction ---------------------------------------------------------------------------

struct FilterCase
{
    const char* written;
    std::vector<std::string> expected;
};

class FilterConversionTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterConversionTest, BarsBecomeTheSystemsNulSeparatedList)
{
    const FilterCase& c = GetParam();
    CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY, c.written);
    // An empty filter and a null one must both leave the pointer null, so there is no list to
    // walk.
    if (c.expected.empty())
    {
        EXPECT_EQ(dlg.m_ofn.lpstrFilter, nullptr);
        return;
    }
    ASSERT_NE(dlg.m_ofn.lpstrFilter, nullptr);
    EXPECT_EQ(FilterStrings(dlg.m_ofn.lpstrFilter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterConversionTest,
    ::testing::Values(
        FilterCase{"Executable Files (*.exe)|*.exe||", {"Executable Files (*.exe)", "*.exe"}},
        FilterCase{"Recordings (*.yrb)|*.yrb|All Files (*.*)|*.*||",
                   {"Recordings (*.yrb)", "*.yrb", "All Files (*.*)", "*.*"}},
        FilterCase{"Pictures|*.bmp;*.jpg|", {"Pictures", "*.bmp;*.jpg"}}, // one closing bar
        FilterCase{"Text|*.txt", {"Text", "*.txt"}},                      // none
        FilterCase{"", {}}, FilterCase{NULL, {}}));

TEST(CFileDialogTest, ConstructorFillsTheStructureTheSystemGets)
{
    CFileDialog open(TRUE, "yrb", "clip.yrb", OFN_FILEMUSTEXIST);
    EXPECT_TRUE(open.m_bOpenFileDialog);
    EXPECT_EQ(open.m_ofn.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(open.m_ofn.Flags & OFN_FILEMUSTEXIST, static_cast<DWORD>(OFN_FILEMUSTEXIST));
    EXPECT_EQ(open.m_ofn.Flags & OFN_EXPLORER, static_cast<DWORD>(OFN_EXPLORER));
    EXPECT_EQ(open.m_ofn.Flags & OFN_OVERWRITEPROMPT, 0u); // the given flags replace the defaults
    EXPECT_STREQ(open.m_ofn.lpstrDefExt, "yrb");
    ASSERT_NE(open.m_ofn.lpstrFile, nullptr);
    EXPECT_STREQ(open.m_ofn.lpstrFile, "clip.yrb");
    // The system writes the chosen path into the buffer that held the initial name, so its size
    // must not follow the length of "clip.yrb".
    EXPECT_GE(open.m_ofn.nMaxFile, static_cast<DWORD>(MAX_PATH));
    EXPECT_NE(open.m_ofn.lpstrFileTitle, nullptr);

    CFileDialog save(FALSE);
    EXPECT_FALSE(save.m_bOpenFileDialog);
    EXPECT_EQ(save.m_ofn.Flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(save.m_ofn.lpstrDefExt, nullptr);
    EXPECT_STREQ(save.m_ofn.lpstrFile, "");
    // An empty file buffer means there is no choice to step through.
    EXPECT_EQ(save.GetStartPosition(), nullptr);

    CFileDialog several(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT);
    // With multiple selection the folder and all the names share one buffer, so MAX_PATH would
    // soon be too small.
    EXPECT_GE(several.m_ofn.nMaxFile, 32768u);
}

TEST(CFileDialogTest, InitialNameLongerThanTheBufferIsCut)
{
    // 520 characters, as MAX_PATH is 260. The copy must stop one short of the buffer size to leave
    // room for the closing NUL.
    const std::string longName(2 * MAX_PATH, 'n');
    CFileDialog dlg(TRUE, NULL, longName.c_str());
    EXPECT_EQ(std::strlen(dlg.m_ofn.lpstrFile), dlg.m_ofn.nMaxFile - 1);
}

// ---- reading a result (the buffer filled as the system fills it) -------------------------------

// Puts text (with its embedded NULs) into the dialog's file buffer, and the offset of the
// first name, as GetOpenFileName leaves them.
void FillResult(CFileDialog& dlg, const std::string& text, WORD nameOffset)
{
    ASSERT_LT(text.size(), dlg.m_ofn.nMaxFile);
    // Clearing the whole buffer first ensures that NULs follow the text. The copy goes by size
    // because a string copy would stop at the first embedded NUL.
    std::memset(dlg.m_ofn.lpstrFile, 0, dlg.m_ofn.nMaxFile);
    std::memcpy(dlg.m_ofn.lpstrFile, text.data(), text.size());
    dlg.m_ofn.nFileOffset = nameOffset;
}

std::vector<std::string> AllPaths(const CFileDialog& dlg)
{
    std::vector<std::string> paths;
    // GetNextPathName moves pos on and sets it to NULL after the last path. The cap of 100 stops
    // the loop if that never happens.
    for (POSITION pos = dlg.GetStartPosition(); pos != NULL && paths.size() < 100;)
        paths.push_back(std::string(dlg.GetNextPathName(pos)));
    return paths;
}

struct ResultCase
{
    const char* name;
    DWORD flags;
    std::string buffer; // with the system's NULs
    // Index of the first file name in the buffer. It is 8 both for "C:\data\a.yrb" and for
    // "C:\data" followed by a list; only the character before it, a backslash or a NUL, tells the
    // two apart.
    WORD nameOffset;
    std::vector<std::string> paths;
    // For several files this is the folder alone, while the name, extension and title below come
    // from the first file.
    const char* pathName;
    const char* fileName;
    const char* fileExt;
    const char* fileTitle;
    // Has no closing backslash except for a drive root, where "C:\" must stay whole.
    const char* folder;
};

class ResultTest : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(ResultTest, PathsAndPartsOfTheChoice)
{
    const ResultCase& c = GetParam();
    CFileDialog dlg(TRUE, NULL, NULL, c.flags);
    FillResult(dlg, c.buffer, c.nameOffset);
    EXPECT_EQ(AllPaths(dlg), c.paths);
    EXPECT_STREQ(dlg.GetPathName(), c.pathName);
    EXPECT_STREQ(dlg.GetFileName(), c.fileName);
    EXPECT_STREQ(dlg.GetFileExt(), c.fileExt);
    EXPECT_STREQ(dlg.GetFileTitle(), c.fileTitle);
    EXPECT_STREQ(dlg.GetFolderPath(), c.folder);
}

using namespace std::string_literals;

// The s suffix keeps the embedded NULs; without it each buffer would end at its first one, leaving
// just "C:\data" of a list. In a new case, a file name starting with a digit from 0 to 7 must not
// directly follow \0, or the compiler reads both as one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Choices, ResultTest,
    ::testing::Values(
        ResultCase{"OneFile", OFN_HIDEREADONLY, "C:\\data\\report.final.txt\0"s, 8,
                   {"C:\\data\\report.final.txt"}, "C:\\data\\report.final.txt", "report.final.txt", "txt",
                   "report.final", "C:\\data"},
        ResultCase{"OneFileWithoutExtension", OFN_HIDEREADONLY, "C:\\data\\notes\0"s, 8, {"C:\\data\\notes"},
                   "C:\\data\\notes", "notes", "", "notes", "C:\\data"},
        ResultCase{"OneFileInTheRoot", OFN_HIDEREADONLY, "C:\\boot.ini\0"s, 3, {"C:\\boot.ini"}, "C:\\boot.ini",
                   "boot.ini", "ini", "boot", "C:\\"},
        // Multiple selection allowed, one file chosen: a plain path.
        ResultCase{"OneOfSeveralAllowed", OFN_ALLOWMULTISELECT, "C:\\data\\a.yrb\0\0"s, 8, {"C:\\data\\a.yrb"},
                   "C:\\data\\a.yrb", "a.yrb", "yrb", "a", "C:\\data"},
        ResultCase{"SeveralFiles", OFN_ALLOWMULTISELECT, "C:\\data\0a.yrb\0b.txt\0c\0\0"s, 8,
                   {"C:\\data\\a.yrb", "C:\\data\\b.txt", "C:\\data\\c"}, "C:\\data", "a.yrb", "yrb", "a",
                   "C:\\data"},
        ResultCase{"SeveralFilesInTheRoot", OFN_ALLOWMULTISELECT, "C:\\\0x.txt\0y.txt\0\0"s, 4,
                   {"C:\\x.txt", "C:\\y.txt"}, "C:\\", "x.txt", "txt", "x", "C:\\"},
        // Without the offset the list is recognised by its second string.
        ResultCase{"SeveralFilesWithoutOffset", OFN_ALLOWMULTISELECT, "D:\\clips\0one.yrb\0two.yrb\0\0"s, 0,
                   {"D:\\clips\\one.yrb", "D:\\clips\\two.yrb"}, "D:\\clips", "one.yrb", "yrb", "one", "D:\\clips"},
        ResultCase{"NothingChosen", OFN_ALLOWMULTISELECT, ""s, 0, {}, "", "", "", "", ""}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// ---- the system's dialog --------------------------------------------------------------------

class SystemDialogTest : public ::testing::TestWithParam<BOOL>
{
};

TEST_P(SystemDialogTest, CancelledDialogReturnsIdCancel)
{
    CFileDialog dlg(GetParam(), "txt", "unchanged.txt", OFN_HIDEREADONLY, "Text Files (*.txt)|*.txt||");
    ModalDriver driver;
    // Must be queued before DoModal, which does not return until the dialog closes.
    driver.Command(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The system's call returns zero for a failure as well as for a cancel, so IDCANCEL alone
    // would not prove that a dialog was shown.
    EXPECT_TRUE(driver.SawWindow());
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(::CommDlgExtendedError(), 0u); // cancelled, not failed
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, SystemDialogTest, ::testing::Values(TRUE, FALSE));

// The file name box of the Explorer-style dialog.
const int kFileNameBox = cmb13;

TEST(CFileDialogSystemTest, FileTypedIntoTheOpenDialogIsTheResult)
{
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.WriteFile("clip.yrb", "data"));

    CFileDialog dlg(TRUE, "yrb", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Recordings (*.yrb)|*.yrb||");
    // The name typed below has no folder, so this setting decides which file it means.
    dlg.m_ofn.lpstrInitialDir = folder.Path().c_str();
    ModalDriver driver;
    driver.SetText(kFileNameBox, "clip.yrb").Command(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.RanAllSteps());

    // Windows ignores case in paths, and the dialog may return another case than the folder was
    // created with.
    EXPECT_STRCASEEQ(dlg.GetPathName(), folder.PathOf("clip.yrb").c_str());
    EXPECT_STREQ(dlg.GetFileName(), "clip.yrb");
    EXPECT_STREQ(dlg.GetFileExt(), "yrb");
    EXPECT_STREQ(dlg.GetFileTitle(), "clip");
    EXPECT_STRCASEEQ(dlg.GetFolderPath(), folder.Path().c_str());
    EXPECT_EQ(AllPaths(dlg).size(), 1u);
}

TEST(CFileDialogSystemTest, SeveralFilesTypedIntoTheOpenDialogAreListed)
{
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.WriteFile("first.yrb", "1"));
    ASSERT_TRUE(folder.WriteFile("second.yrb", "2"));

    // Multiple selection asked for after construction: the buffer grows for it.
    CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    // Set directly in the structure, so the constructor never saw the flag when it chose the
    // buffer size.
    dlg.m_ofn.Flags |= OFN_ALLOWMULTISELECT;
    dlg.m_ofn.lpstrInitialDir = folder.Path().c_str();
    ModalDriver driver;
    // Quotes around each name, with a space between, are how the dialog's name box takes more than
    // one file.
    driver.SetText(kFileNameBox, "\"first.yrb\" \"second.yrb\"").Command(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_GE(dlg.m_ofn.nMaxFile, 32768u);

    const std::vector<std::string> paths = AllPaths(dlg);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_STRCASEEQ(paths[0].c_str(), folder.PathOf("first.yrb").c_str());
    EXPECT_STRCASEEQ(paths[1].c_str(), folder.PathOf("second.yrb").c_str());
    EXPECT_STRCASEEQ(dlg.GetFolderPath(), folder.Path().c_str());
}

} // namespace
