#pragma once
// The scenario rows of a recorder with a profile (information, titles, set-up lists,
// device states, file list, notifications, refusals).

#include "SimScenario.h"

#include <vector>

namespace RecorderSim
{
// Request codes whose refusal costs the client only the command (the tolerated replies).
extern const std::uint32_t kToleratedRequests[9];

// A row whose recorder is the 8-channel one of the live rows without notifications: its
// description answers the control open, and the data link carries the plan's bytes alone.
SimScenario QuietRecorderRow(const char* name, const char* description, DataPlan plan);

// Appends the rows "recorder", "recorder-wide" and "recorder-refusals" to table.
void AddRecorderScenarios(std::vector<SimScenario>& table);
} // namespace RecorderSim
