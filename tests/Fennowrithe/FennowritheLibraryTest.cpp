// The shipped library under both of its names, on Wine's own RAS (which has one virtual
// modem and cannot dial), its version resource, and the test-only scripted build through
// the same exports. Nothing here dials.

#include "ChildProcess.h"
#include "Fennowrithe.h"
#include "PppTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Binds the exports at run time, so that one test body can run against DLL files of different
// names. There is no destructor: a test that has loaded the library frees module itself, after its
// last call through the pointers.
struct Library
{
    HMODULE module = nullptr;
    PFN_OpenPPP OpenPPP = nullptr;
    PFN_ClosePPP ClosePPP = nullptr;
    PFN_RunModemConfigDlg RunModemConfigDlg = nullptr;
    PFN_GetModemCount GetModemCount = nullptr;
    PFN_GetModemName GetModemName = nullptr;
    PFN_GetLastErrorString GetLastErrorString = nullptr;

    // T is deduced from the pointer member that is passed in. The cast goes through void* because
    // compilers may warn about casting FARPROC straight to an unrelated function type. A missing
    // export is recorded with EXPECT, not ASSERT, so Load goes on and reports the other missing
    // names too.
    template <typename T>
    void Take(T& function, const char* name)
    {
        function = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
        EXPECT_NE(nullptr, reinterpret_cast<void*>(function)) << name;
    }

    // True means that the module is loaded and all six pointers are set, so a test that asserts
    // the result can call through them without further null checks.
    bool Load(const std::string& file)
    {
        // Loading by the path from BesideThisProgram instead of the bare name keeps the DLL search
        // order from picking another copy of the same name.
        module = ::LoadLibraryA(TestSupport::BesideThisProgram(file.c_str()).c_str());
        EXPECT_NE(nullptr, module) << file << ": error " << ::GetLastError();
        if (module == nullptr)
            return false;
        Take(OpenPPP, "OpenPPP");
        Take(ClosePPP, "ClosePPP");
        Take(RunModemConfigDlg, "RunModemConfigDlg");
        Take(GetModemCount, "GetModemCount");
        Take(GetModemName, "GetModemName");
        Take(GetLastErrorString, "GetLastErrorString");
        return OpenPPP && ClosePPP && RunModemConfigDlg && GetModemCount && GetModemName && GetLastErrorString;
    }

    // The buffer starts zeroed, so a call that wrote nothing would read back as an empty string.
    std::string LastError() const
    {
        char buffer[512] = {};
        EXPECT_EQ(1, GetLastErrorString(buffer, sizeof(buffer)));
        return buffer;
    }
};

class ShippedLibraryTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ShippedLibraryTest, ListsWinesModemAndStopsWhereWinesRasStops)
{
    Library library;
    ASSERT_TRUE(library.Load(GetParam()));
    // No count can be -7, so a call that left the variable alone would fail the check below.
    int count = -7;
    library.GetModemCount(&count);
    EXPECT_EQ(1, count);
    char name[260];
    // With the buffer full of '#', the comparison below holds only if the library wrote both the
    // text and its terminating zero.
    std::memset(name, '#', sizeof(name));
    // GetModemName is given no array length, so the array must have a buffer for each modem it
    // reports: one here.
    char* names[1] = {name};
    EXPECT_EQ(1, library.GetModemName(names));
    EXPECT_STREQ("WINE virtmodem", name);

    StatusLog log;
    EXPECT_EQ(0, library.OpenPPP("Fennowrithe smoke", "modem", "", "5550100", "user", "pw", &StatusLog::Record, &log));
    // Wine's RasValidateEntryName answers 0 for every name, so the new entry never reads
    // back as existing and its set-up stops at the first step.
    EXPECT_EQ("Fail to Set Tarq Phone Entry 1!", library.LastError());
    // The set-up fails before any dialling, so no status may have reached the callback.
    EXPECT_TRUE(log.calls.empty());
    // Closing without an open dial answers 1, and so does closing again.
    EXPECT_EQ(1, library.ClosePPP());
    EXPECT_EQ(1, library.ClosePPP());
    ASSERT_TRUE(::FreeLibrary(library.module));
    // A null handle shows that the one FreeLibrary dropped the last reference, so the next test
    // loads the DLL afresh.
    EXPECT_EQ(nullptr, ::GetModuleHandleA(GetParam()));
}

