/*
 * Registers a COM server DLL with regsvr32, creates its adder in process, calls it, then
 * unregisters the DLL and checks that creation fails. The order matters: the adder is released
 * before COM is shut down, and the second lookup runs under a new COM initialisation.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "SmokeAdder.h"

using TestSupport::BesideThisProgram;
using TestSupport::RunAndWait;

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
    // With the registration gone, the lookup itself fails and there is no object to release.
    EXPECT_EQ(CoCreateInstance(CLSID_SmokeAdder, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
    CoUninitialize();
}
