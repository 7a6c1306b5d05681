// The application's settings: in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<application>\<section> once SetRegistryKey was
// called, else in a private profile (.INI) file. Checked with the registry and file APIs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppTestResources.h"
#include "AppTestSupport.h"
#include "CWinApp.h"
#include "TempFolder.h"

using AppTestSupport::kRegistryKey;

namespace {

// The name CProfileApp gives its base class and the last part of kAppKeyPath, so that what the
// application writes and what the helpers read are under the same key.
const char kAppName[] = "ProfileTestApp";
// Relative to HKEY_CURRENT_USER, as KeyExists and ReadValue expect; a section is one more
// backslash and its name.
const std::string kAppKeyPath = std::string("Software\\") + kRegistryKey + "\\" + kAppName;

class CProfileApp : public CWinApp
{
public:
    CProfileApp() : CWinApp(kAppName) {}
};

// What the registry holds for one value.
struct RegistryValue
{
    // Set only when the data was really read. A value of zero bytes still counts as present, with
    // data empty.
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    // Gives 0 for a missing value or one that is not four bytes long, so a 0 alone does not prove
    // that a 0 was stored.
    DWORD AsDword() const
    {
        DWORD value = 0;
        if (data.size() == sizeof value)
            std::memcpy(&value, data.data(), sizeof value);
        return value;
    }
    std::string AsString() const
    {
        std::string text(data.begin(), data.end());
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }
};

// Opens the key instead of creating it, so the check itself cannot make the key it looks for. Any
// failure to open counts as absent.
bool KeyExists(const std::string& path)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

// Reads past the application object, straight from the registry, so a test can tell what was
// stored from what the getters return. A missing section or value leaves present false.
RegistryValue ReadValue(const std::string& section, const char* name)
{
    RegistryValue value;
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, (kAppKeyPath + "\\" + section).c_str(), 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // Asked twice: without a buffer for the size, then with one of that size for the data.
    if (::RegQueryValueExA(hKey, name, NULL, &value.type, NULL, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        value.present =
            ::RegQueryValueExA(hKey, name, NULL, &value.type, value.data.data(), &size) == ERROR_SUCCESS;
        // The second query sets size to the bytes it delivered, so the buffer is cut to what is
        // valid.
        value.data.resize(size);
    }
    ::RegCloseKey(hKey);
    return value;
}

// Each test starts without the test key and removes it afterwards. The deletion in SetUp matters
// too: keys left by a run that was cut short would break the checks that a key does not exist yet.
class RegistryProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTestSupport::DeleteTestRegistryKey();
        m_app.SetRegistryKey(kRegistryKey);
    }
    void TearDown() override { AppTestSupport::DeleteTestRegistryKey(); }

    // Declared before m_app, so it is constructed first and destroyed last, once the application
    // object is gone.
    AppTestSupport::AppNameRestorer m_restoreName;
    CProfileApp m_app;
};

