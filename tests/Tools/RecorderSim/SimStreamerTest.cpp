// The simulator's live streams: elementary streams cut into units, the record encoding, the
// mu-law tone, and the stream over the control and data links with pause and run.

#include "RecorderSimulator.h"
#include "SimElementaryStream.h"
#include "SimStreamRecords.h"
#include "SimTestClient.h"
#include "SimWire.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace RecorderSim;

using SimTest::Client;
using SimTest::kBoundMs;
using SimTest::WinSockScope;

// A file that cannot be opened gives an empty vector rather than an error, so a missing clip shows
// up as an empty result.
std::vector<std::uint8_t> ReadFile(const std::string& relative)
{
    std::ifstream in(TestSupport::DataPath(relative), std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks for an MPEG start code: the prefix 00 00 01 followed by the given byte. Fewer than four
// bytes never match.
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::uint8_t code)
{
    return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == code;
}

// Each byte is widened to 32 unsigned bits before its shift; a plain int would overflow for a top
// byte of 0x80 or more.
std::uint32_t Little32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

TEST(SimElementaryStreamTest, CutsTheMpeg1StreamIntoPictures)
{
    const std::vector<std::uint8_t> file = ReadFile("Ostrevane/DEMUX/live-320x240.m1v");
    ASSERT_FALSE(file.empty());
    SimVideoStream stream;
    std::string error;
    ASSERT_TRUE(SplitElementaryStream(file, false, stream, error)) << error;
    EXPECT_EQ(stream.width, 320u);
    EXPECT_EQ(stream.height, 240u);
    EXPECT_DOUBLE_EQ(stream.framesPerSecond, 25.0);
    EXPECT_FALSE(stream.hasBFrames);
    ASSERT_EQ(stream.units.size(), 50u);
    std::vector<std::uint8_t> joined;
    for (size_t i = 0; i < stream.units.size(); ++i)
    {
        const SimVideoUnit& unit = stream.units[i];
        // Key pictures come every 12 units, here 0, 12, 24, 36 and 48. Their unit opens with the
        // sequence header, 0xB3, while the others open directly with the picture start code, 0x00.
        EXPECT_EQ(unit.key, i % 12 == 0) << i;
        EXPECT_TRUE(StartsWith(unit.bytes, unit.key ? 0xB3 : 0x00)) << i;
        joined.insert(joined.end(), unit.bytes.begin(), unit.bytes.end());
    }
    EXPECT_EQ(joined, file) << "no byte lost or doubled";
    EXPECT_EQ(stream.TimeOf(0), 0u);
    // At 25 pictures a second each unit lasts 40 ms, so unit 49 starts at 49 * 40 = 1960.
    EXPECT_EQ(stream.TimeOf(49), 1960u);
}

TEST(SimElementaryStreamTest, StrippedKeyUnitsBeginWithTheGroupOfPictures)
{
    const struct
    {
        const char* pszFile;
        size_t nUnits;
        unsigned width;
        bool bBFrames;
    } cases[] = {
        {"Ostrevane/DEMUX/live-320x240.m1v", 50, 320, false},
        {"Ostrevane/DEMUX/live-640x240.m2v", 25, 640, true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszFile);
        const std::vector<std::uint8_t> file = ReadFile(entry.pszFile);
        SimVideoStream whole, stripped;
        std::string error;
        ASSERT_TRUE(SplitElementaryStream(file, false, whole, error)) << error;
        ASSERT_TRUE(SplitElementaryStream(file, true, stripped, error)) << error;
        // The size is carried by the sequence header, which the stripped units no longer contain,
        // so it has to be taken from the file before the cut.
        EXPECT_EQ(stripped.width, entry.width);
        EXPECT_EQ(stripped.hasBFrames, entry.bBFrames);
        ASSERT_EQ(stripped.units.size(), entry.nUnits);
        ASSERT_EQ(whole.units.size(), entry.nUnits);
        for (size_t i = 0; i < stripped.units.size(); ++i)
        {
            const std::vector<std::uint8_t>& cut = stripped.units[i].bytes;
            const std::vector<std::uint8_t>& full = whole.units[i].bytes;
            if (stripped.units[i].key)
            {
                EXPECT_TRUE(StartsWith(cut, 0xB8)) << i;
                // The unit is its full form without what stood before the group header.
                ASSERT_LT(cut.size(), full.size());
                // Compares the cut unit with the tail of the full one. The length check before it
                // keeps the start of that tail inside the full unit.
                EXPECT_TRUE(std::equal(cut.begin(), cut.end(), full.end() - long(cut.size()))) << i;
            }
            else
                EXPECT_EQ(cut, full) << i;
        }
    }
}

TEST(SimElementaryStreamTest, RefusesBytesWithoutAVideoSequence)
{
    SimVideoStream stream;
    std::string error;
    // A run of 0x47 holds no start code at all. The call must return false and also say why in the
    // error text.
    EXPECT_FALSE(SplitElementaryStream(std::vector<std::uint8_t>(100, 0x47), false, stream, error));
    EXPECT_FALSE(error.empty());
}

TEST(SimStreamRecordsTest, MuLawOfKnownSamples)
{
    const struct
    {
        std::int16_t sample;
        std::uint8_t code;
    } cases[] = {{0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x00}, {1000, 0xCE}, {-1000, 0x4E}};
    // The pairs cover both signs around zero, both ends of the 16-bit range, where -32768 has no
    // positive counterpart, and a middle value.
    for (const auto& entry : cases)
        EXPECT_EQ(SimMuLaw(entry.sample), entry.code) << entry.sample;

    // Decoded again (G.711), every sample of the tone comes back within its step.
    const SimBytes tone = SimMuLawTone(0, 400, 440.0);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        // The code is stored inverted. For 1000 it is 0xCE, which inverts to 0x31: exponent 3 and
        // low bits 1 give ((1 << 3) + 0x84) << 3 = 1120, and taking off 0x84 leaves 988.
        const int code = ~tone[i] & 0xFF;
        const int exponent = (code >> 4) & 7;
        int value = (((code & 0x0F) << 3) + 0x84) << exponent;
        value -= 0x84;
        // After the inversion a set top bit means a negative sample.
        if (code & 0x80)
            value = -value;
        const double expected = 12000.0 * std::sin(2 * 3.14159265358979323846 * 440.0 * double(i) / 8000.0);
        // The tolerance of 751 is set by the loudest part: near 12000 the exponent is 6 and
        // neighbouring codes lie 8 << 6 = 512 apart.
        EXPECT_NEAR(value, expected, 12000.0 / 16 + 1) << i;
    }
}

