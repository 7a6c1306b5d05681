/*
 * Adds the rows for played-back recordings and for a live stream behind a checked password.
 * PlaybackRow turns a quiet live row into playback without end, and AddSiteScenarios adjusts what
 * it returns before appending it.
 */
#include "SimSiteScenarios.h"

#include "SimRecorderScenarios.h"

namespace RecorderSim
{
namespace
{
SimScenario PlaybackRow(const char* name, const char* description)
{
    SimScenario row = QuietRecorderRow(name, description, DataPlan::LiveStream);
    row.stream.playback = true;
    row.stream.loops = 0;
    return row;
}
} // namespace

void AddSiteScenarios(std::vector<SimScenario>& table)
{
    table.push_back(PlaybackRow("playback", "play a recording back after open-playback and start, in real time and "
                                            "without end; seek, play and scan move and release it"));

    SimScenario row = PlaybackRow("playback-password", "play a recording back, encrypted with a key from the "
                                                       "password \"open sesame\"");
    row.stream.encryption = SimEncryption::Password;
    table.push_back(row);

    row = PlaybackRow("live-password-checked", "stream live, encrypted with the stream's key field, behind the "
                                               "password \"open sesame\" (its check value)");
    // Takes back what PlaybackRow set, so the stream runs live and makes one pass over the file.
    row.stream.playback = false;
    row.stream.loops = 1;
    // The payload key is the key field itself, so a client that derived its key from the password
    // would get unreadable video.
    row.stream.encryption = SimEncryption::KeyChecked;
    table.push_back(row);
}
} // namespace RecorderSim
