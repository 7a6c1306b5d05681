// RecorderSim.exe --address 127.0.0.2 [--scenario NAME] [--stream FILE] [--loop] [--list]
//     [--watchdog-port [PORT]]
// Plays a recorder on the given loopback address until Enter is pressed. The live scenarios
// stream the MPEG video elementary stream FILE (--loop: over and over). --watchdog-port also
// answers a client's watchdog probes on PORT (8002 unless given): each connection is logged
// and closed at once.
//
// RecorderSim.exe --push-event --from 127.0.0.2 [--to 127.0.0.1] [--port 8003] [--code C]
//     [--channels 1,4] [--index I] [--value V] [--text T] [--time W] [--reason R]
//     [--variant NAME]
// Pushes one event message to a client's event server from the given loopback address
// and waits (10 s at most) until the server has let the connection go.

#include "RecorderSimulator.h"
#include "SimEventPusher.h"
#include "SimFaultCycle.h"
#include "SimProbeListener.h"
#include "SimTwoWayConsole.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

namespace
{
// Base 0 lets the prefix choose the number system: "16" and "0x10" both give 16, while "010" is
// octal and gives 8. Text without a number gives 0.
std::uint32_t Number(const char* pszText)
{
    return std::uint32_t(std::strtoul(pszText, nullptr, 0));
}

// Empty parts are skipped, so "1,,4" gives 1 and 4. A part that is not a number becomes 0 through
// atoi.
std::vector<int> ChannelList(const std::string& text)
{
    std::vector<int> channels;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty())
            channels.push_back(std::atoi(part.c_str()));
        // For "1,4" the start moves from 0 to 2; then no comma is found and the start goes to the
        // end, which finishes the loop.
        start = comma == std::string::npos ? text.size() : comma + 1;
    }
    return channels;
}

