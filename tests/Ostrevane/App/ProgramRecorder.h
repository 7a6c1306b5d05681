#pragma once
// What the real program's end-to-end tests need beside it: the COM servers it creates by
// class id registered as register.cmd registers them, and the simulator's 16-channel
// recorder streaming the 720x576 MPEG-2 test clip with audio, over and over; and a fixture
// with both: a renamed copy of the program (its registry keys its own, removed before and
// after), the servers registered and the recorder on its own address.

#include "ChildProcess.h"
#include "DemoProfile.h"
#include "ProgramRun.h"
#include "RecorderSimulator.h"
#include "TempFolder.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace ProgramTest {

inline void RegisterComServers()
{
    for (const char* server : {"Drummaveltz.dll", "AudioCodec.dll"})
        ASSERT_EQ(0u, TestSupport::RunAndWait(std::string("regsvr32.exe /s \"") +
                                                  TestSupport::BesideThisProgram(server) + "\"",
                                              true))
            << "regsvr32 " << server;
}

inline void StartSixteenChannelRecorder(RecorderSim::RecorderSimulator& recorder, const char* address)
{
    const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario("live-16");
    ASSERT_NE(nullptr, pRow);
    RecorderSim::SimScenario scenario = *pRow;
    scenario.stream.file = TestSupport::DataPath("Drummaveltz/mpeg2_720x576_ipb.m2v");
    scenario.stream.loops = 0;
    ASSERT_TRUE(recorder.Start(address, scenario)) << recorder.ErrorText();
}

class LiveProgramTest : public ::testing::Test
{
protected:
    LiveProgramTest(const char* pszName, const char* pszAddress) : m_pszName(pszName), m_pszAddress(pszAddress) {}

    void SetUp() override
    {
        KeepChildrenOffTheOutput();
        ASSERT_TRUE(WaitUntilNoInstanceRuns(60000)) << "another instance of the program still runs";
        DemoProfile::Remove(m_pszName);
        m_program = m_folders.LayOut(m_pszName);
        ASSERT_FALSE(m_program.empty());
        ASSERT_NO_FATAL_FAILURE(RegisterComServers());
        ASSERT_NO_FATAL_FAILURE(StartSixteenChannelRecorder(m_recorder, m_pszAddress));
    }
    void TearDown() override
    {
        m_recorder.Stop();
        DemoProfile::Remove(m_pszName);
    }

    const char* const m_pszName;
    const char* const m_pszAddress;
    ProgramFolders m_folders;
    std::string m_program;
    RecorderSim::RecorderSimulator m_recorder;
};

} // namespace ProgramTest
