// Writes the seed corpus of the EventMessage fuzz target into the folder given as the
// argument: the messages the recorder simulator's event pusher sends, good and broken.

#include "SimEventMessage.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using RecorderSim::EncodeEventBody;
using RecorderSim::EncodeEventMessage;
using RecorderSim::SimChannelBits;
using RecorderSim::SimEventBytes;
using RecorderSim::SimEventFields;

namespace {
// Builds a list of named messages in memory and then writes each to its own file, from which the
// fuzzer starts its mutations. Most broken seeds are copies of the one valid sensor message with a
// single thing changed, so each leads straight to one check of the decoder. The folder must
// already exist, since nothing here creates it.
bool Write(const std::string& folder, const std::string& name, const SimEventBytes& bytes)
{
    const std::string path = folder + "/" + name + ".msg";
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(pFile) == 0 && bWritten;
}

SimEventFields Code(std::uint32_t code)
{
    SimEventFields fields;
    fields.code = code;
    return fields;
}
} // namespace

// Returns 2 for a wrong argument count and 1 at the first file that cannot be written; files
// written before it stay.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, SimEventBytes>> seeds;
    SimEventFields sensor = Code(0x50001);
    sensor.index = 1;
    sensor.channelBits = SimChannelBits({1, 4});
    sensor.value = 1234;
    sensor.text = "192.168.0.40";
    seeds.push_back({"sensor", EncodeEventMessage(sensor)});
    SimEventFields camera = Code(0x50101);
    camera.channelBits = 0x0001;
    seeds.push_back({"camera", EncodeEventMessage(camera)});
    seeds.push_back({"video-loss", EncodeEventMessage(Code(0x50104))});
    SimEventFields shutdown = Code(0x50201);
    shutdown.reason = 7;
    // Takes the packed date form of the time word, so the corpus holds both forms.
    shutdown.time = 1036645296;
    seeds.push_back({"shutdown", EncodeEventMessage(shutdown)});
    // The names carry the code in decimal: 0x50202 becomes "code-328194.msg".
    for (std::uint32_t code : {0x50202u, 0x50301u, 0x50302u, 0x50E01u, 0x12345u})
        seeds.push_back({"code-" + std::to_string(code), EncodeEventMessage(Code(code))});
    SimEventFields wrongVersion = sensor;
    wrongVersion.version = 2;
    seeds.push_back({"wrong-version", EncodeEventMessage(wrongVersion)});
    SimEventFields zero = sensor;
    zero.bodyLength = 0;
    seeds.push_back({"zero-length", EncodeEventMessage(zero)});
    SimEventBytes noNul = EncodeEventBody(sensor);
    noNul.pop_back();
    seeds.push_back({"text-without-nul", EncodeEventMessage(sensor, noNul, std::uint32_t(noNul.size()))});
    SimEventBytes shortSensor = EncodeEventBody(sensor);
    // One byte below the 13 that a sensor event needs, and announced as 12, so only the limit for
    // the code can reject it.
    shortSensor.resize(12);
    seeds.push_back({"sensor-one-short", EncodeEventMessage(sensor, shortSensor, 12)});
    SimEventBytes big(5000, 'x');
    seeds.push_back({"over-limit", EncodeEventMessage(sensor, big, 5000)});
    // The largest 32-bit length: adding the header size to it in 32 bits would wrap to a small
    // number.
    seeds.push_back({"announces-all", EncodeEventMessage(sensor, EncodeEventBody(sensor), 0xFFFFFFFFu)});
    for (const auto& seed : seeds)
    {
        if (!Write(argv[1], seed.first, seed.second))
        {
            std::fprintf(stderr, "cannot write %s\n", seed.first.c_str());
            return 1;
        }
    }
    return 0;
}
