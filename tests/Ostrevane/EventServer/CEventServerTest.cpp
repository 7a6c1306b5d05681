// The event server over TCP under Wine: listening on 127.0.0.1 with pushers of the
// recorder simulator on 127.0.0.2 and .3, the real log file handler in a temporary folder,
// a recording row sink and callback. Every code arrives with its peer and is logged;
// broken messages give nothing and leave no thread; over-long bodies are cut; two pushers
// at once are served one after the other; Stop in every state returns with every thread
// ended and every allocation and handle given back; a taken port leaves it stopped.

#include "CEventServer.h"

#include "AllocationCounter.h"
#include "CLogFileHandler.h"
#include "CSingleLock.h"
#include "IEventRowSink.h"
#include "IEventServerHost.h"
#include "ProcessCounts.h"
#include "ScriptedMessageBoxes.h"
#include "SimEventPusher.h"
#include "TempFolder.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using RecorderSim::PushPlan;
using RecorderSim::PushVariant;
using RecorderSim::SimChannelBits;
using RecorderSim::SimEventFields;
using RecorderSim::SimEventPusher;

namespace {
// Upper limit in milliseconds for the waits of these tests. It has to stay well above the 1500 ms
// receive time-out set in the fixture, since a stalled peer is let go only after that time-out.
const unsigned kWaitMs = 20000;

// Waits, in short slices, until done() holds; false when it still does not after timeoutMs.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs)
{
    const ULONGLONG start = ::GetTickCount64();
    // The condition is tested before the clock, so it is tried at least once even with a time-out
    // of 0, and once more after the last sleep before the wait is given up.
    while (!done())
    {
        if (::GetTickCount64() - start > timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

struct Row
{
    EventRecord record;
    ULONGLONG tick = 0;
};

class RecordingRows : public IEventRowSink
{
public:
    // Builds and stamps the row before taking the lock, so time spent waiting for the mutex does
    // not enter the tick that the pause test compares. The lock is needed because the test thread
    // reads the rows while the server may still be adding to them.
    void AddEvent(DWORD dwKind, const CString& strSiteNames, const CString& strAddress, const CString& strEventText,
                  const CString& strTimeText, const CString& strChannels) override
    {
        Row row;
        row.record.dwKind = dwKind;
        row.record.strSiteNames = strSiteNames;
        row.record.strAddress = strAddress;
        row.record.strEventText = strEventText;
        row.record.strTimeText = strTimeText;
        row.record.strChannels = strChannels;
        row.tick = ::GetTickCount64();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows.push_back(row);
        m_changed.notify_all();
    }
    // Returns at once when enough rows are already there. More rows than asked for also count as
    // success, so tests that need an exact number check the size afterwards.
    bool WaitFor(std::size_t nRows)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_rows.size() >= nRows; });
    }
    // Hands out a copy made under the lock, so a test can index it freely while further rows
    // arrive.
    std::vector<Row> Rows()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rows;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Row> m_rows;
};

// One callback invocation. The address is copied into a string, so it does not depend on the
// caller's pointer after the callback returns; flagged holds channel numbers counted from 1.
struct Call
{
    int nSensor = 0;
    std::string address;
    std::vector<int> flagged;
    DWORD dwValue = 0;
    void* pContext = nullptr;
    ULONGLONG tick = 0;
};

// The calls of the callback in the running test.
class CallLog
{
public:
    void Add(const Call& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        m_changed.notify_all();
    }
    bool WaitFor(std::size_t nCalls)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_calls.size() >= nCalls; });
    }
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

// RecordCall is a plain function pointer and can capture nothing, so it finds the running test's
// log here. The fixture sets it before a server exists and clears it only after the server is
// destroyed.
CallLog* s_pCalls = nullptr;

int RecordCall(int nSensor, const char* pszAddress, const BYTE* pFlags, DWORD dwValue, void* pContext)
{
    Call call;
    call.nSensor = nSensor;
    call.address = pszAddress;
    // Reads exactly 16 flag bytes and turns index into channel number: non-zero bytes at 0 and 3
    // give {1, 4}.
    for (int c = 0; c < 16; ++c)
        if (pFlags[c] != 0)
            call.flagged.push_back(c + 1);
    call.dwValue = dwValue;
    call.pContext = pContext;
    call.tick = ::GetTickCount64();
    if (s_pCalls != nullptr)
        s_pCalls->Add(call);
    return 0;
}

