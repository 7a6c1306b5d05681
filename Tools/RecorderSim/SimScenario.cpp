/*
 * Builds the table that says how the simulated recorder behaves on its links, and looks rows up by
 * name. BuildTable starts its own rows from the defaults, changes the few fields that make the
 * case and copies them into the table; other scenario sources append theirs at fixed points.
 * Scenarios runs it once and keeps the result, which FindScenario searches. Rows are handed out as
 * const, so a run that needs a changed row must copy it.
 */
#include "SimScenario.h"

#include "SimCopyScenarios.h"
#include "SimLiveEventScenarios.h"
#include "SimRecorderScenarios.h"
#include "SimSiteScenarios.h"

namespace RecorderSim
{
namespace
{
// The recorder of the live rows: an 8-channel recorder whose description answers the
// control open and whose recorder word must open the data link; its data link carries the
// stream alone (the notifications are the "recorder" rows' matter).
SimRecorderProfile LiveRecorderProfile()
{
    SimRecorderProfile profile = DefaultRecorderProfile(8);
    profile.notifications.clear();
    return profile;
}

SimScenario Row(const char* name, const char* description)
{
    SimScenario row;
    row.name = name;
    row.description = description;
    return row;
}

// The main job's recorder: 16 channels, every camera connected, none watched or protected,
// each session streaming the file live with its audio.
SimScenario LiveSixteenRow()
{
    SimScenario row = Row("live-16", "stream live with audio from a 16-channel recorder, every camera connected");
    row.dataPlan = DataPlan::LiveStream;
    row.recorder = DefaultRecorderProfile(16);
    row.recorder.notifications.clear();
    row.recorder.tableMasks[1] = 0; // watched
    row.recorder.tableMasks[2] = 0; // protected
    // The default table 4 leaves out channel 1 (0xFFFD for 16 channels); copying table 0 makes it
    // 0xFFFF, so every present channel counts as connected.
    row.recorder.tableMasks[4] = row.recorder.tableMasks[0];
    row.stream.audio = true;
    return row;
}

// The order counts: "accept" has to stay first, as the header promises, and if two rows shared a
// name, a lookup would find the earlier one.
std::vector<SimScenario> BuildTable()
{
    std::vector<SimScenario> table;
    table.push_back(Row("accept", "accept every link and stream two data packets"));

    // This variable serves for the rows that follow. Assigning a new Row resets all its fields, so
    // a status set for one case can't leak into the next.
    SimScenario row = Row("wrong-password", "refuse the log-on: You have a wrong password");
    row.logonStatus = 0xF0010003;
    table.push_back(row);

    row = Row("unregistered-user", "refuse the log-on: Unregistered User");
    row.logonStatus = 0xF0010001;
    table.push_back(row);

    row = Row("unknown-status", "refuse the log-on with a status outside the table");
    row.logonStatus = 0x12345678;
    table.push_back(row);

    row = Row("oem-refused", "refuse the OEM information request (Unknown protocol number)");
    row.oemStatus = 0xF00F0001;
    table.push_back(row);

    row = Row("oem-version", "refuse the OEM information request (Version is different)");
    row.oemStatus = 0xF00B0001;
    table.push_back(row);

    row = Row("oem-payload", "answer the OEM information request with 40 payload bytes");
    row.oemPayloadBytes = 40;
    table.push_back(row);

    row = Row("oem-refused-payload", "refuse the OEM information request (Unknown protocol number) with 40 payload bytes");
    row.oemStatus = 0xF00F0001;
    row.oemPayloadBytes = 40;
    table.push_back(row);

    row = Row("reply-address", "name 127.0.0.1 as the address to reach the recorder");
    row.replyAddress = "127.0.0.1";
    table.push_back(row);

    // Addresses that begin with 127 are loopback, so the connection stays on this machine. The
    // text "10." stands inside the address, not at its start, which tells a client that tests the
    // prefix from one that searches the whole text.
    row = Row("reply-address-10", "name 127.10.0.1 (public, with \"10.\" in it) as the address to reach the recorder");
    row.replyAddress = "127.10.0.1";
    table.push_back(row);

    row = Row("reply-address-172", "name 127.172.20.1 (public, with \"172.\" in it) as the address to reach the recorder");
    row.replyAddress = "127.172.20.1";
    table.push_back(row);

    row = Row("drop-after-logon", "close the log-on link after the reply and every control link at once");
    row.dropAfterLogon = true;
    table.push_back(row);

    row = Row("stall", "read the log-on request and never answer");
    row.logonStall = true;
    table.push_back(row);

    row = Row("reset-mid-logon", "reset the log-on link halfway through the reply");
    row.logonReset = true;
    table.push_back(row);

    row = Row("control-refused", "refuse the control open: Maximum channel is exceeded");
    row.controlOpenStatus = 0xF00B0003;
    table.push_back(row);

    row = Row("reset-control-after-open", "answer the control open, then reset the control link");
    row.controlResetAfterOpen = true;
    table.push_back(row);

    row = Row("refuse-tolerated", "refuse request 0x30403 (No Camera); the link stays");
    row.refusedCode = 0x30403;
    row.refusedStatus = 0xF0030001;
    table.push_back(row);

    row = Row("refuse-tolerated-payload", "refuse request 0x30403 (No Camera) with 40 payload bytes; the link stays");
    row.refusedCode = 0x30403;
    row.refusedStatus = 0xF0030001;
    row.refusalPayloadBytes = 40;
    table.push_back(row);

    row = Row("refuse-unknown-payload", "refuse request 0x30403 with a status outside the table and 40 payload bytes");
    row.refusedCode = 0x30403;
    row.refusedStatus = 0x12345678;
    row.refusalPayloadBytes = 40;
    table.push_back(row);

    row = Row("refuse-protocol-payload", "answer request 0x30403 with Unknown protocol number and 40 payload bytes");
    row.refusedCode = 0x30403;
    row.refusedStatus = 0xF00F0001;
    row.refusalPayloadBytes = 40;
    table.push_back(row);

    // The status is the same No Camera as in "refuse-tolerated"; the request code makes the
    // difference, as 0x30403 is in kToleratedRequests and 0x20001 is not.
    row = Row("refuse-fatal", "refuse request 0x20001 (No Camera); the link ends");
    row.refusedCode = 0x20001;
    row.refusedStatus = 0xF0030001;
    table.push_back(row);

    row = Row("oversize-control", "answer the device-state request 0x30401 with Length 0x10001");
    row.oversizeCode = 0x30401;
    table.push_back(row);

    row = Row("data-refused", "refuse the data open: Requested channel is not being recorded");
    row.dataOpenStatus = 0xF0030002;
    table.push_back(row);

    row = Row("zero-length-data", "send a header-only data message before a packet");
    row.dataPlan = DataPlan::ZeroLength;
    table.push_back(row);

    row = Row("frame-skip", "send a Frame Skip message and its byte before a packet");
    row.dataPlan = DataPlan::FrameSkip;
    table.push_back(row);

    row = Row("oversize-data", "send a data header with Length 0x10000");
    row.dataPlan = DataPlan::OversizeLength;
    table.push_back(row);

    // The header announces 100 bytes and 50 follow, so the client is still waiting for the rest of
    // the message when the reset comes.
    row = Row("reset-mid-data", "reset the data link halfway through a packet");
    row.dataPlan = DataPlan::ResetMidMessage;
    table.push_back(row);

    row = Row("data-error", "send a data message with the status No Camera");
    row.dataPlan = DataPlan::ErrorStatus;
    table.push_back(row);

    // Small pieces split headers and numbers across reads, so a client must collect bytes until a
    // message is complete. The 3000-byte payload of the default data plan alone amounts to 600
    // pieces.
    row = Row("slow-reader", "read every request and write every reply and packet 5 bytes at a time");
    row.pieceBytes = 5;
    table.push_back(row);

    AddRecorderScenarios(table);

    row = Row("live", "stream the elementary-stream file live after open-live and start");
    row.dataPlan = DataPlan::LiveStream;
    row.recorder = LiveRecorderProfile();
    table.push_back(row);

    row = Row("live-ptz", "stream live from a recorder whose channel 3 has a pan/tilt/zoom camera: capability "
                          "words 0x1080F and 1, eight preset names");
    row.dataPlan = DataPlan::LiveStream;
    row.recorder = LiveRecorderProfile();
    // Index 2 is the third channel, so the profile needs at least three. The two words replace the
    // defaults 0x10002 and 0x22.
    row.recorder.channels[2].firstWord = 0x1080Fu;
    row.recorder.channels[2].secondWord = 1u;
    // The eight preset names go into names, in place of "Cam 3" and "Zone 3"; the channel's
    // presets list keeps its two default entries.
    row.recorder.channels[2].names = {"North gate", "South gate", "Yard", "Dock", "Car park", "Roof", "Lobby", "Fence"};
    table.push_back(row);

    row = Row("live-gop-start", "stream live with key units that begin with the group-of-pictures header");
    row.dataPlan = DataPlan::LiveStream;
    row.recorder = LiveRecorderProfile();
    row.stream.stripSequenceHeaders = true;
    table.push_back(row);

    // Here the four bytes of keyField are the key as they stand; the next row derives its key from
    // the password and sends a check value.
    row = Row("live-key", "stream live, encrypted with the stream's key field");
    row.dataPlan = DataPlan::LiveStream;
    row.recorder = LiveRecorderProfile();
    row.stream.encryption = SimEncryption::Key;
    table.push_back(row);

    row = Row("live-password", "stream live, encrypted with a key from the password \"open sesame\"");
    row.dataPlan = DataPlan::LiveStream;
    row.recorder = LiveRecorderProfile();
    row.stream.encryption = SimEncryption::Password;
    table.push_back(row);

    AddRemoteCopyScenarios(table);
    AddSiteScenarios(table);
    AddLiveEventScenarios(table);
    table.push_back(LiveSixteenRow());
    return table;
}
} // namespace

// The table is built on the first call, which C++ makes thread-safe for a local static. It doesn't
// change afterwards, so references and pointers into it stay valid until static objects are
// destroyed at exit.
const std::vector<SimScenario>& Scenarios()
{
    static const std::vector<SimScenario> table = BuildTable();
    return table;
}

// Compares whole names, case included, and returns null if none matches. The pointer leads into
// the shared table, so the caller must not delete it.
const SimScenario* FindScenario(const std::string& name)
{
    for (const SimScenario& row : Scenarios())
    {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}
} // namespace RecorderSim
