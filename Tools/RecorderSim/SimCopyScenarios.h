#pragma once
// The scenario rows of a remote copy: an 8-channel recorder that lists files of one day and
// serves them (SimCopyServer), with the ways a served file may end.

#include "SimScenario.h"

#include <vector>

namespace RecorderSim
{
// Appends the rows "copy", "copy-empty", "copy-more", "copy-few", "copy-zero" and
// "copy-runt" to table.
void AddRemoteCopyScenarios(std::vector<SimScenario>& table);
} // namespace RecorderSim
