// SoakProbe.exe: watches a running program of the same Wine prefix (or Windows session)
// for a soak run:
//
//   SoakProbe.exe --program Ostrevane.exe [--minutes 30] [--log FILE] [--unix-pid PID]
//
// Every 10 s it sends the program's main window a message (WM_NULL through
// SendMessageTimeout, 5 s limit) and notes whether and how fast it was answered; every
// minute it prints the process's handle count, thread count and private bytes with the
// answers of that minute (where the system cannot tell, as under Wine: handles counted by
// duplicating handle values out of it, private bytes the resident anonymous memory of the
// Unix process PID). At the end it prints whether, after the first five minutes, any of
// the three kept growing, and how many checks went unanswered. Exit code 0 when the program
// answered every check and ran to the end, 1 otherwise, 2 for a usage error.

#include "SoakSeries.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
DWORD FindProcess(const char* pszExe)
{
    DWORD dwFound = 0;
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Process32First(hSnapshot, &entry); bMore; bMore = ::Process32Next(hSnapshot, &entry))
        if (_stricmp(entry.szExeFile, pszExe) == 0)
            dwFound = entry.th32ProcessID;
    ::CloseHandle(hSnapshot);
    return dwFound;
}

DWORD CountThreads(DWORD dwProcess)
{
    DWORD nThreads = 0;
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Thread32First(hSnapshot, &entry); bMore; bMore = ::Thread32Next(hSnapshot, &entry))
        if (entry.th32OwnerProcessID == dwProcess)
            ++nThreads;
    ::CloseHandle(hSnapshot);
    return nThreads;
}

// Where the system has no handle count for another process (Wine answers 0): the handle
// values that can be duplicated out of it, scanned up to a limit well past the highest
// a program of this size uses.
DWORD CountHandlesByDuplication(HANDLE hProcess)
{
    const DWORD_PTR kLimit = 0x40000;
    DWORD nHandles = 0;
    for (DWORD_PTR value = 4; value < kLimit; value += 4)
    {
        HANDLE hCopy = NULL;
        if (::DuplicateHandle(hProcess, reinterpret_cast<HANDLE>(value), ::GetCurrentProcess(), &hCopy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS))
        {
            ++nHandles;
            ::CloseHandle(hCopy);
        }
    }
    return nHandles;
}

// Where the system has no memory counters for another process (Wine): the resident private
// (anonymous) memory of its Unix process, from Z:\proc\PID\status, in bytes.
unsigned long long UnixPrivateBytes(int nUnixPid)
{
    if (nUnixPid <= 0)
        return 0;
    char szPath[64];
    std::snprintf(szPath, sizeof szPath, "Z:\\proc\\%d\\status", nUnixPid);
    FILE* pFile = std::fopen(szPath, "rb");
    if (pFile == nullptr)
        return 0;
    unsigned long long nKiB = 0;
    char szLine[256];
    while (std::fgets(szLine, sizeof szLine, pFile) != nullptr)
        if (std::sscanf(szLine, "RssAnon: %llu kB", &nKiB) == 1)
            break;
    std::fclose(pFile);
    return nKiB * 1024;
}

struct WindowSearch
{
    DWORD dwProcess;
    HWND hFound;
};

