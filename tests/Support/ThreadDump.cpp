/*
 * Describes where the other threads of the process are, one line a thread. It lists them from a
 * system snapshot, suspends each just long enough to copy its registers, and turns the registers
 * into a chain of return addresses after that loop is over. Addresses inside a module come out as
 * offsets from its base, without symbols.
 */
#include "ThreadDump.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <vector>

namespace {
const int kMaxFrames = 24;

struct ThreadRegisters
{
    DWORD dwThreadId;
    bool bHaveContext;
    CONTEXT context;
};

// True when nBytes at address can be read now.
bool Readable(DWORD64 address, std::size_t nBytes)
{
    // VirtualQuery describes one region of like pages, so a range running on into the next region
    // counts as unreadable. Guard pages are refused because a read would raise an exception.
    MEMORY_BASIC_INFORMATION info = {};
    if (address == 0 || ::VirtualQuery(reinterpret_cast<LPCVOID>(address), &info, sizeof info) == 0)
        return false;
    const DWORD dwReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                             PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const DWORD64 end = reinterpret_cast<DWORD64>(info.BaseAddress) + info.RegionSize;
    return info.State == MEM_COMMIT && (info.Protect & dwReadable) != 0 && (info.Protect & PAGE_GUARD) == 0 &&
           address + nBytes <= end;
}

// "module+0xoffset", or the bare address outside every module.
std::string Where(DWORD64 address)
{
    char text[MAX_PATH + 32];
    HMODULE hModule = NULL;
    // The address takes the place of a module name here, and the module's reference count stays as
    // it was, so there is nothing to free afterwards.
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCSTR>(address), &hModule))
    {
        char path[MAX_PATH] = "";
        ::GetModuleFileNameA(hModule, path, MAX_PATH);
        const char* pszName = path;
        for (const char* p = path; *p != '\0'; ++p)
            if (*p == '\\' || *p == '/')
                pszName = p + 1;
        // With a module loaded at 0x10000, the address 0x11234 gives +0x1234 after the file name.
        std::snprintf(text, sizeof text, "%s+0x%llx", pszName,
                      static_cast<unsigned long long>(address - reinterpret_cast<DWORD64>(hModule)));
    }
    else
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
}

// The return addresses of a stack, unwound with the modules' unwind tables.
std::string Unwind(CONTEXT context)
{
    std::string frames;
    // Each round prints Rip and then moves context on to the caller; the walk ends at Rip 0, at
    // kMaxFrames or where the stack cannot be read.
    for (int nFrame = 0; nFrame < kMaxFrames && context.Rip != 0; ++nFrame)
    {
        if (nFrame != 0)
            frames += " <- ";
        frames += Where(context.Rip);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION pFunction = ::RtlLookupFunctionEntry(context.Rip, &imageBase, NULL);
        if (pFunction == NULL)
        {
            // A leaf function: its return address is on top of the stack.
            if (!Readable(context.Rsp, sizeof(DWORD64)))
                break;
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
            continue;
        }
        if (!Readable(context.Rsp, 512))
            break;
        PVOID pHandlerData = NULL;
        DWORD64 establisherFrame = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, pFunction, &context, &pHandlerData,
                           &establisherFrame, NULL);
    }
    return frames;
}
} // namespace

std::string ThreadDump::DescribeOtherThreads()
{
    std::vector<ThreadRegisters> threads;
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return "no thread snapshot\n";
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    // The calling thread is left out: having suspended itself, it could not go on to resume
    // anything.
    for (BOOL bMore = ::Thread32First(hSnapshot, &entry); bMore; bMore = ::Thread32Next(hSnapshot, &entry))
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId() && entry.th32ThreadID != ::GetCurrentThreadId())
            threads.push_back(ThreadRegisters{entry.th32ThreadID, false, {}});
    ::CloseHandle(hSnapshot);

    // Nothing is allocated while a thread is suspended.
    for (ThreadRegisters& thread : threads)
    {
        // A suspended thread may hold the heap lock, and an allocation here would then wait for
        // ever; hence the list is built before this loop and the text after it.
        HANDLE hThread = ::OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                                      thread.dwThreadId);
        // A thread that cannot be opened, for instance because it has ended since the snapshot,
        // keeps bHaveContext false and is listed without registers.
        if (hThread == NULL)
            continue;
        if (::SuspendThread(hThread) != static_cast<DWORD>(-1))
        {
            thread.context.ContextFlags = CONTEXT_FULL;
            thread.bHaveContext = ::GetThreadContext(hThread, &thread.context) != FALSE;
            ::ResumeThread(hThread);
        }
        ::CloseHandle(hThread);
    }

    std::string text;
    for (const ThreadRegisters& thread : threads)
    {
        text += "thread " + std::to_string(thread.dwThreadId) + ": ";
        text += thread.bHaveContext ? Unwind(thread.context) : std::string("(no registers)");
        text += "\n";
    }
    return text;
}
