/*
 * Builds two rows on what QuietRecorderRow gives for a live stream, changes only what sets each
 * apart and appends copies to the caller's table.
 */
#include "SimLiveEventScenarios.h"

#include "SimRecorderScenarios.h"

namespace RecorderSim
{
// The header's extern declaration gives this const array external linkage; without it the name
// would be local here.
const char kLiveAlarmText[] = "Door 1 opened";

namespace
{
SimScenario LiveRow(const char* name, const char* description)
{
    return QuietRecorderRow(name, description, DataPlan::LiveStream);
}
} // namespace

void AddLiveEventScenarios(std::vector<SimScenario>& table)
{
    SimScenario row = LiveRow("live-burst", "stream live without pacing: the whole file as fast as the link takes it");
    row.stream.pace = 0;
    table.push_back(row);

    // Assigning a fresh row also undoes the pace of 0 set above.
    row = LiveRow("live-alarm", "stream live; the data link first carries a sensor alarm (0x50003) for camera 1 "
                                "with a text and a 30 s duration");
    SimNotification alarm;
    alarm.code = 0x50003;
    alarm.firstWord = 0x000B0001;
    alarm.value = 1;
    alarm.masks[0] = 0x00000001u;   // camera 1 alone
    alarm.secondWord = kLiveAlarmSeconds;
    alarm.text = kLiveAlarmText;
    row.recorder.notifications.push_back(alarm);
    table.push_back(row);
}
} // namespace RecorderSim
