// The real program as a child process, where the process matters: a copy of Ostrevane.exe
// under a name of its own (so its registry keys are its own) in one folder, started from
// another folder that holds the language library, watched through its windows, its files
// and "reg query": the single instance, a missing library, the log folder beside the
// program, the first log-on up to the main window, the next start's preset ID and a wrong
// password, the splash and logo files of the start folder, an empty "Title", and the old
// connection list carried over.

#include "ChildProcess.h"
#include "DialogInput.h"
#include "ProgramRun.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "StoreTestSupport.h"
#include "TempFolder.h"
#include "TestBitmapFile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace StoreTestSupport;
using namespace ProgramTest;
using AppTestFiles::BitmapFile;

namespace {

// The one name behind three things: LayOut copies the program to "OstrevaneRun.exe", both registry
// paths below end in it, and the tests expect it as the caption of a message box and of the main
// window. Changing it here moves them together.
const char kName[] = "OstrevaneRun";
const std::string kMachineKey = std::string("SoftWare\\Brellvik\\") + kName;
const std::string kProfileKey = std::string("Software\\Brellvik\\") + kName;
// Spelled out instead of built from kName, because it stands for the profile of a program called
// "Ostrevane". DeleteKeys removes this whole tree too, so settings the current user keeps there do
// not outlast a test.
const char kOldProfileKey[] = "Software\\Brellvik\\Ostrevane";
const char kPassword[] = "night shift";

// Runs before and after each test, so that a test starts as a first run whatever an earlier one
// left behind. The results are ignored because a key that does not exist is an ordinary case here.
void DeleteKeys()
{
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMachineKey.c_str());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey.c_str());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kOldProfileKey);
}

// With a null name the key is created but gets no value, and the value argument is ignored.
// Otherwise the stored size counts the terminating null, so "4" takes 2 bytes. A failed ASSERT
// leaves this helper only; the calling test runs on.
void SetString(HKEY hRoot, const std::string& path, const char* name, const std::string& value)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(hRoot, path.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    if (name != NULL)
        ::RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(hKey);
}

void SetNumber(HKEY hRoot, const std::string& path, const char* name, DWORD value)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(hRoot, path.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    ::RegSetValueExA(hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(hKey);
}

// The local date as eight digits, so 5 March 2024 gives "20240305". The zero padding matters,
// since the result is compared with a file name.
std::string Today()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return day;
}

// A macro, so that a failure is reported at the line of the test that uses it. It is not fatal,
// which lets the test still close the main window afterwards.
#define EXPECT_VIEW_MADE(missing)                                                                             \
    EXPECT_FALSE(missing) << "the program could not make its main view (\"" << kNoDocument << "\")"

// Each test gets a new fixture, hence its own two folders and cleared keys. The ProgramRun objects
// are locals of the test bodies, so their destructors have ended the processes before TearDown
// deletes the keys and before the folder members go.
class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteKeys();
        m_program = m_folders.LayOut(kName);
        // LayOut returns an empty string after a failed copy. A fatal failure here makes the test
        // framework skip the test body, while TearDown still runs.
        ASSERT_FALSE(m_program.empty());
    }
    void TearDown() override { DeleteKeys(); }

    ProgramFolders m_folders;
    // Short names for the folders inside m_folders, which must stay declared before these
    // references because members are initialised in order of declaration.
    FileTestSupport::TempFolder& m_programDir = m_folders.programDir;
    FileTestSupport::TempFolder& m_startDir = m_folders.startDir;
    std::string m_program;
};

TEST_F(ProgramStartTest, SecondInstanceEndsWithNoWindowAndNoMessage)
{
    ProgramRun first(m_program, m_startDir.Path());
    // The dialog shows that the first instance is up before the second is started; without this
    // wait it would be open which of the two came first.
    HWND hLogOn = first.WaitForDialog("Log On");
    ASSERT_NE(static_cast<HWND>(NULL), hLogOn);

    ProgramRun second(m_program, m_startDir.Path());
    ASSERT_TRUE(second.Started());
    // WaitForExit gives 0xFFFFFFFF when the process is still running at its bound, so this checks
    // that it ended, whatever its exit code. The same call polls the windows and thereby fills the
    // set checked next.
    EXPECT_NE(0xFFFFFFFFu, second.WaitForExit());
    EXPECT_TRUE(second.SeenWindows().empty()) << "the second start showed a window";

    DialogInput::PostCommand(hLogOn, IDCANCEL);
    first.WaitForExit();
    // The one window is the log-on dialog itself; a closing message would make it two.
    EXPECT_EQ(1u, first.SeenWindows().size()) << "cancelling the log-on ends the program without a word";
}

