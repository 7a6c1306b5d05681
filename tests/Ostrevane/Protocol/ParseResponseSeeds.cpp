// Writes the control-protocol test messages as the seed corpus of the ParseResponse fuzz
// target: one file per message, named after it, into the folder given as the argument.

#include "ProtocolFixtures.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    int nWritten = 0;
    for (const ProtocolFixtures::Fixture& fixture : ProtocolFixtures::AllFixtures())
    {
        const std::string path = std::string(argv[1]) + "/" + fixture.name + ".bin";
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        if (pFile == nullptr ||
            std::fwrite(fixture.bytes.data(), 1, fixture.bytes.size(), pFile) != fixture.bytes.size())
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            if (pFile != nullptr)
                std::fclose(pFile);
            return 1;
        }
        std::fclose(pFile);
        ++nWritten;
    }
    std::printf("%d seeds in %s\n", nWritten, argv[1]);
    return 0;
}
