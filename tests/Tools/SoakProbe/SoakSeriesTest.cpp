// The soak's verdict: a level that only rises after the settling minutes keeps growing; one
// that swings as sessions drop and come back, or stays, does not; unanswered checks count.

#include "SoakSeries.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Gives one minute per value, numbered from 1. Threads and private bytes stay level, so growth can
// come from the handles alone. The default of 0 matches no minute, which leaves all checks
// answered.
SoakSeries SeriesOfHandles(const std::vector<unsigned>& handles, int nUnansweredAtMinute = 0)
{
    SoakSeries series;
    int nMinute = 0;
    for (unsigned value : handles)
    {
        SoakMinute minute;
        minute.nMinute = ++nMinute;
        minute.nHandles = value;
        minute.nThreads = 40;
        minute.nPrivateBytes = 100u << 20;
        minute.nChecks = 6;
        minute.nAnswered = nMinute == nUnansweredAtMinute ? 5 : 6;
        series.Add(minute);
    }
    return series;
}

TEST(SoakSeriesTest, GrowthIsJudgedAfterTheSettlingMinutes)
{
    // The first five minutes are not judged. The step to 900 counts as growth because the level
    // never comes back, while the swinging row keeps falling again. The last row rises to the end
    // but has only three minutes left after settling, too few for a verdict.
    const struct
    {
        const char* name;
        std::vector<unsigned> handles;
        bool grows;
    } cases[] = {
        {"steady", {500, 700, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800}, false},
        {"rises only while settling", {100, 200, 300, 400, 500, 800, 800, 801, 799, 800, 800, 800, 800}, false},
        {"swings with reconnects", {800, 800, 800, 800, 800, 790, 830, 795, 828, 792, 831, 790, 829}, false},
        {"leaks a little every minute", {800, 800, 800, 800, 800, 800, 804, 808, 812, 816, 820, 824, 828}, true},
        {"steps up and stays", {800, 800, 800, 800, 800, 800, 800, 800, 800, 900, 900, 900, 900}, true},
        {"too few minutes to judge", {800, 800, 800, 800, 800, 800, 900, 1000}, false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const SoakSeries series = SeriesOfHandles(entry.handles);
        EXPECT_EQ(series.KeepsGrowing(SoakSeries::Measure::Handles, 5), entry.grows);
        EXPECT_FALSE(series.KeepsGrowing(SoakSeries::Measure::Threads, 5));
        EXPECT_FALSE(series.KeepsGrowing(SoakSeries::Measure::PrivateBytes, 5));
    }
}

TEST(SoakSeriesTest, SummaryNamesTheGrowingMeasureAndTheUnansweredChecks)
{
    const SoakSeries series =
        SeriesOfHandles({800, 800, 800, 800, 800, 800, 804, 808, 812, 816, 820, 824, 828}, /*unanswered at*/ 9);
    EXPECT_FALSE(series.AllAnswered());
    const std::string summary = series.Summary(5);
    EXPECT_NE(summary.find("handles 800.0 -> 828.0, KEEPS GROWING"), std::string::npos) << summary;
    EXPECT_NE(summary.find("threads 40.0 -> 40.0, steady"), std::string::npos) << summary;
    EXPECT_NE(summary.find("private MB 100.0 -> 100.0, steady"), std::string::npos) << summary;
    EXPECT_NE(summary.find("window checks: 77 of 78 answered within 5 s"), std::string::npos) << summary;
}

TEST(SoakSeriesTest, LineShowsEveryReading)
{
    SoakMinute minute;
    minute.nMinute = 7;
    minute.nHandles = 812;
    minute.nThreads = 95;
    minute.nPrivateBytes = 192937984;   // 184 MB
    minute.nChecks = 6;
    minute.nAnswered = 6;
    minute.dwSlowestMs = 12;
    // Compares the whole line, so wording, order and the one decimal of the megabytes are all
    // fixed by this test.
    EXPECT_EQ(SoakSeries::Line(minute),
              "minute 7: handles 812, threads 95, private 184.0 MB, answered 6/6 (slowest 12 ms)");
}

TEST(SoakSeriesTest, AnEmptySeriesIsNotAllAnswered)
{
    // With no minutes there is no unanswered check either, yet the answer must be false: a soak
    // that recorded nothing must not count as passed.
    EXPECT_FALSE(SoakSeries().AllAnswered());
    EXPECT_NE(SoakSeries().Summary(5).find("no verdict on growth"), std::string::npos);
}
} // namespace