TEST_F(RegistryProfileTest, SettingsLiveUnderTheCompanyAndApplicationKeys)
{
    EXPECT_STREQ(m_app.m_pszRegistryKey, kRegistryKey);
    EXPECT_STREQ(m_app.m_pszProfileName, kAppName);
    // SetRegistryKey only notes the names; the key appears with the first write below.
    EXPECT_FALSE(KeyExists(kAppKeyPath));

    EXPECT_TRUE(m_app.WriteProfileInt("Window", "Width", 640));
    EXPECT_TRUE(m_app.WriteProfileString("Recorder", "Address", "127.0.0.1"));
    const RegistryValue width = ReadValue("Window", "Width");
    ASSERT_TRUE(width.present);
    EXPECT_EQ(width.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(width.AsDword(), 640u);
    const RegistryValue address = ReadValue("Recorder", "Address");
    ASSERT_TRUE(address.present);
    EXPECT_EQ(address.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(address.AsString(), "127.0.0.1");
}

class RegistryIntTest : public RegistryProfileTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RegistryIntTest, NumbersComeBackAsWritten)
{
    ASSERT_TRUE(m_app.WriteProfileInt("Numbers", "Value", GetParam()));
    // The default is none of the tested numbers, so a failed read cannot pass for a good one. The
    // getter returns UINT: a stored -1 comes back as 4294967295, hence the cast.
    EXPECT_EQ(m_app.GetProfileInt("Numbers", "Value", 12345), static_cast<UINT>(GetParam()));
    EXPECT_EQ(ReadValue("Numbers", "Value").AsDword(), static_cast<DWORD>(GetParam()));
}

// The smallest int is written as a subtraction because 2147483648 does not fit an int before the
// minus is applied.
INSTANTIATE_TEST_SUITE_P(Values, RegistryIntTest, ::testing::Values(0, 1, -1, 65536, 2147483647, -2147483647 - 1));

class RegistryStringTest : public RegistryProfileTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(RegistryStringTest, TextComesBackAsWritten)
{
    const std::string& text = GetParam();
    ASSERT_TRUE(m_app.WriteProfileString("Texts", "Value", text.c_str()));
    // The default is not empty, so that the empty parameter shows a stored empty text being told
    // apart from a missing entry.
    EXPECT_EQ(std::string(m_app.GetProfileString("Texts", "Value", "default")), text);
    EXPECT_EQ(ReadValue("Texts", "Value").AsString(), text);
}

// The 3000 characters check that a long text is not cut off on its way back.
INSTANTIATE_TEST_SUITE_P(Values, RegistryStringTest,
                         ::testing::Values(std::string(), std::string("plain"),
                                           std::string("C:\\Recordings\\Camera 1\\clip.dvr"),
                                           std::string(3000, 'x')));

TEST_F(RegistryProfileTest, MissingOrMismatchedEntriesGiveTheDefault)
{
    EXPECT_EQ(m_app.GetProfileInt("Nowhere", "Width", 77), 77u);
    EXPECT_EQ(std::string(m_app.GetProfileString("Nowhere", "Name", "fallback")), "fallback");
    EXPECT_EQ(std::string(m_app.GetProfileString("Nowhere", "Name")), "");
    // Reading makes no keys.
    EXPECT_FALSE(KeyExists(kAppKeyPath));

    ASSERT_TRUE(m_app.WriteProfileString("Mixed", "Text", "12"));
    ASSERT_TRUE(m_app.WriteProfileInt("Mixed", "Number", 12));
    // The type decides, not the content: "12" stored as text is not converted to a number, and the
    // number 12 below is not given as text.
    EXPECT_EQ(m_app.GetProfileInt("Mixed", "Text", -5), static_cast<UINT>(-5));
    EXPECT_EQ(std::string(m_app.GetProfileString("Mixed", "Number", "none")), "none");
    EXPECT_EQ(m_app.GetProfileInt("Mixed", "Missing", 3), 3u);
}

TEST_F(RegistryProfileTest, NullValueDeletesOneEntry)
{
    ASSERT_TRUE(m_app.WriteProfileString("Camera", "Name", "Gate"));
    ASSERT_TRUE(m_app.WriteProfileInt("Camera", "Channel", 4));
    EXPECT_TRUE(m_app.WriteProfileString("Camera", "Name", NULL));
    // Looks in the registry itself, as the getter would hide a leftover value only by its default.
    EXPECT_FALSE(ReadValue("Camera", "Name").present);
    EXPECT_TRUE(ReadValue("Camera", "Channel").present);
    EXPECT_EQ(std::string(m_app.GetProfileString("Camera", "Name", "gone")), "gone");
    EXPECT_EQ(m_app.GetProfileInt("Camera", "Channel", 0), 4u);
    // Nothing left to delete.
    EXPECT_FALSE(m_app.WriteProfileString("Camera", "Name", NULL));
}

TEST_F(RegistryProfileTest, NullEntryDeletesTheWholeSection)
{
    ASSERT_TRUE(m_app.WriteProfileString("Camera", "Name", "Gate"));
    ASSERT_TRUE(m_app.WriteProfileInt("Camera", "Channel", 4));
    ASSERT_TRUE(m_app.WriteProfileInt("Window", "Width", 800));
    // With a null entry the whole section key goes, with the Channel value still in it; the
    // neighbouring Window section must survive.
    EXPECT_TRUE(m_app.WriteProfileString("Camera", NULL, NULL));
    EXPECT_FALSE(KeyExists(kAppKeyPath + "\\Camera"));
    EXPECT_TRUE(KeyExists(kAppKeyPath + "\\Window"));
    EXPECT_EQ(m_app.GetProfileInt("Camera", "Channel", -1), static_cast<UINT>(-1));
    EXPECT_EQ(m_app.GetProfileInt("Window", "Width", 0), 800u);
}

TEST_F(RegistryProfileTest, BinaryEntriesComeBackByteForByte)
{
    // Zeros at the start and in the middle would cut the data short if it were handled as a C
    // string.
    BYTE data[] = {0x00, 0x01, 0xFF, 0x7F, 0x00, 0x80, 0x42};
    ASSERT_TRUE(m_app.WriteProfileBinary("Layout", "Placement", data, sizeof data));
    const RegistryValue stored = ReadValue("Layout", "Placement");
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(stored.data, std::vector<BYTE>(data, data + sizeof data));

    LPBYTE pRead = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary("Layout", "Placement", &pRead, &nBytes));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(std::vector<BYTE>(pRead, pRead + nBytes), std::vector<BYTE>(data, data + sizeof data));
    // GetProfileBinary hands over a buffer the caller owns and releases with delete[].
    delete[] pRead;

    ASSERT_TRUE(m_app.WriteProfileBinary("Layout", "Empty", data, 0));
    // An entry of no bytes is a success with a count of 0, not a missing entry. The call has to
    // replace pRead, which still holds the address released above, or the next delete[] would
    // release it twice.
    ASSERT_TRUE(m_app.GetProfileBinary("Layout", "Empty", &pRead, &nBytes));
    EXPECT_EQ(nBytes, 0u);
    delete[] pRead;

    ASSERT_TRUE(m_app.WriteProfileString("Layout", "Text", "abc"));
    for (const char* entry : {"Missing", "Text"}) {
        // Junk values, never dereferenced, show that a failed read resets both outputs rather than
        // leaving them alone. "Text" exists but is REG_SZ, so it fails like the missing entry.
        pRead = reinterpret_cast<LPBYTE>(1);
        nBytes = 99;
        EXPECT_FALSE(m_app.GetProfileBinary("Layout", entry, &pRead, &nBytes)) << entry;
        EXPECT_EQ(pRead, nullptr);
        EXPECT_EQ(nBytes, 0u);
    }
}