TEST_F(ProgramStartTest, MissingLibraryEndsStartUpBeforeTheLogOn)
{
    // LayOut has put the library into the start folder, so it has to be taken away again for this
    // case.
    ASSERT_TRUE(::DeleteFileA(m_startDir.PathOf("ResDll\\TarqPellisarEng.dll").c_str()));
    // The library beside the program does not count: libraries come from the start folder.
    ::CreateDirectoryA(m_programDir.PathOf("ResDll").c_str(), NULL);
    ::CopyFileA(TestSupport::ResourceLibraryPath().c_str(), m_programDir.PathOf("ResDll\\TarqPellisarEng.dll").c_str(),
                FALSE);

    ProgramRun run(m_program, m_startDir.Path());
    HWND hBox = run.WaitForMessageBox();
    ASSERT_NE(static_cast<HWND>(NULL), hBox);
    EXPECT_EQ("Can't find Resource DLL file.", ControlText(hBox, 0xFFFF));
    EXPECT_EQ(kName, DialogInput::Text(hBox));
    DialogInput::PostCommand(hBox, IDOK);
    EXPECT_NE(0xFFFFFFFFu, run.WaitForExit());
    // The one window counted is the message box answered above.
    EXPECT_EQ(1u, run.SeenWindows().size()) << "no log-on dialog";
}

TEST_F(ProgramStartTest, TodaysLogLiesInLogBesideTheProgram)
{
    ProgramRun run(m_program, m_startDir.Path());
    HWND hLogOn = run.WaitForDialog("Log On");
    ASSERT_NE(static_cast<HWND>(NULL), hLogOn);
    const std::string log = "Log\\" + Today() + ".log";
    EXPECT_TRUE(m_programDir.Exists(log)) << m_programDir.PathOf(log);
    EXPECT_FALSE(m_startDir.Exists("Log"));
    DialogInput::PostCommand(hLogOn, IDCANCEL);
    run.WaitForExit();
}

TEST_F(ProgramStartTest, NoLogWithSaveLogFileIntervalZero)
{
    // Written before the start, so that the value is already there when the program starts up.
    SetNumber(HKEY_CURRENT_USER, kProfileKey + "\\Options", "SaveLogFileInterval", 0);
    ProgramRun run(m_program, m_startDir.Path());
    HWND hLogOn = run.WaitForDialog("Log On");
    ASSERT_NE(static_cast<HWND>(NULL), hLogOn);
    EXPECT_TRUE(m_programDir.Exists("Log")) << "the folder is made all the same";
    EXPECT_FALSE(m_programDir.Exists("Log\\" + Today() + ".log"));
    DialogInput::PostCommand(hLogOn, IDCANCEL);
    run.WaitForExit();
}

TEST_F(ProgramStartTest, FirstRunStoresTheAccountAndTheNextStartPresetsItsId)
{
    // Declared outside the inner block because it is checked at the very end, after the second
    // start has been tested as well.
    bool bViewMissing = false;
    {
        // The block ends this run before the next start. If the first process were still alive,
        // the second would end at once as a second instance.
        ProgramRun run(m_program, m_startDir.Path());
        run.LogOnFirstRun(kPassword);
        HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
        EXPECT_EQ(1u, ValueCount(HKEY_LOCAL_MACHINE, kMachineKey + "\\Users"));
        EXPECT_NE("<missing>", TestSupport::RegQueryString("HKLM\\" + kMachineKey + "\\Recent User", "Recent"));
        if (hMain != NULL) {
            EXPECT_EQ(kName, DialogInput::Text(hMain)) << "the program's name is the title";
            TestSupport::SaveScreenshot(NULL, "ostrevane-main-window");
            CloseMainWindow(run, hMain);
        } else {
            ADD_FAILURE() << "no main window";
        }
    }

    ProgramRun next(m_program, m_startDir.Path());
    HWND hLogOn = next.WaitForDialog("Log On");
    ASSERT_NE(static_cast<HWND>(NULL), hLogOn);
    EXPECT_EQ("Administrator", ControlText(hLogOn, IDC_LOGON_ID));
    // The counterpart of the first run, where LogOnFirstRun expects the ID field to be disabled.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hLogOn, IDC_LOGON_ID)));
    ::SendMessageA(::GetDlgItem(hLogOn, IDC_LOGON_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("wrong"));
    DialogInput::PostCommand(hLogOn, IDOK);
    HWND hBox = next.WaitForMessageBox();
    ASSERT_NE(static_cast<HWND>(NULL), hBox);
    EXPECT_EQ("User ID or Password is incorrect.", ControlText(hBox, 0xFFFF));
    DialogInput::PostCommand(hBox, IDOK);
    EXPECT_NE(0xFFFFFFFFu, next.WaitForExit()) << "a wrong password ends the program";
    EXPECT_VIEW_MADE(bViewMissing);
}

TEST_F(ProgramStartTest, SplashFileOfTheStartFolderIsShownAndSplashWndZeroShowsNone)
{
    ASSERT_TRUE(m_startDir.WriteFile("VorrelSplash.bmp", BitmapFile(200, 120, 24)));
    // Recognises the splash by its outer size alone, which is that of the bitmap written above: a
    // window from x 100 to 300 and y 50 to 170 matches.
    auto isSplash = [](HWND h) {
        RECT rc;
        ::GetWindowRect(h, &rc);
        return rc.right - rc.left == 200 && rc.bottom - rc.top == 120;
    };
    bool bViewMissing = false;
    {
        ProgramRun run(m_program, m_startDir.Path());
        run.LogOnFirstRun(kPassword);
        // Looked for before the main window, since a wait sees just the windows visible at that
        // moment and the splash may be gone later.
        EXPECT_NE(static_cast<HWND>(NULL), run.WaitForWindow(isSplash)) << "the start folder's splash";
        if (HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing))
            CloseMainWindow(run, hMain);
    }

    // The bitmap stays in the start folder, so the setting alone has to keep the splash away. The
    // first run has stored the account, so this log-on needs the password but no confirmation.
    SetNumber(HKEY_CURRENT_USER, kProfileKey + "\\Options", "SplashWnd", 0);
    ProgramRun run(m_program, m_startDir.Path());
    HWND hLogOn = run.WaitForDialog("Log On");
    ASSERT_NE(static_cast<HWND>(NULL), hLogOn);
    ::SendMessageA(::GetDlgItem(hLogOn, IDC_LOGON_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPassword));
    DialogInput::PostCommand(hLogOn, IDOK);
    HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
    EXPECT_NE(static_cast<HWND>(NULL), hMain);
    EXPECT_VIEW_MADE(bViewMissing);
    for (HWND hWnd : run.SeenWindows())
        EXPECT_FALSE(isSplash(hWnd)) << "no splash with \"SplashWnd\" 0";
    if (hMain != NULL)
        CloseMainWindow(run, hMain);
}

