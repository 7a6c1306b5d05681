#pragma once
// The real program as a child process: started with a current folder of the test's choice,
// watched through its top-level windows while it runs, and ended when the object goes.
// Its dialogs are driven from the test with messages (texts, posted commands), as a user's
// typing and clicks would reach them.

#include "ChildProcess.h"
#include "DialogInput.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "TempFolder.h"

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ProgramTest {

// A control's text, asked of the control itself (it may live in another process).
inline std::string ControlText(HWND hDialog, int nId)
{
    char text[256] = {};
    ::SendMessageA(::GetDlgItem(hDialog, nId), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// What the program says when its document template cannot make the frame with its view.
inline const char kNoDocument[] = "Failed to create empty document.";

inline std::string ClassOf(HWND hWnd)
{
    char name[64] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

// A child dialog of the sheet that holds control nId (the page that owns it).
inline HWND PageWith(HWND hSheet, int nId)
{
    struct Scan
    {
        int nId;
        HWND hFound;
    } scan{nId, NULL};
    ::EnumChildWindows(
        hSheet,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Scan* pScan = reinterpret_cast<Scan*>(lParam);
            if (ClassOf(hWnd) == "#32770" && ::GetDlgItem(hWnd, pScan->nId) != NULL) {
                pScan->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scan));
    return scan.hFound;
}

// Clicks a button as the mouse does (posted, so that what it opens runs after we return).
inline void Click(HWND hDialog, int nId)
{
    HWND hButton = ::GetDlgItem(hDialog, nId);
    ASSERT_NE(static_cast<HWND>(NULL), hButton) << "control " << nId;
    ASSERT_TRUE(::IsWindowEnabled(hButton)) << "control " << nId << " is disabled";
    ::PostMessageA(hButton, BM_CLICK, 0, 0);
}

// The texts of the message boxes the process shows (a box is a dialog with the static
// control 0xFFFF).
inline std::vector<std::string> MessageBoxTexts(DWORD dwProcessId)
{
    struct Scan
    {
        DWORD dwProcessId;
        std::vector<std::string> texts;
    } scan{dwProcessId, {}};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Scan* pScan = reinterpret_cast<Scan*>(lParam);
            DWORD dwOwner = 0;
            ::GetWindowThreadProcessId(hWnd, &dwOwner);
            if (dwOwner == pScan->dwProcessId && ::IsWindowVisible(hWnd) &&
                ClassOf(hWnd) == "#32770" && ::GetDlgItem(hWnd, 0xFFFF) != NULL)
                pScan->texts.push_back(ControlText(hWnd, 0xFFFF));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scan));
    return scan.texts;
}

// One run of the program: started with the given current folder; the windows it showed
// are looked for while it runs, and it is ended when the object goes.
class ProgramRun
{
public:
    ProgramRun(const std::string& program, const std::string& startDir, const std::string& arguments = "")
    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
        for (int attempt = 0; attempt < 5 && m_pi.hProcess == NULL; ++attempt) {
            if (!::CreateProcessA(NULL, commandLine.data(), NULL, NULL, FALSE, 0, NULL, startDir.c_str(), &si, &m_pi))
                m_pi = PROCESS_INFORMATION{};
        }
        EXPECT_NE(static_cast<HANDLE>(NULL), m_pi.hProcess) << "cannot start " << commandLine;
    }
    ~ProgramRun()
    {
        if (m_pi.hProcess == NULL)
            return;
        if (::WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(m_pi.hProcess, 99);
            ::WaitForSingleObject(m_pi.hProcess, 30000);
        }
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return m_pi.hProcess != NULL; }

    // Waits (bounded) for a visible top-level window of the process that match accepts;
    // NULL when the process ended first or the bound passed. Every visible window seen on
    // the way is remembered.
    HWND WaitForWindow(const std::function<bool(HWND)>& match)
    {
        const ULONGLONG deadline = ::GetTickCount64() + 60000;
        while (m_pi.hProcess != NULL && ::GetTickCount64() < deadline) {
            for (HWND hWnd : VisibleWindows()) {
                if (match(hWnd))
                    return hWnd;
            }
            if (::WaitForSingleObject(m_pi.hProcess, 50) == WAIT_OBJECT_0)
                return NULL;
        }
        return NULL;
    }

    HWND WaitForDialog(const std::string& caption)
    {
        return WaitForWindow([&](HWND h) { return ClassOf(h) == "#32770" && DialogInput::Text(h) == caption; });
    }

    // A message box (its text is the static control 0xFFFF).
    HWND WaitForMessageBox()
    {
        return WaitForWindow([](HWND h) { return ClassOf(h) == "#32770" && ::GetDlgItem(h, 0xFFFF) != NULL; });
    }

    // The main window, or NULL with bViewMissing set when the program reported that it could
    // not make its frame and view (the box is answered and the end waited for).
    HWND WaitForMainWindowOrNoDocument(bool& bViewMissing)
    {
        bViewMissing = false;
        HWND hFound = WaitForWindow([](HWND h) {
            RECT rc;
            const LONG style = ::GetWindowLongA(h, GWL_STYLE);
            if ((style & WS_POPUP) && !(style & WS_CAPTION) && ::GetWindowRect(h, &rc) && rc.left == 0 &&
                rc.top == 0 && rc.right == 1024 && rc.bottom == 768)
                return true;
            return ClassOf(h) == "#32770" && ControlText(h, 0xFFFF) == kNoDocument;
        });
        if (hFound != NULL && ClassOf(hFound) == "#32770") {
            bViewMissing = true;
            DialogInput::PostCommand(hFound, IDOK);
            WaitForExit();
            return NULL;
        }
        return hFound;
    }

    // Waits (bounded) for the end; the exit code, or 0xFFFFFFFF when it did not end.
    DWORD WaitForExit()
    {
        DWORD code = 0xFFFFFFFF;
        while (::WaitForSingleObject(m_pi.hProcess, 50) == WAIT_TIMEOUT) {
            for (HWND hWnd : VisibleWindows())
                (void)hWnd; // remembered
            if (++m_nExitWaits > 1200)
                return code;
        }
        ::GetExitCodeProcess(m_pi.hProcess, &code);
        return code;
    }

    // Waits up to dwMs for the end; true once the program has ended.
    bool HasEnded(DWORD dwMs) const
    {
        return m_pi.hProcess == NULL || ::WaitForSingleObject(m_pi.hProcess, dwMs) == WAIT_OBJECT_0;
    }

    // Waits (bounded) until done() holds, looking again every 100 ms; false when the bound
    // passed or the program ended.
    bool WaitUntil(const std::function<bool()>& done, DWORD dwBoundMs) const
    {
        const ULONGLONG deadline = ::GetTickCount64() + dwBoundMs;
        while (!done()) {
            if (::GetTickCount64() > deadline || HasEnded(100))
                return done();
        }
        return true;
    }

    // Waits (bounded) until the program's thread waits for input with none pending (what it
    // was asked to paint is painted by then).
    void WaitForIdle(DWORD dwBoundMs) const
    {
        if (m_pi.hProcess != NULL)
            ::WaitForInputIdle(m_pi.hProcess, dwBoundMs);
    }

    const std::set<HWND>& SeenWindows() const { return m_seen; }

    // The first run's log-on: the password typed twice.
    HWND LogOnFirstRun(const char* password)
    {
        HWND hLogOn = WaitForDialog("Log On");
        EXPECT_NE(static_cast<HWND>(NULL), hLogOn);
        if (hLogOn == NULL)
            return NULL;
        EXPECT_EQ("Administrator", ControlText(hLogOn, IDC_LOGON_ID));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hLogOn, IDC_LOGON_ID)));
        ::SendMessageA(::GetDlgItem(hLogOn, IDC_LOGON_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
        DialogInput::PostCommand(hLogOn, IDOK);
        HWND hConfirm = WaitForDialog("Confirm Password");
        EXPECT_NE(static_cast<HWND>(NULL), hConfirm);
        if (hConfirm == NULL)
            return NULL;
        ::SendMessageA(::GetDlgItem(hConfirm, IDC_PASSWORD_CONFIRM), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
        DialogInput::PostCommand(hConfirm, IDOK);
        return hLogOn;
    }

    // The log-on of a stored account: ID and password typed, OK pressed; the dialog, or NULL
    // when it did not come.
    HWND LogOn(const char* id, const char* password)
    {
        HWND hLogOn = WaitForDialog("Log On");
        EXPECT_NE(static_cast<HWND>(NULL), hLogOn);
        if (hLogOn == NULL)
            return NULL;
        ::SendMessageA(::GetDlgItem(hLogOn, IDC_LOGON_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(id));
        ::SendMessageA(::GetDlgItem(hLogOn, IDC_LOGON_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
        DialogInput::PostCommand(hLogOn, IDOK);
        return hLogOn;
    }

    DWORD ProcessId() const { return m_pi.dwProcessId; }

private:
    std::vector<HWND> VisibleWindows()
    {
        struct Scan
        {
            DWORD pid;
            std::vector<HWND> found;
        } scan{m_pi.dwProcessId, {}};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                Scan* pScan = reinterpret_cast<Scan*>(lParam);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(hWnd, &pid);
                if (pid == pScan->pid && ::IsWindowVisible(hWnd))
                    pScan->found.push_back(hWnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&scan));
        m_seen.insert(scan.found.begin(), scan.found.end());
        return scan.found;
    }

    PROCESS_INFORMATION m_pi{};
    std::set<HWND> m_seen;
    int m_nExitWaits = 0;
};


// Gives the process's standard handles (what child processes, and the desktop process Wine
// starts on a first window, inherit) the NUL device; the test's own output keeps its
// stream. Under ctest a long-lived Wine process that inherited the test's output pipe keeps
// ctest waiting for the pipe's end until the test times out.
inline void KeepChildrenOffTheOutput()
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const struct
    {
        DWORD dwStd;
        DWORD dwAccess;
    } handles[] = {{STD_INPUT_HANDLE, GENERIC_READ}, {STD_OUTPUT_HANDLE, GENERIC_WRITE},
                   {STD_ERROR_HANDLE, GENERIC_WRITE}};
    for (const auto& handle : handles) {
        HANDLE hNul = ::CreateFileA("NUL", handle.dwAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    OPEN_EXISTING, 0, nullptr);
        if (hNul != INVALID_HANDLE_VALUE)
            ::SetStdHandle(handle.dwStd, hNul);   // kept for the process's life
    }
}

// Waits (bounded) until no instance of the program runs in the prefix (its single-instance
// mapping is gone): a copy that an earlier test ended may take a moment to go, and a new
// start meanwhile would end at once as a second instance. False when one still runs.
inline bool WaitUntilNoInstanceRuns(DWORD dwBoundMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + dwBoundMs;
    for (;;) {
        HANDLE hMapping = ::OpenFileMappingA(FILE_MAP_READ, FALSE, "OstrevaneMap");
        if (hMapping == NULL)
            return true;
        ::CloseHandle(hMapping);
        if (::GetTickCount64() > deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

// Where a test runs the program: a copy of Ostrevane.exe under a name of its own (so its
// registry keys are its own) in one folder, and a start folder that holds the language
// library (libraries come from the start folder).
struct ProgramFolders
{
    // Lays both folders out for the program name; the path of the copy, or an empty string
    // after a failure of the test.
    std::string LayOut(const std::string& name)
    {
        EXPECT_TRUE(programDir.IsValid() && startDir.IsValid());
        const std::string program = programDir.PathOf(name + ".exe");
        if (!::CopyFileA(TestSupport::BesideThisProgram("Ostrevane.exe").c_str(), program.c_str(), FALSE)) {
            ADD_FAILURE() << "Ostrevane.exe beside the test";
            return {};
        }
        ::CreateDirectoryA(startDir.PathOf("ResDll").c_str(), NULL);
        if (!::CopyFileA(TestSupport::ResourceLibraryPath().c_str(),
                         startDir.PathOf("ResDll\\TarqPellisarEng.dll").c_str(), FALSE)) {
            ADD_FAILURE() << "the language library";
            return {};
        }
        return program;
    }

    FileTestSupport::TempFolder programDir;
    FileTestSupport::TempFolder startDir;
};

// Closes the main window as the view's exit does and waits for the end.
inline void CloseMainWindow(ProgramRun& run, HWND hMain)
{
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}

} // namespace ProgramTest