TEST(SimStreamRecordsTest, CrcIsTheCommonCrc32)
{
    // This is the published check value of CRC-32; a wrong polynomial, bit order or final
    // inversion would change it.
    EXPECT_EQ(SimCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(SimCrc32(""), 0u);
}

TEST(SimStreamRecordsTest, DataRecordsFragmentBigUnits)
{
    // An empty payload still makes one record, and one of exactly the maximum is not split. 100000
    // bytes would need 25 pieces of 4000, but the piece count has only four bits, so 15 larger
    // pieces carry them.
    const struct
    {
        size_t nPayload;
        size_t nMax;
        size_t nRecords;
    } cases[] = {
        {0, 4000, 1},
        {4000, 4000, 1},
        {4001, 4000, 2},
        {9000, 4000, 3},
        {100000, 4000, 15}, // at most 15 fragments: the pieces grow
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.nPayload);
        SimBytes payload(entry.nPayload);
        // 13 is odd, so the pattern runs through all 256 byte values before it repeats, and a lost
        // or swapped piece shows when the records are joined.
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = std::uint8_t(i * 13);
        const std::vector<SimBytes> records = SimDataRecords(0, true, 1234, payload, entry.nMax);
        ASSERT_EQ(records.size(), entry.nRecords);
        SimBytes joined;
        std::uint32_t total = 0;
        for (size_t i = 0; i < records.size(); ++i)
        {
            const SimBytes& record = records[i];
            // The first two bytes give the size of this record, low byte first and with its own
            // header included.
            EXPECT_EQ(size_t(record[0] | (record[1] << 8)), record.size());
            EXPECT_EQ(record[2] & 0x80, 0x80);
            EXPECT_EQ(Little32(&record[3]), 1234u);
            // A fragment's header is five bytes longer: one byte at 7 for count and index, and
            // four at 8 for the total.
            const size_t header = records.size() == 1 ? 9 : 14;
            EXPECT_EQ(record[2] & 0x40, records.size() == 1 ? 0 : 0x40);
            if (records.size() > 1)
            {
                // The count stands in the upper half and the index, from 0, in the lower: the last
                // of three pieces has 0x32.
                EXPECT_EQ(record[7], std::uint8_t((records.size() << 4) | i));
                total = Little32(&record[8]);
            }
            joined.insert(joined.end(), record.begin() + long(header), record.end());
        }
        EXPECT_EQ(joined, payload);
        if (records.size() > 1)
        {
            size_t sum = 0;
            for (const SimBytes& record : records)
                sum += record.size();
            // The total counts the fragments with their headers, not just the payload: 4001 bytes
            // in two pieces give 4001 + 2 * 14 = 4029.
            EXPECT_EQ(total, sum);
        }
    }
}



