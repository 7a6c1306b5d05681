// The recorder watchdog under Wine with real asynchronous probes: a probe listener of the
// simulator on 127.0.0.2:8002 (switched off and on between passes) and nothing on
// 127.0.0.3. One pass probes each LAN address once and raises "Server is not responding"
// for the silent one (row, log record, list shown); "MaxMonitorErrCnt" over passes; the
// log interval 0; full screen with and without "RemoteFullSwitch"; Stop with probes in
// flight; the timer's period.

#include "CEncryption.h"
#include "MessagePump.h"
#include "CLogFileHandler.h"
#include "CMonitorSocket.h"
#include "CMonitorWnd.h"
#include "CSingleLock.h"
#include "CSiteStore.h"
#include "IMonitorEventList.h"
#include "IMonitorView.h"
#include "RecorderSimProcess.h"
#include "SimProbeListener.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace ViewTests;

namespace {
// Names the registry key that the settings go to. SetUp and TearDown both delete it, so a value
// stored by one test cannot reach the next.
const char kAppName[] = "WatchdogTest";
const char kListening[] = "127.0.0.2";
const char kSilent[] = "127.0.0.3";
const char kDialUpKind[] = "127.0.0.5"; // a kind-1 entry's address, with a listener of its own
// Must be the same day as the clock set in SetUp and as kFailureTime, because LoggedRecords opens
// the log of this day.
const char kLogDay[] = "20260714";
const char kFailureTime[] = "09:08:07 (2026/07/14)";

// Kept outside the fake view because the watchdog takes ownership of the fake. The fixture holds
// the state, so a test can change it beforehand and read it after the pass.
struct ViewState
{
    BOOL bFullScreen = FALSE;
    BOOL bRemoteFullSwitch = TRUE;
    std::vector<UINT> commands;
};

class FakeMonitorView : public IMonitorView
{
public:
    explicit FakeMonitorView(ViewState& state)
        : m_state(state)
    {}
    BOOL IsFullScreen() const override { return m_state.bFullScreen; }
    BOOL LeavesFullScreenOnAlarm() const override { return m_state.bRemoteFullSwitch; }
    void SendCommand(UINT nId) override
    {
        // Any command id ends full screen here. The ids are collected so that a test can check
        // both which command was sent and how often.
        m_state.commands.push_back(nId);
        // The view leaves full screen before the list is shown.
        m_state.bFullScreen = FALSE;
    }

private:
    ViewState& m_state;
};

// Lives in the fixture for the same reason as ViewState: the fake list belongs to the watchdog,
// the recorded calls to the test.
struct ListState
{
    std::vector<EventRecord> rows;
    int nShows = 0;
    // What happened, in order: "row" and "show".
    std::vector<std::string> order;
};

class FakeEventList : public IMonitorEventList
{
public:
    explicit FakeEventList(ListState& state)
        : m_state(state)
    {}
    void AddEvent(const EventRecord& record) override
    {
        m_state.rows.push_back(record);
        m_state.order.push_back("row");
    }
    void ShowList() override
    {
        ++m_state.nShows;
        m_state.order.push_back("show");
    }

private:
    ListState& m_state;
};

// A stored entry as the Open live page writes it (address and password encoded).
CString Entry(int nKind, const std::string& strName, const std::string& strAddress)
{
    CEncryption encryption;
    // The order of the fields is the storage format. Positions 1 (address) and 4 (password) are
    // the two that get encoded below, so inserting a field means moving those indexes too.
    const std::vector<std::string> fields = {strName, strAddress, "1-4", "admin", "secret", "0"};
    std::string entry = std::to_string(nKind);
    for (size_t i = 0; i < fields.size(); ++i)
    {
        // The kind digit and the name have no separator between them. Entry(0, "Gate", ...) gives
        // "0Gate*+*", the encoded address, then "*+*1-4*+*admin*+*", the encoded password and
        // "*+*0".
        if (i > 0)
            entry += "*+*";
        entry += (i == 1 || i == 4) ? std::string(encryption.Encode(fields[i].c_str()).GetString()) : fields[i];
    }
    return entry.c_str();
}

// Dispatches messages until the condition holds; false after dwTimeoutMs.
bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeoutMs = 20000)
{
    return MessagePump::PumpUntil(condition, dwTimeoutMs);
}

