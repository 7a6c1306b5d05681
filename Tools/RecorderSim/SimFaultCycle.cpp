/*
 * Runs a simulated recorder through a repeating list of phases, with a new RecorderSimulator for
 * each. A phase ends when its time is up, when the caller's stop flag is set or when Advance sets
 * m_advance; only stop ends the whole cycle without a failure. Run blocks, so the console function
 * gives it a thread and waits for Enter on the calling one.
 */
#include "SimFaultCycle.h"

#include "RecorderSimulator.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace RecorderSim
{
const char* const kFaultCycleScenarioName = "fault-cycle";
const char* const kFaultCycleScenarioDescription =
    "live video (live-16, else live) broken by a dropped link, a stalled log-on, a reset log-on and a wrong "
    "password, in turn, over and over (needs --stream)";

// One round lasts 335 s: 270 s of live video and 65 s of faults. The list ends with a fault and
// Run wraps to its first entry, so live video follows that fault too.
std::vector<SimFaultPhase> SoakFaultPhases(const std::string& liveRow)
{
    // Each fault follows a stretch of live video; the phase change itself drops the links.
    return {{liveRow, 90}, {"stall", 20},           {liveRow, 60}, {"reset-mid-logon", 15},
            {liveRow, 60}, {"wrong-password", 15}, {liveRow, 60}, {"reset-mid-data", 15}};
}

SimFaultCycle::SimFaultCycle(std::string address, std::vector<SimFaultPhase> phases, std::string streamFile)
    : m_address(std::move(address)), m_phases(std::move(phases)), m_streamFile(std::move(streamFile))
{
}

bool SimFaultCycle::Run(const std::atomic<bool>& stop, const std::function<void(const std::string&)>& report)
{
    // Also keeps the modulo below from dividing by zero.
    if (m_phases.empty())
        return false;
    for (std::size_t nPhase = 0; !stop; nPhase = (nPhase + 1) % m_phases.size())
    {
        const SimFaultPhase& phase = m_phases[nPhase];
        const SimScenario* row = FindScenario(phase.scenario);
        if (row == nullptr)
        {
            report("fault cycle: no scenario " + phase.scenario);
            return false;
        }
        // A copy, so that the stream settings of this run do not change the table's row.
        SimScenario chosen = *row;
        chosen.stream.file = m_streamFile;
        chosen.stream.loops = 0;
        auto recorder = std::make_unique<RecorderSimulator>();
        // The filter goes by the wording of the texts, so rewording a report can silence it here.
        // The comma in "request 0x1," keeps out longer numbers such as 0x10.
        recorder->SetReporter([&report](const std::string& text) {
            // Only what concerns the cycle: log-ons, opens and faults, not every request.
            if (text.find("stall") != std::string::npos || text.find("reset") != std::string::npos ||
                text.find("request 0x1,") != std::string::npos || text.find("request 0x7F0002") != std::string::npos)
                report(text);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!recorder->Start(m_address, chosen))
        {
            // Checked only after a failed start, so at least one attempt is made. A stop during
            // the retries also ends in false.
            if (stop || std::chrono::steady_clock::now() > deadline)
            {
                report("fault cycle: " + recorder->ErrorText());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        // Counts on across rounds: with eight phases, the first one of the second round is
        // reported as phase 9.
        ++m_nStarted;
        char text[160];
        std::snprintf(text, sizeof text, "fault cycle: phase %u \"%s\" for %u s", m_nStarted, phase.scenario.c_str(),
                      phase.seconds);
        report(text);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(phase.seconds);
        while (!stop && !m_advance && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Cleared after the wait, so one Advance ends one phase. If it comes while a recorder is
        // still starting, it ends that phase right after the start.
        m_advance = false;
        recorder->Stop();
    }
    return true;
}

int RunFaultCycleConsole(const std::string& address, const std::string& streamFile)
{
    if (streamFile.empty())
    {
        std::fprintf(stderr, "scenario %s needs --stream FILE\n", kFaultCycleScenarioName);
        return 2;
    }
    const std::string liveRow = FindScenario("live-16") != nullptr ? "live-16" : "live";
    SimFaultCycle cycle(address, SoakFaultPhases(liveRow), streamFile);
    std::atomic<bool> stop{false};
    // A plain bool is enough: the runner writes it, and it is read only after join.
    bool ok = true;
    std::thread runner([&] {
        ok = cycle.Run(stop, [](const std::string& text) {
            SYSTEMTIME now;
            ::GetLocalTime(&now);
            std::printf("%02u:%02u:%02u %s\n", now.wHour, now.wMinute, now.wSecond, text.c_str());
            std::fflush(stdout);
        });
    });
    std::printf("press Enter to stop\n");
    std::fflush(stdout);
    std::getchar();
    stop = true;
    runner.join();
    return ok ? 0 : 1;
}
} // namespace RecorderSim
