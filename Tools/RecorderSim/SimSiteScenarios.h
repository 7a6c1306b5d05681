#pragma once
// The scenario rows of the client-site sessions: a recording played back from the recorder
// (open-playback reply, paced stream, pause, seek, play, scan and start; see
// SimStreamPlan::playback), and a live stream whose password is checked, not keyed.

#include "SimScenario.h"

#include <vector>

namespace RecorderSim
{
// Appends the rows "playback", "playback-password" and "live-password-checked" to table.
void AddSiteScenarios(std::vector<SimScenario>& table);
} // namespace RecorderSim
