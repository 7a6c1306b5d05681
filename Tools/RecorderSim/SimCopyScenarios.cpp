/*
 * Builds the scenario rows of the remote copy. CopyRow takes a quiet recorder row with the
 * RemoteCopy data plan and gives it a file list; rows that need a special course then change the
 * copy plan before they are appended. The table receives copies, so one local row serves for
 * several scenarios in turn.
 */
#include "SimCopyScenarios.h"

#include "SimRecorderScenarios.h"

namespace RecorderSim
{
namespace
{
const std::uint32_t kCopyDay = 20240105;

SimScenario CopyRow(const char* name, const char* description, const std::vector<SimFile>& files)
{
    SimScenario row = QuietRecorderRow(name, description, DataPlan::RemoteCopy);
    row.recorder.files = files;
    return row;
}

// One file of the day: start time HHMMSS, flagged, listed size.
SimFile File(std::uint32_t startTime, bool flagged, std::uint32_t size)
{
    SimFile file;
    file.date = kCopyDay;
    file.startTime = startTime;
    file.firstByte = flagged ? 1 : 0;
    file.size = size;
    return file;
}
} // namespace

void AddRemoteCopyScenarios(std::vector<SimScenario>& table)
{
    SimScenario row = CopyRow("copy",
                              "list three files of 2024-01-05 (the third flagged) and serve each chosen one to its "
                              "listed size, a notification and a keep-alive reply amid each",
                              {File(101500, false, 23456), File(113000, false, 15000), File(120005, true, 17321)});
    row.copy.interleave = true;
    table.push_back(row);

    table.push_back(CopyRow("copy-empty", "list no files", {}));

    // The assignment replaces the whole row, so settings made for the row above do not carry over.
    // Start time 80000 is 08:00:00; a leading zero would make the literal octal.
    row = CopyRow("copy-more", "list one file and serve 700 bytes more than its listed size",
                  {File(80000, false, 10000)});
    row.copy.ending = SimCopyEnding::MoreBytes;
    row.copy.extraBytes = 700;
    table.push_back(row);

    row = CopyRow("copy-few", "list one file, serve 3000 bytes fewer than its listed size and close the data link",
                  {File(80000, false, 10000)});
    row.copy.ending = SimCopyEnding::TooFewThenClose;
    // SimCopyServer then serves 10000 - 3000 = 7000 bytes.
    row.copy.missingBytes = 3000;
    table.push_back(row);

    // With no bytes to serve, the open reply carries just its reply word and no stream message
    // follows.
    table.push_back(CopyRow("copy-zero", "list one file of size 0", {File(80000, false, 0)}));

    row = CopyRow("copy-runt", "list one file and answer its open with a reply shorter than its reply word",
                  {File(80000, false, 10000)});
    row.copy.ending = SimCopyEnding::ShortOpenReply;
    table.push_back(row);
}
} // namespace RecorderSim
