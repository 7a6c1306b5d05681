// The fault cycle: each phase is its row of the table, a change of phase drops the links of
// the last one, and the cycle wraps around.

#include "SimFaultCycle.h"
#include "SimTestClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace RecorderSim;
using SimTest::Client;
using SimTest::kBoundMs;
using SimTest::WinSockScope;
using SimTest::kLogonRequest;

// Runs a cycle on its own thread and lets the test wait for the start of each phase.
class CycleRun
{
public:
    // The thread starts inside the initializer list and uses the other members at once, which
    // works only because m_thread is declared last and so is built after them.
    CycleRun(const char* pszAddress, std::vector<SimFaultPhase> phases)
        : m_cycle(pszAddress, std::move(phases), ""), m_thread([this] {
              // The result is written without the lock. End reads it only after joining the
              // thread, and the join makes the write visible.
              m_result = m_cycle.Run(m_stop, [this](const std::string& text) {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_reports.push_back(text);
                  m_changed.notify_all();
              });
              std::lock_guard<std::mutex> lock(m_mutex);
              m_ended = true;
              m_changed.notify_all();
          })
    {
    }
    // Also covers a test that leaves early on a failed ASSERT: destroying a thread that is still
    // joinable would terminate the process.
    ~CycleRun() { End(); }

    // Waits until the report of phase nPhase (1-based, counted over the whole run) names row.
    bool WaitForPhase(unsigned nPhase, const std::string& row)
    {
        // The number and the quoted name are matched up to the closing quote, so phase 1 does not
        // match phase 10, nor a row whose name merely begins with this one.
        const std::string wanted = "fault cycle: phase " + std::to_string(nPhase) + " \"" + row + "\"";
        std::unique_lock<std::mutex> lock(m_mutex);
        // Searches all reports kept so far, so a phase announced before this call is found at once
        // and no notification can be missed.
        return m_changed.wait_for(lock, std::chrono::milliseconds(3 * kBoundMs), [&] {
            for (const std::string& text : m_reports)
                if (text.rfind(wanted, 0) == 0)
                    return true;
            return false;
        });
    }
    void Advance() { m_cycle.Advance(); }
    // Stops the cycle; its result.
    bool End()
    {
        m_stop = true;
        // A test may call End and the destructor calls it again; the second time there is nothing
        // to join and the same result is returned.
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }
    // Leaves the stop flag alone, so true means Run returned without being asked to; false means
    // the wait ran out.
    bool EndedByItself()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(3 * kBoundMs), [&] { return m_ended; });
    }

private:
    SimFaultCycle m_cycle;
    std::atomic<bool> m_stop{false};
    bool m_result = false;
    bool m_ended = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_reports;
    // Keep this last: the thread uses every member above, so they must exist before it starts.
    std::thread m_thread;
};

// Logs on over a fresh link and returns the status from header bytes 4 to 7, highest first. A
// failed send or a short header gives 0, which no caller expects, so it shows up as a mismatch.
std::uint32_t LogOnStatus(const char* pszAddress)
{
    Client client(pszAddress, 7000);
    if (!client.Send(kLogonRequest))
        return 0;
    const std::vector<std::uint8_t> header = client.Receive(12);
    if (header.size() != 12)
        return 0;
    return (std::uint32_t(header[4]) << 24) | (std::uint32_t(header[5]) << 16) | (std::uint32_t(header[6]) << 8) |
           header[7];
}

TEST(SimFaultCycleTest, PhasesFollowEachOtherDropTheirLinksAndWrapAround)
{
    WinSockScope winsock;
    const char* const pszAddress = "127.0.0.81";
    // The long durations keep a phase from running out by itself; the test moves on with Advance.
    CycleRun run(pszAddress, {{"accept", 600}, {"wrong-password", 600}, {"stall", 600}});

    ASSERT_TRUE(run.WaitForPhase(1, "accept"));
    EXPECT_EQ(LogOnStatus(pszAddress), 1u);
    // A link of this phase stays open until the phase ends.
    Client held(pszAddress, 7000);
    ASSERT_TRUE(held.Send(kLogonRequest));
    // Reading the reply first proves the recorder was serving this link before the phase changes,
    // so its end can be put down to the change.
    ASSERT_FALSE(held.ReceiveMessage().empty());

    run.Advance();
    ASSERT_TRUE(run.WaitForPhase(2, "wrong-password"));
    EXPECT_TRUE(held.PeerEnds());
    EXPECT_EQ(LogOnStatus(pszAddress), 0xF0010003u);

    run.Advance();
    ASSERT_TRUE(run.WaitForPhase(3, "stall"));
    Client stalled(pszAddress, 7000);
    ASSERT_TRUE(stalled.Send(kLogonRequest));
    EXPECT_TRUE(stalled.Receive(12).empty());

    run.Advance();
    // The phase number goes on counting while the table wraps: phase 4 of a three-row table is its
    // first row again.
    ASSERT_TRUE(run.WaitForPhase(4, "accept"));
    EXPECT_EQ(LogOnStatus(pszAddress), 1u);
    // A cycle ended by the stop request counts as a success, unlike one that meets an unknown row.
    EXPECT_TRUE(run.End());
}

TEST(SimFaultCycleTest, AnUnknownRowEndsTheCycle)
{
    WinSockScope winsock;
    CycleRun run("127.0.0.82", {{"no-such-row", 5}});
    // Must come before End, which sets the stop flag and would hide whether the cycle ended
    // because of the row.
    ASSERT_TRUE(run.EndedByItself());
    EXPECT_FALSE(run.End());
}

TEST(SimFaultCycleTest, TheSoakCycleRunsLiveBetweenEveryFaultAndNamesOnlyKnownRows)
{
    const std::vector<SimFaultPhase> phases = SoakFaultPhases("live");
    // The list is made of pairs, the normal row at even indices and a fault at odd ones, so an odd
    // length would mean a fault without its partner.
    ASSERT_EQ(phases.size() % 2, 0u);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < phases.size(); ++i)
    {
        SCOPED_TRACE(phases[i].scenario);
        EXPECT_NE(FindScenario(phases[i].scenario), nullptr);
        EXPECT_GT(phases[i].seconds, 0u);
        if (i % 2 == 0)
            EXPECT_EQ(phases[i].scenario, "live");
        else
            faults.push_back(phases[i].scenario);
    }
    // Compares the order as well as the names, so adding or moving a fault in the soak cycle means
    // changing this list too.
    EXPECT_EQ(faults, (std::vector<std::string>{"stall", "reset-mid-logon", "wrong-password", "reset-mid-data"}));
}
} // namespace
