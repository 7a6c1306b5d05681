#include "CString.h"

#include "AfxGlobals.h"
#include "StringTableModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const std::wstring kLongText(1000, L'L');

// One string table for the whole suite: ids in three blocks, including the first and last
// entries of a block, a text longer than any fixed buffer and a character outside ASCII.
class CStringResourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Windows stores string tables in blocks of 16 ids, so 15 is the last entry of one block
        // and 16 the first of the next.
        s_pModule = new StringTableModule({
            {1, L"one"},
            {15, L"fifteen"},
            {16, L"sixteen"},
            {17, L"seventeen"},
            {40, kLongText},
            {41, L"caf\u00e9"},
            {300, L"%1 has %2!d! items"},
        });
    }
    static void TearDownTestSuite()
    {
        delete s_pModule;
        s_pModule = NULL;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a module.
        ASSERT_NE(s_pModule->Handle(), nullptr) << s_pModule->Error();
    }
    void TearDown() override
    {
        // The resource handle outlives the fixture object. Left set, it would make the next test
        // depend on this one and would still name the module after it is deleted.
        AfxSetResourceHandle(NULL);
    }

    static StringTableModule* s_pModule;
};
StringTableModule* CStringResourceTest::s_pModule = NULL;

TEST_F(CStringResourceTest, LoadStringFindsEachEntry)
{
    const struct
    {
        UINT nID;
        std::string expected;
    } cases[] = {
        {1, "one"}, {15, "fifteen"}, {16, "sixteen"}, {17, "seventeen"}, {40, std::string(1000, 'L')}, {300, "%1 has %2!d! items"},
    };
    for (const auto& c : cases)
    {
        // The old text has to be replaced completely. The length check below would notice a
        // remainder or a text that was cut.
        CString s("previous");
        EXPECT_TRUE(s.LoadString(s_pModule->Handle(), c.nID)) << c.nID;
        EXPECT_EQ(std::string(s.GetString()), c.expected) << c.nID;
        EXPECT_EQ(s.GetLength(), static_cast<int>(c.expected.size())) << c.nID;
    }
    // The single byte E9 for the accented letter holds for code page 1252, so other systems skip
    // this entry.
    if (::GetACP() == 1252)
    {
        CString s;
        EXPECT_TRUE(s.LoadString(s_pModule->Handle(), 41));
        EXPECT_STREQ(s, "caf\xE9");
    }
}

TEST_F(CStringResourceTest, MissingStringsLeaveTheTextAlone)
{
    // 2: an empty entry of an existing block; 18: likewise in the second block;
    // 100: a block that does not exist.
    for (UINT nID : {2u, 14u, 18u, 100u, 65535u})
    {
        // The text set here shows that a failed load neither clears nor overwrites the string. Id
        // 14 is an empty entry between the filled ones 1 and 15.
        CString s("unchanged");
        EXPECT_FALSE(s.LoadString(s_pModule->Handle(), nID)) << nID;
        EXPECT_STREQ(s, "unchanged") << nID;
    }
}

TEST_F(CStringResourceTest, LoadStringByIdUsesTheResourceHandle)
{
    CString s("unchanged");
    AfxSetResourceHandle(NULL); // the program itself, which has no string table
    EXPECT_FALSE(s.LoadString(17));
    EXPECT_STREQ(s, "unchanged");

    AfxSetResourceHandle(s_pModule->Handle());
    EXPECT_TRUE(s.LoadString(17));
    EXPECT_STREQ(s, "seventeen");

    CString message;
    // The unsigned id selects the overload that takes its format from the resource. There %1 is
    // replaced by a string and %2!d! by a decimal number.
    message.FormatMessage(300u, "The box", 12);
    EXPECT_STREQ(message, "The box has 12 items");
}

TEST(CStringWinTest, FormatMessageInsertsNumberedArguments)
{
    CString s;
    // Inserts are chosen by number, not by position, and the part between exclamation marks is a
    // printf format: 0xAB with 04X becomes 00AB.
    s.FormatMessage("%2 before %1, %3!04X!", "first", "second", 0xABu);
    EXPECT_STREQ(s, "second before first, 00AB");
    s.FormatMessage("no inserts");
    EXPECT_STREQ(s, "no inserts");
    const std::string longArgument(5000, 'a');
    // The argument is long enough to show a result that is cut at a fixed size.
    s.FormatMessage("[%1]", longArgument.c_str());
    EXPECT_EQ(std::string(s.GetString()), "[" + longArgument + "]");
}

TEST(CStringWinTest, FormatTakesTheWindowsSizePrefixes)
{
    const struct
    {
        const char* expected;
        CString actual;
    } cases[] = {
        {"-9000000000", [] { CString s; s.Format("%I64d", -9000000000LL); return s; }()},
        {"18446744073709551615", [] { CString s; s.Format("%I64u", 0xFFFFFFFFFFFFFFFFULL); return s; }()},
        {"00000000FFFFFFFF", [] { CString s; s.Format("%016I64X", 0xFFFFFFFFULL); return s; }()},
        {"4096", [] { CString s; s.Format("%Iu", static_cast<size_t>(4096)); return s; }()},
        {"-5", [] { CString s; s.Format("%Id", static_cast<INT_PTR>(-5)); return s; }()},
        {"123456789012", [] { CString s; s.Format("%lld", 123456789012LL); return s; }()},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.actual, c.expected);
}

