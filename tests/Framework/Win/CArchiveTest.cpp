// CArchive: values through a file and back, the stored form of strings, the end of the file,
// the direction of an archive and its buffering.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CArchive.h"
#include "CFile.h"
#include "TempFolder.h"

namespace {

class CArchiveTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // folder.
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

    std::string PathOf(const char* name) const { return m_folder.PathOf(name); }

    FileTestSupport::TempFolder m_folder;
};

TEST_F(CArchiveTest, EveryKindOfValueComesBackAsStored)
{
    const CString strEmpty;
    // The explicit length keeps the NUL and the "b" after it; without it the string would end at
    // "a".
    const CString strWithNul("a\0b", 3);
    const CString strLong('x', 10000); // more than the archive's buffer
    {
        CFile file(PathOf("values.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        // The archive is declared after its file, so it is destroyed first and can still write to
        // it.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_FALSE(ar.IsLoading());
        EXPECT_EQ(&file, ar.GetFile());
        // The casts choose the operator and with it the stored width: a WORD takes two bytes, a
        // LONGLONG eight. 4000000000u does not fit a signed int, so it shows that UINT keeps its
        // top bit.
        ar << static_cast<BYTE>(0xAB) << 'z' << true << static_cast<WORD>(0xBEEF) << static_cast<short>(-2)
           << static_cast<DWORD>(0xDEADBEEF) << static_cast<LONG>(-100000) << -7 << 4000000000u
           << static_cast<LONGLONG>(-(1LL << 40)) << static_cast<ULONGLONG>(1ULL << 63) << 3.25;
        ar << strEmpty << strWithNul << strLong << "plain";
        ar.Close();
    }
    CFile file(PathOf("values.bin").c_str(), CFile::modeRead);
    // Values are stored without tags or padding: 47 bytes of numbers, then each string with four
    // bytes of length before its characters, 4 + 7 + 10004 + 9, which makes 10071.
    const ULONGLONG expectedLength = 1 + 1 + 1 + 2 + 2 + 4 + 4 + 4 + 4 + 8 + 8 + 8 + 4 + (4 + 3) + (4 + 10000) + (4 + 5);
    EXPECT_EQ(expectedLength, file.GetLength());

    CArchive ar(&file, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    BYTE by = 0;
    char ch = 0;
    bool b = false;
    WORD w = 0;
    short sh = 0;
    DWORD dw = 0;
    LONG l = 0;
    int i = 0;
    UINT u = 0;
    LONGLONG ll = 0;
    ULONGLONG ull = 0;
    double d = 0;
    // s1 starts with text so that loading the empty string has to clear it.
    CString s1("not empty"), s2, s3, s4;
    // Nothing in the file tells the types apart, so this order must match the order of storing
    // exactly.
    ar >> by >> ch >> b >> w >> sh >> dw >> l >> i >> u >> ll >> ull >> d >> s1 >> s2 >> s3 >> s4;
    EXPECT_EQ(0xAB, by);
    EXPECT_EQ('z', ch);
    EXPECT_TRUE(b);
    EXPECT_EQ(0xBEEF, w);
    EXPECT_EQ(-2, sh);
    EXPECT_EQ(0xDEADBEEFul, dw);
    EXPECT_EQ(-100000, l);
    EXPECT_EQ(-7, i);
    EXPECT_EQ(4000000000u, u);
    EXPECT_EQ(-(1LL << 40), ll);
    EXPECT_EQ(1ULL << 63, ull);
    EXPECT_EQ(3.25, d);
    EXPECT_TRUE(s1.IsEmpty());
    EXPECT_TRUE(s2 == strWithNul);
    EXPECT_TRUE(s3 == strLong);
    EXPECT_STREQ("plain", s4.GetString());
    char extra;
    // At the end of the file Read returns 0, whereas operator>> throws.
    EXPECT_EQ(0u, ar.Read(&extra, 1));
}

TEST_F(CArchiveTest, AStringIsItsLengthThenItsCharacters)
{
    {
        CFile file(PathOf("string.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << CString("abc");
    } // the archive writes what it holds when it goes
    // The length is a little-endian DWORD. The literal is split because a, b and c are hex digits
    // and would otherwise join the last \x00 escape; the 7 is needed because of the embedded NULs.
    EXPECT_EQ(std::string("\x03\x00\x00\x00" "abc", 7), m_folder.ReadFile("string.bin"));
}

TEST_F(CArchiveTest, ReadingPastTheEndThrowsEndOfFile)
{
    struct Case
    {
        const char* name;
        std::string contents;
        bool readString;
    };
    // F0 FF FF FF reads as the count 0xFFFFFFF0, with three characters behind it: an absurd count
    // must also end in endOfFile. In the last row two of the four count bytes are there.
    const Case cases[] = {
        {"an int from an empty file", std::string(), false},
        {"an int from two bytes", std::string("\x01\x02", 2), false},
        {"a string longer than the file", std::string("\xF0\xFF\xFF\xFF" "abc", 7), true},
        {"a string count cut short", std::string("\x05\x00", 2), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_folder.WriteFile("short.bin", c.contents));
        CFile file(PathOf("short.bin").c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        // Stays -1 when nothing is thrown, which fails the check after the try block.
        int nCause = -1;
        CString strFile;
        try
        {
            if (c.readString)
            {
                CString s;
                ar >> s;
            }
            else
            {
                int n = 0;
                ar >> n;
            }
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            strFile = e->m_strFileName;
            char szMessage[512];
            EXPECT_TRUE(e->GetErrorMessage(szMessage, sizeof szMessage));
            EXPECT_NE(nullptr, std::strstr(szMessage, "short.bin"));
            // The exception is caught by pointer and has to be released with Delete; what the
            // checks below need was copied out before.
            e->Delete();
        }
        EXPECT_EQ(CArchiveException::endOfFile, nCause);
        EXPECT_NE(-1, strFile.Find("short.bin"));
    }
}

TEST_F(CArchiveTest, AnArchiveGoesOneWayOnly)
{
    ASSERT_TRUE(m_folder.WriteFile("data.bin", "12345678"));
    {
        CFile file(PathOf("data.bin").c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        int nCause = -1;
        try
        {
            ar << 1;
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(CArchiveException::readOnly, nCause);
    }
    {
        // The file itself allows reading, so the refusal can come only from the direction of the
        // archive.
        CFile file(PathOf("other.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
        CArchive ar(&file, CArchive::store);
        int nCause = -1;
        try
        {
            int n = 0;
            ar >> n;
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(CArchiveException::writeOnly, nCause);
    }
}

TEST_F(CArchiveTest, ReadReturnsWhatThereIsAndFlushGivesBackTheReadAhead)
{
    ASSERT_TRUE(m_folder.WriteFile("ten.bin", "0123456789"));
    CFile file(PathOf("ten.bin").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    // Zero-filled, so the first four characters read form a terminated string.
    char buffer[16] = {};
    EXPECT_EQ(4u, ar.Read(buffer, 4));
    EXPECT_STREQ("0123", buffer);
    // The whole file fits in the archive's buffer, so the first Read took all ten bytes from it.
    EXPECT_EQ(10u, file.GetPosition()); // the archive read ahead
    // Six of the ten bytes are unread, so the file is moved back to 10 - 6 = 4, and the next Read
    // goes on from there.
    ar.Flush();
    EXPECT_EQ(4u, file.GetPosition());
    EXPECT_EQ(6u, ar.Read(buffer, sizeof buffer));
    EXPECT_EQ(0, std::memcmp(buffer, "456789", 6));
    EXPECT_EQ(0u, ar.Read(buffer, sizeof buffer));
}

TEST_F(CArchiveTest, AStoringArchiveWritesWhenItGoesUnlessToldNotTo)
{
    struct Case
    {
        const char* name;
        UINT nMode;
        ULONGLONG expectedLength;
    };
    const Case cases[] = {
        {"flushes on destruction", CArchive::store, 4},
        {"bNoFlushOnDelete drops the buffer", CArchive::store | CArchive::bNoFlushOnDelete, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // modeCreate empties the file, so the second case does not see the four bytes of the
        // first.
        CFile file(PathOf("flush.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
        {
            CArchive ar(&file, c.nMode);
            ar << 12345;
            EXPECT_EQ(0u, file.GetLength()); // still buffered
        }
        // The inner block has destroyed the archive by now while the file is still open, so the
        // length shows what the destructor wrote.
        EXPECT_EQ(c.expectedLength, file.GetLength());
    }
}

} // namespace
