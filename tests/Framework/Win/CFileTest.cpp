/*
 * Runs CFile against real files in a temporary folder and compares what it returns, what it throws
 * and what it leaves on disk with the expected values. Open reports failure through its return
 * value and a CFileException passed in, while failures of the constructor and of later calls are
 * caught by CatchFileError and compared as a FileError. The flag, sharing and static-call tests
 * walk through tables whose rows give the starting state and the expected outcome. Contents are
 * mostly read back through the folder helper after the CFile has let go of its handle.
 */
#include "CFile.h"
#include "CException.h"
#include "FileErrorCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using FileTestSupport::CatchFileError;
using FileTestSupport::FileError;
using FileTestSupport::TempFolder;

namespace {

// Copies up to the first null character into a std::string, which gtest can compare and print.
std::string Text(const CString& text)
{
    return text.GetString();
}

class CFileTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(folder.IsValid()); }

    // Returns a temporary, so a c_str() taken from it is valid only until the end of that full
    // expression. Tests that need the name for longer keep the std::string in a local.
    std::string Path(const std::string& name) const { return folder.PathOf(name); }

    // Belongs to the fixture, so it outlives the CFile objects local to a test body, and their
    // handles are closed before the folder object is destroyed.
    TempFolder folder;
};

// Asks for count bytes and cuts the string to what Read reports, so a short read shows up as a
// shorter string. Null bytes within the data are kept.
std::string ReadString(CFile& file, UINT count)
{
    std::string text(count, '\0');
    const UINT read = file.Read(&text[0], count);
    text.resize(read);
    return text;
}

