/*
 * Turns the per-minute samples of a soak run into report lines and verdicts. Each sample is
 * formatted on its own as it arrives, while the growth and answer verdicts are worked out from the
 * stored series once sampling is over. Growth is judged only on minutes after a settling period,
 * so that start-up allocation does not count; answers are judged over the whole run.
 */
#include "SoakSeries.h"

#include <algorithm>
#include <cstdio>

namespace
{
double Value(const SoakMinute& minute, SoakSeries::Measure measure)
{
    switch (measure)
    {
    case SoakSeries::Measure::Handles: return double(minute.nHandles);
    case SoakSeries::Measure::Threads: return double(minute.nThreads);
    case SoakSeries::Measure::PrivateBytes: return double(minute.nPrivateBytes);
    }
    return 0;
}
} // namespace

std::string SoakSeries::Line(const SoakMinute& minute)
{
    char text[160];
    // The caller raises the slowest time for answered checks only, so a minute with timeouts can
    // still show a small value.
    std::snprintf(text, sizeof text, "minute %d: handles %u, threads %u, private %.1f MB, answered %d/%d (slowest %u ms)",
                  minute.nMinute, unsigned(minute.nHandles), unsigned(minute.nThreads),
                  double(minute.nPrivateBytes) / (1024.0 * 1024.0), minute.nAnswered, minute.nChecks,
                  unsigned(minute.dwSlowestMs));
    return text;
}

bool SoakSeries::KeepsGrowing(Measure measure, int nSettleMinutes) const
{
    std::vector<double> values;
    for (const SoakMinute& minute : m_minutes)
        if (minute.nMinute > nSettleMinutes)
            values.push_back(Value(minute, measure));
    // Below four values a quarter would be empty, and the dereferences below would have no element
    // to read.
    if (values.size() < 4)
        return false;
    // With minutes 6 to 30 there are 25 values, so nQuarter is 6: minutes 6-11 are compared with
    // 25-30. If the early peak is 210 handles, one late minute at 210 or less makes the result
    // false, so a passing spike is not growth.
    const std::size_t nQuarter = values.size() / 4;
    const double firstHighest = *std::max_element(values.begin(), values.begin() + nQuarter);
    const double lastLowest = *std::min_element(values.end() - nQuarter, values.end());
    return lastLowest > firstHighest;
}

bool SoakSeries::AllAnswered() const
{
    for (const SoakMinute& minute : m_minutes)
        if (minute.nAnswered != minute.nChecks)
            return false;
    // A series without samples proves nothing, so it counts as not answered.
    return !m_minutes.empty();
}

std::string SoakSeries::Summary(int nSettleMinutes) const
{
    std::string text;
    // These point into m_minutes, which stays unchanged during this const call.
    const SoakMinute* pFirst = nullptr;
    const SoakMinute* pLast = nullptr;
    int nChecks = 0, nAnswered = 0;
    for (const SoakMinute& minute : m_minutes)
    {
        nChecks += minute.nChecks;
        nAnswered += minute.nAnswered;
        if (minute.nMinute > nSettleMinutes)
        {
            if (pFirst == nullptr)
                pFirst = &minute;
            pLast = &minute;
        }
    }
    char line[200];
    if (pFirst != nullptr)
    {
        const struct
        {
            const char* name;
            Measure measure;
            double scale;
        } rows[] = {{"handles", Measure::Handles, 1.0},
                    {"threads", Measure::Threads, 1.0},
                    {"private MB", Measure::PrivateBytes, 1.0 / (1024.0 * 1024.0)}};
        // The printed figures are single end points but the verdict compares quarters, so a higher
        // last figure can still read "steady".
        for (const auto& row : rows)
        {
            std::snprintf(line, sizeof line, "after minute %d: %s %.1f -> %.1f, %s\n", nSettleMinutes, row.name,
                          Value(*pFirst, row.measure) * row.scale, Value(*pLast, row.measure) * row.scale,
                          KeepsGrowing(row.measure, nSettleMinutes) ? "KEEPS GROWING" : "steady");
            text += line;
        }
    }
    else
    {
        std::snprintf(line, sizeof line, "fewer than %d minutes measured: no verdict on growth\n", nSettleMinutes + 1);
        text += line;
    }
    // Settling minutes count here too. The 5 s is fixed text and must match the caller's
    // kAnswerLimitMs.
    std::snprintf(line, sizeof line, "window checks: %d of %d answered within 5 s", nAnswered, nChecks);
    text += line;
    return text;
}
