#pragma once
// Running helper programs (regsvr32, reg) from a test and files beside the test program.

#include <windows.h>

#include <algorithm>
#include <sstream>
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

// Starts commandLine. Under load Wine now and then refuses a start for a moment
// (ERROR_INTERNAL_ERROR), so a failed start is tried again a few times.
inline bool StartProcess(std::string commandLine, BOOL inheritHandles, DWORD flags, STARTUPINFOA& si,
                         PROCESS_INFORMATION& pi)
{
    DWORD error = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt != 0)
            ::Sleep(200);
        if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr,
                             &si, &pi))
            return true;
        error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            break;
    }
    ADD_FAILURE() << "cannot start " << commandLine << ": error " << error;
    return false;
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
    if (StartProcess(commandLine, quiet, 0, si, pi)) {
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

// Runs commandLine with its output (stdout and stderr) caught into *pOutput when given, and
// waits (bounded) for it to end; its exit code, or 0xFFFFFFFF after a failure of the test.
inline DWORD RunAndCapture(const std::string& commandLine, std::string* pOutput = nullptr)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE hRead = nullptr;
    HANDLE hWrite = nullptr;
    if (!::CreatePipe(&hRead, &hWrite, &inheritable, 0)) {
        ADD_FAILURE() << "CreatePipe failed: " << ::GetLastError();
        return 0xFFFFFFFF;
    }
    ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    PROCESS_INFORMATION pi{};
    const bool started = StartProcess(commandLine, TRUE, CREATE_NO_WINDOW, si, pi);
    ::CloseHandle(hWrite); // the child holds its own copy
    if (!started) {
        ::CloseHandle(hRead);
        return 0xFFFFFFFF;
    }
    // Read until the child's end closes the pipe, within a minute.
    std::string output;
    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    bool ended = false;
    while (!ended && ::GetTickCount64() < deadline) {
        DWORD available = 0;
        if (!::PeekNamedPipe(hRead, nullptr, 0, nullptr, &available, nullptr))
            break; // broken pipe: every writer is gone
        if (available == 0) {
            if (::WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
                // Ended: take what is left, then stop.
                if (!::PeekNamedPipe(hRead, nullptr, 0, nullptr, &available, nullptr) || available == 0)
                    ended = true;
            }
            continue;
        }
        char buffer[4096];
        DWORD read = 0;
        if (!::ReadFile(hRead, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr))
            ended = true;
        output.append(buffer, read);
    }
    DWORD code = 0xFFFFFFFF;
    if (::WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(pi.hProcess, &code);
    else
        ADD_FAILURE() << commandLine << " did not end";
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(hRead);
    if (pOutput)
        *pOutput = output;
    return code;
}

// A string value as "reg query" prints it, or "<missing>" when reg query finds nothing;
// valueName null: the key's default value.
inline std::string RegQueryString(const std::string& key, const char* valueName = nullptr)
{
    std::string output;
    const std::string command =
        "reg.exe query \"" + key + "\" " + (valueName ? "/v " + std::string(valueName) : std::string("/ve"));
    if (RunAndCapture(command, &output) != 0)
        return "<missing>";
    // Lines look like "    Name    REG_SZ    data".
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t type = line.find("REG_SZ");
        if (type == std::string::npos)
            continue;
        std::string data = line.substr(type + 6);
        const std::size_t first = data.find_first_not_of(" \t");
        const std::size_t last = data.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : data.substr(first, last - first + 1);
    }
    return "<no string value in: " + output + ">";
}

} // namespace TestSupport