TEST_F(CFileTest, WritesReadsAndSeeks)
{
    CFile file;
    ASSERT_TRUE(file.Open(Path("clip.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_NE(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(static_cast<HANDLE>(file), file.m_hFile);
    EXPECT_EQ(file.GetLength(), 0u);

    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);

    file.SeekToBegin();
    EXPECT_EQ(ReadString(file, 4), "0123");
    // The read left the position at 4, and 2 further on is 6, so the next read starts at "6".
    EXPECT_EQ(file.Seek(2, CFile::current), 6u);
    EXPECT_EQ(ReadString(file, 100), "6789");  // short read at the end
    EXPECT_EQ(ReadString(file, 100), "");      // then nothing
    // Offsets from the end are negative to move back: 10 - 3 = 7.
    EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
    EXPECT_EQ(ReadString(file, 1), "7");
    // Going back to 1 makes the next write replace "12" in place, without inserting anything or
    // cutting what follows.
    EXPECT_EQ(file.Seek(1, CFile::begin), 1u);
    file.Write("ab", 2);
    EXPECT_EQ(file.SeekToEnd(), 10u);
    file.Write("Z", 1);
    file.Write("ignored", 0);
    file.Flush();
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    // Shows the three writes together: "ab" over bytes 1 and 2, "Z" appended at offset 10, and no
    // trace of the write of zero bytes.
    EXPECT_EQ(folder.ReadFile("clip.bin"), "0ab3456789Z");
}

TEST_F(CFileTest, SetLengthCutsAndExtendsWithZeros)
{
    CFile file(Path("len.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdef", 6);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    // The position was 6 after the write and must follow the new end back to 3.
    EXPECT_EQ(file.GetPosition(), 3u);
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    file.SeekToBegin();
    // The explicit length of 5 is needed because a plain literal would stop at the first zero
    // byte. Ten bytes are asked for, and the five that exist come back.
    EXPECT_EQ(ReadString(file, 10), std::string("abc\0\0", 5));
    file.SetLength(0);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(CFileTest, PositionsPastFourGigabytes)
{
    const ULONGLONG kFiveGiB = 5ull << 30;
    // 4294967306, whose low 32 bits are just 10. Code that dropped the high half of an offset
    // would end up at byte 10, and the position checks below would fail.
    const ULONGLONG kPastFourGiB = (4ull << 30) + 10;
    CFile file(Path("large.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.SetLength(kFiveGiB);
    EXPECT_EQ(file.GetLength(), kFiveGiB);
    EXPECT_EQ(file.Seek(static_cast<LONGLONG>(kPastFourGiB), CFile::begin), kPastFourGiB);
    file.Write("far", 3);
    EXPECT_EQ(file.GetPosition(), kPastFourGiB + 3);
    EXPECT_EQ(file.Seek(-3, CFile::current), kPastFourGiB);
    EXPECT_EQ(ReadString(file, 3), "far");
    // 5368709120 - 1, so the length used for seeks from the end must also be a full 64-bit value.
    EXPECT_EQ(file.Seek(-1, CFile::end), kFiveGiB - 1);
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, kFiveGiB);
    file.SetLength(0);
}

TEST_F(CFileTest, SeekBeforeTheStartThrowsBadSeek)
{
    CFile file(Path("seek.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abc", 3);
    // The end is at 3, so the target would be -1.
    const FileError error = CatchFileError([&] { file.Seek(-4, CFile::end); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::badSeek);
    EXPECT_EQ(error.osError, ERROR_NEGATIVE_SEEK);
    // A refused seek must leave the position where the write had put it.
    EXPECT_EQ(file.GetPosition(), 3u);
}

// What stands at the target path before Open is called.
enum class Before
{
    Missing,
    Exists,
    ExistsReadOnly,
    // The path is led through a subfolder that does not exist, so the parent is missing and not
    // just the file.
    FolderMissing,
    IsAFolder
};

struct OpenCase
{
    // Becomes the last part of the gtest name, so it must be unique within the table and made of
    // letters and digits.
    const char* name;
    Before before;
    UINT flags;
    int cause;            // CFileException::none: the open succeeds
    // Compared only when the open is expected to fail; the rows that succeed just carry 0.
    LONG osError;
    // "<missing>" is what the folder helper gives when there is no such file to read, which
    // includes a folder of that name.
    const char* after;    // the file's contents afterwards
};

// WithParamInterface is added to CFileTest because that already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class CFileOpenTest : public CFileTest, public ::testing::WithParamInterface<OpenCase>
{
};

// Builds the starting state for the row, opens once with the row's flags, then checks the result,
// the error details and the contents left behind.
TEST_P(CFileOpenTest, OpenFlagsActAsDocumented)
{
    const OpenCase& c = GetParam();
    std::string path = Path("target.dat");
    if (c.before == Before::FolderMissing)
        path = Path("no-such-folder\\target.dat");
    if (c.before == Before::Exists || c.before == Before::ExistsReadOnly)
    {
        ASSERT_TRUE(folder.WriteFile("target.dat", "old"));
    }
    if (c.before == Before::IsAFolder)
    {
        ASSERT_TRUE(::CreateDirectoryA(path.c_str(), NULL));
    }
    if (c.before == Before::ExistsReadOnly)
    {
        // Set after the contents are written, since the attribute would refuse that write.
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        if (c.cause == CFileException::accessDenied)
        {
            // Tries a plain Win32 open for writing first. If it succeeds, the attribute does not
            // bind this user and the expected accessDenied cannot happen, so the row is skipped.
            // The row that only reads needs no probe.
            const HANDLE hProbe = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
            if (hProbe != INVALID_HANDLE_VALUE)
            {
                ::CloseHandle(hProbe);
                GTEST_SKIP() << "this user may write read-only files (Wine running as root)";
            }
        }
    }

    CFile file;
    CFileException error;
    const BOOL opened = file.Open(path.c_str(), c.flags, &error);
    // Fetched straight after Open, because later calls, including those made inside the gtest
    // macros, may overwrite the thread's last error.
    const DWORD lastError = ::GetLastError();
    if (c.cause == CFileException::none)
    {
        EXPECT_TRUE(opened);
        EXPECT_EQ(error.m_cause, CFileException::none);
        EXPECT_EQ(Text(file.GetFilePath()), path.c_str());
    }
    else
    {
        EXPECT_FALSE(opened);
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        // The exception object is filled in and not thrown. Its cause, system error and file name
        // must agree with the row, and the thread's last error must match as well.
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.osError);
        EXPECT_EQ(Text(error.m_strFileName), path);
        EXPECT_EQ(lastError, static_cast<DWORD>(c.osError));
    }
    // Lets go of the handle so that the contents can be read below. It also runs after a failed
    // open, where there is nothing to close.
    file.Abort();
    // Reads target.dat in the folder itself even when the path went through the missing subfolder,
    // so that row checks that no file turned up there instead.
    EXPECT_EQ(folder.ReadFile("target.dat"), c.after);
}

const UINT kRead = CFile::modeRead;
const UINT kWrite = CFile::modeWrite;
const UINT kCreate = CFile::modeCreate;
const UINT kKeep = CFile::modeNoTruncate;

// modeCreate empties an existing file unless modeNoTruncate is added: the same "old" file ends as
// "" with kCreate | kWrite and as "old" with kCreate | kKeep | kWrite. It makes files but not
// folders, hence badPath for the missing folder. A refused create must leave the read-only file's
// contents alone.
const OpenCase kOpenCases[] = {
    {"CreateEmptiesAnExistingFile", Before::Exists, kCreate | kWrite, CFileException::none, 0, ""},
    {"CreateMakesAMissingFile", Before::Missing, kCreate | kWrite, CFileException::none, 0, ""},
    {"NoTruncateKeepsTheContents", Before::Exists, kCreate | kKeep | kWrite, CFileException::none, 0, "old"},
    {"NoTruncateStillCreates", Before::Missing, kCreate | kKeep | CFile::modeReadWrite, CFileException::none, 0, ""},
    {"PlainOpenKeepsTheContents", Before::Exists, kWrite, CFileException::none, 0, "old"},
    {"MissingFileWithoutCreate", Before::Missing, kRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND,
     "<missing>"},
    {"MissingFolder", Before::FolderMissing, kCreate | kWrite, CFileException::badPath, ERROR_PATH_NOT_FOUND,
     "<missing>"},
    {"ReadOnlyFileForWriting", Before::ExistsReadOnly, kWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED,
     "old"},
    {"ReadOnlyFileCreated", Before::ExistsReadOnly, kCreate | kWrite, CFileException::accessDenied,
     ERROR_ACCESS_DENIED, "old"},
    {"ReadOnlyFileForReading", Before::ExistsReadOnly, kRead, CFileException::none, 0, "old"},
    {"FolderAsAFile", Before::IsAFolder, kWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED, "<missing>"},
    {"FolderAsAFileCreated", Before::IsAFolder, kCreate | kWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED,
     "<missing>"},
};

// The row's name replaces the default index, giving names such as
// Flags/CFileOpenTest.OpenFlagsActAsDocumented/MissingFolder.
INSTANTIATE_TEST_SUITE_P(Flags, CFileOpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Two opens of one file. Each flags value combines an access mode with a share mode.
struct ShareCase
{
    const char* name;
    UINT first;
    UINT second;
    bool secondOpens;
};

class CFileShareTest : public CFileTest, public ::testing::WithParamInterface<ShareCase>
{
};

// The first CFile stays open while the second tries, so the outcome depends on both sets of flags.
// A refusal must be reported as a sharing violation and not as some other error.
TEST_P(CFileShareTest, SecondOpenHonoursTheFirstOnesShareMode)
{
    const ShareCase& c = GetParam();
    ASSERT_TRUE(folder.WriteFile("shared.dat", "data"));
    CFile first;
    ASSERT_TRUE(first.Open(Path("shared.dat").c_str(), c.first));
    CFile second;
    CFileException error;
    // Comparing with FALSE turns the BOOL into a bool that can be matched against the row.
    EXPECT_EQ(second.Open(Path("shared.dat").c_str(), c.second, &error) != FALSE, c.secondOpens);
    if (!c.secondOpens)
    {
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
    }
}

// The check runs both ways: the first open must permit the second's access, and the second's share
// mode must tolerate the access the first already has. In the last row the first open denies
// nothing but is reading, so a second open that denies reading is refused.
const ShareCase kShareCases[] = {
    {"ExclusiveRefusesReaders", kRead | CFile::shareExclusive, kRead | CFile::shareDenyNone, false},
    {"CompatIsExclusive", kRead | CFile::shareCompat, kRead | CFile::shareDenyNone, false},
    {"DenyWriteAllowsReaders", kRead | CFile::shareDenyWrite, kRead | CFile::shareDenyNone, true},
    {"DenyWriteRefusesWriters", kRead | CFile::shareDenyWrite, kWrite | CFile::shareDenyNone, false},
    {"DenyReadRefusesReaders", kWrite | CFile::shareDenyRead, kRead | CFile::shareDenyNone, false},
    {"DenyReadAllowsWriters", kWrite | CFile::shareDenyRead, kWrite | CFile::shareDenyNone, true},
    {"DenyNoneAllowsBoth", CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone,
     true},
    {"SecondCannotDenyWhatFirstDoes", kRead | CFile::shareDenyNone, kRead | CFile::shareDenyRead, false},
};

INSTANTIATE_TEST_SUITE_P(Modes, CFileShareTest, ::testing::ValuesIn(kShareCases),
                         [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

TEST_F(CFileTest, HandleIsInheritableUnlessNoInherit)
{
    for (const bool noInherit : {false, true})
    {
        // The file is closed at the end of each pass, so the second pass can create the same name
        // again. The cast gives both branches of the conditional the type UINT.
        CFile file(Path("inherit.dat").c_str(), CFile::modeCreate | CFile::modeWrite |
                                                    (noInherit ? static_cast<UINT>(CFile::modeNoInherit) : 0u));
        DWORD flags = 0;
        ASSERT_TRUE(::GetHandleInformation(file.m_hFile, &flags));
        EXPECT_EQ((flags & HANDLE_FLAG_INHERIT) != 0, !noInherit) << "noInherit " << noInherit;
    }
}

TEST_F(CFileTest, ConstructorThrowsWhenTheFileCannotBeOpened)
{
    const std::string path = Path("absent.dat");
    // The exception leaves the constructor, so there is no CFile to close; the path is a local so
    // that it can be compared with the name in the error.
    const FileError error = CatchFileError([&] { CFile file(path.c_str(), CFile::modeRead); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::fileNotFound);
    EXPECT_EQ(error.osError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(error.fileName, path);
}

TEST_F(CFileTest, WriteThroughAReadOnlyHandleThrowsAccessDenied)
{
    ASSERT_TRUE(folder.WriteFile("ro.dat", "abc"));
    CFile file(Path("ro.dat").c_str(), CFile::modeRead);
    // The open itself was fine; the refusal comes with the write, and the exception must still
    // name the file.
    const FileError error = CatchFileError([&] { file.Write("x", 1); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::accessDenied);
    EXPECT_EQ(error.osError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(error.fileName, Path("ro.dat"));
    file.Close();
    EXPECT_EQ(folder.ReadFile("ro.dat"), "abc");
}

TEST_F(CFileTest, ReadingFromAWriteOnlyHandleThrows)
{
    CFile file(Path("wo.dat").c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write("abc", 3);
    // Goes back to the start so that three bytes lie ahead, and reaching the end of the file
    // cannot account for the result.
    file.SeekToBegin();
    char buffer[4];
    const FileError error = CatchFileError([&] { file.Read(buffer, sizeof(buffer)); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::accessDenied);
}

TEST_F(CFileTest, OperationsOnAClosedFileThrowInvalidFile)
{
    CFile file;
    char buffer[4];
    // The calls run one after another while the array is being initialised, on a CFile that was
    // never opened, so buffer is never filled.
    const FileError errors[] = {
        CatchFileError([&] { file.Write("x", 1); }),
        CatchFileError([&] { file.Read(buffer, sizeof(buffer)); }),
        CatchFileError([&] { file.Seek(0, CFile::begin); }),
        CatchFileError([&] { file.GetLength(); }),
        CatchFileError([&] { file.GetPosition(); }),
        CatchFileError([&] { file.SetLength(1); }),
    };
    for (const FileError& error : errors)
    {
        EXPECT_TRUE(error.thrown);
        EXPECT_EQ(error.cause, CFileException::invalidFile);
    }
    // Closing, aborting and flushing nothing are no errors.
    EXPECT_FALSE(CatchFileError([&] { file.Close(); }).thrown);
    EXPECT_FALSE(CatchFileError([&] { file.Flush(); }).thrown);
    file.Abort();
    CFileStatus status;
    // GetStatus answers FALSE for a closed file, unlike the calls above, which throw.
    EXPECT_FALSE(file.GetStatus(status));
}

TEST_F(CFileTest, NamesOfTheOpenFile)
{
    CFile file(Path("clip.2024.yrb").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(Text(file.GetFilePath()), Path("clip.2024.yrb").c_str());
    EXPECT_EQ(Text(file.GetFileName()), "clip.2024.yrb");
    // Only the last extension is dropped: "clip.2024.yrb" gives "clip.2024".
    EXPECT_EQ(Text(file.GetFileTitle()), "clip.2024");
    file.Close();
    // Closing forgets the name as well as the handle.
    EXPECT_EQ(Text(file.GetFilePath()), "");

    CFile noExtension(Path("README").c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(Text(noExtension.GetFileName()), "README");
    EXPECT_EQ(Text(noExtension.GetFileTitle()), "README");
    // A relative name is kept as the full path it resolved to.
    noExtension.Close();
    char current[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryA(MAX_PATH, current), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.Path().c_str()));
    CFile relative;
    // The result is stored and asserted only after the old directory is restored. The current
    // directory belongs to the whole process, and a failing ASSERT_TRUE returns from the test at
    // once.
    const BOOL opened = relative.Open("README", CFile::modeRead);
    ::SetCurrentDirectoryA(current);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Text(relative.GetFilePath()), Path("README").c_str());
}

TEST_F(CFileTest, DestructorClosesWhatItOpenedButNotAnAttachedHandle)
{
    {
        CFile file(Path("scoped.dat").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        file.Write("x", 1);
    }
    CFile again;
    // Both opens demand exclusive use, so this one succeeds only if the destructor closed the
    // first handle.
    EXPECT_TRUE(again.Open(Path("scoped.dat").c_str(), CFile::modeRead | CFile::shareExclusive));
    again.Close();

    const HANDLE hFile = ::CreateFileA(Path("scoped.dat").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    {
        // A CFile built from a handle borrows it: it can use the file, but the caller still has to
        // close it.
        CFile attached(hFile);
        EXPECT_EQ(attached.GetLength(), 1u);
    }
    LARGE_INTEGER size;
    EXPECT_TRUE(::GetFileSizeEx(hFile, &size));  // still open
    EXPECT_TRUE(::CloseHandle(hFile));
}

struct StaticCall
{
    const char* name;
    // Selects the static function; target.dat matters to Rename alone.
    int which;  // 0 Remove, 1 Rename
    bool sourceExists;
    bool targetExists;
    // With CFileException::none the call must not throw, and CatchFileError must then report none
    // as the cause too.
    int cause;
    LONG osError;
};

class CFileStaticTest : public CFileTest, public ::testing::WithParamInterface<StaticCall>
{
};

TEST_P(CFileStaticTest, RemoveAndRenameReportFailures)
{
    const StaticCall& c = GetParam();
    if (c.sourceExists)
    {
        ASSERT_TRUE(folder.WriteFile("source.dat", "src"));
    }
    if (c.targetExists)
    {
        ASSERT_TRUE(folder.WriteFile("target.dat", "dst"));
    }
    const std::string source = Path("source.dat");
    const std::string target = Path("target.dat");
    const FileError error = CatchFileError([&] {
        if (c.which == 0)
            CFile::Remove(source.c_str());
        else
            CFile::Rename(source.c_str(), target.c_str());
    });
    EXPECT_EQ(error.thrown, c.cause != CFileException::none);
    EXPECT_EQ(error.cause, c.cause);
    if (error.thrown)
    {
        EXPECT_EQ(error.osError, c.osError);
        // The exception names the source in each failing row, even when the existing target is
        // what stopped the rename.
        EXPECT_EQ(error.fileName, source);
    }
    else
    {
        // After success the source is gone for both calls; Rename must also have carried its
        // contents over to the target.
        EXPECT_FALSE(folder.Exists("source.dat"));
        if (c.which == 1)
        {
            EXPECT_EQ(folder.ReadFile("target.dat"), "src");
        }
    }
}

// Rename does not replace an existing target: the system's ERROR_ALREADY_EXISTS is reported as
// accessDenied.
const StaticCall kStaticCalls[] = {
    {"RemoveDeletesTheFile", 0, true, false, CFileException::none, 0},
    {"RemoveMissingFile", 0, false, false, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
    {"RenameMovesTheFile", 1, true, false, CFileException::none, 0},
    {"RenameMissingFile", 1, false, false, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
    {"RenameOntoAnExistingFile", 1, true, true, CFileException::accessDenied, ERROR_ALREADY_EXISTS},
};

INSTANTIATE_TEST_SUITE_P(Calls, CFileStaticTest, ::testing::ValuesIn(kStaticCalls),
                         [](const ::testing::TestParamInfo<StaticCall>& info) { return std::string(info.param.name); });

TEST_F(CFileTest, RemoveOfAFileInUseThrowsSharingViolation)
{
    CFile file(Path("busy.dat").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    // The CFile above still holds the file exclusively, so the deletion is refused while it is in
    // scope.
    const FileError error = CatchFileError([&] { CFile::Remove(Path("busy.dat").c_str()); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::sharingViolation);
}

// 2021-06-15 12:00:00 UTC.
const LONGLONG kKnownTime = 1623758400;

// FILETIME counts 100-nanosecond ticks from 1601, Unix time counts seconds from 1970, and the
// added constant is the gap between them in ticks. For kKnownTime: 1623758400 * 10000000 +
// 116444736000000000 = 132682320000000000, then split into two 32-bit halves.
FILETIME FileTimeOf(LONGLONG unixTime)
{
    const ULONGLONG ticks = static_cast<ULONGLONG>(unixTime) * 10000000ull + 116444736000000000ull;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

TEST_F(CFileTest, GetStatusByName)
{
    ASSERT_TRUE(folder.WriteFile("status.dat", "12345"));
    {
        const HANDLE hFile = ::CreateFileA(Path("status.dat").c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        const FILETIME written = FileTimeOf(kKnownTime);
        // A minute later than the write time, so that mixing up the two times in the status would
        // show.
        const FILETIME accessed = FileTimeOf(kKnownTime + 60);
        // The arguments are creation, access and write time, in that order; NULL leaves the
        // creation time alone.
        EXPECT_TRUE(::SetFileTime(hFile, NULL, &accessed, &written));
        ::CloseHandle(hFile);
    }
    ASSERT_TRUE(::SetFileAttributesA(Path("status.dat").c_str(), FILE_ATTRIBUTE_READONLY));

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(Path("status.dat").c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_STREQ(status.m_szFullName, Path("status.dat").c_str());
    EXPECT_EQ(status.m_mtime.GetTime(), kKnownTime);
    EXPECT_EQ(status.m_atime.GetTime(), kKnownTime + 60);
    EXPECT_NE(status.m_attribute & CFile::readOnly, 0u);
    EXPECT_EQ(status.m_attribute & CFile::directory, 0u);

    ASSERT_TRUE(CFile::GetStatus(folder.Path().c_str(), status));
    EXPECT_NE(status.m_attribute & CFile::directory, 0u);

    EXPECT_FALSE(CFile::GetStatus(Path("missing.dat").c_str(), status));
    // status.dat would match this pattern, so the name must be taken literally and not as a
    // search.
    EXPECT_FALSE(CFile::GetStatus(Path("*.dat").c_str(), status));
}

TEST_F(CFileTest, GetStatusOfTheOpenFile)
{
    CFile file(Path("open.dat").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdefgh", 8);
    const FILETIME written = FileTimeOf(kKnownTime);
    // Stamped after the write, which would otherwise set a newer time.
    ASSERT_TRUE(::SetFileTime(file.m_hFile, NULL, NULL, &written));
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 8u);
    EXPECT_EQ(status.m_mtime.GetTime(), kKnownTime);
    EXPECT_EQ(status.m_attribute & (CFile::readOnly | CFile::directory), 0u);
    EXPECT_STREQ(status.m_szFullName, file.GetFilePath().GetString());
}

TEST_F(CFileTest, LockedRangeRefusesOtherHandles)
{
    // Both handles deny nothing; otherwise the second open would fail before any lock was tried.
    CFile file(Path("lock.dat").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
    file.Write("0123456789", 10);
    // Position and count: bytes 2 to 5 are locked.
    file.LockRange(2, 4);
    CFile other(Path("lock.dat").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    // Asks for bytes 5 to 7, which overlap the locked range in byte 5 alone.
    const FileError error = CatchFileError([&] { other.LockRange(5, 3); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::lockViolation);
    EXPECT_EQ(error.osError, ERROR_LOCK_VIOLATION);
    other.LockRange(6, 2);  // next to the locked range
    other.UnlockRange(6, 2);
    file.UnlockRange(2, 4);
    // The same request that failed above now succeeds, so the lock was the sole obstacle.
    other.LockRange(5, 3);
    other.UnlockRange(5, 3);
    // Unlocking what is not locked fails.
    EXPECT_EQ(CatchFileError([&] { file.UnlockRange(2, 4); }).cause, CFileException::lockViolation);
}

TEST_F(CFileTest, IsACObject)
{
    CFile file;
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
    // A default-constructed CFile holds the null handle value, which must equal the one Win32 uses
    // for a failed CreateFile.
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(CFile::hFileNull, INVALID_HANDLE_VALUE);
}

} // namespace
