// The language resource library's look-up at start-up, against real library files in a
// scratch folder: the "ResDll" subfolder before the start folder, the locale table, English
// for any other locale and for a missing library, the "ResPreName" prefix, and the message
// when nothing is found.

#include "CRegistry.h"
#include "CResourceLibraryLoader.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
using FileTestSupport::TempFolder;

// The program name the loader reads its registry key with: this process's own, so that no
// other program's settings are touched.
std::string TestProgramName()
{
    return "ResLoaderTest" + std::to_string(::GetCurrentProcessId());
}

std::string ResdllKey()
{
    // Registry key names ignore case, so the spelling "SoftWare" finds the usual key.
    return "SoftWare\\Brellvik\\" + TestProgramName() + "\\Resdll";
}

// Windows file names ignore case, so paths are lowered on both sides before they are compared.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ModulePath(HINSTANCE hModule)
{
    char path[MAX_PATH] = {};
    // The length returned excludes the terminator, and a failed call returns 0, which gives an
    // empty string.
    const DWORD length = ::GetModuleFileNameA(hModule, path, MAX_PATH);
    return std::string(path, length);
}

enum class Prefix
{
    NoKey,         // no "Resdll" key at all
    KeyNoValue,    // the key without "ResPreName"
    Vendor,        // "ResPreName" = "Vendor"
};

struct LookUpCase
{
    const char* what;
    LCID lcid;
    Prefix prefix;
    // Paths may lead into ResDll. A leading "!" asks Place for a file that cannot be loaded.
    std::vector<std::string> files; // copies of the built library, relative to the start folder
    const char* expected;           // the file loaded, or nullptr: none
    // The value expected in g_LanguageId after the call. It is 3 even where nothing loads, since
    // English is the last language tried.
    int languageId;
};

// Both folders are tried for the locale's own language before English is. With 1041, a Japanese
// file in the start folder therefore beats an English one in ResDll. With 1042 and only a Japanese
// file present, Korean fails, then English fails, and the result is no library with language 3.
const LookUpCase kCases[] = {
    {"English: the ResDll subfolder comes first", 1033, Prefix::NoKey,
     {"ResDll\\TarqPellisarEng.dll", "TarqPellisarEng.dll"}, "ResDll\\TarqPellisarEng.dll", 3},
    {"English: then the start folder", 1033, Prefix::NoKey, {"TarqPellisarEng.dll"}, "TarqPellisarEng.dll", 3},
    {"Japanese only in the start folder", 1041, Prefix::NoKey,
     {"TarqPellisarjpn.dll", "ResDll\\TarqPellisarEng.dll"}, "TarqPellisarjpn.dll", 4},
    {"no Japanese library: English from ResDll", 1041, Prefix::NoKey, {"ResDll\\TarqPellisarEng.dll"},
     "ResDll\\TarqPellisarEng.dll", 3},
    {"Traditional Chinese", 1028, Prefix::NoKey, {"ResDll\\TarqPellisarChn5.dll", "ResDll\\TarqPellisarEng.dll"},
     "ResDll\\TarqPellisarChn5.dll", 1},
    {"Simplified Chinese", 2052, Prefix::NoKey, {"ResDll\\TarqPellisarChnS.dll"}, "ResDll\\TarqPellisarChnS.dll", 2},
    {"Korean", 1042, Prefix::NoKey, {"TarqPellisarKor.dll"}, "TarqPellisarKor.dll", 5},
    {"an unlisted locale (German) loads English directly", 1031, Prefix::NoKey,
     {"ResDll\\TarqPellisarChn5.dll", "TarqPellisarEng.dll"}, "TarqPellisarEng.dll", 3},
    {"the ResPreName prefix names the file", 1033, Prefix::Vendor,
     {"ResDll\\TarqPellisarEng.dll", "VendorEng.dll"}, "VendorEng.dll", 3},
    {"with a prefix, default-named files are not looked at", 1033, Prefix::Vendor,
     {"ResDll\\TarqPellisarEng.dll", "TarqPellisarEng.dll"}, nullptr, 3},
    {"a key without ResPreName gives TarqPellisar", 1041, Prefix::KeyNoValue, {"ResDll\\TarqPellisarjpn.dll"},
     "ResDll\\TarqPellisarjpn.dll", 4},
    {"a file in ResDll that is no library: the start folder's", 1033, Prefix::NoKey,
     {"!ResDll\\TarqPellisarEng.dll", "TarqPellisarEng.dll"}, "TarqPellisarEng.dll", 3},
    {"no library anywhere", 1033, Prefix::NoKey, {}, nullptr, 3},
    {"no library for the locale and no English", 1042, Prefix::NoKey, {"ResDll\\TarqPellisarjpn.dll"}, nullptr, 3},
};