// The program's side: the real log file handler, options the test sets, site names that
// say what they were asked, and the log-failure boxes counted.
class TestHost : public IEventServerHost
{
public:
    // The same critical section that LoggedRecords takes, so a test never reads the log while a
    // holder of this lock is using it.
    CCriticalSection& GetLogLock() override { return m_csLog; }
    CLogFileHandler& GetLogFile() override { return m_log; }
    // Returns a copy under the mutex, so a message sees one consistent set even when a test calls
    // SetOptions meanwhile. The count is the one trace left by a message whose options suppress
    // row and callback.
    EventOptions ReadEventOptions() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nOptionReads;
        return m_options;
    }
    // How many messages have been decoded (each reads the options once).
    int OptionReads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nOptionReads;
    }
    CString GetSiteNamesForChannels(LPCTSTR pszAddress, const BYTE* pFlags) override
    {
        CString strNames = CString("sites of ") + pszAddress;
        if (pFlags == nullptr)
            return strNames;
        strNames += " for";
        for (int c = 0; c < 16; ++c)
        {
            if (pFlags[c] != 0)
            {
                CString strChannel;
                strChannel.Format(" %d", c + 1);
                strNames += strChannel;
            }
        }
        return strNames;
    }
    void ShowLogWriteFailure(const CString& strText) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failures.push_back(strText.GetString());
    }
    void SetOptions(const EventOptions& options)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_options = options;
    }

    CCriticalSection m_csLog;
    CLogFileHandler m_log;

private:
    std::mutex m_mutex;
    EventOptions m_options;
    int m_nOptionReads = 0;
    std::vector<std::string> m_failures;
};

EventRecord Expected(DWORD dwKind, const char* pszSites, const char* pszAddress, const char* pszText,
                     const char* pszTime, const char* pszChannels)
{
    EventRecord record;
    record.dwKind = dwKind;
    record.strSiteNames = pszSites;
    record.strAddress = pszAddress;
    record.strEventText = pszText;
    record.strTimeText = pszTime;
    record.strChannels = pszChannels;
    return record;
}

// Compares field by field rather than as a whole, so a failure names the field; the string macros
// compare contents, not pointers.
void ExpectSameRecord(const EventRecord& expected, const EventRecord& actual)
{
    EXPECT_EQ(expected.dwKind, actual.dwKind);
    EXPECT_STREQ(expected.strSiteNames, actual.strSiteNames);
    EXPECT_STREQ(expected.strAddress, actual.strAddress);
    EXPECT_STREQ(expected.strEventText, actual.strEventText);
    EXPECT_STREQ(expected.strTimeText, actual.strTimeText);
    EXPECT_STREQ(expected.strChannels, actual.strChannels);
}

PushPlan Plan(const char* pszFrom, std::uint32_t code, PushVariant variant = PushVariant::Whole)
{
    PushPlan plan;
    plan.from = pszFrom;
    plan.fields.code = code;
    plan.variant = variant;
    return plan;
}

PushPlan SensorPlan(const char* pszFrom, std::vector<int> channels, std::uint32_t value)
{
    PushPlan plan = Plan(pszFrom, 0x50001);
    plan.fields.index = 1;
    plan.fields.channelBits = SimChannelBits(channels);
    plan.fields.value = value;
    plan.fields.text = "10.9.8.7";
    return plan;
}

// The upper 32 bits are set too, so in a 64-bit build a context squeezed through a 32-bit type on
// its way to the callback would come back changed.
void* const kContext = reinterpret_cast<void*>(static_cast<UINT_PTR>(0xFEDCBA9876543210ull));
} // namespace

class EventServerTest : public ::testing::Test
{
protected:
    // Runs once per suite, also for the derived Stop suite, and must come before the first socket
    // call.
    static void SetUpTestSuite() { ASSERT_TRUE(InitWinSock()); }

