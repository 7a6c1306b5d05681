// The folder browser: what it gives the shell, the status text rule, what it tells the
// browser window (a fake one that records its messages), and one real browser under Wine
// cancelled through the window its callback got.
#include "CFolderDialog.h"

#include "AppTestSupport.h"
#include "CWnd.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the folder dialog from its text rule up to a real shell browser. The middle tests start
// no browser: one reads the BROWSEINFOA the dialog prepares, another calls BrowseCallbackProc
// directly with a FakeBrowser window. The dialog travels as the callback's data pointer, and what
// it sends back to the window lands in g_recorded. The last test runs DoModal for real and cancels
// it from inside the callback.
TEST(FolderDialog, StatusTextKeeps35CharactersAndCutsLongerOnes)
{
    // 35 characters fit uncut; a 36th cuts the text to the first 35 plus three dots. The last path
    // is cut right after "13", its 35th character.
    const struct
    {
        std::string path;
        std::string shown;
    } cases[] = {
        {"", ""},
        {std::string(35, 'a'), std::string(35, 'a')},
        {std::string(35, 'a') + "b", std::string(35, 'a') + "..."},
        {"C:\\Recordings\\Gate\\2026\\December\\13\\Night", "C:\\Recordings\\Gate\\2026\\December\\13..."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFolderDialog::StatusText(c.path.c_str()), c.shown.c_str()) << c.path;
}

TEST(FolderDialog, GivesTheShellItsTitleFlagsOwnerAndItself)
{
    CWnd owner;
    // The owner needs a real window, or the handle comparison below would just match NULL with
    // NULL.
    ASSERT_TRUE(AppTestSupport::CreateTestWindow(owner, WS_OVERLAPPEDWINDOW));
    CFolderDialog dialog("C:\\start", BIF_RETURNONLYFSDIRS, &owner);
    const BROWSEINFOA& bi = dialog.GetBrowseInfo();
    EXPECT_EQ(bi.hwndOwner, owner.GetSafeHwnd());
    EXPECT_EQ(bi.pidlRoot, static_cast<LPCITEMIDLIST>(NULL));
    EXPECT_STREQ(bi.lpszTitle, "Current Selection");
    // The dialog adds BIF_STATUSTEXT to the caller's flags by itself; the ownerless dialog below
    // passes 0 and still has it.
    EXPECT_EQ(bi.ulFlags, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT));
    EXPECT_EQ(bi.lpfn, &CFolderDialog::BrowseCallbackProc);
    // The callback is a static function, so this pointer is its only way back to the dialog
    // object.
    EXPECT_EQ(bi.lParam, reinterpret_cast<LPARAM>(&dialog));
    EXPECT_NE(bi.pszDisplayName, static_cast<LPSTR>(NULL));
    owner.DestroyWindow();

    CFolderDialog ownerless(NULL, 0, NULL);
    EXPECT_EQ(ownerless.GetBrowseInfo().hwndOwner, static_cast<HWND>(NULL));
    EXPECT_EQ(ownerless.GetBrowseInfo().ulFlags, static_cast<UINT>(BIF_STATUSTEXT));
}

// A window that records the browser messages it is sent.
struct Recorded
{
    UINT message;
    WPARAM wParam;
    // A copy, because the sender's buffer need not outlive the message.
    std::string text;
};
// Global because a window procedure is a plain function without an object to record into.
std::vector<Recorded> g_recorded;

