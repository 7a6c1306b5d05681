/*
 * Checks CRegistry against the real registry of the current user. Values are written through one
 * side and read through the other: what CRegistry stores is examined with the plain Windows API or
 * reg.exe, and what the plain API stores is read back through CRegistry, so a mistake shared by
 * its own reads and writes would still show. The fixture supplies the raw helpers and a base key,
 * and the tests build their paths with Path() so that cleaning up the base key removes what they
 * made. Two tests instead open the base key and hand it to a second CRegistry as its root.
 */
#include "CRegistry.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Every test works below its own key under HKEY_CURRENT_USER and removes it afterwards
// with the system's own tree deletion.
class CRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and the process ID together make the key, so test programs running at the
        // same time do not disturb each other. A key left under the same name by an interrupted
        // run is deleted first; normally there is none, so the result is ignored.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_base = std::string("Software\\OstrevaneTests\\") + info->name() + "_" + std::to_string(::GetCurrentProcessId());
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str());
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str()); }

    // Without an argument this is the base key itself; Path("K") is the key K directly below it.
    std::string Path(const std::string& sub = "") const { return sub.empty() ? m_base : m_base + "\\" + sub; }

    // Writes a value of any type with the plain API.
    void WriteRaw(const std::string& sub, const char* name, DWORD dwType, const std::vector<BYTE>& data)
    {
        // A failed ASSERT_EQ leaves only this helper, not the calling test, and needs a function
        // that returns void.
        HKEY hKey = NULL;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, Path(sub).c_str(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL),
                  ERROR_SUCCESS);
        // The size is passed exactly as given, which lets a test store text without a terminating
        // NUL.
        ASSERT_EQ(::RegSetValueExA(hKey, name, 0, dwType, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(hKey);
    }

    // Reads a value's type and bytes with the plain API; false when it is not there.
    bool ReadRaw(const std::string& sub, const char* name, DWORD& dwType, std::vector<BYTE>& data)
    {
        BYTE buffer[256];
        // On input this is the room in the buffer, on output the size of the data. A value over
        // 256 bytes makes the call fail, so it also gives false.
        DWORD cb = sizeof buffer;
        if (::RegGetValueA(HKEY_CURRENT_USER, Path(sub).c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &dwType, buffer,
                           &cb) != ERROR_SUCCESS)
            return false;
        data.assign(buffer, buffer + cb);
        return true;
    }

    // Opens without creating, so asking does not change the answer. An empty sub asks for the base
    // key.
    bool KeyExists(const std::string& sub)
    {
        HKEY hKey = NULL;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, Path(sub).c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(hKey);
        return true;
    }

    // Exit code of "reg query HKCU\<path>" run in its own process: 0 found, 1 not found.
    static DWORD RegQuery(const std::string& path)
    {
        return TestSupport::RunAndWait("reg.exe query \"HKCU\\" + path + "\"", true);
    }

    CRegistry m_registry{HKEY_CURRENT_USER};
    std::string m_base;
};

TEST_F(CRegistryTest, SetStringCreatesTheWholePathAndWritesTheTextWithItsNul)
{
    // Makes sure the path is really absent, so that its three levels can only come from SetString.
    ASSERT_FALSE(KeyExists("Groups"));
    ASSERT_TRUE(m_registry.SetString(Path("Groups\\Group1\\Sites").c_str(), "Name", "Lobby"));
    DWORD dwType = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(ReadRaw("Groups\\Group1\\Sites", "Name", dwType, data));
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(data, (std::vector<BYTE>{'L', 'o', 'b', 'b', 'y', 0}));

    CString strValue;
    ASSERT_TRUE(m_registry.GetString(Path("Groups\\Group1\\Sites").c_str(), "Name", strValue));
    EXPECT_STREQ(strValue, "Lobby");

    // Overwriting and the empty text.
    ASSERT_TRUE(m_registry.SetString(Path("Groups\\Group1\\Sites").c_str(), "Name", ""));
    ASSERT_TRUE(m_registry.GetString(Path("Groups\\Group1\\Sites").c_str(), "Name", strValue));
    // An empty text is a successful read, unlike a missing value, for which GetString returns
    // FALSE.
    EXPECT_STREQ(strValue, "");
}