    EventServerTest()
    {
        m_settings.strAddress = "127.0.0.1";
        m_settings.nPort = 8003;
        m_settings.dwReceiveTimeOutMs = 1500;
        // A fixed day keeps the results independent of the date of the run. It is the same day as
        // the log name 20240301, which is opened below and read back by LoggedRecords.
        m_settings.today = [] {
            EventDate today;
            today.nYear = 2024;
            today.nMonth = 3;
            today.nDay = 1;
            return today;
        };
        m_host.m_log.SetLogFolder(m_folder.Path().c_str());
        m_host.m_log.OpenForAppend("20240301");
        s_pCalls = &m_calls;
    }
    ~EventServerTest() override
    {
        // The server goes first because it was given the host, the row sink and the callback.
        // Closing the writer or clearing the call log while its threads still ran would pull these
        // away from under them.
        m_server.reset();
        m_host.m_log.CloseWriter();
        s_pCalls = nullptr;
    }

    // bRecording FALSE: no row sink and no callback (their records would stay allocated).
    bool Start(bool bRecording = true)
    {
        // Created at the first Start, so a test can still change m_settings before that. Later
        // calls restart the same object; a test that needs other settings afterwards has to build
        // a new server itself.
        if (!m_server)
            m_server = std::make_unique<CEventServer>(m_host, m_settings);
        if (!bRecording)
            return m_server->Start(nullptr, nullptr, nullptr) != FALSE;
        return m_server->Start(&m_rows, &RecordCall, kContext) != FALSE;
    }

    // Pushes one plan and waits until the server has let the connection go.
    void Push(const PushPlan& plan)
    {
        SimEventPusher pusher;
        // A failed assertion leaves only this helper, not the calling test, which then goes on to
        // its own checks.
        ASSERT_TRUE(pusher.Push(plan)) << pusher.ErrorText();
        // Waiting here puts the messages strictly one after the other, and this is why tests may
        // match rows, calls and log records to their plans by index.
        EXPECT_TRUE(pusher.WaitForServerClose(kWaitMs));
    }

    // Reads the day's log back from the start, under the lock shared with the server. An
    // unopenable file gives an empty list, which the callers catch by checking the size. Call it
    // only after the expected callbacks have arrived, or the last records may still be on their
    // way.
    std::vector<EventRecord> LoggedRecords()
    {
        std::vector<EventRecord> records;
        CSingleLock lock(&m_host.m_csLog, TRUE);
        if (!m_host.m_log.OpenLogFile("20240301"))
            return records;
        EventRecord record;
        while (m_host.m_log.ReadLogRecord(&record))
            records.push_back(record);
        m_host.m_log.CloseReader();
        return records;
    }

    FileTestSupport::TempFolder m_folder;
    TestHost m_host;
    RecordingRows m_rows;
    CallLog m_calls;
    EventServerSettings m_settings;
    std::unique_ptr<CEventServer> m_server;
};

