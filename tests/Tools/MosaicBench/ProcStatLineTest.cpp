// The CPU time read from one line of /proc/<pid>/stat, whatever the command name holds.

#include "ProcStatLine.h"

#include <gtest/gtest.h>

namespace
{
struct StatCase
{
    const char* what;
    const char* line;
    double ticksPerSecond;
    double cpuSeconds;
};

// Fields 14 and 15 (utime, stime) are 250 and 130 in every well-formed line below.
const char* const kTail = " S 1 2 3 0 -1 4194560 100 0 0 0 250 130 0 0 20 0 1 0 1234 5678 9\n";

class ProcStatLineTest : public testing::TestWithParam<StatCase>
{
};

TEST_P(ProcStatLineTest, ReadsUserAndSystemTime)
{
    const StatCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ProcStatLine::CpuSeconds(c.line, c.ticksPerSecond), c.cpuSeconds) << c.what;
}

const std::string kPlain = std::string("4321 (wineserver64)") + kTail;
const std::string kSpaces = std::string("77 (MosaicBench.exe ) 9 (x)") + kTail;
const std::string kNoName = "4321 wineserver64 S 1 2 3";
const std::string kShort = "4321 (Xvfb) S 1 2 3 0 -1 4194560 100 0 0 0 250";
const std::string kLetters = "4321 (Xvfb) S 1 2 3 0 -1 4194560 100 0 0 0 25x 130 0";

INSTANTIATE_TEST_SUITE_P(
    Lines, ProcStatLineTest,
    testing::Values(StatCase{"plain name, 100 ticks a second", kPlain.c_str(), 100, 3.8},
                    StatCase{"other clock rate", kPlain.c_str(), 1000, 0.38},
                    // A name with spaces and parentheses: fields count from the last ')'.
                    StatCase{"name with spaces and parentheses", kSpaces.c_str(), 100, 3.8},
                    StatCase{"no parenthesised name", kNoName.c_str(), 100, -1},
                    StatCase{"ends before the system time", kShort.c_str(), 100, -1},
                    StatCase{"time that is not a number", kLetters.c_str(), 100, -1},
                    StatCase{"empty line (no /proc)", "", 100, -1},
                    StatCase{"no clock rate", kPlain.c_str(), 0, -1}));

} // namespace