std::vector<std::uint8_t> Request(std::uint32_t code, std::vector<std::uint8_t> payload = {})
{
    // Builds a request with status 0; without a payload it is a bare header.
    SimMessage message;
    message.PutBytes(payload);
    return message.Finish(code, 0);
}

// The live scenario on the 320x240 test clip, paced at pace times real time.
SimScenario LiveScenario(double pace)
{
    // Works on a copy, so the new file and pace do not reach the row in the scenario table.
    SimScenario scenario = *FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
    scenario.stream.pace = pace;
    return scenario;
}

TEST(SimStreamerTest, LiveStreamOverTheLinksHonoursPauseAndRun)
{
    WinSockScope winsock;
    // At twice real time the two seconds of the clip take about one, which leaves room to pause it
    // midway.
    const SimScenario scenario = LiveScenario(2.0);
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.10.20", scenario)) << recorder.ErrorText();

    Client control("127.0.10.20", 8000);
    ASSERT_TRUE(control.Connected());
    std::uint32_t code = 0, status = 0;
    std::vector<std::uint8_t> payload;
    // The order of a session: open the stream on the control link, which returns the stream's
    // header, then open the data link, then ask for the start with 0x20006.
    ASSERT_TRUE(control.Send(Request(0x20001, {3})));
    ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
    EXPECT_EQ(code, 0xA0020001u);
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(payload, recorder.Streamer().HeaderBlock());
    ASSERT_GE(payload.size(), 8u);
    // The header block starts with a marker word and a length, both low byte first. The length
    // leaves out these first eight bytes.
    EXPECT_EQ(Little32(&payload[0]), 0xFFFF0000u);
    EXPECT_EQ(Little32(&payload[4]), payload.size() - 8);

    Client data("127.0.10.20", 8001);
    ASSERT_TRUE(data.Send(Request(0x7F0002, {0, 0, 0, 0})));
    ASSERT_TRUE(data.ReceiveMessage(code, status, payload));
    EXPECT_EQ(status, 1u);
    ASSERT_TRUE(control.Send(Request(0x20006)));
    ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
    EXPECT_EQ(code, 0xA0020006u);

    // Video records and audio records of the same times, one record per message.
    std::vector<std::uint32_t> videoTimes;
    size_t nAudio = 0;
    bool paused = false;
    // Video and audio arrive mixed, so the loop runs until it has 50 of both. The client's receive
    // time-out ends the wait if the stream stalls.
    while (videoTimes.size() < 50 || nAudio < 50)
    {
        ASSERT_TRUE(data.ReceiveMessage(code, status, payload)) << videoTimes.size();
        ASSERT_EQ(code, 0x20102u);
        ASSERT_GE(payload.size(), 1u + 9u);
        EXPECT_EQ(payload[0], 3) << "the channel of the open request";
        // The payload is a channel byte and then one record, so record offsets move up by one:
        // flags at 3, time at 4, fragment byte at 8. A split picture is counted once, by its
        // fragment with index 0.
        const std::uint8_t flags = payload[3];
        const std::uint32_t time = Little32(&payload[4]);
        if ((flags & 0x0F) == 1)
        {
            // 320 bytes of mu-law at 8000 samples a second last 40 ms, the length of one picture,
            // so audio times advance in the same steps.
            EXPECT_EQ(payload.size(), 1u + 9u + 320u);
            EXPECT_EQ(time, 40u * nAudio);
            ++nAudio;
        }
        else if ((flags & 0x40) == 0 || (payload[8] & 0x0F) == 0)
            videoTimes.push_back(time);

        if (!paused && videoTimes.size() == 10)
        {
            // Held: the data link parks and sends nothing until it may run again.
            ASSERT_TRUE(control.Send(Request(0x20008, {0})));
            ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
            // The count of sent units can be compared only once the link has parked; before that,
            // a unit may still be on its way out.
            ASSERT_TRUE(recorder.Streamer().WaitUntilParked(kBoundMs));
            EXPECT_TRUE(recorder.Streamer().IsPaused());
            const size_t nSent = recorder.Streamer().UnitsSent();
            // Below 50 shows that the pause fell inside the stream and not after its end.
            EXPECT_LT(nSent, 50u);
            EXPECT_EQ(recorder.Streamer().UnitsSent(), nSent);
            ASSERT_TRUE(control.Send(Request(0x20008, {1})));
            ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
            EXPECT_FALSE(recorder.Streamer().IsPaused());
            paused = true;
        }
    }
    ASSERT_EQ(videoTimes.size(), 50u);
    // The times run on in steps of 40 across the pause: being held neither skips a picture nor
    // shifts the clock of the records.
    for (size_t i = 0; i < videoTimes.size(); ++i)
        EXPECT_EQ(videoTimes[i], 40u * i);
    EXPECT_TRUE(recorder.Streamer().WaitUntilSent(kBoundMs));
    // Counts pictures; the audio records and the fragments of a picture do not add to it.
    EXPECT_EQ(recorder.Streamer().UnitsSent(), 50u);
    recorder.Stop();
}