TEST_F(EventServerTest, EveryCodeArrivesWithItsPeerAndIsLogged)
{
    ASSERT_TRUE(Start());
    struct Case
    {
        PushPlan plan;
        EventRecord expected;
        int sensor;
        std::vector<int> flagged;
        DWORD value;
    };
    const char* const kTime = "09:30:05 (2024/03/01)";
    // The plans alternate between the two peers, so an address left over from the previous message
    // would show. The first value has its top bit set to catch a signed or narrowed conversion,
    // and the last code, 0x7777, shows that an unknown event is still reported and logged.
    std::vector<Case> cases = {
        {SensorPlan("127.0.0.2", {1, 4}, 0x80000001),
         Expected(EVENT_KIND_SENSOR, "sites of 127.0.0.2 for 1 4", "127.0.0.2", "Sensor On, S2 ( 1 4 )", kTime, "1,4"),
         1,
         {1, 4},
         0x80000001},
        {SensorPlan("127.0.0.3", {}, 7),
         Expected(EVENT_KIND_SENSOR, "sites of 127.0.0.3 for", "127.0.0.3", "Sensor On, S2 ( )", kTime, ""),
         0,
         {},
         7},
        {Plan("127.0.0.2", 0x50101),
         Expected(EVENT_KIND_NORMAL, "sites of 127.0.0.2", "127.0.0.2", "Camera connection status changed ( )", kTime,
                  ""),
         0,
         {},
         0},
        {Plan("127.0.0.3", 0x50104),
         Expected(EVENT_KIND_WARNING, "sites of 127.0.0.3", "127.0.0.3", "Video loss (1)", kTime, "1"),
         0,
         {},
         0},
        {Plan("127.0.0.2", 0x50201),
         Expected(EVENT_KIND_NORMAL, "sites of 127.0.0.2", "127.0.0.2", "System shutdown ", kTime, ""),
         0,
         {},
         0},
        {Plan("127.0.0.3", 0x50202),
         Expected(EVENT_KIND_WARNING, "sites of 127.0.0.3", "127.0.0.3", "Reboot (HDD Error)", kTime, ""),
         0,
         {},
         0},
        {Plan("127.0.0.2", 0x50301),
         Expected(EVENT_KIND_NORMAL, "sites of 127.0.0.2", "127.0.0.2", "Recording Started", kTime, ""),
         0,
         {},
         0},
        {Plan("127.0.0.3", 0x50302),
         Expected(EVENT_KIND_NORMAL, "sites of 127.0.0.3", "127.0.0.3", "Recording Stoped", kTime, ""),
         0,
         {},
         0},
        {Plan("127.0.0.2", 0x50E01),
         Expected(EVENT_KIND_NORMAL, "sites of 127.0.0.2", "127.0.0.2", "System option is changing", kTime, ""),
         0,
         {},
         0},
        {Plan("127.0.0.3", 0x7777),
         Expected(EVENT_KIND_NORMAL, "sites of 127.0.0.3", "127.0.0.3", "Unknown Event", kTime, ""),
         0,
         {},
         0},
    };
    // Channel 16 is the last of the 16 flags and checks the upper end of the range. It appears in
    // the text and the channel list, while the callback is still expected to get no flags: only
    // the sensor plans pass channels on to it.
    cases[2].plan.fields.channelBits = SimChannelBits({16});
    cases[2].expected.strEventText = "Camera connection status changed ( 16 )";
    cases[2].expected.strChannels = "16";
    // The reason is appended to a text that already ends in a blank, hence the two blanks in the
    // expected string.
    cases[4].plan.fields.reason = 7;
    cases[4].expected.strEventText = "System shutdown  (power Off)";

    for (const Case& c : cases)
        Push(c.plan);
    ASSERT_TRUE(m_rows.WaitFor(cases.size()));
    ASSERT_TRUE(m_calls.WaitFor(cases.size()));
    const std::vector<Row> rows = m_rows.Rows();
    const std::vector<Call> calls = m_calls.Calls();
    const std::vector<EventRecord> logged = LoggedRecords();
    // WaitFor is content with more than it asked for, so the exact sizes are pinned here; this
    // also guards the indexing below.
    ASSERT_EQ(cases.size(), rows.size());
    ASSERT_EQ(cases.size(), calls.size());
    ASSERT_EQ(cases.size(), logged.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].expected.strEventText.GetString());
        ExpectSameRecord(cases[i].expected, rows[i].record);
        ExpectSameRecord(cases[i].expected, logged[i]);
        EXPECT_EQ(cases[i].sensor, calls[i].nSensor);
        EXPECT_EQ(cases[i].plan.from, calls[i].address);
        EXPECT_EQ(cases[i].flagged, calls[i].flagged);
        EXPECT_EQ(cases[i].value, calls[i].dwValue);
        // The context comes back whole, high bits and all.
        EXPECT_EQ(kContext, calls[i].pContext);
    }
}

