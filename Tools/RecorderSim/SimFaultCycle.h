#pragma once
// The console program's fault cycle: a recorder on one address that goes through phases,
// each a row of the scenario table run for a while, over and over until stopped. Every
// change of phase stops the recorder (every open link of the last phase drops) and starts
// the next row, so the client's sessions meet dropped links, log-ons that stall, links reset
// halfway through the log-on reply and refused passwords between stretches of live video.

#include "SimScenario.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace RecorderSim
{
extern const char* const kFaultCycleScenarioName;
extern const char* const kFaultCycleScenarioDescription;

struct SimFaultPhase
{
    std::string scenario;    // a row of the table
    unsigned seconds = 0;    // how long it runs
};

// The phases of the soak's cycle: live (the row liveRow) between each fault.
std::vector<SimFaultPhase> SoakFaultPhases(const std::string& liveRow);

class SimFaultCycle
{
public:
    SimFaultCycle(std::string address, std::vector<SimFaultPhase> phases, std::string streamFile);

    // Runs the phases in turn until stop is set (checked every 100 ms); reports each phase
    // through report. False when a row is unknown or a phase cannot start (each start is
    // tried for 30 s: the listening ports of the last phase may still be taken).
    bool Run(const std::atomic<bool>& stop, const std::function<void(const std::string&)>& report);

    // Ends the running phase now (the next one starts as if its time were up).
    void Advance() { m_advance = true; }

private:
    std::string m_address;
    std::vector<SimFaultPhase> m_phases;
    std::string m_streamFile;
    unsigned m_nStarted = 0;
    std::atomic<bool> m_advance{false};
};

// RecorderSim.exe --scenario fault-cycle: runs the soak's cycle on address until Enter.
int RunFaultCycleConsole(const std::string& address, const std::string& streamFile);
} // namespace RecorderSim
