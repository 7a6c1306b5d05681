#pragma once
// What a test counts of its own process to see that repeated work leaves nothing behind:
// its threads (from a toolhelp snapshot) and its open handles.

#include <windows.h>
#include <tlhelp32.h>

#include <winternl.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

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

// Handles this process holds open now, found by asking for every handle value's flags: Wine 8
// answers GetProcessHandleCount with 0 (measured), so a count of that alone would be nothing there. Wine
// hands out the lowest free multiple of 4; the scan ends after nGapLimit unused values in a
// row past the last one in use.
inline DWORD CountHandlesByScan(std::size_t nGapLimit = 4096)
{
    DWORD dwHandles = 0;
    std::size_t nGap = 0;
    for (ULONG_PTR value = 4; nGap < nGapLimit; value += 4)
    {
        DWORD dwFlags = 0;
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &dwFlags))
        {
            ++dwHandles;
            nGap = 0;
        }
        else
            ++nGap;
    }
    return dwHandles;
}

// The handles this process holds open now by kind ("Event", "Thread", "File", ...), found
// by the same scan: what a test prints when a count is not back, so that the leak is named.
inline std::map<std::wstring, DWORD> CountHandlesByKind(std::size_t nGapLimit = 4096)
{
    using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    const auto pfnQuery = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    std::map<std::wstring, DWORD> kinds;
    std::size_t nGap = 0;
    for (ULONG_PTR value = 4; nGap < nGapLimit; value += 4)
    {
        const HANDLE hValue = reinterpret_cast<HANDLE>(value);
        DWORD dwFlags = 0;
        if (!::GetHandleInformation(hValue, &dwFlags))
        {
            ++nGap;
            continue;
        }
        nGap = 0;
        alignas(8) BYTE buffer[512] = {};
        ULONG nLength = 0;
        std::wstring kind = L"?";
        if (pfnQuery != nullptr && pfnQuery(hValue, ObjectTypeInformation, buffer, sizeof buffer, &nLength) >= 0)
        {
            const auto* pInfo = reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(buffer);
            kind.assign(pInfo->TypeName.Buffer, pInfo->TypeName.Length / sizeof(WCHAR));
        }
        ++kinds[kind];
    }
    return kinds;
}

// The kinds as one line: "Event 12, Thread 3".
inline std::string DescribeHandleKinds(const std::map<std::wstring, DWORD>& kinds)
{
    std::string text;
    for (const auto& [kind, count] : kinds)
        text += std::string(kind.begin(), kind.end()) + " " + std::to_string(count) + ", ";
    return text;
}

// Handles this process holds open now: the system's count, or where it has none (Wine
// answers 0) the scan above.
inline DWORD CountHandles()
{
    DWORD dwHandles = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &dwHandles) && dwHandles != 0)
        return dwHandles;
    return CountHandlesByScan();
}

// A thread of the system's own, joined when it goes out of scope, for tests that count
// handles. The runtime under std::thread makes an event for good the first time two of its
// threads start or end at once (measured under Wine): a count taken around std::threads
// would take that for a leak, at random.
class PlainThread
{
public:
    explicit PlainThread(std::function<void()> body) : m_body(std::move(body))
    {
        m_hThread = ::CreateThread(NULL, 0, &PlainThread::Run, this, 0, NULL);
    }
    PlainThread(const PlainThread&) = delete;
    PlainThread& operator=(const PlainThread&) = delete;
    ~PlainThread() { Join(); }

    bool Started() const { return m_hThread != NULL; }
    void Join()
    {
        if (m_hThread == NULL)
            return;
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        m_hThread = NULL;
    }

private:
    static DWORD WINAPI Run(void* pThread)
    {
        static_cast<PlainThread*>(pThread)->m_body();
        return 0;
    }

    std::function<void()> m_body;
    HANDLE m_hThread = NULL;
};

}  // namespace TestSupport