TEST_F(EventServerTest, OptionsAreReadAtEveryMessage)
{
    ASSERT_TRUE(Start());
    EventOptions options;
    options.nSaveLogFileInterval = 0; // row and callback, no record
    m_host.SetOptions(options);
    Push(Plan("127.0.0.2", 0x50301));
    // The options may change only once the first message has been handled, otherwise it could be
    // decoded with the next set.
    ASSERT_TRUE(m_calls.WaitFor(1));
    options.nRemoteEvent = 0; // read and decoded, nothing further
    options.nSaveLogFileInterval = 3;
    m_host.SetOptions(options);
    Push(Plan("127.0.0.3", 0x50302));
    // This message leaves neither row nor callback to wait for, so the count of option reads tells
    // that it was decoded. Setting nRemoteEvent back to 1 any earlier could let it through.
    ASSERT_TRUE(WaitUntil([&] { return m_host.OptionReads() == 2; }));
    options.nRemoteEvent = 1;
    m_host.SetOptions(options);
    Push(Plan("127.0.0.2", 0x50E01));
    ASSERT_TRUE(m_calls.WaitFor(2));

    const std::vector<Row> rows = m_rows.Rows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_STREQ("Recording Started", rows[0].record.strEventText);
    EXPECT_STREQ("System option is changing", rows[1].record.strEventText);
    const std::vector<EventRecord> logged = LoggedRecords();
    // Of three messages, two reach the row sink and the callback and one the log: the first was
    // sent with a save interval of 0, the second with nRemoteEvent 0.
    ASSERT_EQ(1u, logged.size());
    EXPECT_STREQ("System option is changing", logged[0].strEventText);
    EXPECT_EQ(2u, m_calls.Calls().size());
}

TEST_F(EventServerTest, BrokenMessagesGiveNothingAndLeaveNoThread)
{
    ASSERT_TRUE(Start());
    // Taken while the server is running, so its own waiting thread is part of the number. After
    // each broken message the count has to fall back to exactly this.
    const std::size_t nIdleThreads = TestSupport::CountThreads();
    const struct
    {
        const char* name;
        PushVariant variant;
    } cases[] = {
        {"wrong version", PushVariant::WrongVersion},
        {"no body", PushVariant::ZeroLength},
        {"fewer bytes than announced, then close", PushVariant::CutShort},
        {"close before the header", PushVariant::CloseBeforeHeader},
        {"a stall past the receive time-out", PushVariant::Stall},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimEventPusher pusher;
        // A good message from the other peer goes first in every round, which shows that the
        // server still serves after the broken message of the round before.
        ASSERT_TRUE(pusher.Push(SensorPlan("127.0.0.2", {1}, 1))) << pusher.ErrorText();
        PushPlan plan = SensorPlan("127.0.0.3", {2}, 2);
        plan.variant = c.variant;
        // The good message first is served; the broken one after it gives nothing.
        EXPECT_TRUE(pusher.WaitForServerClose(kWaitMs));
        SimEventPusher broken;
        ASSERT_TRUE(broken.Push(plan)) << broken.ErrorText();
        // In the two variants left out the pusher itself closes the connection, so there is no
        // close by the server to wait for.
        if (c.variant != PushVariant::CutShort && c.variant != PushVariant::CloseBeforeHeader)
        {
            EXPECT_TRUE(broken.WaitForServerClose(kWaitMs));
        }
        // Polled rather than compared once, since the connection can be closed a moment before its
        // thread ends.
        EXPECT_TRUE(WaitUntil([&] { return TestSupport::CountThreads() == nIdleThreads; }))
            << TestSupport::CountThreads() << " threads, " << nIdleThreads << " when idle";
    }
    const std::vector<Row> rows = m_rows.Rows();
    ASSERT_EQ(std::size(cases), rows.size());
    for (const Row& row : rows)
        EXPECT_STREQ("127.0.0.2", row.record.strAddress);
    EXPECT_EQ(std::size(cases), m_calls.Calls().size());
}