TEST_F(RegistryProfileTest, KeysHandedOutAreTheApplicationsAndItsSections)
{
    // Nothing has been written yet, so the call has to create the section key. The caller closes
    // the handle.
    HKEY hSection = m_app.GetSectionKey("Direct");
    ASSERT_NE(hSection, nullptr);
    const char text[] = "written directly";
    // sizeof counts the terminator, which REG_SZ data should include.
    ASSERT_EQ(::RegSetValueExA(hSection, "Entry", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    ::RegCloseKey(hSection);
    EXPECT_EQ(std::string(m_app.GetProfileString("Direct", "Entry")), text);

    HKEY hApp = m_app.GetAppRegistryKey();
    ASSERT_NE(hApp, nullptr);
    HKEY hOpened = NULL;
    // Opening the section relative to hApp proves that hApp is its parent key.
    EXPECT_EQ(::RegOpenKeyExA(hApp, "Direct", 0, KEY_READ, &hOpened), ERROR_SUCCESS);
    if (hOpened)
        ::RegCloseKey(hOpened);
    ::RegCloseKey(hApp);
}

TEST(ProfileTest, RegistryKeyFromAStringResource)
{
    AppTestSupport::AppNameRestorer restoreName;
    // Has to equal the text of the string resource, which the check of m_pszRegistryKey confirms.
    // This key is outside the fixture's care, so the test deletes it before and after.
    const char kResourceKey[] = "OstrevaneTests.ResourceKey";
    AppTestSupport::DeleteTestRegistryKey(kResourceKey);
    {
        // The scope destroys the application before the key is looked up, so the setting is shown
        // to outlive it.
        CProfileApp app;
        EXPECT_EQ(app.GetAppRegistryKey(), nullptr); // no registry key yet
        app.SetRegistryKey(static_cast<UINT>(IDS_APPTEST_REGISTRY_KEY));
        EXPECT_STREQ(app.m_pszRegistryKey, kResourceKey);
        ASSERT_TRUE(app.WriteProfileInt("Section", "Entry", 5));
    }
    EXPECT_TRUE(KeyExists(std::string("Software\\") + kResourceKey + "\\" + kAppName + "\\Section"));
    AppTestSupport::DeleteTestRegistryKey(kResourceKey);
}

TEST(ProfileTest, ProfileNameFollowsTheApplicationNameAtSetRegistryKey)
{
    AppTestSupport::AppNameRestorer restoreName;
    AppTestSupport::DeleteTestRegistryKey();
    {
        CProfileApp app;
        // The name is swapped on the C heap, free for the old one and _strdup for the new. It must
        // happen before SetRegistryKey, which takes the profile name from m_pszAppName.
        std::free(const_cast<char*>(app.m_pszAppName));
        app.m_pszAppName = _strdup("Renamed Before Key");
        app.SetRegistryKey(kRegistryKey);
        EXPECT_STREQ(app.m_pszProfileName, "Renamed Before Key");
        EXPECT_STREQ(AfxGetAppName(), "Renamed Before Key");
        ASSERT_TRUE(app.WriteProfileInt("S", "E", 1));
    }
    // Spelled out because kAppKeyPath ends in the name from before the renaming.
    EXPECT_TRUE(KeyExists(std::string("Software\\") + kRegistryKey + "\\Renamed Before Key\\S"));
    AppTestSupport::DeleteTestRegistryKey();
}

// Without a registry key the settings go to the profile file m_pszProfileName.
class IniProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        std::free(const_cast<char*>(m_app.m_pszProfileName));
        // A full path, since the Windows profile functions look for a bare file name in the
        // Windows directory.
        m_app.m_pszProfileName = _strdup(m_folder.PathOf("settings.ini").c_str());
    }

    std::string FileText() const { return m_folder.ReadFile("settings.ini"); }

    AppTestSupport::AppNameRestorer m_restoreName;
    // Outlives m_app, which is declared after it and so destroyed first.
    FileTestSupport::TempFolder m_folder;
    CProfileApp m_app;
};

