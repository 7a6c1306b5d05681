// RecorderSim.exe --address 127.0.0.2 [--scenario NAME] [--stream FILE] [--loop] [--list]
// Plays a recorder on the given loopback address until Enter is pressed. The live scenarios
// stream the MPEG video elementary stream FILE (--loop: over and over).

#include "RecorderSimulator.h"
#include "SimFaultCycle.h"
#include "SimTwoWayConsole.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string address;
    std::string scenarioName = "accept";
    std::string streamFile;
    bool loop = false;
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
        else if (std::strcmp(argv[i], "--list") == 0)
        {
            for (const RecorderSim::SimScenario& row : RecorderSim::Scenarios())
                std::printf("%-20s %s\n", row.name.c_str(), row.description.c_str());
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
    if (address.rfind("127.", 0) != 0)
    {
        std::fprintf(stderr, "usage: RecorderSim --address 127.0.0.x [--scenario NAME] [--list]\n");
        return 2;
    }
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
    RecorderSim::SimScenario chosen = *scenario;
    chosen.stream.file = streamFile;
    chosen.stream.loops = loop ? 0 : 1;
    if (chosen.dataPlan == RecorderSim::DataPlan::LiveStream && streamFile.empty())
    {
        std::fprintf(stderr, "scenario %s needs --stream FILE\n", scenarioName.c_str());
        return 2;
    }
    RecorderSim::RecorderSimulator recorder;
    recorder.SetReporter([](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    });
    if (!recorder.Start(address, chosen))
    {
        std::fprintf(stderr, "%s\n", recorder.ErrorText().c_str());
        return 1;
    }
    std::printf("press Enter to stop\n");
    std::fflush(stdout);
    std::getchar();
    recorder.Stop();
    return 0;
}
