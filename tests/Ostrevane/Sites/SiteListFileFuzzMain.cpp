// Fuzz target SiteListFile (scripts/fuzz.sh SiteListFile SECONDS), seeded with the test
// files of tests/data/Ostrevane/sitelists.
#include "ExportFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSiteListFile(data, size);
    return 0;
}
