// Fuzz target UserDataFile (scripts/fuzz.sh UserDataFile SECONDS), seeded with the test
// files of tests/data/Ostrevane/users.
#include "ExportFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzUserDataFile(data, size);
    return 0;
}
