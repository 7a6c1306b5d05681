// The good and damaged stream files of tests/data/Ostrevane/yrb (written by its
// make_seeds.py, independently of the code here): what the readers make of each, and a run
// of each through the fuzz target.

#include "TestData.h"
#include "YrbFileFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Defined by the fuzz target, which has to be linked into this test program. The C linkage must
// match the definition there.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// The fields after validHeader are checked only when it is true.
struct SeedCase
{
    const char* name;
    bool validHeader;
    bool storedIndex;
    DWORD streamLength; // from the header, else scanned
    size_t entries;
};

TEST(YrbSeedFiles, ReadAsExpectedAndPassTheFuzzTarget)
{
    const SeedCase cases[] = {
        {"recorded.yrb", true, false, 320, 7},
        {"indexed.yrb", true, true, 520, 4},
        {"empty-records.yrb", true, false, 0, 0},
        {"zero-index.yrb", true, false, 480, 4},
        {"short.yrb", false, false, 0, 0},
        {"truncated-header.yrb", false, false, 0, 0},
        {"lying-length.yrb", true, false, 480, 4},
        {"below-8.yrb", true, false, 0, 1},
        {"lying-tag.yrb", true, false, 0, 1},
        {"unknown-tag.yrb", true, false, 0, 1},
        {"index-count-lies.yrb", true, false, 520, 4},
        {"index-offset-past-end.yrb", true, false, 520, 4},
    };
    for (const SeedCase& c : cases)
    {
        const std::string content = TestSupport::ReadDataFile(std::string("Ostrevane/yrb/") + c.name);
        // An empty file would also be refused as a header, so short.yrb and truncated-header.yrb
        // would pass without testing anything.
        ASSERT_FALSE(content.empty()) << c.name;
        const std::vector<BYTE> file(content.begin(), content.end());
        YrbFile::MemoryBytes bytes(file.data(), file.size());

        YrbFile::FileHeader header;
        ASSERT_EQ(c.validHeader, YrbFile::ReadFileHeader(bytes, header)) << c.name;
        if (c.validHeader)
        {
            YrbStreamHeader stream;
            ASSERT_TRUE(YrbFile::ReadLeadingStreamHeader(bytes, header, stream)) << c.name;
            // A header length of 0 means the length is not known, so it is scanned from the
            // records, the same choice the fuzz target makes.
            const DWORD length = stream.dwElapsedMs != 0 ? stream.dwElapsedMs
                                                            : YrbFile::ScanStreamLength(bytes, header.nFirstRecord);
            EXPECT_EQ(c.streamLength, length) << c.name;

            std::vector<YrbFile::IndexEntry> entries;
            EXPECT_EQ(c.storedIndex, YrbFile::LoadStoredIndex(bytes, header, entries)) << c.name;
            // Uses the list the refused load has left, so the counts for files with a damaged
            // index come from the records themselves.
            if (!c.storedIndex)
                YrbFile::BuildIndex(bytes, header.nFirstRecord, entries, YrbFile::ProgressFunction());
            EXPECT_EQ(c.entries, entries.size()) << c.name;
        }
        // Runs for files with a refused header too, since the packet checks do not need one. The
        // target returns 0 in any case; a broken promise aborts the whole test program instead of
        // failing this line.
        EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()))
            << c.name;
    }
}

} // namespace
