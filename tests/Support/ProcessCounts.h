#pragma once
// What a test counts of its own process to see that repeated work leaves nothing behind:
// its threads (from a toolhelp snapshot) and its open handles.

#include <windows.h>
#include <tlhelp32.h>

#include <cstddef>

namespace TestSupport {

// Threads of this process now.
inline std::size_t CountThreads()
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    std::size_t nThreads = 0;
    for (BOOL bMore = ::Thread32First(hSnapshot, &entry); bMore; bMore = ::Thread32Next(hSnapshot, &entry))
    {
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId())
            ++nThreads;
    }
    ::CloseHandle(hSnapshot);
    return nThreads;
}

// Handles this process holds open now.
inline DWORD CountHandles()
{
    DWORD dwHandles = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &dwHandles);
    return dwHandles;
}

}  // namespace TestSupport