TEST_F(EventServerTest, OverLongBodiesAreCutAtTheBufferAndTheNextMessageIsServed)
{
    ASSERT_TRUE(Start());
    for (PushVariant variant : {PushVariant::OverLimit, PushVariant::AnnounceAll})
    {
        PushPlan plan = SensorPlan("127.0.0.2", {3}, 33);
        plan.variant = variant;
        // More than fits: the buffer takes 4352 bytes, 12 of header and 4340 of body, so at least
        // 660 bytes of each message are left unread.
        plan.overBodyBytes = 5000;
        Push(plan);
        // A normal message follows each long one, to show that the unread rest does not spill into
        // the next connection.
        Push(Plan("127.0.0.3", 0x50301));
    }
    ASSERT_TRUE(m_rows.WaitFor(4));
    const std::vector<Row> rows = m_rows.Rows();
    ASSERT_EQ(4u, rows.size());
    // Rows 0 and 2 come from the long messages, 1 and 3 from the normal ones sent after them.
    for (int i : {0, 2})
    {
        EXPECT_STREQ("Sensor On, S2 ( 3 )", rows[i].record.strEventText);
        EXPECT_STREQ("127.0.0.2", rows[i].record.strAddress);
        EXPECT_STREQ("Recording Started", rows[i + 1].record.strEventText);
        EXPECT_STREQ("127.0.0.3", rows[i + 1].record.strAddress);
    }
}

TEST_F(EventServerTest, TwoPushersAtOnceAreServedHalfASecondApart)
{
    ASSERT_TRUE(Start());
    const std::vector<bool> served =
        RecorderSim::PushAtOnce({SensorPlan("127.0.0.2", {1}, 1), SensorPlan("127.0.0.3", {2}, 2)}, kWaitMs);
    EXPECT_EQ(std::vector<bool>({true, true}), served);
    ASSERT_TRUE(m_calls.WaitFor(2));
    const std::vector<Row> rows = m_rows.Rows();
    ASSERT_EQ(2u, rows.size());
    // Which pusher is served first is open, so only the difference between the two addresses is
    // checked.
    EXPECT_NE(rows[0].record.strAddress, rows[1].record.strAddress);
    const std::vector<Call> calls = m_calls.Calls();
    // The pause holds the second decode back (tick granularity allowed for).
    EXPECT_GE(calls[1].tick - calls[0].tick, 484u);
    EXPECT_GE(rows[1].tick - rows[0].tick, 484u);
}

TEST_F(EventServerTest, AtMost64ConnectionsAreServedAndTheNextWaitsForOneToEnd)
{
    // Has to be set before Start, which builds the server from these settings. With the usual 1500
    // ms the first idle peers would be dropped while the later ones were still connecting.
    m_settings.dwReceiveTimeOutMs = 120000; // the idle peers stay while the test runs
    ASSERT_TRUE(Start());
    const std::size_t nIdle = TestSupport::CountThreads(); // the acceptor among them
    std::vector<std::unique_ptr<SimEventPusher>> idle;
    for (int i = 0; i < CEventServer::MAX_CONNECTIONS; ++i)
    {
        idle.push_back(std::make_unique<SimEventPusher>());
        ASSERT_TRUE(idle.back()->Push(Plan(i % 2 ? "127.0.0.3" : "127.0.0.2", 0x50301, PushVariant::Idle)))
            << i << ": " << idle.back()->ErrorText();
    }
    // 64 connections served and one more thread waiting for a place, none in accept (the
    // acceptor counted when idle is one of the 64).
    ASSERT_TRUE(WaitUntil([&] { return TestSupport::CountThreads() == nIdle + CEventServer::MAX_CONNECTIONS; }))
        << TestSupport::CountThreads() << " threads, " << nIdle << " when idle";

    // The next recorder connects (the listener's backlog) but is not taken yet.
    SimEventPusher next;
    ASSERT_TRUE(next.Push(SensorPlan("127.0.0.2", {5}, 5))) << next.ErrorText();
    // An unchanged thread count and no row together show that the 65th connection is held back,
    // although its Push succeeded.
    EXPECT_EQ(nIdle + CEventServer::MAX_CONNECTIONS, TestSupport::CountThreads());
    EXPECT_TRUE(m_rows.Rows().empty());

    // One idle peer goes: its place serves the waiting message.
    idle.front()->Close();
    ASSERT_TRUE(m_rows.WaitFor(1));
    EXPECT_STREQ("Sensor On, S2 ( 5 )", m_rows.Rows()[0].record.strEventText);
    EXPECT_TRUE(next.WaitForServerClose(kWaitMs));
    // The 63 peers still connected are to be closed by Stop, not by their time-out of 120 seconds.
    // The loop starts at 1 because the first one has closed its own end.
    m_server->Stop();
    for (std::size_t i = 1; i < idle.size(); ++i)
        EXPECT_TRUE(idle[i]->WaitForServerClose(kWaitMs)) << i;
}