BOOL CALLBACK PickWindow(HWND hWnd, LPARAM lParam)
{
    WindowSearch* pSearch = reinterpret_cast<WindowSearch*>(lParam);
    DWORD dwOwner = 0;
    ::GetWindowThreadProcessId(hWnd, &dwOwner);
    if (dwOwner != pSearch->dwProcess || !::IsWindowVisible(hWnd) || ::GetWindow(hWnd, GW_OWNER) != NULL)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

// The program's first visible top-level window without an owner (its main window).
HWND FindMainWindow(DWORD dwProcess)
{
    WindowSearch search{dwProcess, NULL};
    ::EnumWindows(&PickWindow, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// Which window went unanswered, after how long and why, so that a window that was closing
// can be told from a program that stopped answering.
std::string UnansweredLine(int nMinute, int nCheck, HWND hWnd, DWORD dwTookMs, DWORD dwError)
{
    char szLine[320];
    if (hWnd == NULL)
    {
        std::snprintf(szLine, sizeof szLine, "minute %d check %d: no main window found", nMinute, nCheck + 1);
        return szLine;
    }
    char szClass[64] = "";
    char szTitle[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    ::GetWindowTextA(hWnd, szTitle, sizeof szTitle);
    std::snprintf(szLine, sizeof szLine,
                  "minute %d check %d: window %p (class \"%s\", title \"%s\"%s) not answered after %lu ms, error %lu",
                  nMinute, nCheck + 1, static_cast<void*>(hWnd), szClass, szTitle,
                  ::IsWindow(hWnd) ? "" : ", destroyed since", static_cast<unsigned long>(dwTookMs),
                  static_cast<unsigned long>(dwError));
    return szLine;
}

void Print(FILE* pLog, const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    if (pLog != nullptr)
    {
        std::fprintf(pLog, "%s\n", text.c_str());
        std::fflush(pLog);
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::string strProgram;
    int nMinutes = 30;
    std::string strLog;
    int nUnixPid = 0;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--unix-pid") == 0)
            nUnixPid = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--program") == 0)
            strProgram = argv[i + 1];
        else if (std::strcmp(argv[i], "--minutes") == 0)
            nMinutes = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--log") == 0)
            strLog = argv[i + 1];
    }
    if (strProgram.empty() || nMinutes <= 0)
    {
        std::fprintf(stderr, "usage: SoakProbe --program NAME.exe [--minutes M] [--log FILE]\n");
        return 2;
    }
    FILE* pLog = strLog.empty() ? nullptr : std::fopen(strLog.c_str(), "ab");

    const DWORD dwProcess = FindProcess(strProgram.c_str());
    HANDLE hProcess = dwProcess != 0
                          ? ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE | SYNCHRONIZE,
                                          FALSE, dwProcess)
                          : NULL;
    if (hProcess == NULL)
    {
        Print(pLog, "no running " + strProgram);
        return 1;
    }

    SoakSeries series;
    const int kChecksPerMinute = 6;
    const DWORD kCheckPeriodMs = 10000;
    const UINT kAnswerLimitMs = 5000;
    bool bEnded = false;
    for (int nMinute = 1; nMinute <= nMinutes && !bEnded; ++nMinute)
    {
        SoakMinute minute;
        minute.nMinute = nMinute;
        for (int nCheck = 0; nCheck < kChecksPerMinute; ++nCheck)
        {
            const DWORD dwStart = ::GetTickCount();
            const HWND hMain = FindMainWindow(dwProcess);
            DWORD_PTR dwAnswer = 0;
            const BOOL bAnswered =
                hMain != NULL && ::SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                                       kAnswerLimitMs, &dwAnswer) != 0;
            const DWORD dwError = bAnswered ? 0 : ::GetLastError();
            const DWORD dwTook = ::GetTickCount() - dwStart;
            ++minute.nChecks;
            if (bAnswered)
            {
                ++minute.nAnswered;
                if (dwTook > minute.dwSlowestMs)
                    minute.dwSlowestMs = dwTook;
            }
            else
                Print(pLog, UnansweredLine(nMinute, nCheck, hMain, dwTook, dwError));
            const DWORD dwLeft = dwTook < kCheckPeriodMs ? kCheckPeriodMs - dwTook : 0;
            if (::WaitForSingleObject(hProcess, dwLeft) == WAIT_OBJECT_0)
            {
                bEnded = true;
                break;
            }
        }
        DWORD nHandles = 0;
        if (!::GetProcessHandleCount(hProcess, &nHandles) || nHandles == 0)
            nHandles = CountHandlesByDuplication(hProcess);
        minute.nHandles = nHandles;
        minute.nThreads = CountThreads(dwProcess);
        PROCESS_MEMORY_COUNTERS_EX memory = {};
        memory.cb = sizeof(memory);
        if (::GetProcessMemoryInfo(hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory)))
            minute.nPrivateBytes = memory.PrivateUsage;
        if (minute.nPrivateBytes == 0)
            minute.nPrivateBytes = UnixPrivateBytes(nUnixPid);
        series.Add(minute);
        Print(pLog, SoakSeries::Line(minute));
    }
    if (bEnded)
        Print(pLog, strProgram + " ended during the soak");
    const std::string summary = series.Summary(5);
    Print(pLog, summary);
    if (pLog != nullptr)
        std::fclose(pLog);
    ::CloseHandle(hProcess);
    return !bEnded && series.AllAnswered() ? 0 : 1;
}
