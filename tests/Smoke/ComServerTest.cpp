#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "SmokeAdder.h"

namespace {

std::string BesideThisProgram(const char* file)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir.resize(dir.find_last_of('\\') + 1);
    return dir + file;
}

DWORD RunAndWait(std::string commandLine)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return GetLastError() | 0x80000000u;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

} // namespace

TEST(SmokeCom, ServerRegisteredWithRegsvr32IsCreatedAndUnregistered)
{
    const std::string dll = BesideThisProgram("SmokeComServer.dll");
    ASSERT_EQ(RunAndWait("regsvr32.exe /s \"" + dll + "\""), 0u);

    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ISmokeAdder* adder = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_SmokeAdder, nullptr, CLSCTX_INPROC_SERVER, IID_ISmokeAdder,
                               reinterpret_cast<void**>(&adder)), S_OK);
    LONG sum = 0;
    EXPECT_EQ(adder->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);
    adder->Release();
    CoFreeUnusedLibraries();
    CoUninitialize();

    ASSERT_EQ(RunAndWait("regsvr32.exe /s /u \"" + dll + "\""), 0u);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IUnknown* none = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_SmokeAdder, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
    CoUninitialize();
}