// Reads lParam as text, which for BFFM_SETSELECTIONA holds only while wParam is TRUE; with FALSE
// it would be an item list.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BFFM_SETSELECTIONA || message == BFFM_SETSTATUSTEXTA)
    {
        g_recorded.push_back({message, wParam, reinterpret_cast<const char*>(lParam)});
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class FakeBrowser
{
public:
    FakeBrowser()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &RecordingProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OstrFakeBrowser";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowA("OstrFakeBrowser", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        // Drops what an earlier browser recorded, so each one starts from an empty list.
        g_recorded.clear();
    }
    ~FakeBrowser() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

TEST(FolderDialog, TellsTheBrowserTheStartFolderAndEachNewSelection)
{
    FileTestSupport::TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    const std::string start = "C:\\Recordings\\Gate\\2026\\December\\13\\Night";
    CFolderDialog dialog(start.c_str(), 0, NULL);
    FakeBrowser browser;
    ASSERT_NE(browser.m_hWnd, static_cast<HWND>(NULL));

    CFolderDialog::BrowseCallbackProc(browser.m_hWnd, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&dialog));
    EXPECT_EQ(dialog.GetBrowserWindow(), browser.m_hWnd);
    // The start folder is selected first and its status text follows. The selection gets the full
    // path, only the status text is cut.
    ASSERT_EQ(g_recorded.size(), 2u);
    EXPECT_EQ(g_recorded[0].message, static_cast<UINT>(BFFM_SETSELECTIONA));
    EXPECT_EQ(g_recorded[0].wParam, static_cast<WPARAM>(TRUE)) << "a path, not an item list";
    EXPECT_EQ(g_recorded[0].text, start);
    EXPECT_EQ(g_recorded[1].message, static_cast<UINT>(BFFM_SETSTATUSTEXTA));
    EXPECT_EQ(g_recorded[1].text, start.substr(0, 35) + "...");

    // The selection moves to the temporary folder.
    LPITEMIDLIST pidl = NULL;
    std::wstring wide(temp.Path().begin(), temp.Path().end());
    // The shell allocates this item list and the test frees it straight after the callback, so the
    // dialog must take the path from it during the call.
    ASSERT_TRUE(SUCCEEDED(::SHParseDisplayName(wide.c_str(), NULL, &pidl, 0, NULL)));
    g_recorded.clear();
    CFolderDialog::BrowseCallbackProc(browser.m_hWnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl),
                                      reinterpret_cast<LPARAM>(&dialog));
    ::CoTaskMemFree(pidl);
    char expected[MAX_PATH] = "";
    // The temporary path and the shell's answer may differ in short or long names and in case, so
    // both are expanded and compared without regard to case.
    ASSERT_NE(::GetLongPathNameA(temp.Path().c_str(), expected, MAX_PATH), 0u);
    std::string chosen = dialog.GetFolderPath().GetString();
    char chosenLong[MAX_PATH] = "";
    ASSERT_NE(::GetLongPathNameA(chosen.c_str(), chosenLong, MAX_PATH), 0u);
    EXPECT_STRCASEEQ(chosenLong, expected);
    // A new selection sends back the status text alone; the browser is not told to select again.
    ASSERT_EQ(g_recorded.size(), 1u);
    EXPECT_EQ(g_recorded[0].message, static_cast<UINT>(BFFM_SETSTATUSTEXTA));
    EXPECT_EQ(g_recorded[0].text, CFolderDialog::StatusText(chosen.c_str()).GetString());

    // Other messages of the browser only update the window it remembers.
    CFolderDialog::BrowseCallbackProc(NULL, BFFM_VALIDATEFAILEDA, 0, reinterpret_cast<LPARAM>(&dialog));
    EXPECT_EQ(dialog.GetBrowserWindow(), static_cast<HWND>(NULL));
    EXPECT_EQ(g_recorded.size(), 1u);
}

// Cancels the real browser as soon as it is up, through the window its callback got.
class SelfCancellingFolderDialog : public CFolderDialog
{
public:
    using CFolderDialog::CFolderDialog;
    bool m_bInitialized = false;

protected:
    // The base version goes first so the start folder is set before the cancel. The cancel is
    // posted, not sent, so the browser handles it only after this callback has returned.
    void OnInitialized() override
    {
        CFolderDialog::OnInitialized();
        m_bInitialized = true;
        ::PostMessageA(GetBrowserWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};

TEST(FolderDialog, TheRealBrowserCancelledThroughItsWindowGivesCancel)
{
    // CoUninitialize must balance only a successful CoInitialize. S_FALSE, COM already started on
    // this thread, counts as success too.
    const bool comStarted = SUCCEEDED(::CoInitialize(NULL));
    FileTestSupport::TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    SelfCancellingFolderDialog dialog(temp.Path().c_str(), 0, NULL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Shows that the cancel came by way of the callback and not from a browser that failed to
    // open.
    EXPECT_TRUE(dialog.m_bInitialized);
    // After a cancel: the last selection shown, which is the start folder.
    char expected[MAX_PATH] = "";
    char shown[MAX_PATH] = "";
    ASSERT_NE(::GetLongPathNameA(temp.Path().c_str(), expected, MAX_PATH), 0u);
    ASSERT_NE(::GetLongPathNameA(dialog.GetFolderPath(), shown, MAX_PATH), 0u) << dialog.GetFolderPath().GetString();
    EXPECT_STRCASEEQ(shown, expected);
    if (comStarted)
        ::CoUninitialize();
}

} // namespace