TEST(SimStreamerTest, StartFailsForAMissingStreamFile)
{
    SimScenario scenario = *FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/no-such-stream.m1v");
    RecorderSimulator recorder;
    // The stream file is needed at the start itself, so a missing one fails here, before a client
    // can connect, and the error text names it.
    EXPECT_FALSE(recorder.Start("127.0.10.21", scenario));
    EXPECT_NE(recorder.ErrorText().find("no-such-stream"), std::string::npos) << recorder.ErrorText();
}
TEST(SimStreamerTest, TwoSessionsOnOneAddressStreamAtOnceEachItsOwnCamera)
{
    WinSockScope winsock;
    const SimScenario scenario = LiveScenario(4.0);
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.10.22", scenario)) << recorder.ErrorText();

    std::uint32_t code = 0, status = 0;
    std::vector<std::uint8_t> payload;
    const std::uint8_t cameras[2] = {0, 2};
    Client controlA("127.0.10.22", 8000), controlB("127.0.10.22", 8000);
    Client* controls[2] = {&controlA, &controlB};
    // Both sessions open their camera before either data link exists. The payload of a data link's
    // request is the same four zeros for both, so nothing in it tells the sessions apart.
    for (int s = 0; s < 2; ++s)
    {
        ASSERT_TRUE(controls[s]->Send(Request(0x20001, {cameras[s]})));
        ASSERT_TRUE(controls[s]->ReceiveMessage(code, status, payload));
        EXPECT_EQ(code, 0xA0020001u);
    }
    Client dataA("127.0.10.22", 8001), dataB("127.0.10.22", 8001);
    Client* datas[2] = {&dataA, &dataB};
    for (Client* data : datas)
    {
        ASSERT_TRUE(data->Send(Request(0x7F0002, {0, 0, 0, 0})));
        ASSERT_TRUE(data->ReceiveMessage(code, status, payload));
        EXPECT_EQ(status, 1u);
    }
    // Both starts are sent before the first stream read, because no link streams while another
    // waiting session has yet to ask.
    for (Client* control : controls)
    {
        ASSERT_TRUE(control->Send(Request(0x20006)));
        ASSERT_TRUE(control->ReceiveMessage(code, status, payload));
    }
    // Each data link streams one camera; together they carry both.
    std::set<int> seen;
    for (Client* data : datas)
    {
        // -1 stands for no record read yet. The first record sets the link's channel and the next
        // five must agree with it.
        int channel = -1;
        for (int n = 0; n < 6; ++n)
        {
            ASSERT_TRUE(data->ReceiveMessage(code, status, payload));
            ASSERT_EQ(code, 0x20102u);
            ASSERT_FALSE(payload.empty());
            if (channel < 0)
                channel = payload[0];
            EXPECT_EQ(payload[0], channel) << "one link, one camera";
        }
        seen.insert(channel);
    }
    // Which link gets which camera is left open, so only the set is compared. Two links with the
    // same camera would leave one element and fail.
    EXPECT_EQ(seen, std::set<int>({0, 2}));
    int nOpenLive = 0;
    for (const SimRequest& request : recorder.Requests())
        nOpenLive += request.code == 0x20001u ? 1 : 0;
    EXPECT_EQ(nOpenLive, 2);
    recorder.Stop();
}