// Gives each test a hidden parent window, a temporary log folder, a watchdog with fake view and
// list, and one running listener. The tests start passes by hand through Pass or ProbeAll instead
// of waiting for the timer.
class Watchdog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an interrupted earlier run may have left, so that tests which store nothing
        // run with the default settings.
        DeleteRegistryKey(kAppName);
        ASSERT_TRUE(InitWinSock());
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        ASSERT_TRUE(m_app.m_LogFile.OpenForAppend(kLogDay));
        // A popup of zero size without WS_VISIBLE: it exists only to be the parent of the watchdog
        // window and never appears on the screen.
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0), "Watchdog test view", WS_POPUP, 0, 0, 0, 0, NULL, NULL));
        SetSites({Entry(0, "Gate", kListening), Entry(1, "Modem", kDialUpKind), Entry(0, "Yard", kSilent),
                  Entry(0, "Gate 2", kListening)});
        m_pWatchdog = std::make_unique<CMonitorWnd>(m_app, m_store, std::make_unique<FakeMonitorView>(m_view),
                                                    std::make_unique<FakeEventList>(m_list));
        ASSERT_TRUE(m_pWatchdog->CreateMonitorWindow(&m_parent));
        // A fixed clock makes the time text of rows and records predictable, and keeps the failure
        // on the day whose log is open.
        m_pWatchdog->SetClock([](SYSTEMTIME& now) {
            now = {};
            now.wYear = 2026;
            now.wMonth = 7;
            now.wDay = 14;
            now.wHour = 9;
            now.wMinute = 8;
            now.wSecond = 7;
        });
        ASSERT_TRUE(m_probes.Start(kListening)) << m_probes.ErrorText();
    }
    // Also runs when an ASSERT in SetUp failed, so it has to cope with a half-built fixture:
    // resetting an empty pointer and destroying a CWnd without a window do nothing.
    void TearDown() override
    {
        // The watchdog goes first, while its parent window, the log, the site store and the fake
        // states it refers to still exist.
        m_pWatchdog.reset();
        m_probes.Stop();
        m_parent.DestroyWindow();
        m_app.m_LogFile.CloseWriter();
        DeleteRegistryKey(kAppName);
    }

    void SetSites(const std::vector<CString>& entries)
    {
        CStringArray arrEntries;
        for (const CString& entry : entries)
            arrEntries.Add(entry);
        // One lock covers both emptying and loading, so other code that takes this lock never
        // finds the list half replaced.
        CSingleLock lock(&m_store.m_csSites, TRUE);
        m_store.m_Sites.RemoveAll();
        m_store.m_Sites.Load(arrEntries, 0, FALSE);
    }
    // Writes to the "Options" section of the profile. The tests store their values before they arm
    // the watchdog.
    void Store(const char* pszKey, int nValue) { m_app.WriteProfileInt("Options", pszKey, nValue); }

    // One pass, its results delivered: every probe answered and freed.
    bool Pass()
    {
        m_pWatchdog->ProbeAll();
        // The results arrive as window messages, so the wait has to pump them. A socket counts as
        // live until its result is handled, hence zero means that rows, records and commands of
        // this pass are already in place.
        return PumpUntil([&] { return m_pWatchdog->GetLiveSocketCount() == 0; });
    }

    std::vector<EventRecord> LoggedRecords()
    {
        // Reads the day's file through a second handler while the application's own writer is
        // still open. A file that cannot be opened gives an empty list, the same as a file without
        // records.
        std::vector<EventRecord> records;
        CLogFileHandler reader;
        reader.SetLogFolder(m_folder.Path().c_str());
        if (!reader.OpenLogFile(kLogDay))
            return records;
        EventRecord record;
        while (reader.ReadLogRecord(&record))
            records.push_back(record);
        return records;
    }

    // Applied to the list row and to the record read back from the log, so both have to carry the
    // same values.
    static void ExpectNotResponding(const EventRecord& record, const char* pszSites, const char* pszAddress)
    {
        EXPECT_EQ(static_cast<DWORD>(EVENT_KIND_WARNING), record.dwKind);
        EXPECT_STREQ(pszSites, record.strSiteNames);
        EXPECT_STREQ(pszAddress, record.strAddress);
        EXPECT_STREQ("Server is not responding", record.strEventText);
        EXPECT_STREQ(kFailureTime, record.strTimeText);
        EXPECT_STREQ("", record.strChannels);
    }

    // Members are destroyed in reverse order, so what the watchdog uses is declared before it.
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app{kAppName};
    CSiteStore m_store;
    CWnd m_parent;
    ViewState m_view;
    ListState m_list;
    std::unique_ptr<CMonitorWnd> m_pWatchdog;
    RecorderSim::SimProbeListener m_probes;
};