TEST_F(IniProfileTest, EntriesGoToTheProfileFile)
{
    // No key handle means that the application is not using the registry.
    EXPECT_EQ(m_app.GetAppRegistryKey(), nullptr);
    ASSERT_TRUE(m_app.WriteProfileInt("Window", "Width", -640));
    ASSERT_TRUE(m_app.WriteProfileString("Recorder", "Address", "127.0.0.2"));
    const std::string text = FileText();
    EXPECT_NE(text.find("[Window]"), std::string::npos);
    EXPECT_NE(text.find("Width=-640"), std::string::npos);
    EXPECT_NE(text.find("Address=127.0.0.2"), std::string::npos);

    // The file holds the signed text -640, and the getter returns it as the UINT 4294966656.
    EXPECT_EQ(m_app.GetProfileInt("Window", "Width", 0), static_cast<UINT>(-640));
    EXPECT_EQ(std::string(m_app.GetProfileString("Recorder", "Address")), "127.0.0.2");
    EXPECT_EQ(m_app.GetProfileInt("Window", "Height", 480), 480u);
    EXPECT_EQ(std::string(m_app.GetProfileString("Recorder", "Port", "8000")), "8000");
    const std::string longText(1500, 'y');
    ASSERT_TRUE(m_app.WriteProfileString("Recorder", "Long", longText.c_str()));
    EXPECT_EQ(std::string(m_app.GetProfileString("Recorder", "Long")), longText);
}

TEST_F(IniProfileTest, NullValueAndNullEntryDeleteLikeInTheRegistry)
{
    ASSERT_TRUE(m_app.WriteProfileString("Camera", "Name", "Gate"));
    ASSERT_TRUE(m_app.WriteProfileInt("Camera", "Channel", 4));
    ASSERT_TRUE(m_app.WriteProfileInt("Window", "Width", 800));
    ASSERT_TRUE(m_app.WriteProfileString("Camera", "Name", NULL));
    // Searches the file's text, so an entry left behind with an empty value would be noticed too.
    EXPECT_EQ(FileText().find("Name="), std::string::npos);
    EXPECT_NE(FileText().find("Channel=4"), std::string::npos);

    ASSERT_TRUE(m_app.WriteProfileString("Camera", NULL, NULL));
    EXPECT_EQ(FileText().find("[Camera]"), std::string::npos);
    EXPECT_NE(FileText().find("Width=800"), std::string::npos);
}

TEST_F(IniProfileTest, BinaryEntriesComeBackByteForByte)
{
    // The profile file is text, so these bytes, a zero among them, must survive being turned into
    // characters and back.
    BYTE data[] = {0x00, 0xAB, 0xFF, 0x10};
    ASSERT_TRUE(m_app.WriteProfileBinary("Layout", "Placement", data, sizeof data));
    LPBYTE pRead = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary("Layout", "Placement", &pRead, &nBytes));
    EXPECT_EQ(std::vector<BYTE>(pRead, pRead + nBytes), std::vector<BYTE>(data, data + sizeof data));
    delete[] pRead;

    // Text that is no binary value.
    ASSERT_TRUE(m_app.WriteProfileString("Layout", "Odd", "ABC"));
    ASSERT_TRUE(m_app.WriteProfileString("Layout", "NotHex", "ZZ"));
    // pRead still holds the address released above, so the null check shows that each failed read
    // clears it.
    for (const char* entry : {"Odd", "NotHex", "Missing"}) {
        EXPECT_FALSE(m_app.GetProfileBinary("Layout", entry, &pRead, &nBytes)) << entry;
        EXPECT_EQ(pRead, nullptr);
    }
}

} // namespace
