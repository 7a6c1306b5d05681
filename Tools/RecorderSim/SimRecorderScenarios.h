#pragma once
// The scenario rows of a recorder with a profile (information, titles, set-up lists,
// device states, file list, notifications, refusals).

#include "SimScenario.h"

#include <vector>

namespace RecorderSim
{
// Request codes whose refusal costs the client only the command (the tolerated replies).
extern const std::uint32_t kToleratedRequests[9];

// Appends the rows "recorder", "recorder-wide" and "recorder-refusals" to table.
void AddRecorderScenarios(std::vector<SimScenario>& table);
} // namespace RecorderSim