TEST_F(ProgramStartTest, EightBitLogoIsReportedAndStartUpGoesOnWithAnEmptyTitle)
{
    // The size is the one asked for and only the depth of 8 bits is wrong, so the message must
    // come from the depth.
    ASSERT_TRUE(m_startDir.WriteFile("VorrelLogo.bmp", BitmapFile(320, 240, 8)));
    // The null name makes a "Title" key without a value. That differs from having no key, where
    // the first-run test expects the program's name as the title.
    SetString(HKEY_LOCAL_MACHINE, kMachineKey + "\\Title", NULL, "");

    ProgramRun run(m_program, m_startDir.Path());
    run.LogOnFirstRun(kPassword);
    // The text is matched as well as the class, because the log-on and confirmation dialogs are
    // also "#32770" windows and may still be visible. A result of 0 from rfind with position 0
    // means "starts with".
    HWND hBox = run.WaitForWindow(
        [](HWND h) { return ClassOf(h) == "#32770" && ControlText(h, 0xFFFF).rfind("Channel Logo", 0) == 0; });
    ASSERT_NE(static_cast<HWND>(NULL), hBox);
    EXPECT_EQ("Channel Logo should be 24 bit and 320 * 240 image.", ControlText(hBox, 0xFFFF));
    EXPECT_EQ("", DialogInput::Text(hBox)) << "the box's caption is the empty title";
    DialogInput::PostCommand(hBox, IDOK);
    bool bViewMissing = false;
    HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
    ASSERT_NE(static_cast<HWND>(NULL), hMain) << "start-up goes on after the logo's message";
    if (hMain != NULL) {
        EXPECT_EQ("", DialogInput::Text(hMain)) << "a \"Title\" key without its value";
        CloseMainWindow(run, hMain);
    }
    EXPECT_VIEW_MADE(bViewMissing);
}

TEST_F(ProgramStartTest, OldConnectionListMovesUnderAnotherProgramName)
{
    // Both lists use number 1, which forces a clash. "0Mine" is expected to keep 1, "0Second" to
    // keep its free 2, and "0First", whose number is taken, to end at 3.
    SetString(HKEY_CURRENT_USER, std::string(kOldProfileKey) + "\\MUser_Live", "1", "0First");
    SetString(HKEY_CURRENT_USER, std::string(kOldProfileKey) + "\\MUser_Live", "2", "0Second");
    SetString(HKEY_CURRENT_USER, kProfileKey + "\\MUser_Live", "1", "0Mine");
    SetString(HKEY_CURRENT_USER, std::string(kOldProfileKey) + "\\Options", "ScreenMode", "4");

    ProgramRun run(m_program, m_startDir.Path());
    run.LogOnFirstRun(kPassword);
    bool bViewMissing = false;
    HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
    EXPECT_NE(static_cast<HWND>(NULL), hMain);
    EXPECT_VIEW_MADE(bViewMissing);
    const std::string list = "HKCU\\" + kProfileKey + "\\MUser_Live";
    EXPECT_EQ("0Mine", TestSupport::RegQueryString(list, "1"));
    EXPECT_EQ("0Second", TestSupport::RegQueryString(list, "2"));
    EXPECT_EQ("0First", TestSupport::RegQueryString(list, "3"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kOldProfileKey) + "\\MUser_Live"))
        << "the carried list is gone";
    // Shows that the list alone is carried over and removed, not the old profile as a whole.
    EXPECT_EQ("4", TestSupport::RegQueryString("HKCU\\" + std::string(kOldProfileKey) + "\\Options", "ScreenMode"))
        << "the old profile's options stay";
    if (hMain != NULL)
        CloseMainWindow(run, hMain);
}

} // namespace