TEST_F(CRegistryTest, SetDWORDWritesFourBytesAndCreatesThePath)
{
    ASSERT_TRUE(m_registry.SetDWORD(Path("A\\B").c_str(), "Count", 0xC0FFEE01u));
    DWORD dwType = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(ReadRaw("A\\B", "Count", dwType, data));
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_DWORD));
    // The lowest byte comes first, so 0xC0FFEE01 is stored as 01 EE FF C0.
    EXPECT_EQ(data, (std::vector<BYTE>{0x01, 0xEE, 0xFF, 0xC0}));
    DWORD dwValue = 0;
    ASSERT_TRUE(m_registry.GetDWORD(Path("A\\B").c_str(), "Count", dwValue));
    EXPECT_EQ(dwValue, 0xC0FFEE01u);
}

TEST_F(CRegistryTest, EachReadTakesOnlyItsOwnTypesAndLeavesTheOutputAloneOtherwise)
{
    // Text reads take REG_SZ and REG_EXPAND_SZ, with or without the NUL, and leave %PATH%
    // unexpanded. Number reads take the first four bytes in memory order without looking at the
    // declared byte order: the big endian value 12 34 56 78 gives 0x78563412, and six binary bytes
    // 1 to 6 give 0x04030201. Two bytes are too few, and a REG_QWORD is refused although it is
    // long enough.
    const struct
    {
        const char* name;
        DWORD dwType;
        std::vector<BYTE> data;
        bool isString;
        const char* text;
        bool isNumber;
        DWORD number;
    } cases[] = {
        {"sz", REG_SZ, {'a', 'b', 'c', 0}, true, "abc", false, 0},
        {"sz without nul", REG_SZ, {'x', 'y'}, true, "xy", false, 0},
        {"expand sz", REG_EXPAND_SZ, {'%', 'P', 'A', 'T', 'H', '%', 0}, true, "%PATH%", false, 0},
        {"multi sz", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}, false, "", false, 0},
        {"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, false, "", true, 0x12345678u},
        {"dword big endian", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78}, false, "", true, 0x78563412u},
        {"binary", REG_BINARY, {1, 2, 3, 4, 5, 6}, false, "", true, 0x04030201u},
        {"short binary", REG_BINARY, {1, 2}, false, "", false, 0},
        {"qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, false, "", false, 0},
    };
    for (const auto& c : cases)
        WriteRaw("Types", c.name, c.dwType, c.data);

    for (const auto& c : cases)
    {
        // Both outputs start with a recognisable value, so a failed read that clears or partly
        // fills them is noticed.
        CString strValue("untouched");
        EXPECT_EQ(m_registry.GetString(Path("Types").c_str(), c.name, strValue), c.isString ? TRUE : FALSE) << c.name;
        EXPECT_STREQ(strValue, c.isString ? c.text : "untouched") << c.name;

        DWORD dwValue = 0xAAAAAAAAu;
        EXPECT_EQ(m_registry.GetDWORD(Path("Types").c_str(), c.name, dwValue), c.isNumber ? TRUE : FALSE) << c.name;
        EXPECT_EQ(dwValue, c.isNumber ? c.number : 0xAAAAAAAAu) << c.name;
    }
}

TEST_F(CRegistryTest, MissingKeysAndValuesFail)
{
    CString strValue("untouched");
    DWORD dwValue = 7;
    EXPECT_FALSE(m_registry.GetString(Path("Nowhere").c_str(), "Name", strValue));
    EXPECT_FALSE(m_registry.GetDWORD(Path("Nowhere").c_str(), "Count", dwValue));
    // Now the key exists but the value asked for does not, which is a different failure from the
    // missing key above.
    ASSERT_TRUE(m_registry.SetDWORD(Path().c_str(), "Count", 1));
    EXPECT_FALSE(m_registry.GetDWORD(Path().c_str(), "Other", dwValue));
    EXPECT_STREQ(strValue, "untouched");
    EXPECT_EQ(dwValue, 7u);
    EXPECT_FALSE(m_registry.DeleteEntry(Path("Nowhere").c_str(), "Name"));
    EXPECT_FALSE(m_registry.DeleteEntry(Path("Nowhere").c_str(), NULL));
}

