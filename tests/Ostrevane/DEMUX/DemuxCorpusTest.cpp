// The stream-record inputs of tests/data/Ostrevane/DEMUX/corpus (the fuzz target's seeds)
// replayed through the stream front end: good inputs are taken whole, bad ones refused, and
// no block is left behind either way.

#include "BlockTracker.h"
#include "DemuxFuzzInput.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
TEST(DemuxCorpusTest, GoodInputsAreTakenAndBadOnesRefusedWithoutLeaks)
{
    const std::filesystem::path folder = TestSupport::DataPath("Ostrevane/DEMUX/corpus");
    size_t nGood = 0;
    size_t nBad = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(input.empty());
        BlockTracker::Scope tracking;
        const std::vector<int> results = DemuxFuzz::Run(input.data(), input.size());
        EXPECT_EQ(tracking.Live(), 0u);
        ASSERT_FALSE(results.empty());
        const bool bRefused = std::find(results.begin(), results.end(), 0) != results.end();
        if (name.rfind("good-", 0) == 0)
        {
            EXPECT_FALSE(bRefused);
            ++nGood;
        }
        else if (name.rfind("bad-", 0) == 0)
        {
            EXPECT_TRUE(bRefused);
            ++nBad;
        }
    }
    EXPECT_GE(nGood, 10u);
    EXPECT_GE(nBad, 8u);
}

TEST(DemuxCorpusTest, ArbitraryBytesEndCleanly)
{
    // A few inputs a fuzzer finds at once: nothing, option bytes alone, lengths past the end.
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0xFF},
        {0x00, 0xFF, 0xFF, 0x01},
        {0x10, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF},
        {0x20, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00},
    };
    for (const auto& input : inputs)
    {
        BlockTracker::Scope tracking;
        DemuxFuzz::Run(input.data(), input.size());
        EXPECT_EQ(tracking.Live(), 0u);
    }
}
} // namespace