// Gives each case its own start folder with an empty ResDll, and a registry without the test
// program's key.
class ResourceLibraryLookUp : public ::testing::TestWithParam<LookUpCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_start.IsValid());
        ASSERT_TRUE(::CreateDirectoryA(m_start.PathOf("ResDll").c_str(), NULL));
        // Process ids are reused, so an aborted run may have left a key under this name. The
        // result is ignored because normally there is nothing to delete.
        m_registry.DeleteEntry(("SoftWare\\Brellvik\\" + TestProgramName()).c_str(), NULL);
    }

    void TearDown() override { m_registry.DeleteEntry(("SoftWare\\Brellvik\\" + TestProgramName()).c_str(), NULL); }

    // A copy of the built library; a name starting with "!" gets a file that is no library.
    void Place(const std::string& name)
    {
        // A failed assertion in here returns from Place alone; the test body goes on and fails
        // later at the look-up.
        if (name[0] == '!')
        {
            // The file exists but loading it fails, which makes the loader prove that it moves on
            // to the next folder instead of stopping at the first name found.
            ASSERT_TRUE(m_start.WriteFile(name.substr(1), "MZ but not a library"));
        }
        else
        {
            ASSERT_TRUE(::CopyFileA(TestSupport::ResourceLibraryPath().c_str(), m_start.PathOf(name).c_str(), FALSE))
                << name;
        }
    }

    TempFolder m_start;
    // Writing below this root normally needs administrator rights, and the cases that set a value
    // assert that the write succeeds.
    CRegistry m_registry{HKEY_LOCAL_MACHINE};
};