// A data link does not say whose it is: none streams before every waiting link's session has
// asked for its stream, so no client gets records before it has read the stream's header.
// A link whose client closes it before its start no longer holds the others.
TEST(SimStreamerTest, NoDataLinkStreamsBeforeEveryWaitingSessionAskedForItsStream)
{
    WinSockScope winsock;
    const SimScenario scenario = LiveScenario(4.0);
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.10.23", scenario)) << recorder.ErrorText();

    std::uint32_t code = 0, status = 0;
    std::vector<std::uint8_t> payload;
    // An ASSERT in a lambda leaves only the lambda: a failure is recorded, but the test goes on
    // with its next line.
    auto open = [&](Client& control, Client& data, std::uint8_t camera) {
        ASSERT_TRUE(control.Send(Request(0x20001, {camera})));
        ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
        ASSERT_TRUE(data.Send(Request(0x7F0002, {0, 0, 0, 0})));
        ASSERT_TRUE(data.ReceiveMessage(code, status, payload));
        ASSERT_EQ(status, 1u);
    };
    auto start = [&](Client& control) {
        ASSERT_TRUE(control.Send(Request(0x20006)));
        ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
        ASSERT_EQ(code, 0xA0020006u);
    };
    // Reads one message and asks whether it is a stream record. It waits up to the client's
    // time-out, so the stream need not have begun when it is called.
    auto streams = [&](Client& data) { return data.ReceiveMessage(code, status, payload) && code == 0x20102u; };

    Client controlA("127.0.10.23", 8000), controlB("127.0.10.23", 8000);
    Client dataA("127.0.10.23", 8001), dataB("127.0.10.23", 8001);
    open(controlA, dataA, 0);
    open(controlB, dataB, 2);
    start(controlA);
    // B has not asked: whichever link A's start would take might be B's.
    EXPECT_FALSE(dataA.ReadableWithin(500));
    // No further wait is needed, as the 500 ms spent on A's link have passed for B's as well.
    EXPECT_FALSE(dataB.ReadableWithin(0));
    // Nothing has been sent by the simulator either, so the silence is not just a matter of bytes
    // still under way.
    EXPECT_EQ(recorder.Streamer().UnitsSent(), 0u);
    start(controlB);
    EXPECT_TRUE(streams(dataA));
    EXPECT_TRUE(streams(dataB));

    // C opens and closes again without a start; D's start then streams D's link.
    Client controlC("127.0.10.23", 8000), controlD("127.0.10.23", 8000);
    // Held by pointer so that this one link can be closed in the middle of the test; the other
    // clients live to its end.
    auto dataC = std::make_unique<Client>("127.0.10.23", 8001);
    Client dataD("127.0.10.23", 8001);
    open(controlC, *dataC, 1);
    open(controlD, dataD, 3);
    // Closes C's data link only. Its control link stays open and never asks for a start, yet D
    // must stream.
    dataC.reset();
    start(controlD);
    EXPECT_TRUE(streams(dataD));
    recorder.Stop();
}
} // namespace