// A BSTR that frees itself.
struct BstrDeleter
{
    // A BSTR comes from the system's string allocator and has to go back there; delete or free
    // would not match it.
    void operator()(OLECHAR* bstr) const { ::SysFreeString(bstr); }
};
using BstrHolder = std::unique_ptr<OLECHAR, BstrDeleter>;

TEST(CStringWinTest, AllocSysStringConvertsTheWholeText)
{
    // The zero in the middle makes sure that the conversion goes by the string's length and does
    // not stop at the first terminator.
    const char withNul[] = {'a', '\0', 'b'};
    const struct
    {
        CString text;
        std::wstring expected;
    } cases[] = {
        {CString(), L""},
        {CString("plain ASCII"), L"plain ASCII"},
        {CString(withNul, 3), std::wstring(L"a\0b", 3)},
        {CString(std::string(3000, 'z').c_str()), std::wstring(3000, L'z')},
    };
    for (const auto& c : cases)
    {
        BstrHolder bstr(c.text.AllocSysString());
        ASSERT_NE(bstr, nullptr);
        // SysStringLen reads the length stored with the BSTR, so it counts embedded zeros: 3 for
        // the text with a zero in the middle, where wcslen would give 1.
        ASSERT_EQ(::SysStringLen(bstr.get()), c.expected.size());
        EXPECT_EQ(std::wstring(bstr.get(), ::SysStringLen(bstr.get())), c.expected);
        // The terminator follows the counted characters and is not part of the length.
        EXPECT_EQ(bstr.get()[c.expected.size()], L'\0');
    }
    if (::GetACP() == 1252)
    {
        // Byte 80 is the euro sign in code page 1252 but U+20AC in UTF-16. Widening each byte
        // unchanged would fail here.
        BstrHolder bstr(CString("caf\xE9 \x80").AllocSysString());
        EXPECT_EQ(std::wstring(bstr.get(), ::SysStringLen(bstr.get())), L"caf\u00e9 \u20ac");
    }
}

TEST(CStringWinTest, WideTextConvertsBackAndForth)
{
    // All printable bytes of the code page survive the way to UTF-16 and back.
    std::string bytes;
    for (int ch = 0x20; ch < 0x100; ++ch)
    {
        // Leaves out the delete character and the five bytes to which code page 1252 assigns no
        // character.
        if (ch != 0x7F && ch != 0x81 && ch != 0x8D && ch != 0x8F && ch != 0x90 && ch != 0x9D)
            bytes += static_cast<char>(ch);
    }
    const CString original(bytes.c_str());
    BstrHolder bstr(original.AllocSysString());
    const CString back(bstr.get());
    if (::GetACP() == 1252)
    {
        EXPECT_EQ(back, original);
    }
    EXPECT_EQ(CString(L"wide"), CString("wide"));
    EXPECT_EQ(CString(L"wide text", 4), CString("wide"));
    // The cast selects the wide constructor, which has to treat a null pointer as an empty text.
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(NULL)).IsEmpty());
    CString assigned("old");
    assigned = L"new";
    EXPECT_STREQ(assigned, "new");

    // SetSysString replaces the BSTR it is given.
    BSTR bstrTarget = ::SysAllocString(L"something longer than the new text");
    const BSTR bstrResult = CString("short").SetSysString(&bstrTarget);
    // Ownership is taken only now, because SetSysString has replaced the first BSTR. A holder on
    // the old pointer would free it a second time. The returned pointer is the same BSTR, so one
    // holder is enough.
    BstrHolder target(bstrTarget);
    EXPECT_EQ(bstrResult, bstrTarget);
    EXPECT_EQ(std::wstring(bstrTarget, ::SysStringLen(bstrTarget)), L"short");
}

TEST(CStringWinTest, OemConversionRoundTrips)
{
    CString s("ASCII stays 123");
    s.AnsiToOem();
    EXPECT_STREQ(s, "ASCII stays 123");
    s.OemToAnsi();
    EXPECT_STREQ(s, "ASCII stays 123");
    if (::GetACP() != 1252 || ::GetOEMCP() != 437)
        GTEST_SKIP() << "code pages " << ::GetACP() << "/" << ::GetOEMCP();
    CString accented("\xE9\xFC"); // e acute, u diaeresis
    accented.AnsiToOem();
    // In code page 437 these letters are the bytes 82 and 81, so the text really changes before it
    // is converted back.
    EXPECT_STREQ(accented, "\x82\x81");
    accented.OemToAnsi();
    EXPECT_STREQ(accented, "\xE9\xFC");
}
} // namespace
