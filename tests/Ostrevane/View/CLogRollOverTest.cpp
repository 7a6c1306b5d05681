/*
 * Feeds day strings to OnTick as a clock would and checks what a date change sets off: the new
 * day's file is opened, old files are pruned and one message is posted to the event thread. OnTick
 * returns TRUE on the tick that changes the day and FALSE on later ticks of that day. The log file
 * object belongs to the application and is guarded by its log lock, which must be free again
 * before an error box appears. Days are passed in, so no test waits for midnight.
 */
#include "CLogRollOver.h"

#include "CCriticalSection.h"
#include "OptionSettings.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
class LogRollOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_options.nSaveLogFileInterval = 3;
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        const DWORD dwSignature = m_app.m_LogFile.GetSignature();
        // Lowest byte first, matching the order in the file.
        for (int i = 0; i < 4; ++i)
            m_head.push_back(static_cast<char>(dwSignature >> (8 * i)));
    }

    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    ViewTests::TestViewApplication m_app{"RollOver"};
    OptionSettings m_options;
    ViewTests::FakeWorker m_eventThread;
    // Declared after the application and the options it is built on, so it is destroyed before
    // them. It is built before SetUp runs, yet must see intervals set later.
    CLogRollOver m_rollOver{m_app, m_options};
    std::string m_head;
};

// Notes whether the log lock was held while a box was up.
struct LockWatch
{
    CRITICAL_SECTION* pLock;
    bool bHeldDuringBox;
    int nBoxes;

    static int Sink(void* pContext, LPCTSTR, LPCTSTR, UINT)
    {
        LockWatch* pThis = static_cast<LockWatch*>(pContext);
        ++pThis->nBoxes;
        // OwningThread is non-null while a thread holds the section. Trying to enter it would
        // prove nothing, because a critical section lets its owner in again on the same thread.
        pThis->bHeldDuringBox = pThis->pLock->OwningThread != NULL;
        return IDOK;
    }
};
}

TEST_F(LogRollOverTest, DateChangeRollsTheLogOnce)
{
    for (const char* day : {"20240226", "20240227", "20240228", "20240229"})
        ASSERT_TRUE(m_folder.WriteFile(std::string(day) + ".log", m_head));
    ASSERT_TRUE(m_app.m_LogFile.OpenForAppend("20240229"));

    EXPECT_FALSE(m_rollOver.OnTick("20240229", &m_eventThread));   // same day: nothing
    EXPECT_EQ(0, m_eventThread.Count(WM_EVT_SAVELOG));

    // With interval 3, 20240226 is four days before 20240301 and is pruned; 20240227 is three days
    // before and stays.
    EXPECT_TRUE(m_rollOver.OnTick("20240301", &m_eventThread));     // the first tick of the new day
    EXPECT_FALSE(m_rollOver.OnTick("20240301", &m_eventThread));
    EXPECT_FALSE(m_rollOver.OnTick("20240301", &m_eventThread));

    EXPECT_STREQ("20240301", m_app.m_LogFile.GetWriteDay());
    EXPECT_EQ(m_head, m_folder.ReadFile("20240301.log"));
    EXPECT_FALSE(m_folder.Exists("20240226.log"));
    for (const char* kept : {"20240227.log", "20240228.log", "20240229.log"})
        EXPECT_TRUE(m_folder.Exists(kept)) << kept;
    EXPECT_EQ(1, m_eventThread.Count(WM_EVT_SAVELOG));
    EXPECT_EQ(1u, m_eventThread.m_posted.size());
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(LogRollOverTest, IntervalZeroKeepsTheLogOff)
{
    m_options.nSaveLogFileInterval = 0;
    ASSERT_TRUE(m_folder.WriteFile("20200101.log", m_head));
    // Interval 0 turns off the whole roll-over, pruning included: the file from 2020 survives.
    EXPECT_FALSE(m_rollOver.OnTick("20240301", &m_eventThread));
    EXPECT_TRUE(m_app.m_LogFile.GetWriteDay().IsEmpty());
    EXPECT_FALSE(m_folder.Exists("20240301.log"));
    EXPECT_TRUE(m_folder.Exists("20200101.log"));
    EXPECT_TRUE(m_eventThread.m_posted.empty());
}

TEST_F(LogRollOverTest, WithoutAnEventThreadNothingIsPosted)
{
    EXPECT_TRUE(m_rollOver.OnTick("20240301", nullptr));
    EXPECT_EQ(m_head, m_folder.ReadFile("20240301.log"));
}

TEST_F(LogRollOverTest, UnopenableFileIsReportedAfterTheLockIsReleasedAndNotRetriedThatDay)
{
    m_app.m_LogFile.SetLogFolder(m_folder.PathOf("missing").c_str());
    // bHeldDuringBox starts as true, so the check below passes only if the sink really ran and
    // found the lock free.
    LockWatch watch{static_cast<CRITICAL_SECTION*>(m_app.m_csLog), true, 0};
    const AfxMessageBoxSinkEntry previous = AfxSetMessageBoxSink(&LockWatch::Sink, &watch);
    // The day counts as changed and the message is posted even though the open failed. The second
    // tick returns FALSE, so the box does not come back with later ticks.
    EXPECT_TRUE(m_rollOver.OnTick("20240301", &m_eventThread));
    EXPECT_FALSE(m_rollOver.OnTick("20240301", &m_eventThread));
    // Puts back the sink that was installed before, since the watch is a local that ends with this
    // test.
    AfxSetMessageBoxSink(previous.pfnSink, previous.pContext);
    EXPECT_EQ(1, watch.nBoxes);
    EXPECT_FALSE(watch.bHeldDuringBox);
    EXPECT_EQ(1, m_eventThread.Count(WM_EVT_SAVELOG));
}

namespace
{
// Formats independently of the class under test: 1 March 2024 gives 20240301, zeros included.
std::string LocalDay()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return day;
}
}

TEST(LogRollOverClock, TodayIsTheLocalDateAsEightDigits)
{
    const std::string before = LocalDay();
    const std::string today = CLogRollOver::Today().GetString();
    const std::string after = LocalDay();
    EXPECT_TRUE(today == before || today == after) << today;   // a midnight may pass between
}