TEST_P(ResourceLibraryLookUp, LoadsTheFileTheLocaleAndTheFoldersSay)
{
    const LookUpCase& c = GetParam();
    for (const std::string& file : c.files)
        Place(file);
    if (c.prefix == Prefix::Vendor)
    {
        ASSERT_TRUE(m_registry.SetString(ResdllKey().c_str(), "ResPreName", "Vendor"));
    }
    if (c.prefix == Prefix::KeyNoValue)
    {
        // Writing some other value creates the key while leaving ResPreName absent.
        ASSERT_TRUE(m_registry.SetString(ResdllKey().c_str(), "Other", "x"));
    }

    // Must be in place before Load runs, so that the message of a failed look-up is recorded here.
    TestSupport::ScriptedMessageBoxes boxes;
    // No case expects 0, so a language left over from an earlier case cannot pass for this one's
    // result.
    g_LanguageId = 0;
    CResourceLibraryLoader loader(m_start.Path().c_str(), TestProgramName().c_str());
    const HINSTANCE hLibrary = loader.Load(c.lcid);
    EXPECT_EQ(c.languageId, g_LanguageId);
    if (c.expected == nullptr)
    {
        EXPECT_EQ(static_cast<HINSTANCE>(NULL), hLibrary);
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Can't find Resource DLL file.", boxes.Boxes()[0].text);
        // The type also carries the button bits, so the icon is masked out before comparing.
        EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), boxes.Boxes()[0].type & MB_ICONMASK);
        EXPECT_EQ(std::string(AfxGetAppName()), boxes.Boxes()[0].caption);
    }
    else
    {
        // Has to stop the test on NULL, because GetModuleFileNameA would then return the path of
        // the running program.
        ASSERT_NE(static_cast<HINSTANCE>(NULL), hLibrary);
        // The files are copies of one library, so the path is what tells which of them was loaded.
        EXPECT_EQ(Lower(m_start.PathOf(c.expected)), Lower(ModulePath(hLibrary)));
        EXPECT_EQ(0u, boxes.Count());
        // It is the library indeed: its resources are there.
        EXPECT_NE(static_cast<HRSRC>(NULL), ::FindResourceA(hLibrary, MAKEINTRESOURCEA(IDD_PROCESSING), RT_DIALOG));
        ::FreeLibrary(hLibrary);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceLibraryLookUp, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LookUpCase>& info) {
                             // Test names may hold no spaces or punctuation, so these are
                             // stripped; what is left must still be unique within the table.
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// Checks the table by itself, without files. The whole locale id has to match: 2057 is also an
// English locale but is not listed, and reaches English through the fallback instead.
TEST(ResourceLibraryLocales, TheTableOfListedLocales)
{
    struct Row
    {
        LCID lcid;
        BOOL listed;
        int languageId;
        const char* file;
    };
    const Row rows[] = {
        {1028, TRUE, 1, "Chn5.dll"}, {1033, TRUE, 3, "Eng.dll"}, {2052, TRUE, 2, "ChnS.dll"},
        {1041, TRUE, 4, "jpn.dll"},  {1042, TRUE, 5, "Kor.dll"}, {1031, FALSE, -1, ""},
        {2057, FALSE, -1, ""},       {0, FALSE, -1, ""},
    };
    for (const Row& row : rows)
    {
        // Set afresh for each row, so the -1 expected of unlisted locales shows that the look-up
        // leaves the variable untouched.
        int languageId = -1;
        CString file;
        EXPECT_EQ(row.listed, CResourceLibraryLoader::LookUpLocale(row.lcid, languageId, file)) << row.lcid;
        EXPECT_EQ(row.languageId, languageId) << row.lcid;
        EXPECT_STREQ(row.file, file) << row.lcid;
    }
}

TEST(ResourceLibraryStartUp, MakesTheLibraryTheResourceHandle)
{
    TempFolder start;
    ASSERT_TRUE(start.IsValid());
    // With ResDll holding just the English copy, the test passes on a machine of any locale,
    // listed or not.
    ASSERT_TRUE(::CreateDirectoryA(start.PathOf("ResDll").c_str(), NULL));
    // Whatever the machine's locale, English stands in for it.
    ASSERT_TRUE(::CopyFileA(TestSupport::ResourceLibraryPath().c_str(),
                            start.PathOf("ResDll\\TarqPellisarEng.dll").c_str(), FALSE));
    HINSTANCE hLibrary = NULL;
    ASSERT_TRUE(LoadResourceLibrary(start.Path().c_str(), hLibrary));
    ASSERT_NE(static_cast<HINSTANCE>(NULL), hLibrary);
    // The resource handle is shared by the whole process, so the call has an effect beyond the
    // handle it returns.
    EXPECT_EQ(hLibrary, AfxGetResourceHandle());
    CString title;
    // LoadString is given no module and goes through the current resource handle, so success shows
    // that the handle is really in use.
    EXPECT_TRUE(title.LoadString(IDS_PRINT_TITLE)) << "strings come from the library now";
    // Must come before the library is freed, or later resource look-ups in this process would use
    // an unloaded module.
    AfxSetResourceHandle(NULL);
    ::FreeLibrary(hLibrary);
}

TEST(ResourceLibraryStartUp, ExeBaseNameIsTheProgramFileWithoutFolderAndExtension)
{
    // This program is ...\OstrevaneShellTest.exe.
    EXPECT_EQ("ostrevaneshelltest", Lower(std::string(GetExeBaseName())));
}
} // namespace
