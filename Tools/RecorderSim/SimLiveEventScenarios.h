#pragma once
// Live rows for the client's time-driven side: a stream sent without pacing (a burst) and
// a live stream whose data link first carries a sensor alarm for the first camera.

#include "SimScenario.h"

#include <vector>

namespace RecorderSim
{
// The text and duration (seconds) of the "live-alarm" row's alarm.
extern const char kLiveAlarmText[];
const std::uint32_t kLiveAlarmSeconds = 30;

// Appends the rows "live-burst" and "live-alarm" to table.
void AddLiveEventScenarios(std::vector<SimScenario>& table);
} // namespace RecorderSim
