/*
 * Makes the rows for recorders that describe themselves with a full profile. AddRecorderScenarios
 * appends an 8-channel, a 32-channel and a refusing recorder, while QuietRecorderRow returns a
 * single row for other row builders to adjust. The profile's notifications stay in the appended
 * rows and are cleared in the quiet one.
 */
#include "SimRecorderScenarios.h"

namespace RecorderSim
{
const std::uint32_t kToleratedRequests[9] = {0x30201, 0x30202, 0x30204, 0x30205, 0x30206,
                                             0x30207, 0x30403, 0x30601, 0x30602};

void AddRecorderScenarios(std::vector<SimScenario>& table)
{
    SimScenario row;
    row.name = "recorder";
    row.description = "an 8-channel recorder: information, titles, camera set-up, device states, "
                      "files, and every notification on the data link";
    row.recorder = DefaultRecorderProfile(8);
    table.push_back(row);

    // Starts from the defaults again, since fields set for the row before would otherwise carry
    // over.
    row = SimScenario();
    row.name = "recorder-wide";
    row.description = "a 32-channel recorder with the same replies and notifications";
    row.recorder = DefaultRecorderProfile(32);
    table.push_back(row);

    row = SimScenario();
    row.name = "recorder-refusals";
    row.description = "the 8-channel recorder refusing every camera, device and output command "
                      "(You don't have a power to manage camera)";
    row.recorder = DefaultRecorderProfile(8);
    // Each tolerated code gets the same status; requests outside the list have no entry in the
    // map.
    for (std::uint32_t code : kToleratedRequests)
        row.recorder.refusals[code] = 0xF0020003;
    table.push_back(row);
}
SimScenario QuietRecorderRow(const char* name, const char* description, DataPlan plan)
{
    SimScenario row;
    row.name = name;
    row.description = description;
    row.dataPlan = plan;
    row.recorder = DefaultRecorderProfile(8);
    row.recorder.notifications.clear();
    return row;
}
} // namespace RecorderSim
