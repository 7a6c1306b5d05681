#pragma once
// MosaicFigures: what the benchmark reports, from two readings of the process's CPU time and
// of every pane's stage counters taken a measured time apart.

#include "CPaneStageCounters.h"

#include <string>
#include <vector>

struct MosaicReading
{
    double wallSeconds = 0;      // performance counter, in seconds
    double processCpuSeconds = 0;// the process's user + kernel time
    std::vector<PaneStageTotals> panes;
};

struct MosaicFigures
{
    double wallSeconds = 0;
    double processCores = 0;          // CPU seconds per wall second
    double decodeCores = 0;           // time inside the decoders
    double convertCores = 0;
    double drawCores = 0;
    double captionCores = 0;
    std::vector<double> shownPerSecond;   // per pane
    long picturesShown = 0;
    long picturesDropped = 0;
    long picturesDecoded = 0;

    // The figures between two readings of the same panes.
    static MosaicFigures Between(const MosaicReading& first, const MosaicReading& last);
    // The report, one figure a line.
    std::string Report() const;
};