// Returns 2 for bad arguments, 1 when the push fails and 0 once the event is pushed.
int PushEvent(int argc, char** argv)
{
    RecorderSim::PushPlan plan;
    // Emptied so that --from has to be given: an empty address fails the loopback test below. The
    // other fields keep the defaults of PushPlan.
    plan.from.clear();
    // Starts at 2, since argv[1] is --push-event itself.
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Options here come in pairs with their value. This test runs before the name is looked
        // at, so an unknown option in last place is also reported as needing a value.
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "%s needs a value\n", option.c_str());
            return 2;
        }
        const char* pszValue = argv[++i];
        if (option == "--from")
            plan.from = pszValue;
        else if (option == "--to")
            plan.to = pszValue;
        else if (option == "--port")
            plan.port = unsigned(Number(pszValue));
        else if (option == "--code")
            plan.fields.code = Number(pszValue);
        else if (option == "--channels")
            plan.fields.channelBits = RecorderSim::SimChannelBits(ChannelList(pszValue));
        else if (option == "--index")
            plan.fields.index = std::uint8_t(Number(pszValue));
        else if (option == "--value")
            plan.fields.value = Number(pszValue);
        else if (option == "--text")
            plan.fields.text = pszValue;
        else if (option == "--time")
            plan.fields.time = Number(pszValue);
        else if (option == "--reason")
            plan.fields.reason = Number(pszValue);
        else if (option == "--variant")
        {
            if (!RecorderSim::ParsePushVariant(pszValue, plan.variant))
            {
                std::fprintf(stderr, "unknown variant %s\n", pszValue);
                return 2;
            }
        }
        else
        {
            std::fprintf(stderr, "unknown argument %s\n", option.c_str());
            return 2;
        }
    }
    // Loopback only, on both ends.
    if (plan.from.rfind("127.", 0) != 0 || plan.to.rfind("127.", 0) != 0)
    {
        std::fprintf(stderr, "usage: RecorderSim --push-event --from 127.0.0.x [--to 127.0.0.y] [--code C] ...\n");
        return 2;
    }
    RecorderSim::SimEventPusher pusher;
    if (!pusher.Push(plan))
    {
        std::fprintf(stderr, "%s\n", pusher.ErrorText().c_str());
        return 1;
    }
    // The outcome of the wait only changes the printed text; a connection still open after the 10
    // seconds does not make the exit code a failure.
    const bool closed = pusher.WaitForServerClose(10000);
    std::printf("pushed event 0x%X from %s to %s:%u; %s\n", unsigned(plan.fields.code), plan.from.c_str(),
                plan.to.c_str(), plan.port, closed ? "the server closed the connection" : "the connection is still open");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Recognised only as the first argument; anywhere else the loop below rejects it as unknown.
    if (argc > 1 && std::strcmp(argv[1], "--push-event") == 0)
        return PushEvent(argc, argv);
    std::string address;
    std::string scenarioName = "accept";
    std::string streamFile;
    bool loop = false;
    unsigned watchdogPort = 0;
    // An option that needs a value but stands last fails its i + 1 test and falls through to the
    // unknown-argument branch.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--address") == 0 && i + 1 < argc)
            address = argv[++i];
        else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc)
            scenarioName = argv[++i];
        else if (std::strcmp(argv[i], "--stream") == 0 && i + 1 < argc)
            streamFile = argv[++i];
        else if (std::strcmp(argv[i], "--loop") == 0)
            loop = true;
        else if (std::strcmp(argv[i], "--watchdog-port") == 0)
        {
            watchdogPort = 8002;
            // The port is optional: the next argument is taken as the port unless it begins with a
            // dash. "--watchdog-port --loop" therefore keeps 8002 and still sets loop.
            if (i + 1 < argc && argv[i + 1][0] != '-')
            {
                watchdogPort = unsigned(Number(argv[++i]));
                // 0 has to be refused because it means "no probe listener" further down.
                if (watchdogPort == 0 || watchdogPort > 65535)
                {
                    std::fprintf(stderr, "--watchdog-port takes a port from 1 to 65535\n");
                    return 2;
                }
            }
        }
        else if (std::strcmp(argv[i], "--list") == 0)
        {
            for (const RecorderSim::SimScenario& row : RecorderSim::Scenarios())
                std::printf("%-20s %s\n", row.name.c_str(), row.description.c_str());
            // These two scenarios are run by their own functions and not looked up with
            // FindScenario, so they are printed separately.
            std::printf("%-20s %s\n", RecorderSim::kTwoWayScenarioName, RecorderSim::kTwoWayScenarioDescription);
            std::printf("%-20s %s\n", RecorderSim::kFaultCycleScenarioName, RecorderSim::kFaultCycleScenarioDescription);
            return 0;
        }
        else
        {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // A prefix test: rfind from position 0 can only match at the very start. A missing --address
    // leaves the string empty and ends here too.
    if (address.rfind("127.", 0) != 0)
    {
        std::fprintf(stderr, "usage: RecorderSim --address 127.0.0.x [--scenario NAME] [--list]\n");
        return 2;
    }
    // Both console scenarios take over before the lookup and receive only the address and the
    // stream file, so --loop and --watchdog-port have no effect on them.
    if (scenarioName == RecorderSim::kTwoWayScenarioName)
        return RecorderSim::RunTwoWayConsole(address, streamFile);
    if (scenarioName == RecorderSim::kFaultCycleScenarioName)
        return RecorderSim::RunFaultCycleConsole(address, streamFile);
    const RecorderSim::SimScenario* scenario = RecorderSim::FindScenario(scenarioName);
    if (scenario == nullptr)
    {
        std::fprintf(stderr, "unknown scenario %s (--list shows them)\n", scenarioName.c_str());
        return 2;
    }
    // A copy, so that the command line's stream settings do not touch the row in the scenario
    // table.
    RecorderSim::SimScenario chosen = *scenario;
    chosen.stream.file = streamFile;
    // 0 loops stands for over and over, 1 for a single pass.
    chosen.stream.loops = loop ? 0 : 1;
    if (chosen.dataPlan == RecorderSim::DataPlan::LiveStream && streamFile.empty())
    {
        std::fprintf(stderr, "scenario %s needs --stream FILE\n", scenarioName.c_str());
        return 2;
    }
    RecorderSim::RecorderSimulator recorder;
    // Set before Start, which already reports. The flush makes each line appear at once even when
    // the output goes to a pipe.
    recorder.SetReporter([](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    });
    if (!recorder.Start(address, chosen))
    {
        std::fprintf(stderr, "%s\n", recorder.ErrorText().c_str());
        return 1;
    }
    RecorderSim::SimProbeListener probes;
    if (watchdogPort != 0)
    {
        if (!probes.Start(address, watchdogPort))
        {
            std::fprintf(stderr, "%s\n", probes.ErrorText().c_str());
            // The recorder is already running here and has to be taken down before leaving.
            recorder.Stop();
            return 1;
        }
        std::printf("watchdog probes answered on %s:%u\n", address.c_str(), watchdogPort);
    }
    std::printf("press Enter to stop\n");
    std::fflush(stdout);
    // Also returns at end of input, so with a closed standard input the program stops at once.
    std::getchar();
    if (watchdogPort != 0)
    {
        // The listener is stopped first, so the list printed next is final.
        probes.Stop();
        for (const std::string& peer : probes.Probes())
            std::printf("watchdog probe from %s\n", peer.c_str());
    }
    recorder.Stop();
    return 0;
}