TEST_P(ShippedLibraryTest, CarriesItsVersionStrings)
{
    const std::string path = TestSupport::BesideThisProgram(GetParam());
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    // The string serves as a plain byte buffer. VerQueryValueA hands back pointers into it, so it
    // has to outlive value and fixed.
    std::string block(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    const struct
    {
        const char* name;
        const char* value;
    } strings[] = {{"FileDescription", "Fennowrithe DLL"},
                   {"InternalName", "Fennowrithe"},
                   {"OriginalFilename", "Fennowrithe.DLL"},
                   {"FileVersion", "1, 0, 0, 2"},
                   {"ProductVersion", "1, 0, 0, 2"}};
    for (const auto& s : strings)
    {
        // The middle part of the key is the language and code page, in hex, under which the
        // resource files its strings. A build with another pair would already fail on the first
        // key.
        const std::string key = std::string("\\StringFileInfo\\041204b0\\") + s.name;
        char* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << key;
        EXPECT_STREQ(s.value, value) << key;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two numbers of 16 bits: 0x00010000 is 1 and 0, 0x00000002 is 0 and 2.
    // Together they must agree with the "1, 0, 0, 2" of the strings above.
    EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);
    EXPECT_EQ(0x00000002u, fixed->dwFileVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
}

// Runs each TEST_P of the suite twice, once for each file name.
INSTANTIATE_TEST_SUITE_P(BothNames, ShippedLibraryTest, ::testing::Values("Fennowrithe.dll", "Fennowrithe2000.dll"));

TEST(ShippedLibraryFilesTest, BothNamesAreTheSameFile)
{
    // Gives the whole file as bytes, or an empty string after recording a failure if it cannot be
    // opened.
    const auto read = [](const char* name) {
        std::string content;
        HANDLE file = ::CreateFileA(TestSupport::BesideThisProgram(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file) << name;
        if (file == INVALID_HANDLE_VALUE)
            return content;
        char chunk[65536];
        DWORD got = 0;
        // At the end of the file ReadFile succeeds with zero bytes, so the loop has to test got as
        // well as the result.
        while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
            content.append(chunk, got);
        ::CloseHandle(file);
        return content;
    };
    const std::string first = read("Fennowrithe.dll");
    // Without a minimum size, two empty reads would pass as equal files.
    EXPECT_GT(first.size(), 1024u);
    // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps a mismatch from printing both
    // binaries into the log.
    EXPECT_TRUE(first == read("Fennowrithe2000.dll"));
}

// One script with what OpenPPP must answer, report and leave behind as its last error.
struct ScriptCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* script;
    int result;
    std::vector<std::string> texts;
    const char* lastError;
    // Has the status callback call ClosePPP. The "silent" script needs it, because its dial does
    // not end until it is closed.
    bool closeInCallback;
};

// Gives each test a script file of its own and points FENNOWRITHE_SCRIPT at it. The variable
// belongs to the whole process, so TearDown clears it for the tests that follow.
class ScriptedLibraryTest : public ::testing::TestWithParam<ScriptCase>
{
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        char file[MAX_PATH];
        // With 0 as the unique number, GetTempFileNameA also creates the file, so it exists and
        // needs deleting even if no script is written.
        ASSERT_NE(0u, ::GetTempFileNameA(dir, "fsc", 0, file));
        m_script = file;
    }

    void TearDown() override
    {
        ::SetEnvironmentVariableA("FENNOWRITHE_SCRIPT", nullptr);
        ::DeleteFileA(m_script.c_str());
    }

    // Call this before Library::Load: the scripted DLL reads the variable and the file just once,
    // when its application object is built.
    void WriteScript(const char* text)
    {
        HANDLE file = ::CreateFileA(m_script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        ::WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        ::CloseHandle(file);
        ASSERT_TRUE(::SetEnvironmentVariableA("FENNOWRITHE_SCRIPT", m_script.c_str()));
    }

    std::string m_script;
};

TEST_P(ScriptedLibraryTest, DialsAsTheScriptSays)
{
    const ScriptCase& c = GetParam();
    WriteScript(c.script);
    Library library;
    ASSERT_TRUE(library.Load("FennowritheScripted.dll"));
    StatusLog log;
    if (c.closeInCallback)
        log.then = [&](const std::string&, int) { library.ClosePPP(); };
    EXPECT_EQ(c.result, library.OpenPPP("Tarq", "modem", "", "5550100", "user", "pw", &StatusLog::Record, &log));
    // Comparing the whole list catches a missing, an extra and a misplaced status alike.
    EXPECT_EQ(c.texts, log.Texts());
    EXPECT_EQ(c.lastError, library.LastError());
    EXPECT_EQ(1, library.ClosePPP());
    // Unloading discards the DLL's static objects, so the next test's Load builds them anew from
    // its own script.
    ASSERT_TRUE(::FreeLibrary(library.module));
}

// An empty script gives the default of three states and the connection, hence four texts. "fail
// 680 3" reports one state, then the text listed for 680 with the extended code 3 appended.
// "connect many" has no readable number, so the dial call itself is made to fail and the outcome
// matches that of "refuse". The last argument names the tests after their cases.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptedLibraryTest,
    ::testing::Values(
        ScriptCase{"ConnectAfterTwo",
                   "# two states, then connected\nconnect 2\n",
                   1,
                   {"Opening the port...", "Port has been opened successfully",
                    "Connect to remote server successfully!\nPlease wait..."},
                   "",
                   false},
        ScriptCase{"NoScriptLinesConnectsAfterThree",
                   "",
                   1,
                   {"Opening the port...", "Port has been opened successfully", "Connecting to the device...",
                    "Connect to remote server successfully!\nPlease wait..."},
                   "",
                   false},
        ScriptCase{"Fail",
                   "fail 680 3\n",
                   0,
                   {"Opening the port...", "Error: There was no dial tone. Extended Error Code: 3"},
                   "Error: There was no dial tone. Extended Error Code: 3",
                   false},
        ScriptCase{"Silent", "silent\n", 0, {"Opening the port..."}, "Dial-up cancelled", true},
        ScriptCase{"Refuse", "refuse 633\n", 0, {}, "Fail to Dial-up remote Tarq !", false},
        ScriptCase{"UnreadableScriptNeverConnects", "connect many\n", 0, {}, "Fail to Dial-up remote Tarq !", false}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// As a TEST_F this runs once, outside the list of cases, and must not call GetParam. "modem Alpha
// modem" shows that a name runs to the end of the line, blanks included.
TEST_F(ScriptedLibraryTest, ListsTheScriptsModems)
{
    WriteScript("modem Alpha modem\nmodem Beta\n");
    Library library;
    ASSERT_TRUE(library.Load("FennowritheScripted.dll"));
    int count = 0;
    library.GetModemCount(&count);
    ASSERT_EQ(2, count);
    char first[260] = {};
    char second[260] = {};
    char* names[2] = {first, second};
    EXPECT_EQ(1, library.GetModemName(names));
    EXPECT_STREQ("Alpha modem", first);
    EXPECT_STREQ("Beta", second);
    ASSERT_TRUE(::FreeLibrary(library.module));
}

} // namespace
