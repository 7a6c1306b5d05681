/*
 * Turns two readings of running totals into rates and prints them. Between subtracts the first
 * reading from the last and divides by the wall time between them, so a CPU figure of 1.0 means
 * one core kept busy. Per-pane stage times are summed over the panes, while pictures per second
 * stay separate for each pane. Report only formats what Between has filled in; it measures nothing
 * and changes no field. Both readings must list the same processes and panes in the same order,
 * because entries are matched by index.
 */
#include "MosaicFigures.h"

#include <algorithm>
#include <cstdio>

// With wall times 10.0 and 14.0 and process CPU times 3.0 and 5.0, wallSeconds is 4.0 and
// processCores is 2.0 / 4.0 = 0.5.
MosaicFigures MosaicFigures::Between(const MosaicReading& first, const MosaicReading& last)
{
    MosaicFigures figures;
    figures.wallSeconds = last.wallSeconds - first.wallSeconds;
    // Without time between the readings there is nothing to divide by. The figures then go back
    // with zero rates, empty lists and the wall time as computed, which may be negative.
    if (figures.wallSeconds <= 0)
        return figures;
    figures.processCores = (last.processCpuSeconds - first.processCpuSeconds) / figures.wallSeconds;
    figures.wholeCores = figures.processCores;
    // If the lists differ in length, only the entries present in both are compared.
    const std::size_t nOthers = std::min(first.others.size(), last.others.size());
    for (std::size_t i = 0; i < nOthers; ++i)
    {
        // The copy brings the name and bInWhole along; its seconds are replaced by a rate below.
        OtherProcessCpu other = last.others[i];
        const bool bRead = first.others[i].seconds >= 0 && last.others[i].seconds >= 0;
        // A process unread in either reading gets -1, which Report shows as not readable. It must
        // stay out of wholeCores, or the sum would drop by one core.
        other.seconds = bRead ? (last.others[i].seconds - first.others[i].seconds) / figures.wallSeconds : -1;
        if (bRead && other.bInWhole)
            figures.wholeCores += other.seconds;
        figures.others.push_back(other);
    }
    double decodeSeconds = 0, convertSeconds = 0, drawSeconds = 0, captionSeconds = 0;
    const std::size_t nPanes = std::min(first.panes.size(), last.panes.size());
    for (std::size_t p = 0; p < nPanes; ++p)
    {
        const PaneStageTotals& a = first.panes[p];
        const PaneStageTotals& b = last.panes[p];
        // A pane without a tick frequency is divided by 1 instead of 0.
        const double frequency = b.tickFrequency > 0 ? double(b.tickFrequency) : 1.0;
        decodeSeconds += double(b.decodeTicks - a.decodeTicks) / frequency;
        convertSeconds += double(b.convertTicks - a.convertTicks) / frequency;
        drawSeconds += double(b.drawTicks - a.drawTicks) / frequency;
        captionSeconds += double(b.captionTicks - a.captionTicks) / frequency;
        // The counters become long before the subtraction, so the difference is signed.
        const long nShown = long(b.picturesShown) - long(a.picturesShown);
        figures.shownPerSecond.push_back(double(nShown) / figures.wallSeconds);
        figures.picturesShown += nShown;
        figures.picturesDropped += long(b.picturesDropped) - long(a.picturesDropped);
        figures.picturesDecoded += long(b.picturesDecoded) - long(a.picturesDecoded);
    }
    figures.convertCores = convertSeconds / figures.wallSeconds;
    figures.drawCores = drawSeconds / figures.wallSeconds;
    figures.captionCores = captionSeconds / figures.wallSeconds;
    figures.decodeCores = decodeSeconds / figures.wallSeconds;
    return figures;
}

std::string MosaicFigures::Report() const
{
    std::string text;
    char line[160];
    // Appends whatever line holds at that moment, so it has to follow each snprintf before the
    // next one overwrites the buffer.
    const auto add = [&text, &line] { text += line; };
    std::snprintf(line, sizeof line, "measured            %.1f s\n", wallSeconds);
    add();
    std::string perPane;
    // Starts from the first pane, not from 0, since a start of 0 would always win the minimum.
    double lowest = shownPerSecond.empty() ? 0 : shownPerSecond.front();
    for (std::size_t p = 0; p < shownPerSecond.size(); ++p)
    {
        std::snprintf(line, sizeof line, "%s%.1f", p == 0 ? "" : " ", shownPerSecond[p]);
        perPane += line;
        lowest = std::min(lowest, shownPerSecond[p]);
    }
    text += "pictures/s per pane " + perPane + "\n";
    std::snprintf(line, sizeof line, "lowest pane         %.1f pictures/s\n", lowest);
    add();
    std::snprintf(line, sizeof line, "pictures            %ld decoded, %ld shown, %ld dropped\n", picturesDecoded,
                  picturesShown, picturesDropped);
    add();
    std::snprintf(line, sizeof line, "program CPU         %.3f s per s\n", processCores);
    add();
    // The stages are timed separately from the process's CPU time and can add up to more than it,
    // so the remainder is held at 0.
    const double other = std::max(0.0, processCores - decodeCores - convertCores - drawCores - captionCores);
    // The percentages are shares of the program's own CPU time: decode 0.2 of 0.5 cores prints 40
    // %. With no CPU time measured, the divisor is 1.
    const double whole = processCores > 0 ? processCores : 1.0;
    std::snprintf(line, sizeof line, "  decode            %.3f s per s (%.0f %%)\n", decodeCores, 100 * decodeCores / whole);
    add();
    std::snprintf(line, sizeof line, "  convert           %.3f s per s (%.0f %%)\n", convertCores, 100 * convertCores / whole);
    add();
    std::snprintf(line, sizeof line, "  draw              %.3f s per s (%.0f %%)\n", drawCores, 100 * drawCores / whole);
    add();
    std::snprintf(line, sizeof line, "  captions          %.3f s per s (%.0f %%)\n", captionCores, 100 * captionCores / whole);
    add();
    std::snprintf(line, sizeof line, "  everything else   %.3f s per s (%.0f %%)\n", other, 100 * other / whole);
    add();
    if (others.empty())
        return text;
    // Collects the names whose rates went into wholeCores, using the same two conditions as
    // Between, so the printed list matches the sum.
    std::string wholeParts = "program";
    for (const OtherProcessCpu& process : others)
    {
        const std::string label = process.name + (process.bInWhole ? "" : " (apart)");
        if (process.seconds < 0)
            std::snprintf(line, sizeof line, "%-19s not readable\n", label.c_str());
        else
            std::snprintf(line, sizeof line, "%-19s %.3f s per s\n", label.c_str(), process.seconds);
        add();
        if (process.bInWhole && process.seconds >= 0)
            wholeParts += " + " + process.name;
    }
    std::snprintf(line, sizeof line, "whole cost          %.3f s per s (%s)\n", wholeCores, wholeParts.c_str());
    add();
    return text;
}