TEST_F(Watchdog, OnePassProbesEachLanAddressOnceAndRaisesForTheSilentRecorder)
{
    // Listens on the kind-1 address so that a probe sent there by mistake would be recorded.
    RecorderSim::SimProbeListener dialUp;
    ASSERT_TRUE(dialUp.Start(kDialUpKind)) << dialUp.ErrorText();
    // Sixty minutes is 3,600,000 ms, far longer than a test runs, so the timer adds no pass of its
    // own. The other tests arm with 60 for the same reason.
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));

    ASSERT_TRUE(Pass());
    // A connection can complete on the watchdog's side before the listener has taken it, so the
    // count is read only after this wait.
    ASSERT_TRUE(m_probes.WaitForProbes(1, 10000));
    EXPECT_EQ(1u, m_probes.Probes().size()) << "Gate and Gate 2 share one address";
    EXPECT_TRUE(dialUp.Probes().empty()) << "a dial-up entry is not probed";

    ASSERT_EQ(1u, m_list.rows.size());
    ExpectNotResponding(m_list.rows[0], "Yard", kSilent);
    EXPECT_EQ(1, m_list.nShows);
    EXPECT_TRUE(m_view.commands.empty());
    const std::vector<EventRecord> logged = LoggedRecords();
    ASSERT_EQ(1u, logged.size());
    ExpectNotResponding(logged[0], "Yard", kSilent);
    EXPECT_EQ(0, m_pWatchdog->GetProbesInFlight());
    dialUp.Stop();
}

// The simulator program itself answers probes with --watchdog-port, as the README's demo
// of the watchdog runs it, and names each probe when it stops.
TEST_F(Watchdog, TheSimulatorProgramAnswersProbesOnItsWatchdogPort)
{
    SetSites({Entry(0, "Yard", kSilent)});
    RecorderSimProcess yard;
    ASSERT_TRUE(yard.Start(kSilent, "accept", "", 30000, "--watchdog-port")) << yard.ErrorText();
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));

    ASSERT_TRUE(Pass());
    // With no error count stored, the first failure already raises a row, as the test above shows.
    // An empty list therefore means the probe was answered.
    EXPECT_TRUE(m_list.rows.empty()) << "the recorder answered";
    yard.Stop();
    EXPECT_NE(std::string::npos, yard.Output().find("watchdog probes answered on 127.0.0.3:8002")) << yard.Output();
    EXPECT_NE(std::string::npos, yard.Output().find("watchdog probe from 127.")) << yard.Output();
}

// A probe the system completed just before the stop, which the listener had not taken yet,
// is logged all the same; only the listener's own waker is not.
TEST(SimulatorProbeLog, AProbeCompletedJustBeforeTheStopIsLogged)
{
    // Whether the listener takes the connection before the stop depends on timing, so one round
    // could pass by luck; twenty make the narrow case likely to occur.
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        RecorderSim::SimProbeListener listener;
        ASSERT_TRUE(listener.Start(kDialUpKind)) << listener.ErrorText();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = ::htons(8002);
        address.sin_addr.s_addr = ::inet_addr(kDialUpKind);
        const SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // A blocking connect returns when the system has completed the handshake, which does not
        // need the listener to have accepted yet. Stop follows at once, without WaitForProbes, to
        // hit that gap.
        ASSERT_EQ(0, ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address));
        listener.Stop();
        ::closesocket(probe);
        // Zero would mean the waiting probe was lost, two that the listener's waker was counted as
        // a probe.
        ASSERT_EQ(1u, listener.Probes().size()) << "round " << nRound;
    }
}

struct ErrorCountCase
{
    const char* pszName;
    int nMaxErrors;
    std::vector<bool> answers;    // per pass: the silent recorder answers
    std::vector<int> alarmPasses; // 1-based
};

// Lets gtest print the case name in failure messages instead of the raw bytes of the struct. The
// other two case types have the same operator.
std::ostream& operator<<(std::ostream& os, const ErrorCountCase& c)
{
    return os << c.pszName;
}

class WatchdogErrorCount : public Watchdog, public ::testing::WithParamInterface<ErrorCountCase>
{};

