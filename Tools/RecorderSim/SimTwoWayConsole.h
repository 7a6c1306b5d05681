#pragma once
// The console program's two-way scenario: a recorder's two-way audio peer on address:7021
// that sends a tone (or the 16-bit 8000 Hz PCM file clipFile) in real time and connects back
// to each caller's port 1; prints each link's frame counts until Enter is pressed.

#include <string>

namespace RecorderSim
{
extern const char* const kTwoWayScenarioName;
extern const char* const kTwoWayScenarioDescription;
int RunTwoWayConsole(const std::string& address, const std::string& clipFile);
} // namespace RecorderSim
