#pragma once
// What the simulated recorder does on each link: one row of the scenario table.

#include "SimCopyPlan.h"
#include "SimRecorderProfile.h"
#include "SimStreamPlan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RecorderSim
{
// What the data link sends after a successful data-open reply.
enum class DataPlan
{
    TwoPackets,      // Length 100, then Length 3000 (payload byte i = i & 0xFF)
    ZeroLength,      // a header-only message, then Length 100
    FrameSkip,       // a "Frame Skip" header plus its one byte, then Length 100
    OversizeLength,  // a header with Length 0x10000
    ResetMidMessage, // header of Length 100, 50 payload bytes, then a connection reset
    ErrorStatus,     // a message with status "No Camera"
    LiveStream,      // the live stream of the stream plan, after the open-live and start requests
    RemoteCopy,      // the files of the profile's list, each after its playback open and start
};

struct SimScenario
{
    std::string name;
    std::string description;
    std::uint32_t oemStatus = 1;              // status of the reply to request 5
    std::size_t oemPayloadBytes = 0;          // payload bytes the reply to request 5 carries
    std::uint32_t logonStatus = 1;            // status of the reply to request 1
    std::string replyAddress = "0.0.0.0";     // address named in the log-on reply
    bool logonStall = false;                  // read the log-on request, never answer
    bool logonReset = false;                  // reset the link halfway through the log-on reply
    bool dropAfterLogon = false;              // close the log-on link after the reply; refuse control
    std::uint32_t controlOpenStatus = 1;      // status of the reply to request 2
    bool controlResetAfterOpen = false;       // reset the control link right after the open reply
    std::uint32_t refusedCode = 0;            // control request code answered with refusedStatus
    std::uint32_t refusedStatus = 0;
    std::size_t refusalPayloadBytes = 0;      // payload bytes every refusal on the control link carries
    std::uint32_t oversizeCode = 0;           // control request code answered with Length 0x10001
    std::uint32_t dataOpenStatus = 1;         // status of the reply to request 0x7F0002
    DataPlan dataPlan = DataPlan::TwoPackets;
    std::size_t pieceBytes = 0;               // read and write in pieces this large (0: whole)
    SimRecorderProfile recorder;              // when enabled: the control replies and notifications it gives
    SimStreamPlan stream;                     // with DataPlan::LiveStream; its file is given at run time
    SimCopyPlan copy;                         // with DataPlan::RemoteCopy
};

// The scenario table, "accept" first.
const std::vector<SimScenario>& Scenarios();
// The row named name, or null.
const SimScenario* FindScenario(const std::string& name);
} // namespace RecorderSim