TEST_P(WatchdogErrorCount, RaisesAtTheCountedFailure)
{
    const ErrorCountCase& c = GetParam();
    Store("MaxMonitorErrCnt", c.nMaxErrors);
    SetSites({Entry(0, "Yard", kSilent)});
    RecorderSim::SimProbeListener yard;
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));
    std::vector<int> alarms;
    for (size_t nPass = 0; nPass < c.answers.size(); ++nPass)
    {
        if (c.answers[nPass])
        {
            // The address listens only during passes that should succeed; in the others the
            // connection finds no listener and counts as a failure.
            ASSERT_TRUE(yard.Start(kSilent)) << yard.ErrorText();
        }
        // Comparing the row count before and after ties an alarm to the pass that raised it.
        const size_t nRowsBefore = m_list.rows.size();
        ASSERT_TRUE(Pass()) << "pass " << nPass + 1;
        if (c.answers[nPass])
        {
            EXPECT_TRUE(yard.WaitForProbes(1, 10000));
            yard.Stop();
        }
        if (m_list.rows.size() > nRowsBefore)
            alarms.push_back(static_cast<int>(nPass) + 1);
    }
    EXPECT_EQ(c.alarmPasses, alarms);
    // The view is windowed here, so each alarm shows the list once.
    EXPECT_EQ(static_cast<int>(c.alarmPasses.size()), m_list.nShows);
}

// The count starts again after an alarm: with 3, six failures raise at passes 3 and 6. With 2 and
// a success between, failures at passes 1 and 3 make two, so pass 3 raises. Zero and -1 behave
// like 1.
INSTANTIATE_TEST_SUITE_P(Table, WatchdogErrorCount,
                         ::testing::Values(ErrorCountCase{"One", 1, {false, false, false}, {1, 2, 3}},
                                           ErrorCountCase{
                                               "Three", 3, {false, false, false, false, false, false}, {3, 6}},
                                           // A success in between does not reset the count.
                                           ErrorCountCase{"TwoWithASuccessBetween", 2, {false, true, false}, {3}},
                                           ErrorCountCase{"TwoAnswered", 2, {true, true}, {}},
                                           ErrorCountCase{"Zero", 0, {false, false}, {1, 2}},
                                           ErrorCountCase{"MinusOne", -1, {false, false}, {1, 2}}),
                         [](const ::testing::TestParamInfo<ErrorCountCase>& info) { return info.param.pszName; });

TEST_F(Watchdog, LogIntervalZeroGivesTheRowWithoutARecord)
{
    Store("SaveLogFileInterval", 0);
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));
    ASSERT_TRUE(Pass());
    ASSERT_EQ(1u, m_list.rows.size());
    ExpectNotResponding(m_list.rows[0], "Yard", kSilent);
    EXPECT_TRUE(LoggedRecords().empty());
}

struct ScreenCase
{
    const char* pszName;
    BOOL bFullScreen;
    BOOL bRemoteFullSwitch;
    // Expected command ids. They are recorded apart from the order below, so the table does not
    // say where the command falls relative to the row.
    std::vector<UINT> commands;
    std::vector<std::string> order;
};

std::ostream& operator<<(std::ostream& os, const ScreenCase& c)
{
    return os << c.pszName;
}

class WatchdogScreen : public Watchdog, public ::testing::WithParamInterface<ScreenCase>
{};

TEST_P(WatchdogScreen, LeavesFullScreenOnlyWhenAskedAndShowsTheListAfter)
{
    const ScreenCase& c = GetParam();
    m_view.bFullScreen = c.bFullScreen;
    m_view.bRemoteFullSwitch = c.bRemoteFullSwitch;
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));
    ASSERT_TRUE(Pass());
    EXPECT_EQ(c.commands, m_view.commands);
    EXPECT_EQ(c.order, m_list.order);
    EXPECT_EQ(1u, LoggedRecords().size()) << "the record is written either way";
}

// Only full screen without the switch keeps the list hidden, and even then the row is added. With
// the switch, one command is sent and the list is shown after the row.
INSTANTIATE_TEST_SUITE_P(Table, WatchdogScreen,
                         ::testing::Values(ScreenCase{"FullScreenWithSwitch", TRUE, TRUE, {32783u}, {"row", "show"}},
                                           ScreenCase{"FullScreenWithoutSwitch", TRUE, FALSE, {}, {"row"}},
                                           ScreenCase{"Windowed", FALSE, TRUE, {}, {"row", "show"}},
                                           ScreenCase{"WindowedWithoutSwitch", FALSE, FALSE, {}, {"row", "show"}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.pszName; });

TEST_F(Watchdog, StopWithProbesInFlightFreesThemAndTheNextPassWorks)
{
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));
    m_pWatchdog->ProbeAll();
    // Exact, because no messages are pumped between ProbeAll and Stop: no result can be delivered
    // yet, even if a connection has already completed.
    EXPECT_EQ(2, m_pWatchdog->GetProbesInFlight());
    EXPECT_EQ(2, m_pWatchdog->GetLiveSocketCount());
    m_pWatchdog->Stop();
    EXPECT_FALSE(m_pWatchdog->IsArmed());
    EXPECT_EQ(0, m_pWatchdog->GetProbesInFlight());
    EXPECT_EQ(0, m_pWatchdog->GetLiveSocketCount()) << "every probe socket deleted";

    // Armed again: the notifications queued for the deleted probes reach nothing while this
    // pass's own are delivered.
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));
    ASSERT_TRUE(Pass());
    ASSERT_EQ(1u, m_list.rows.size()) << "only the new pass's failure";
    ExpectNotResponding(m_list.rows[0], "Yard", kSilent);
    EXPECT_EQ(1u, LoggedRecords().size());
    // Asks only that a probe arrived, not how many: the stopped pass may or may not have reached
    // the listener before its sockets were deleted.
    EXPECT_TRUE(m_probes.WaitForProbes(1, 10000));
}

