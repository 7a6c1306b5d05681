/*
 * Runs the two-way peer from the console until Enter is pressed, then prints what each link
 * carried. It returns 0 after a normal run, 1 when the peer cannot start and 2 when the clip
 * cannot be used.
 */
#include "SimTwoWayConsole.h"

#include "SimTwoWayPeer.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace RecorderSim
{
const char* const kTwoWayScenarioName = "twoway";
const char* const kTwoWayScenarioDescription =
    "two-way audio peer on port 7021: a tone (or --stream PCM) in real time, connect-back to port 1";

int RunTwoWayConsole(const std::string& address, const std::string& clipFile)
{
    TwoWayConfig config;
    // Gives 2500 frames of 240 ms each.
    config.frameCount = 10 * 60 * 1000 / 240; // ten minutes of audio per link
    if (!clipFile.empty())
    {
        std::ifstream in(clipFile, std::ios::binary);
        config.pcmClip.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An unreadable file leaves the clip empty and ends here too; one sample needs two bytes.
        if (config.pcmClip.size() < 2)
        {
            std::fprintf(stderr, "cannot read PCM clip %s\n", clipFile.c_str());
            return 2;
        }
    }
    SimTwoWayPeer peer;
    // Set before Start, because the link threads call the reporter without a lock.
    peer.SetReporter([](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    });
    if (!peer.Start(address, config))
    {
        std::fprintf(stderr, "%s\n", peer.ErrorText().c_str());
        return 1;
    }
    std::printf("two-way peer on %s:%u, press Enter to stop\n", address.c_str(), config.listenPort);
    std::fflush(stdout);
    std::getchar();
    // Copied before Stop, so the counts are those at the key press.
    const TwoWayLog log = peer.Log();
    for (std::size_t i = 0; i < log.served.size(); ++i)
        std::printf("link %zu from %s: %zu frames sent\n", i + 1, log.served[i].peerAddress.c_str(),
                    log.served[i].frames.size());
    for (std::size_t i = 0; i < log.fetched.size(); ++i)
        std::printf("link %zu to %s: %zu frames received\n", i + 1, log.fetched[i].peerAddress.c_str(),
                    log.fetched[i].frames.size());
    peer.Stop();
    return 0;
}
} // namespace RecorderSim
