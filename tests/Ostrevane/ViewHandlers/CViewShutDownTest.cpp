// The view's shut-down: its order, the two values written and the exit program started in
// its own folder.

#include "CProgramStarter.h"
#include "CViewShutDown.h"
#include "OptionSettings.h"
#include "StartRecorder.h"
#include "TempFolder.h"
#include "ViewHandlerFakes.h"

#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// Records the steps of a shut-down as text, so that their order can be compared as one list. The
// host below and LoggingStarter write to the same vector, which puts the stop, the default
// destroy, the port and the exit program in a single sequence. The tests call OnDestroy with or
// without a program path, then read the two saved values back through the application's profile.
// The last test uses the real CProgramStarter to see which folder the program runs in.
class RecordingShutDownHost : public IViewShutDownHost
{
public:
    explicit RecordingShutDownHost(std::vector<std::string>& log) : m_log(log) {}
    void StopAll() override { m_log.push_back("StopAll"); }
    void DefaultDestroy() override { m_log.push_back("DefaultDestroy"); }
    void CloseVideoSwitch() override { m_log.push_back("ClosePort"); }
    std::vector<std::string>& m_log;
};

// Logs its start into the same list.
class LoggingStarter : public IProgramStarter
{
public:
    explicit LoggingStarter(std::vector<std::string>& log) : m_log(log) {}
    BOOL Start(const CString& strPath, const CString&, const CString& strFolder) override
    {
        m_log.push_back(std::string("Start ") + static_cast<LPCTSTR>(strPath) + " in " + static_cast<LPCTSTR>(strFolder));
        return TRUE;
    }
    std::vector<std::string>& m_log;
};

class ShutDown : public ::testing::Test
{
protected:
    // The key has the same name as m_app, so values saved by an earlier test or an interrupted run
    // cannot satisfy the checks.
    void SetUp() override { DeleteOwnKey("ViewShutDown"); }
    void TearDown() override { DeleteOwnKey("ViewShutDown"); }

    std::vector<std::string> m_log;
    // Keeps a reference to m_log, which therefore has to be declared first.
    RecordingShutDownHost m_host{m_log};
    FakeViewHost m_view;
    TestViewApplication m_app{"ViewShutDown"};
    OptionSettings m_options;
};

TEST_F(ShutDown, StopsFirstThenClosesThePortAndSavesTheLayout)
{
    LoggingStarter starter(m_log);
    CViewShutDown shutDown(m_host, m_view, m_app, m_options, starter);
    m_view.m_nScreenMode = 4;
    m_options.bRealTime = 1;
    shutDown.OnDestroy("C:\\Exit Tools\\after.exe");
    // The start folder is the path up to its last backslash, and the space in it must survive.
    const std::vector<std::string> expected = {"StopAll", "DefaultDestroy", "ClosePort",
                                               "Start C:\\Exit Tools\\after.exe in C:\\Exit Tools"};
    EXPECT_EQ(expected, m_log);
    // The fallbacks, 0 here and 7 below, differ from the expected values, so a value that was
    // never written fails the check.
    EXPECT_EQ(4u, m_app.GetProfileInt("Options", "ScreenMode", 0));
    EXPECT_EQ(1u, m_app.GetProfileInt("Options", "RealTime", 7));
}

TEST_F(ShutDown, NoExitProgramStartsNothing)
{
    LoggingStarter starter(m_log);
    CViewShutDown shutDown(m_host, m_view, m_app, m_options, starter);
    m_view.m_nScreenMode = 16;
    m_options.bRealTime = 0;
    shutDown.OnDestroy("");
    // The three stopping steps are still logged; only the Start entry is absent.
    EXPECT_EQ(3u, m_log.size());
    EXPECT_EQ(16u, m_app.GetProfileInt("Options", "ScreenMode", 0));
    EXPECT_EQ(0u, m_app.GetProfileInt("Options", "RealTime", 7));
}

TEST_F(ShutDown, ExitProgramRunsInItsOwnFolder)
{
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // The space makes the quoting matter: the command line checked below must hold the whole path
    // in quotes.
    const std::string strFolder = folder.PathOf("exit tools");
    ASSERT_TRUE(::CreateDirectoryA(strFolder.c_str(), NULL));
    const std::string strProgram = strFolder + "\\after.exe";
    ASSERT_TRUE(StartRecorder::PlaceAt(strProgram));
    StartRecorder recorder;
    CProgramStarter starter;
    CViewShutDown shutDown(m_host, m_view, m_app, m_options, starter);
    shutDown.OnDestroy(strProgram.c_str());
    // The program runs as a process of its own, so its record is read only once its start has been
    // seen.
    ASSERT_TRUE(recorder.WaitForStart());
    std::string strLine, strRan;
    ASSERT_TRUE(StartRecorder::ReadRecord(strProgram, strLine, strRan));
    EXPECT_EQ("\"" + strProgram + "\"", strLine);
    EXPECT_EQ(strFolder, strRan);
}
}