TEST_F(Watchdog, ResultsThatArriveWhileStoppedOnlyDropTheirSocket)
{
    ASSERT_TRUE(m_pWatchdog->StartPeriod(60));
    m_pWatchdog->Stop();
    // ProbeAll opens its sockets even when the watchdog is not armed. The silent recorder still
    // fails, but the result frees the socket without a row or a record.
    m_pWatchdog->ProbeAll();
    ASSERT_TRUE(PumpUntil([&] { return m_pWatchdog->GetLiveSocketCount() == 0; }));
    EXPECT_TRUE(m_list.rows.empty());
    EXPECT_TRUE(LoggedRecords().empty());
}

struct PeriodCase
{
    int nMinutes;
    BOOL bArmed;
    // Zero for the cases that do not arm.
    UINT nPeriodMs;
};

std::ostream& operator<<(std::ostream& os, const PeriodCase& c)
{
    return os << c.nMinutes << " min";
}

class WatchdogPeriod : public Watchdog, public ::testing::WithParamInterface<PeriodCase>
{};

TEST_P(WatchdogPeriod, ArmsWithTheClampedPeriodOrNotAtAll)
{
    const PeriodCase& c = GetParam();
    // Arms first, so that the 0 and -5 cases prove a running period is ended, not just that none
    // is started.
    ASSERT_TRUE(m_pWatchdog->StartPeriod(3));
    EXPECT_EQ(c.bArmed, m_pWatchdog->StartPeriod(c.nMinutes)) << "a new period replaces the running one";
    EXPECT_EQ(c.bArmed, m_pWatchdog->IsArmed());
    EXPECT_EQ(c.nPeriodMs, m_pWatchdog->GetPeriodMs());

    // Start reads "MonitorTime" of the profile.
    m_pWatchdog->Stop();
    Store("MonitorTime", c.nMinutes);
    EXPECT_EQ(c.bArmed, m_pWatchdog->Start());
    EXPECT_EQ(c.nPeriodMs, m_pWatchdog->GetPeriodMs());
}

// 35791 minutes is 2,147,460,000 ms and still fits. 35792 would be 2,147,520,000, above 0x7FFFFFFF
// (2,147,483,647), so it is clamped. 100000000 minutes would overflow 32 bits when multiplied, and
// must give the same limit instead of a wrapped value.
INSTANTIATE_TEST_SUITE_P(Table, WatchdogPeriod,
                         ::testing::Values(PeriodCase{1, TRUE, 60000}, PeriodCase{35791, TRUE, 2147460000u},
                                           PeriodCase{35792, TRUE, 0x7FFFFFFFu},
                                           PeriodCase{100000000, TRUE, 0x7FFFFFFFu}, PeriodCase{0, FALSE, 0},
                                           PeriodCase{-5, FALSE, 0}));

TEST_F(Watchdog, TheWindowIsAHiddenChildOfTheView)
{
    EXPECT_EQ(m_parent.GetSafeHwnd(), ::GetParent(m_pWatchdog->GetSafeHwnd()));
    char szTitle[32] = {};
    ::GetWindowTextA(m_pWatchdog->GetSafeHwnd(), szTitle, sizeof szTitle);
    EXPECT_STREQ("MonitorWindow", szTitle);
    EXPECT_FALSE(::IsWindowVisible(m_pWatchdog->GetSafeHwnd()));
    // Creating the window in SetUp does not start the timer; that takes Start or StartPeriod.
    EXPECT_FALSE(m_pWatchdog->IsArmed());
}
} // namespace