// With a name, DeleteEntry removes one value and leaves the key, and a second attempt fails
// because the value is gone.
TEST_F(CRegistryTest, DeleteEntryWithANameRemovesThatValueOnly)
{
    ASSERT_TRUE(m_registry.SetString(Path("K").c_str(), "One", "1"));
    ASSERT_TRUE(m_registry.SetString(Path("K").c_str(), "Two", "2"));
    ASSERT_TRUE(m_registry.DeleteEntry(Path("K").c_str(), "One"));
    CString strValue;
    EXPECT_FALSE(m_registry.GetString(Path("K").c_str(), "One", strValue));
    EXPECT_TRUE(m_registry.GetString(Path("K").c_str(), "Two", strValue));
    EXPECT_TRUE(KeyExists("K"));
    EXPECT_FALSE(m_registry.DeleteEntry(Path("K").c_str(), "One")) << "already gone";
}

// With NULL as the name, the path itself is the target. Windows does not delete a key that still
// has subkeys with a plain RegDeleteKey, so the tree has to go from the bottom up; two branches
// and a second level show that the whole of it is covered.
TEST_F(CRegistryTest, DeleteEntryWithoutANameRemovesTheKeyAndEverythingBelowIt)
{
    // Two levels of subkeys with values, and a sibling that must stay.
    ASSERT_TRUE(m_registry.SetString(Path("Tree").c_str(), "Top", "t"));
    ASSERT_TRUE(m_registry.SetString(Path("Tree\\Level1a").c_str(), "V", "1a"));
    ASSERT_TRUE(m_registry.SetDWORD(Path("Tree\\Level1a\\Level2").c_str(), "V", 2));
    ASSERT_TRUE(m_registry.SetString(Path("Tree\\Level1b\\Level2a").c_str(), "V", "x"));
    ASSERT_TRUE(m_registry.SetString(Path("Tree\\Level1b\\Level2b").c_str(), "V", "y"));
    ASSERT_TRUE(m_registry.SetString(Path("Sibling").c_str(), "V", "s"));
    // Shows that the query finds an existing key, so the exit code 1 after the deletion means
    // something.
    ASSERT_EQ(RegQuery(Path("Tree\\Level1b\\Level2b")), 0u) << "reg.exe sees what was written";

    ASSERT_TRUE(m_registry.DeleteEntry(Path("Tree").c_str(), NULL));

    EXPECT_EQ(RegQuery(Path("Tree")), 1u);
    EXPECT_EQ(RegQuery(Path("Tree\\Level1b\\Level2b")), 1u);
    EXPECT_EQ(RegQuery(Path("Sibling")), 0u);
    EXPECT_FALSE(KeyExists("Tree"));
    EXPECT_TRUE(KeyExists("Sibling"));
}

// An empty or NULL path together with no name would mean the root key and everything in it, so
// DeleteEntry must return FALSE and delete nothing.
TEST_F(CRegistryTest, DeletingTheRootItselfIsRefused)
{
    ASSERT_TRUE(m_registry.SetString(Path().c_str(), "V", "v"));
    HKEY hBase = NULL;
    // Full access rules out missing rights as the reason for the refusal.
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_ALL_ACCESS, &hBase), ERROR_SUCCESS);
    CRegistry rooted(hBase);
    EXPECT_FALSE(rooted.DeleteEntry("", NULL));
    EXPECT_FALSE(rooted.DeleteEntry(NULL, NULL));
    ::RegCloseKey(hBase);
    EXPECT_TRUE(KeyExists(""));
}

TEST_F(CRegistryTest, PathsAreRelativeToTheRootKey)
{
    HKEY hBase = NULL;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hBase, NULL),
              ERROR_SUCCESS);
    // The test closes hBase itself at the end, so rooted must not be used after that.
    CRegistry rooted(hBase);
    EXPECT_EQ(rooted.GetRootKey(), hBase);
    ASSERT_TRUE(rooted.SetDWORD("Inner", "N", 5));
    DWORD dwValue = 0;
    // The same value is reached from HKEY_CURRENT_USER by its full path, which proves that "Inner"
    // was created below hBase.
    EXPECT_TRUE(m_registry.GetDWORD(Path("Inner").c_str(), "N", dwValue));
    EXPECT_EQ(dwValue, 5u);
    EXPECT_TRUE(rooted.DeleteEntry("Inner", NULL));
    EXPECT_FALSE(KeyExists("Inner"));
    ::RegCloseKey(hBase);
}

TEST_F(CRegistryTest, FlushSucceedsForTheCurrentUser)
{
    // Written first so that the key exists and there is a change to flush.
    ASSERT_TRUE(m_registry.SetString(Path().c_str(), "V", "v"));
    EXPECT_TRUE(m_registry.Flush());
}
} // namespace
