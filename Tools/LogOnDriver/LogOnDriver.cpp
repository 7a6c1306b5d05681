// LogOnDriver: plays the operator at the main program's start-up log-on, for the demo
// (scripts/main-demo.sh). It waits for the "Log On" dialog, types the ID (when the field
// takes one) and the password, presses OK, answers the first run's "Confirm Password"
// dialog with the same password, and waits until the main window is up.
//
//     LogOnDriver.exe ID PASSWORD [SECONDS]
//
// Exit code 0 once a 1024 x 768 borderless window of another process shows; 1 when the
// dialog or the window did not come within SECONDS (default 60); 2 for a wrong call.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int kLogOnId = 1177;
const int kLogOnPassword = 1178;
const int kConfirmPassword = 1179;

struct Search
{
    const char* pszCaption;
    HWND hFound;
};

BOOL CALLBACK MatchDialog(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = reinterpret_cast<Search*>(lParam);
    char className[16] = {};
    char caption[64] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    ::GetWindowTextA(hWnd, caption, sizeof caption);
    if (::IsWindowVisible(hWnd) && std::string(className) == "#32770" && std::string(caption) == pSearch->pszCaption) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialog(const char* pszCaption)
{
    Search search = {pszCaption, NULL};
    ::EnumWindows(&MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

BOOL CALLBACK MatchMainWindow(HWND hWnd, LPARAM lParam)
{
    RECT rc;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    const LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    if (dwProcess != ::GetCurrentProcessId() && ::IsWindowVisible(hWnd) && (style & WS_POPUP) &&
        !(style & WS_CAPTION) && ::GetWindowRect(hWnd, &rc) && rc.left == 0 && rc.top == 0 && rc.right == 1024 &&
        rc.bottom == 768) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindMainWindow()
{
    HWND hFound = NULL;
    ::EnumWindows(&MatchMainWindow, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

void Type(HWND hDialog, int nId, const char* pszText)
{
    ::SendMessageA(::GetDlgItem(hDialog, nId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
}

void PressOk(HWND hDialog)
{
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDOK)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: LogOnDriver ID PASSWORD [SECONDS]\n");
        return 2;
    }
    const char* pszId = argv[1];
    const char* pszPassword = argv[2];
    const ULONGLONG nDeadline = ::GetTickCount64() + 1000ULL * static_cast<ULONGLONG>(argc > 3 ? std::atoi(argv[3]) : 60);

    // The log-on dialog.
    HWND hLogOn = NULL;
    while ((hLogOn = FindDialog("Log On")) == NULL) {
        if (::GetTickCount64() > nDeadline) {
            std::fprintf(stderr, "LogOnDriver: no \"Log On\" dialog\n");
            return 1;
        }
        ::Sleep(100); // a tool polling another process: nothing to wait on
    }
    HWND hId = ::GetDlgItem(hLogOn, kLogOnId);
    if (hId != NULL && ::IsWindowEnabled(hId))
        Type(hLogOn, kLogOnId, pszId);
    Type(hLogOn, kLogOnPassword, pszPassword);
    std::printf("LogOnDriver: logging on as %s\n", pszId);
    PressOk(hLogOn);

    // A first run asks for the password again; then the main window comes.
    bool confirmed = false;
    for (;;) {
        if (HWND hMain = FindMainWindow()) {
            std::printf("LogOnDriver: the main window is up\n");
            (void)hMain;
            return 0;
        }
        if (!confirmed) {
            if (HWND hConfirm = FindDialog("Confirm Password")) {
                Type(hConfirm, kConfirmPassword, pszPassword);
                PressOk(hConfirm);
                confirmed = true;
                std::printf("LogOnDriver: confirmed the first password\n");
            }
        }
        if (::GetTickCount64() > nDeadline) {
            std::fprintf(stderr, "LogOnDriver: no main window\n");
            return 1;
        }
        ::Sleep(100);
    }
}
