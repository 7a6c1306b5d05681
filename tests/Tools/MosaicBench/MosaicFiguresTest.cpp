// The benchmark's figures between two readings: CPU per wall second, each pane's rate, the
// picture counts and each stage's share.

#include "MosaicFigures.h"

#include <gtest/gtest.h>

namespace
{
// Builds one pane's running totals with a tick frequency of 1000, so 5000 ticks are 5 s. Caption
// time isn't passed in but set to half the drawing time, so changing a test's draw ticks also
// moves its expected caption figure.
PaneStageTotals Totals(LONGLONG convertTicks, LONGLONG drawTicks, LONGLONG decodeTicks, LONG decoded, LONG shown,
                       LONG dropped)
{
    PaneStageTotals totals;
    totals.convertTicks = convertTicks;
    totals.drawTicks = drawTicks;
    totals.tickFrequency = 1000;   // one tick a millisecond
    totals.decodeTicks = decodeTicks;
    totals.captionTicks = drawTicks / 2;
    totals.picturesDecoded = decoded;
    totals.picturesShown = shown;
    totals.picturesDropped = dropped;
    return totals;
}

TEST(MosaicFiguresTest, FiguresAreTheDifferencesPerWallSecond)
{
    MosaicReading first;
    first.wallSeconds = 100;
    first.processCpuSeconds = 30;
    // Pane 0 starts from totals that are not zero, so a figure worked out from the last reading
    // alone, without subtracting this one, would not match.
    first.panes = {Totals(1000, 2000, 5000, 100, 90, 10), Totals(0, 0, 0, 0, 0, 0)};
    MosaicReading last;
    last.wallSeconds = 110;
    last.processCpuSeconds = 38;
    // Pane 0: 1 s converting, 2 s drawing, 5 s decoding; pane 1: 0.5, 0.5, 2.
    last.panes = {Totals(2000, 4000, 10000, 350, 340, 10), Totals(500, 500, 2000, 260, 250, 10)};

    // Time is summed over both panes and divided by the 10 s between the readings: program (38 -
    // 30) / 10 = 0.8, converting (1 + 0.5) / 10 = 0.15, drawing (2 + 0.5) / 10 = 0.25, captions (1
    // + 0.25) / 10 = 0.125, decoding (5 + 2) / 10 = 0.7.
    const MosaicFigures figures = MosaicFigures::Between(first, last);
    EXPECT_DOUBLE_EQ(figures.wallSeconds, 10);
    EXPECT_DOUBLE_EQ(figures.processCores, 0.8);
    EXPECT_DOUBLE_EQ(figures.convertCores, 0.15);
    EXPECT_DOUBLE_EQ(figures.drawCores, 0.25);
    EXPECT_DOUBLE_EQ(figures.captionCores, 0.125);
    EXPECT_DOUBLE_EQ(figures.decodeCores, 0.7);
    ASSERT_EQ(figures.shownPerSecond.size(), 2u);
    // Rates stay separate for each pane, in the order of the readings: (340 - 90) / 10 and (250 -
    // 0) / 10 both give 25.
    EXPECT_DOUBLE_EQ(figures.shownPerSecond[0], 25);
    EXPECT_DOUBLE_EQ(figures.shownPerSecond[1], 25);
    EXPECT_EQ(figures.picturesDecoded, 250 + 260);
    EXPECT_EQ(figures.picturesShown, 250 + 250);
    // Pane 0 stood at 10 dropped in both readings and adds nothing; the 10 come from pane 1.
    EXPECT_EQ(figures.picturesDropped, 10);

    const std::string report = figures.Report();
    EXPECT_NE(report.find("pictures/s per pane 25.0 25.0"), std::string::npos) << report;
    EXPECT_NE(report.find("510 decoded, 500 shown, 10 dropped"), std::string::npos) << report;
    // Converting, drawing and decoding alone make 0.15 + 0.25 + 0.7 = 1.1 against the program's
    // 0.8, so the remainder would be negative and the report has to stop at zero.
    EXPECT_NE(report.find("program CPU         0.800 s per s"), std::string::npos) << report;
    // The stages took more time than the process had (a thread waiting for a core counts
    // too): nothing is left for the rest.
    EXPECT_NE(report.find("everything else   0.000 s per s"), std::string::npos) << report;
}

TEST(MosaicFiguresTest, WholeCostAddsTheCountedProcessesOnly)
{
    MosaicReading first;
    first.wallSeconds = 0;
    first.processCpuSeconds = 10;
    first.others = {{"wineserver", 4, true}, {"xserver", 1, true}, {"sound", 2, false}, {"gone", 3, true}};
    first.panes = {Totals(0, 0, 0, 0, 0, 0)};
    // Copying the first reading keeps the pane totals equal, so only the clock, the program's CPU
    // and the other processes differ.
    MosaicReading last = first;
    last.wallSeconds = 20;
    last.processCpuSeconds = 20;   // 0.5
    // The Wine server 0.25, the X server 0.1, the sound daemon 0.05 (apart); the last one
    // could not be read at the end, so it counts nowhere.
    last.others = {{"wineserver", 9, true}, {"xserver", 3, true}, {"sound", 3, false}, {"gone", -1, true}};

    const MosaicFigures figures = MosaicFigures::Between(first, last);
    EXPECT_DOUBLE_EQ(figures.processCores, 0.5);
    ASSERT_EQ(figures.others.size(), 4u);
    // CPU seconds gained over 20 s of wall time: (9 - 4) / 20, (3 - 1) / 20 and (3 - 2) / 20. The
    // results keep the order of the readings.
    EXPECT_DOUBLE_EQ(figures.others[0].seconds, 0.25);
    EXPECT_DOUBLE_EQ(figures.others[1].seconds, 0.1);
    EXPECT_DOUBLE_EQ(figures.others[2].seconds, 0.05);
    // A negative value marks a process without a figure; the report prints it as not readable.
    EXPECT_LT(figures.others[3].seconds, 0);
    // The sound daemon is left out because its flag is false. The last process is flagged to count
    // but has no figure, and adding its negative value would lower the sum.
    EXPECT_DOUBLE_EQ(figures.wholeCores, 0.5 + 0.25 + 0.1);

    const std::string report = figures.Report();
    EXPECT_NE(report.find("wineserver          0.250 s per s"), std::string::npos) << report;
    EXPECT_NE(report.find("sound (apart)       0.050 s per s"), std::string::npos) << report;
    EXPECT_NE(report.find("gone                not readable"), std::string::npos) << report;
    EXPECT_NE(report.find("whole cost          0.850 s per s (program + wineserver + xserver)"), std::string::npos)
        << report;
}

TEST(MosaicFiguresTest, WithoutOtherProcessesTheWholeIsTheProgram)
{
    // The first reading's times are left unset, so the 3 / 4 = 0.75 below also relies on a new
    // reading starting at zero.
    MosaicReading first;
    first.panes = {Totals(0, 0, 0, 0, 0, 0)};
    MosaicReading last = first;
    last.wallSeconds = 4;
    last.processCpuSeconds = 3;
    const MosaicFigures figures = MosaicFigures::Between(first, last);
    EXPECT_DOUBLE_EQ(figures.wholeCores, 0.75);
    EXPECT_EQ(figures.Report().find("whole cost"), std::string::npos);
}

TEST(MosaicFiguresTest, ReadingsWithoutTimeBetweenThemGiveNoFigures)
{
    MosaicReading reading;
    reading.wallSeconds = 5;
    reading.processCpuSeconds = 1;
    reading.panes = {Totals(1, 1, 1, 1, 1, 0)};
    // Passing the same reading twice makes the elapsed time zero, which no rate can be divided by.
    // The rate list is then empty rather than filled with zeros, so check its size before indexing
    // it.
    const MosaicFigures figures = MosaicFigures::Between(reading, reading);
    EXPECT_EQ(figures.processCores, 0);
    EXPECT_TRUE(figures.shownPerSecond.empty());
}

} // namespace