TEST_F(EventServerTest, APortHeldElsewhereLeavesTheServerStoppedUntilItIsFree)
{
    // In place before the failing Start, so that the count further down can show that a taken port
    // raises no message box.
    TestSupport::ScriptedMessageBoxes boxes;
    SOCKET holder = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // Port and loopback address are those of the fixture's settings, so the server's own bind
    // collides with this socket.
    address.sin_port = htons(8003);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, ::listen(holder, 1));

    EXPECT_FALSE(Start());
    // The server object exists even though Start failed, and the second Start below reuses it once
    // the port is free.
    EXPECT_FALSE(m_server->IsRunning());
    EXPECT_EQ(0u, boxes.Count());
    ::closesocket(holder);

    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_server->IsRunning());
    Push(Plan("127.0.0.2", 0x50301));
    EXPECT_TRUE(m_rows.WaitFor(1));
}

// ---- Stop --------------------------------------------------------------------------------------

class EventServerStopTest : public EventServerTest
{
protected:
    void SetUp() override
    {
        // Warm up: WinSock's and the threads' first use keep blocks and handles for good.
        ASSERT_TRUE(Start());
        Push(Plan("127.0.0.2", 0x50301));
        ASSERT_TRUE(m_rows.WaitFor(1));
        m_server->Stop();
        // The baseline is taken after Stop, with the server object alive but without any of its
        // threads. The tests must compare in the same state.
        m_nThreads = TestSupport::CountThreads();
        m_nHandles = TestSupport::CountHandles();
        m_kinds = TestSupport::CountHandlesByKind();
        // Read last, because filling the map of handle kinds allocates blocks that have to be part
        // of the baseline.
        m_nBlocks = AllocationCounter::Live();
    }

    // Everything the server had is given back.
    void ExpectAllGivenBack()
    {
        EXPECT_FALSE(m_server->IsRunning());
        // Compared once, without polling: the threads must be gone when Stop returns. Pushers and
        // helper threads of the test have to be gone as well, so callers end their scope or join
        // them first.
        EXPECT_EQ(m_nThreads, TestSupport::CountThreads());
        // Counted before a failure's message is kept, which takes blocks of its own.
        const long long nBlocks = AllocationCounter::Live();
        EXPECT_EQ(m_nHandles, TestSupport::CountHandles())
            << "before: " << TestSupport::DescribeHandleKinds(m_kinds)
            << "\nafter: " << TestSupport::DescribeHandleKinds(TestSupport::CountHandlesByKind());
        EXPECT_EQ(m_nBlocks, nBlocks);
    }

    std::size_t m_nThreads = 0;
    DWORD m_nHandles = 0;
    // Used only for the failure text, to tell which kind of handle was left over.
    std::map<std::wstring, DWORD> m_kinds;
    long long m_nBlocks = 0;
};

TEST_F(EventServerStopTest, StopsWithAnIdleAndAStalledPeerConnected)
{
    for (int round = 0; round < 3; ++round)
    {
        {
            // The inner block destroys both pushers before the counts are compared; their sockets
            // would otherwise show up as handles not given back.
            SimEventPusher idle;
            SimEventPusher stalled;
            ASSERT_TRUE(Start());
            PushPlan idlePlan = Plan("127.0.0.2", 0x50301, PushVariant::Idle);
            PushPlan stallPlan = Plan("127.0.0.3", 0x50301, PushVariant::Stall);
            ASSERT_TRUE(idle.Push(idlePlan));
            ASSERT_TRUE(stalled.Push(stallPlan));
            // Both are being served (two connection threads and the next acceptor).
            ASSERT_TRUE(WaitUntil([&] { return TestSupport::CountThreads() >= m_nThreads + 3; }));
            m_server->Stop();
            EXPECT_TRUE(idle.WaitForServerClose(kWaitMs));
            EXPECT_TRUE(stalled.WaitForServerClose(kWaitMs));
        }
        ExpectAllGivenBack();
    }
}

