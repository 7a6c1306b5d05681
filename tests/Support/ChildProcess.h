#pragma once
// Running helper programs (regsvr32, reg) from a test and files beside the test program.

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace TestSupport {

// The full path of a file in the test program's own folder.
inline std::string BesideThisProgram(const char* file)
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir.resize(dir.find_last_of('\\') + 1);
    return dir + file;
}

// Runs commandLine and waits (bounded) for it to end; returns its exit code, or fails the
// test and returns 0xFFFFFFFF. With quiet its output goes nowhere.
inline DWORD RunAndWait(std::string commandLine, bool quiet = false)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    HANDLE hNul = INVALID_HANDLE_VALUE;
    if (quiet) {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        hNul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hNul;
        si.hStdError = hNul;
    }
    PROCESS_INFORMATION pi{};
    DWORD code = 0xFFFFFFFF;
    if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, quiet, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << ::GetLastError();
    } else {
        if (::WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(pi.hProcess, &code);
        else
            ADD_FAILURE() << commandLine << " did not end";
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    if (hNul != INVALID_HANDLE_VALUE)
        ::CloseHandle(hNul);
    return code;
}

} // namespace TestSupport
