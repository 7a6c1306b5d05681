#pragma once
// MosaicFigures: what the benchmark reports, from two readings of the process's CPU time, of
// the processes that work for it (the Wine server, the X server) and of every pane's stage
// counters taken a measured time apart.

#include "CPaneStageCounters.h"

#include <string>
#include <vector>

// Another process's CPU time (in a reading, seconds; in the figures, seconds per wall second;
// negative where it could not be read). bInWhole: it counts into the program's whole cost.
struct OtherProcessCpu
{
    std::string name;
    double seconds = 0;
    bool bInWhole = true;
};

struct MosaicReading
{
    double wallSeconds = 0;      // performance counter, in seconds
    double processCpuSeconds = 0;// the process's user + kernel time
    std::vector<OtherProcessCpu> others;   // in the same order in every reading
    std::vector<PaneStageTotals> panes;
};

struct MosaicFigures
{
    double wallSeconds = 0;
    double processCores = 0;          // CPU seconds per wall second
    std::vector<OtherProcessCpu> others;
    double wholeCores = 0;            // the process and the others that count into the whole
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