TEST_F(EventServerStopTest, StopsWhileAThreadIsParkedInItsCleanUp)
{
    // Both events are manual-reset, so a signal given before the other side starts to wait is not
    // lost.
    HANDLE hParked = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE hRelease = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    std::atomic<int> nParked{0};
    m_settings.cleanupHook = [&] {
        // The increment hands 0 to exactly one thread, so only the first clean-up parks and later
        // ones pass straight through. The bounded wait keeps a failing test from hanging for good.
        if (nParked++ == 0)
        {
            ::SetEvent(hParked);
            ::WaitForSingleObject(hRelease, kWaitMs);
        }
    };
    // Replaces the server made during the warm-up; Start would otherwise go on using that one,
    // which was built before the hook was set.
    m_server = std::make_unique<CEventServer>(m_host, m_settings);
    {
        ASSERT_TRUE(Start());
        SimEventPusher cut;
        ASSERT_TRUE(cut.Push(Plan("127.0.0.2", 0x50301, PushVariant::CloseBeforeHeader)));
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hParked, kWaitMs));
        // Stop runs while the thread is parked; the thread is let go once Stop has begun.
        TestSupport::PlainThread stopper([&] { m_server->Stop(); });
        // IsRunning turning false is the sign that Stop has begun. Releasing the parked thread
        // earlier could let it finish first, and the overlap under test would not happen.
        EXPECT_TRUE(WaitUntil([&] { return !m_server->IsRunning(); }));
        ::SetEvent(hRelease);
        // Returns only when Stop has; the event handles may be closed only after that, since the
        // parked thread waits on one of them.
        stopper.Join();
    }
    EXPECT_GE(nParked.load(), 1);
    ::CloseHandle(hParked);
    ::CloseHandle(hRelease);
    // The same server as the counts were taken with, without the hook.
    m_settings.cleanupHook = nullptr;
    m_server = std::make_unique<CEventServer>(m_host, m_settings);
    ExpectAllGivenBack();
}

TEST_F(EventServerStopTest, StopsWhilePushersKeepConnecting)
{
    for (int round = 0; round < 3; ++round)
    {
        // The number of messages differs from run to run, so recorded rows and calls would move
        // the block count by an amount that nobody can predict.
        ASSERT_TRUE(Start(false));
        std::atomic<bool> bPushing{true};
        std::atomic<int> nPushed{0};
        std::vector<std::unique_ptr<TestSupport::PlainThread>> pushers;
        for (const char* pszFrom : {"127.0.0.2", "127.0.0.3"})
        {
            // The address is captured by value because the loop variable changes while the thread
            // is running.
            pushers.push_back(std::make_unique<TestSupport::PlainThread>([&, pszFrom] {
                while (bPushing)
                {
                    SimEventPusher pusher;
                    // Not asserted, since a push may fail once Stop has closed the listener.
                    if (pusher.Push(SensorPlan(pszFrom, {1}, 1)))
                        pusher.WaitForServerClose(kWaitMs);
                    ++nPushed;
                }
            }));
        }
        // The result is only kept here and asserted after the clean-up. Leaving the test at this
        // point would destroy the pushers while bPushing is still true, and joining them would
        // never end.
        const bool bServing = WaitUntil([&] { return nPushed >= 4; });
        m_server->Stop();
        // Cleared after Stop, so that both pushers keep connecting all the while it runs, and
        // before the join, which depends on it.
        bPushing = false;
        // Swapping with a temporary also frees the vector's own buffer. A clear would keep that
        // block, and the comparison below would count it.
        std::vector<std::unique_ptr<TestSupport::PlainThread>>().swap(pushers);  // joins them
        ASSERT_TRUE(bServing);
        ExpectAllGivenBack();
    }
}
