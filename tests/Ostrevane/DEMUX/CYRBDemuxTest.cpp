// CYRBDemux: packets walked record by record, result codes, the inserted sequence header,
// reassembly, the skip rule, encrypted streams and passwords, clocks, audio, time texts,
// recording hooks, and where every block goes.

#include "BlockTracker.h"
#include "CEncryption.h"
#include "CYRBDemux.h"
#include "FakeDemuxPeers.h"
#include "StreamRecordBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace StreamTest;

// A packet as a source delivers it: nPrefix bytes (a message header) and then the stream
// bytes, in one block of new BYTE[].
struct Packet
{
    // The address to free. It differs from pData whenever there is a prefix, so the two must not
    // be mixed up.
    BYTE* pBlock;
    BYTE* pData;
    // Counts from pData, without the prefix.
    UINT nLength;
};

// Lays out prefix and data in one new[] block that the caller has to pass on or free; the tests
// hand it to ProcessPacket, which takes it over. The extra byte keeps pData inside the block even
// when data is empty.
Packet MakePacket(const Bytes& data, UINT nPrefix)
{
    BYTE* pBlock = new BYTE[nPrefix + data.size() + 1];
    std::memset(pBlock, 0xCC, nPrefix);
    // An empty vector may give a null data(), which memcpy must not be given even for zero bytes.
    if (!data.empty())
        std::memcpy(pBlock + nPrefix, data.data(), data.size());
    return {pBlock, pBlock + nPrefix, UINT(data.size())};
}

// Builds what a stream opens with: the file header, then the stream, video, audio and index
// records. The descriptions are joined first because the file header carries their total size.
Bytes HeaderBlock(const StreamHeaderFields& stream = StreamHeaderFields(), const VideoFields& video = VideoFields(),
                  const AudioFields& audio = AudioFields())
{
    const Bytes descriptions = Concat({StreamHeader(stream), VideoInfo(video), AudioInfo(audio), IndexRecord()});
    return Concat({FileHeader(DWORD(descriptions.size())), descriptions});
}

// One whole, unfragmented data record. With the default descriptions stream 0 is the video and
// stream 1 the audio, which is why the audio tests pass 1.
Bytes Unit(bool bKey, DWORD dwTime, Bytes payload, BYTE byStream = 0)
{
    DataFields fields;
    fields.key = bKey;
    fields.timeStamp = dwTime;
    fields.streamNumber = byStream;
    fields.payload = std::move(payload);
    return DataRecord(fields);
}

// Gives each test an open demultiplexer with a fake frame queue, a fake player and two clocks, and
// recording off. Tests that need a fresh session per table row build their own demultiplexer
// instead.
class CYRBDemuxTest : public ::testing::Test
{
protected:
    // The first password entry is forced here, before a test opens a Scope. Made inside one, the
    // table would stay in the live count and the checks for zero would fail.
    void SetUp() override
    {
        // The password map's table is made on its first entry and lives for the process.
        CYRBDemux::SetAcceptedPassword("warm-up", 0);
        m_session.server = "127.0.10.1";
        m_session.siteName = "Gate";
        m_demux.Open(&m_frames, &m_player, m_session, 0, "", 0, &m_videoClock, &m_audioClock);
    }

    // Feeds the bytes as a packet with a 13-byte message header in front in its block.
    int Feed(const Bytes& data, UINT nPrefix = 13)
    {
        const Packet packet = MakePacket(data, nPrefix);
        // The count starts at -1, so a call that fails to write it can be told from one that
        // delivered nothing.
        m_nDelivered = -1;
        return m_demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &m_nDelivered);
    }

    // The stream header block and a first key unit (video, 100 bytes starting 00 00 01 B3).
    void StartStream(const StreamHeaderFields& stream = StreamHeaderFields(), const VideoFields& video = VideoFields())
    {
        ASSERT_EQ(Feed(HeaderBlock(stream, video)), CYRBDemux::kResultFileHeader);
        // This key unit ends the wait for the first unit of the session, so later units pass
        // whether they are key units or not. The queue is then emptied so that a test counts from
        // zero.
        ASSERT_EQ(Feed(Unit(true, 0, UnitPayload(0xB3, 100))), CYRBDemux::kResultData);
        m_frames.Clear();
    }

    FakeFrameSink m_frames;
    FakeAudioPlayer m_player;
    SessionRecord m_session;
    // 0xFFFFFFFF marks a clock that no record has written yet.
    DWORD m_videoClock = 0xFFFFFFFF;
    DWORD m_audioClock = 0xFFFFFFFF;
    int m_nDelivered = -1;
    // Declared last so that it is destroyed first: it holds pointers to the queue, the player and
    // the clocks above, which must outlive it.
    CYRBDemux m_demux;
};

// The codes seen here are 1 for a packet with a file header, 2 for a data record, 3 for
// descriptions alone or nothing at all, -2 for audio, 10 for a refused first unit and 0 for
// failure. Only a video unit raises the delivered count; a unit of another stream gives 2 with
// nothing delivered.
TEST_F(CYRBDemuxTest, ResultCodesOfProcessPacket)
{
    Bytes cutHeader = StreamHeader();
    // The length field still gives the full size, so the record claims more than the 30 bytes
    // left.
    cutHeader.resize(30);
    const struct
    {
        const char* pszName;
        // Packets fed beforehand to bring the session to the state the row needs. Their results
        // are not checked.
        std::vector<Bytes> before;
        Bytes packet;
        int nResult;
        int nDelivered;
    } cases[] = {
        {"file header alone", {}, FileHeader(0), 1, 0},
        {"stream header block", {}, HeaderBlock(), 1, 0},
        {"descriptions only", {}, Concat({StreamHeader(), VideoInfo()}), 3, 0},
        {"nothing", {}, Bytes(), 3, 0},
        {"key video unit", {HeaderBlock()}, Unit(true, 40, UnitPayload(0xB3, 50)), 2, 1},
        {"first unit not a key unit", {HeaderBlock()}, Unit(false, 40, UnitPayload(0x00, 50)), 10, 0},
        {"audio unit", {HeaderBlock(), Unit(true, 0, UnitPayload(0xB3, 50))}, Unit(true, 40, Bytes(320, 0xFF), 1), -2, 0},
        {"unit of another stream", {HeaderBlock(), Unit(true, 0, UnitPayload(0xB3, 50))}, Unit(true, 40, Bytes(9, 1), 7), 2, 0},
        {"unknown tag", {}, Bytes{0, 0, 0xF8, 0xFF, 8, 0, 0, 0}, 0, 0},
        {"record cut short", {}, cutHeader, 0, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        // Opened before the packets are made, so that their blocks are counted.
        BlockTracker::Scope tracking;
        FakeFrameSink frames;
        FakeAudioPlayer player;
        CYRBDemux demux;
        demux.Open(&frames, &player, m_session, 0, "", 0, nullptr, nullptr);
        for (const Bytes& before : entry.before)
        {
            const Packet packet = MakePacket(before, 13);
            demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, nullptr);
        }
        const Packet packet = MakePacket(entry.packet, 13);
        int nDelivered = -1;
        EXPECT_EQ(demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &nDelivered), entry.nResult);
        EXPECT_EQ(nDelivered, entry.nDelivered);
        // On failure the block must already be gone when the call returns, and a text says why.
        if (entry.nResult == 0)
        {
            EXPECT_FALSE(demux.GetStatusText().IsEmpty());
            EXPECT_FALSE(tracking.IsLive(packet.pBlock));
        }
        // Every block is queued, with the player, or freed.
        frames.Clear();
        // Vectors and strings allocate through scalar operator new, so the records built by the
        // test do not disturb this count.
        EXPECT_EQ(tracking.Live(), 0u);
    }
}

// The descriptions have to take effect while the packet is still being walked: the unit carries
// stream 2, which only the video description in front of it makes the video stream. The result is
// that of the data record, 2, and not the 1 of the file header.
TEST_F(CYRBDemuxTest, HeaderBlockAndUnitInOnePacketAreTakenInOrder)
{
    StreamHeaderFields stream;
    stream.recorderName = ".Front Gate";
    VideoFields video;
    video.streamNumber = 2;
    video.pictureStructure = 2;
    video.width = 640;
    AudioFields audio;
    audio.streamNumber = 3;
    const Bytes payload = UnitPayload(0xB3, 200);
    DataFields unit;
    unit.streamNumber = 2;
    unit.timeStamp = 1234;
    unit.payload = payload;
    const Bytes packet = Concat({HeaderBlock(stream, video, audio), DataRecord(unit)});

    EXPECT_EQ(Feed(packet), CYRBDemux::kResultData);
    EXPECT_EQ(m_nDelivered, 1);
    EXPECT_EQ(m_demux.GetVideoStream(), 2);
    EXPECT_EQ(m_demux.GetAudioStream(), 3);
    EXPECT_EQ(m_demux.GetPictureStructure(), 2);
    EXPECT_EQ(m_demux.GetPictureWidth(), 640u);
    EXPECT_EQ(Bytes(m_demux.GetVideoClassId(), m_demux.GetVideoClassId() + 16), VideoClassId());
    // The leading dot of the name is left out of what is shown.
    EXPECT_STREQ(m_demux.GetRecorderName().GetString(), "Front Gate");
    ASSERT_EQ(m_frames.Count(), 1u);
    EXPECT_EQ(m_frames.Bytes(0), payload);
    // The queued unit carries its stream time in dwTag.
    EXPECT_EQ(m_frames.Units()[0]->dwTag, 1234u);
    EXPECT_EQ(m_frames.Units()[0]->dwKeyUnit, 1u);
    EXPECT_EQ(m_frames.Units()[0]->dwReserved, 0u);
    EXPECT_NE(m_frames.Units()[0]->pBlock, nullptr); // queued without a copy
    EXPECT_EQ(m_videoClock, 1234u);
    EXPECT_EQ(m_demux.GetVideoTime(), 1234u);
    EXPECT_EQ(m_demux.GetFirstVideoTime(), 1234u);
}

// A first key unit that begins with a group start (B8) gets a 12-byte sequence header put in front
// of it, chosen by the picture width. One that begins with a sequence start (B3) or a picture
// start (00) is queued as it came.
TEST_F(CYRBDemuxTest, FirstUnitOfASessionGetsTheSequenceHeaderWhenItStartsWithAGroup)
{
    const struct
    {
        const char* pszName;
        WORD wWidth;
        BYTE byStartCode;
        UINT nPrefix;
        bool bNullBlock;
        bool bInserted;
    } cases[] = {
        {"320 wide, group start", 320, 0xB8, 13, false, true},
        {"640 wide, group start", 640, 0xB8, 13, false, true},
        {"block begins at the data", 320, 0xB8, 0, false, true},
        {"no block", 640, 0xB8, 0, true, true},
        {"sequence start passes", 320, 0xB3, 13, false, false},
        {"picture start passes", 320, 0x00, 13, false, false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        BlockTracker::Scope tracking;
        FakeFrameSink frames;
        CYRBDemux demux;
        demux.Open(&frames, nullptr, m_session, 0, "", 0, nullptr, nullptr);
        VideoFields video;
        video.width = entry.wWidth;
        Bytes header = HeaderBlock(StreamHeaderFields(), video);
        // Passed with a null block, so the bytes stay with this vector and are not freed.
        ASSERT_EQ(demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr), 1);
        const Bytes payload = UnitPayload(entry.byStartCode, 300);
        Bytes unit = Unit(true, 80, payload);
        int nDelivered = 0;
        int nResult = 0;
        if (entry.bNullBlock)
            nResult = demux.ProcessPacket(unit.data(), UINT(unit.size()), nullptr, &nDelivered);
        else
        {
            // From here the block belongs to the demultiplexer. The pointer is used below only as
            // a number to look up, never read through.
            const Packet packet = MakePacket(unit, entry.nPrefix);
            nResult = demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &nDelivered);
            // An inserted header moves the unit to a fresh block and frees the old one.
            EXPECT_EQ(tracking.IsLive(packet.pBlock), !entry.bInserted);
        }
        EXPECT_EQ(nResult, 2);
        EXPECT_EQ(nDelivered, 1);
        ASSERT_EQ(frames.Count(), 1u);
        const PacketBuffer* pQueued = frames.Units()[0];
        Bytes expected = payload;
        // With 300 payload bytes the record has 309, so the new block has 321. The queued unit is
        // 12 + 300 = 312 bytes and therefore starts at offset 9. The message header in front of
        // the packet is not part of the sum.
        if (entry.bInserted)
        {
            const BYTE* pHeader = entry.wWidth == 640 ? CYRBDemux::kSequenceHeader640 : CYRBDemux::kSequenceHeader320;
            expected.insert(expected.begin(), pHeader, pHeader + 12);
            // The unit ends at the last byte of its block of packet length + 12 bytes.
            EXPECT_EQ(pQueued->pData + pQueued->nLength, pQueued->pBlock + unit.size() + 12);
        }
        EXPECT_EQ(pQueued->nLength, expected.size());
        EXPECT_EQ(frames.Bytes(0), expected);
        // Only the first unit of a session is looked at.
        const Packet second = MakePacket(Unit(true, 120, payload), 13);
        EXPECT_EQ(demux.ProcessPacket(second.pData, second.nLength, second.pBlock, nullptr), 2);
        EXPECT_EQ(frames.Bytes(1), payload);
        frames.Clear();
        EXPECT_EQ(tracking.Live(), 0u);
    }
    // The length 12 is given because the arrays begin with zero bytes; without it the string would
    // end at the first one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CYRBDemux::kSequenceHeader320), 12),
              std::string("\x00\x00\x01\xB3\x14\x00\xF0\x85\x01\x00\x20\xA4", 12));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CYRBDemux::kSequenceHeader640), 12),
              std::string("\x00\x00\x01\xB3\x28\x00\xF0\x85\x01\x00\x20\xA4", 12));
}

// Only the first video unit is judged. If it is no key unit it is dropped with code 10 and its
// block freed, and the next one passes even though it is no key unit either.
TEST_F(CYRBDemuxTest, FirstUnitThatIsNoKeyUnitIsDroppedAndTheNextPasses)
{
    BlockTracker::Scope tracking;
    ASSERT_EQ(Feed(HeaderBlock()), 1);
    const Packet first = MakePacket(Unit(false, 0, UnitPayload(0x00, 40)), 13);
    EXPECT_EQ(m_demux.ProcessPacket(first.pData, first.nLength, first.pBlock, &m_nDelivered), 10);
    EXPECT_EQ(m_nDelivered, 0);
    EXPECT_FALSE(tracking.IsLive(first.pBlock));
    EXPECT_EQ(m_frames.Count(), 0u);
    EXPECT_EQ(Feed(Unit(false, 40, UnitPayload(0x00, 40))), 2);
    EXPECT_EQ(m_frames.Count(), 1u);

    // Close and Open make the next session wait for a key unit again.
    m_demux.Close();
    m_demux.Open(&m_frames, &m_player, m_session, 0, "", 0, nullptr, nullptr);
    ASSERT_EQ(Feed(HeaderBlock()), 1);
    EXPECT_EQ(Feed(Unit(false, 80, UnitPayload(0x00, 40))), 10);
    // The wait is over after that first record: a later group start gets no header.
    EXPECT_EQ(Feed(Unit(true, 120, UnitPayload(0xB8, 40))), 2);
    ASSERT_EQ(m_frames.Count(), 2u);
    // 40 bytes are the payload alone; with a sequence header it would be 52.
    EXPECT_EQ(m_frames.Units()[1]->nLength, 40u);
}

// A record with nothing behind its header still counts as a unit: it is queued with length 0
// rather than dropped.
TEST_F(CYRBDemuxTest, UnitWithoutPayloadIsQueuedEmpty)
{
    StartStream();
    EXPECT_EQ(Feed(Unit(false, 40, Bytes())), 2);
    ASSERT_EQ(m_frames.Count(), 1u);
    EXPECT_EQ(m_frames.Units()[0]->nLength, 0u);
    EXPECT_EQ(m_frames.Units()[0]->dwKeyUnit, 0u);
}

TEST_F(CYRBDemuxTest, FragmentedUnitsAreQueuedOnceWithTheFirstFragmentsTimeAndFlag)
{
    // nPiece is the payload of one fragment: 4100 bytes in pieces of 1000 make five records, the
    // last with 100 bytes, and 1000 in pieces of 600 make 600 and 400.
    const struct
    {
        const char* pszName;
        size_t nPayload;
        size_t nPiece;
        bool bAudioBetween;
    } cases[] = {
        {"one fragment", 500, 500, false},
        {"two fragments", 1000, 600, false},
        {"three fragments", 3000, 1000, false},
        {"five fragments, last short", 4100, 1000, false},
        {"three fragments with audio between", 3000, 1000, true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        BlockTracker::Scope tracking;
        FakeFrameSink frames;
        FakeAudioPlayer player;
        CYRBDemux demux;
        demux.Open(&frames, &player, m_session, 0, "", 0, nullptr, nullptr);
        Bytes header = HeaderBlock();
        demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr);
        Bytes first = Unit(true, 0, UnitPayload(0xB3, 10));
        // This unit ends the wait for a first key unit, so the rules for the start of a session do
        // not touch the fragments.
        demux.ProcessPacket(first.data(), UINT(first.size()), nullptr, nullptr);
        frames.Clear();

        DataFields unit;
        unit.key = true;
        unit.timeStamp = 4000;
        unit.payload = UnitPayload(0xB3, entry.nPayload, 9);
        const std::vector<Bytes> records = Fragments(unit, entry.nPiece);
        for (size_t i = 0; i < records.size(); ++i)
        {
            // Later fragments carry other times and no key flag: the unit keeps the first's.
            Bytes record = records[i];
            if (i > 0)
            {
                // The top bit of byte 2 is the key flag, and byte 3 belongs to the time stamp.
                record[2] &= 0x7F;
                record[3] = BYTE(i);
            }
            const Packet packet = MakePacket(record, 13);
            int nDelivered = -1;
            EXPECT_EQ(demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &nDelivered), 2);
            EXPECT_FALSE(tracking.IsLive(packet.pBlock)) << "each fragment's block is freed after copying";
            // A fragment gives result 2 like a whole unit, so only the delivered count tells when
            // the unit is complete.
            EXPECT_EQ(nDelivered, i + 1 == records.size() ? 1 : 0);
            EXPECT_EQ(frames.Count(), i + 1 == records.size() ? 1u : 0u);
            if (entry.bAudioBetween && i + 1 < records.size())
            {
                // Audio that arrives between two fragments must leave the half-built video unit as
                // it is.
                const Packet audio = MakePacket(Unit(true, 4000, Bytes(160, 0x7F), 1), 13);
                EXPECT_EQ(demux.ProcessPacket(audio.pData, audio.nLength, audio.pBlock, nullptr), -2);
            }
        }
        ASSERT_EQ(frames.Count(), 1u);
        EXPECT_EQ(frames.Bytes(0), unit.payload);
        EXPECT_EQ(frames.Units()[0]->dwTag, 4000u);
        EXPECT_EQ(frames.Units()[0]->dwKeyUnit, 1u);
        // A reassembled unit fills its buffer from the first byte, since the record headers were
        // left out in copying.
        EXPECT_EQ(frames.Units()[0]->pData, frames.Units()[0]->pBlock);
        frames.Clear();
        EXPECT_EQ(tracking.Live(), 0u);
    }
}

// A fragment that does not fit the announced total costs the unit, not the packet: the result
// stays 2, nothing is delivered and the gathered bytes are freed.
TEST_F(CYRBDemuxTest, FragmentsThatOverrunTheirTotalDiscardTheUnit)
{
    StartStream();
    BlockTracker::Scope tracking;
    DataFields unit;
    unit.timeStamp = 40;
    unit.payload = UnitPayload(0x00, 3000);
    std::vector<Bytes> records = Fragments(unit, 1000);
    // The second fragment says it is bigger than what the total leaves.
    DataFields bigger = unit;
    bigger.fragmented = true;
    bigger.count = 3;
    bigger.index = 1;
    // Taken from the first record, so that both fragments name the same total and only the size is
    // wrong.
    bigger.total = YrbRead32(&records[0][8]);
    // 1000 bytes are already gathered, and 2100 more make 3100 against a unit of 3000.
    bigger.payload = Bytes(2100, 0x42);
    EXPECT_EQ(Feed(records[0]), 2);
    EXPECT_EQ(Feed(DataRecord(bigger)), 2);
    EXPECT_EQ(m_nDelivered, 0);
    EXPECT_EQ(Feed(records[2]), 2); // starts nothing: nothing is gathered, index 2 starts anew
    EXPECT_EQ(m_frames.Count(), 1u) << "the last fragment alone completes a unit of its own";
    m_frames.Clear();

    // A unit cut off by a new first fragment: the new one is assembled.
    EXPECT_EQ(Feed(records[0]), 2);
    // The second copy of the first fragment replaces the unfinished unit. The buffer of the
    // abandoned one has to be freed, which the last check of this test would show.
    EXPECT_EQ(Feed(records[0]), 2);
    EXPECT_EQ(Feed(records[1]), 2);
    EXPECT_EQ(Feed(records[2]), 2);
    ASSERT_EQ(m_frames.Count(), 1u);
    EXPECT_EQ(m_frames.Bytes(0), unit.payload);
    m_frames.Clear();
    // Tracking began after StartStream, so only blocks made by this test are counted.
    EXPECT_EQ(tracking.Live(), 0u);
}

TEST_F(CYRBDemuxTest, ReassemblyBufferThatCannotBeHadDropsTheFragment)
{
    StartStream();
    BlockTracker::Scope tracking;
    DataFields unit;
    unit.timeStamp = 40;
    unit.payload = UnitPayload(0x00, 2000);
    const std::vector<Bytes> records = Fragments(unit, 1000);
    // The reassembly buffer is a nothrow new[] of exactly the announced total, so arming that size
    // hits it and not the packet's own block. If the buffer size changes, this call has to change
    // with it.
    BlockTracker::FailNextNothrowArray(YrbRead32(&records[0][8]));
    // Failing to get the buffer is no failure of the packet: the result is still 2.
    EXPECT_EQ(Feed(records[0]), 2);
    EXPECT_EQ(Feed(records[1]), 2);
    EXPECT_EQ(m_frames.Count(), 1u); // the second alone, as a unit that starts anew
    m_frames.Clear();
    EXPECT_EQ(tracking.Live(), 0u);
}

TEST_F(CYRBDemuxTest, SkipRuleDropsKeyUnitsUntilTheCounterIsAMultiple)
{
    StartStream();
    BlockTracker::Scope tracking;
    // N and the counter both 2: the next key unit goes (counter 3), every later one stays.
    m_demux.SetSkip(TRUE, 2, 2);
    EXPECT_EQ(Feed(Unit(true, 40, UnitPayload(0xB3, 30))), 2);
    // A unit dropped by the skip rule still counts as delivered, so the queue and the counter are
    // what show the drop.
    EXPECT_EQ(m_nDelivered, 1);
    EXPECT_EQ(m_frames.Count(), 0u);
    EXPECT_EQ(m_demux.GetDropCounter(), 3u);
    for (DWORD dwTime = 80; dwTime <= 200; dwTime += 40)
    {
        EXPECT_EQ(Feed(Unit(true, dwTime, UnitPayload(0xB3, 30))), 2);
        EXPECT_EQ(m_nDelivered, 1);
    }
    EXPECT_EQ(m_frames.Count(), 4u);
    // Units that are kept do not move the counter, so it stays at 3 and nothing more is dropped
    // until SetSkip is called again.
    EXPECT_EQ(m_demux.GetDropCounter(), 3u);

    // Other units are never dropped; N = 0 or the switch off drop nothing.
    const struct
    {
        BOOL bSkip;
        UINT nSkip;
        UINT nCounter;
        bool bKey;
        bool bDropped;
    } cases[] = {
        {TRUE, 2, 1, false, false},
        {TRUE, 0, 1, true, false},
        {FALSE, 2, 1, true, false},
        {TRUE, 1, 1, true, true},
        {TRUE, 1, 2, true, false},
    };
    // The rows share one session, and SetSkip overwrites both numbers each time. With N = 1 a
    // counter of 1 drops the key unit and moves to 2, while a counter of 2 keeps it and stays.
    for (const auto& entry : cases)
    {
        m_frames.Clear();
        m_demux.SetSkip(entry.bSkip, entry.nSkip, entry.nCounter);
        Feed(Unit(entry.bKey, 240, UnitPayload(0xB3, 30)));
        EXPECT_EQ(m_frames.Count(), entry.bDropped ? 0u : 1u) << entry.nSkip << " " << entry.nCounter;
        EXPECT_EQ(m_demux.GetDropCounter(), entry.bDropped ? entry.nCounter + 1 : entry.nCounter);
    }
    m_frames.Clear();
    // The blocks of dropped units must be freed as well, although they never reached the queue.
    EXPECT_EQ(tracking.Live(), 0u);
}

TEST_F(CYRBDemuxTest, StreamKeyedByItsKeyFieldIsDecrypted)
{
    StreamHeaderFields stream;
    stream.protection = 0x04;
    ASSERT_EQ(Feed(HeaderBlock(stream)), 1);
    EXPECT_FALSE(m_demux.IsPasswordNeeded());
    EXPECT_FALSE(m_demux.GetPasswordNeededFlag());
    // 203 bytes are 25 blocks of 8 and a tail of 3, which stays plain.
    const Bytes plain = UnitPayload(0xB3, 203);
    EXPECT_EQ(Feed(Unit(true, 0, Encrypt(plain, stream.keyField))), 2);
    ASSERT_EQ(m_frames.Count(), 1u);
    EXPECT_EQ(m_frames.Bytes(0), plain);
}

TEST_F(CYRBDemuxTest, PasswordKeyedStreamAsksOncePerKey)
{
    StreamHeaderFields stream;
    // 0x04 turns the cipher on, 0x08 makes the key depend on a password, and 0x80 says that the
    // header carries a check value. The check value is the CRC-32 of the password.
    stream.protection = 0x04 | 0x08 | 0x80;
    stream.checkValue = CEncryption().CalcCrc32("open sesame", 11);
    ASSERT_EQ(Feed(HeaderBlock(stream)), 1);
    EXPECT_TRUE(m_demux.IsPasswordNeeded());
    EXPECT_TRUE(m_demux.GetPasswordNeededFlag());

    const DWORD dwCrc = CEncryption().CalcCrc32("open sesame", 11);
    m_demux.SetPassword(dwCrc);
    BYTE key[4];
    // The sending side's key, built as the demultiplexer must build it: key field XOR password
    // CRC.
    YrbWrite32(key, YrbRead32(stream.keyField) ^ dwCrc);
    const Bytes plain = UnitPayload(0xB3, 96);
    EXPECT_EQ(Feed(Unit(true, 0, Encrypt(plain, key))), 2);
    ASSERT_EQ(m_frames.Count(), 1u);
    EXPECT_EQ(m_frames.Bytes(0), plain);

    // The stream restarts with the same key field: no second question, still decrypted.
    ASSERT_EQ(Feed(HeaderBlock(stream)), 1);
    EXPECT_FALSE(m_demux.IsPasswordNeeded());
    EXPECT_FALSE(m_demux.GetPasswordNeededFlag());
    EXPECT_EQ(Feed(Unit(true, 40, Encrypt(plain, key))), 2);
    // Index 1, because the first unit is still in the queue.
    EXPECT_EQ(m_frames.Bytes(1), plain);

    // A new key field asks again.
    stream.keyField[3] ^= 0x5A;
    // One changed byte makes the key field new, so the password given earlier no longer settles
    // the question.
    ASSERT_EQ(Feed(HeaderBlock(stream)), 1);
    EXPECT_TRUE(m_demux.IsPasswordNeeded());
}

TEST_F(CYRBDemuxTest, AcceptedCheckValueIsNotAskedAgainInAnyPane)
{
    StreamHeaderFields stream;
    // Without 0x08 the password is not part of the key. That is why only the flag is raised below
    // and IsPasswordNeeded stays false.
    stream.protection = 0x80; // a check value, no password key
    stream.checkValue = CEncryption().CalcCrc32("gate", 4);
    ASSERT_EQ(Feed(HeaderBlock(stream)), 1);
    EXPECT_TRUE(m_demux.GetPasswordNeededFlag());
    EXPECT_FALSE(m_demux.IsPasswordNeeded());

    // The site enters the value under the session's server text; every front end with that
    // server finds it, whatever its site name.
    CYRBDemux::SetAcceptedPassword("127.0.10.1", stream.checkValue);
    SessionRecord other = m_session;
    other.siteName = "Another name";
    const struct
    {
        const char* pszServer;
        bool bNeeded;
    } cases[] = {{"127.0.10.1", false}, {"127.0.10.2", true}};
    for (const auto& entry : cases)
    {
        other.server = entry.pszServer;
        CYRBDemux pane;
        // Null queue, player and clocks are enough here, because only descriptions are fed.
        pane.Open(nullptr, nullptr, other, 0, "", 0, nullptr, nullptr);
        Bytes header = HeaderBlock(stream);
        ASSERT_EQ(pane.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr), 1);
        EXPECT_EQ(pane.GetPasswordNeededFlag() != 0, entry.bNeeded) << entry.pszServer;
    }
    EXPECT_TRUE(CYRBDemux::IsPasswordAccepted("127.0.10.1", stream.checkValue));
    EXPECT_FALSE(CYRBDemux::IsPasswordAccepted("127.0.10.1", stream.checkValue + 1));
    // A later value for the same key replaces the first; an absent key holds 0.
    CYRBDemux::SetAcceptedPassword("127.0.10.1", 77);
    // The accepted values are static and outlive the test. One value is kept per server text, so
    // entering 77 ends the earlier acceptance for this server.
    EXPECT_TRUE(CYRBDemux::IsPasswordAccepted("127.0.10.1", 77));
    EXPECT_TRUE(CYRBDemux::IsPasswordAccepted("never entered", 0));
}

// The rows run through one session on purpose: a refused packet must not leave anything behind
// that spoils the next, and a good unit has to pass at the end.
TEST_F(CYRBDemuxTest, MalformedPacketsEndCleanlyAndFreeTheirBlock)
{
    StartStream();
    // Works on its own copy of the record, and at() throws if the position lies outside it.
    auto setByte = [](Bytes bytes, size_t nAt, BYTE value) {
        bytes.at(nAt) = value;
        return bytes;
    };
    const Bytes unit = Unit(true, 40, UnitPayload(0xB3, 64));
    DataFields fragment;
    fragment.fragmented = true;
    fragment.count = 2;
    fragment.total = 10; // smaller than the fragment itself
    fragment.payload = Bytes(40, 1);
    Bytes longRecord = unit;
    // The low byte of the length. The record has 9 + 64 = 73 bytes and now claims 255.
    longRecord[0] = 0xFF; // the record claims more than the packet holds
    // Setting byte 5 to 0x10 adds 4096 to a tag's length. The row with a good record in front
    // shows that one bad record fails the whole packet. In the last row byte 8 is the text length,
    // 255 in a record of 73 bytes.
    const struct
    {
        const char* pszName;
        Bytes packet;
    } cases[] = {
        {"tag length zero", setByte(StreamHeader(), 4, 0)},
        {"tag length beyond the packet", setByte(VideoInfo(), 5, 0x10)},
        {"data record beyond the packet", longRecord},
        {"data record of four bytes", Bytes{4, 0, 0x80, 0}},
        {"first fragment bigger than its unit", DataRecord(fragment)},
        {"good record then a cut one", Concat({StreamHeader(), Bytes{0, 0, 0xF1, 0xFF, 0x40}})},
        {"three stray bytes", Bytes{1, 2, 3}},
        {"text past its record", setByte(unit, 8, 0xFF)},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        BlockTracker::Scope tracking;
        const Packet packet = MakePacket(entry.packet, 13);
        EXPECT_EQ(m_demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &m_nDelivered), 0);
        EXPECT_EQ(m_nDelivered, 0);
        EXPECT_EQ(m_frames.Count(), 0u);
        // Checked without clearing the queue first: the block has to be freed by the failing call
        // itself.
        EXPECT_EQ(tracking.Live(), 0u);
        EXPECT_STREQ(m_demux.GetStatusText().GetString(), "Corrupted stream record");
    }
    // The stream goes on.
    EXPECT_EQ(Feed(unit), 2);
    EXPECT_EQ(m_frames.Count(), 1u);
}

TEST_F(CYRBDemuxTest, ControlLinkBytesAreCopiedAndNeverFreed)
{
    // A null block: the bytes stay the caller's (here a vector; freeing them would be caught).
    Bytes header = HeaderBlock();
    EXPECT_EQ(m_demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, &m_nDelivered), 1);
    // Without this the fake player would count as having no decoder and the audio below would not
    // be played.
    m_player.m_bInitialised = TRUE;
    const Bytes payload = UnitPayload(0xB3, 80);
    Bytes unit = Unit(true, 0, payload);
    EXPECT_EQ(m_demux.ProcessPacket(unit.data(), UINT(unit.size()), nullptr, &m_nDelivered), 2);
    ASSERT_EQ(m_frames.Count(), 1u);
    // There is no block to hand on, so pBlock stays null and pData must point outside the caller's
    // vector, which may go away while the unit is still queued.
    EXPECT_EQ(m_frames.Units()[0]->pBlock, nullptr);
    EXPECT_TRUE(m_frames.Units()[0]->pData < unit.data() || m_frames.Units()[0]->pData >= unit.data() + unit.size());
    EXPECT_EQ(m_frames.Bytes(0), payload);
    Bytes audio = Unit(true, 40, Bytes(160, 0x33), 1);
    EXPECT_EQ(m_demux.ProcessPacket(audio.data(), UINT(audio.size()), nullptr, &m_nDelivered), -2);
    ASSERT_EQ(m_player.m_played.size(), 1u);
    // The player has its own copy of the sound, so this holds without the demultiplexer owning the
    // record.
    EXPECT_EQ(m_player.m_played[0].bytes, Bytes(160, 0x33));
}

TEST_F(CYRBDemuxTest, AudioDescriptionStartsThePlayerOncePerCodecClass)
{
    AudioFields audio;
    audio.rateDiv10 = 1102;
    audio.channels = 2;
    ASSERT_EQ(Feed(HeaderBlock(StreamHeaderFields(), VideoFields(), audio)), 1);
    EXPECT_EQ(m_player.m_nInits, 1);
    EXPECT_EQ(m_player.m_nCloses, 0);
    // The description stores the rate divided by ten: 1102 becomes 11020.
    EXPECT_EQ(m_player.m_nSampleRate, 11020u);
    EXPECT_EQ(m_player.m_nChannels, 2u);
    EXPECT_EQ(Bytes(m_player.m_classId, m_player.m_classId + 16), AudioClassId());

    // The same class again: nothing changes. Another class: closed and made anew.
    ASSERT_EQ(Feed(HeaderBlock(StreamHeaderFields(), VideoFields(), audio)), 1);
    EXPECT_EQ(m_player.m_nInits, 1);
    // Changing one byte of the class id is enough to make it another codec, so the player has to
    // be closed before it is set up again.
    audio.classId[0] ^= 0xFF;
    ASSERT_EQ(Feed(HeaderBlock(StreamHeaderFields(), VideoFields(), audio)), 1);
    EXPECT_EQ(m_player.m_nCloses, 1);
    EXPECT_EQ(m_player.m_nInits, 2);
    EXPECT_EQ(m_player.m_classId[0], AudioClassId()[0] ^ 0xFF);
}

// Whether the sound is played or not, the result is -2, the delivered count stays 0 and the block
// is gone when the call returns.
TEST_F(CYRBDemuxTest, AudioUnitsGoToThePlayerOrAreFreed)
{
    StartStream();
    const struct
    {
        const char* pszName;
        BOOL bPlayerReady;
        BOOL bAudioOn;
        bool bPlayed;
    } cases[] = {
        {"player ready", TRUE, TRUE, true},
        {"player without decoder", FALSE, TRUE, false},
        {"audio switched off", TRUE, FALSE, false},
    };
    DWORD dwTime = 1000;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        BlockTracker::Scope tracking;
        m_player.m_played.clear();
        m_player.m_bInitialised = entry.bPlayerReady;
        m_demux.SetAudioEnabled(entry.bAudioOn);
        const Packet packet = MakePacket(Unit(true, dwTime, Bytes(320, 0x55), 1), 13);
        EXPECT_EQ(m_demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &m_nDelivered), -2);
        EXPECT_EQ(m_nDelivered, 0);
        EXPECT_FALSE(tracking.IsLive(packet.pBlock));
        EXPECT_EQ(m_player.m_played.size(), entry.bPlayed ? 1u : 0u);
        if (entry.bPlayed)
        {
            EXPECT_EQ(m_player.m_played[0].bytes, Bytes(320, 0x55));
            EXPECT_EQ(m_player.m_played[0].dwTime, dwTime);
        }
        // The clock and the audio time move on even when nothing is played, so switching the sound
        // off does not stop them.
        EXPECT_EQ(m_audioClock, dwTime);
        EXPECT_EQ(m_demux.GetAudioTime(), dwTime);
        // Each row gets its own time, so a clock left over from the row before would be noticed.
        dwTime += 40;
    }
    EXPECT_EQ(m_frames.Count(), 0u);
}

// Video and audio each keep a first time, set once, and a current time that follows every unit fed
// here. Audio is accepted before a video key unit has been seen, and it leaves the video clock
// alone.
TEST_F(CYRBDemuxTest, ClocksFollowTheStreamsFirstAndCurrentTimes)
{
    ASSERT_EQ(Feed(HeaderBlock()), 1);
    // The stream's first record (audio here) sets its clock.
    EXPECT_EQ(Feed(Unit(true, 500, Bytes(16, 1), 1)), -2);
    EXPECT_EQ(m_audioClock, 500u);
    EXPECT_EQ(m_videoClock, 0xFFFFFFFFu);
    EXPECT_EQ(m_demux.GetFirstAudioTime(), 500u);
    EXPECT_EQ(Feed(Unit(true, 520, UnitPayload(0xB3, 16))), 2);
    EXPECT_EQ(m_videoClock, 520u);
    EXPECT_EQ(m_demux.GetFirstVideoTime(), 520u);
    EXPECT_EQ(Feed(Unit(false, 560, UnitPayload(0x00, 16))), 2);
    EXPECT_EQ(Feed(Unit(true, 580, Bytes(16, 1), 1)), -2);
    EXPECT_EQ(m_videoClock, 560u);
    EXPECT_EQ(m_audioClock, 580u);
    EXPECT_EQ(m_demux.GetVideoTime(), 560u);
    EXPECT_EQ(m_demux.GetAudioTime(), 580u);
    // Later units moved the current times but not the first ones.
    EXPECT_EQ(m_demux.GetFirstVideoTime(), 520u);
    EXPECT_EQ(m_demux.GetFirstAudioTime(), 500u);
}

TEST_F(CYRBDemuxTest, TimeTextsInEnglishAndJapanese)
{
    // The elapsed milliseconds are added to the header's time and the part below a second is
    // dropped: 11:59:59 stays with 999 and becomes 12:00:00 with 1000. 3723000 ms are 1 h 2 min 3
    // s, so 10:20:30 becomes 11:22:33. Language 3 gives twelve-hour text with AM or PM, language 4
    // gives 24 hours and ends in a space. Hours 24 and 25 both show as 12 PM in the English rows.
    const struct
    {
        BYTE hour;
        BYTE minute;
        BYTE second;
        DWORD elapsedMs;
        int nLanguage;
        const char* pszTime;
    } cases[] = {
        {0, 0, 0, 0, 3, "12: 00: 00 AM"},
        {0, 5, 9, 0, 4, "00: 05: 09 "},
        {11, 59, 59, 999, 3, "11: 59: 59 AM"},
        {11, 59, 59, 1000, 3, "12: 00: 00 PM"},
        {12, 30, 0, 0, 3, "12: 30: 00 PM"},
        {13, 45, 30, 0, 3, "01: 45: 30 PM"},
        {13, 45, 30, 0, 4, "13: 45: 30 "},
        {23, 59, 50, 15000, 3, "12: 00: 05 PM"},  // hour 24
        {23, 59, 50, 15000, 4, "24: 00: 05 "},    // no day carry
        {23, 0, 0, 7200000, 3, "12: 00: 00 PM"},  // hour 25
        {10, 20, 30, 3723000, 3, "11: 22: 33 AM"},
    };
    for (const auto& entry : cases)
    {
        StreamHeaderFields stream;
        stream.hour = entry.hour;
        stream.minute = entry.minute;
        stream.second = entry.second;
        stream.elapsedMs = entry.elapsedMs;
        stream.year = 2007;
        stream.month = 3;
        stream.day = 9;
        m_demux.SetLanguage(entry.nLanguage);
        ASSERT_EQ(Feed(StreamHeader(stream)), 3);
        EXPECT_STREQ(m_demux.GetTimeText().GetString(), entry.pszTime);
        // The date comes from the header alone, also in the rows whose time runs past midnight.
        EXPECT_STREQ(m_demux.GetDateText().GetString(), "2007/03/09");
        EXPECT_STREQ(m_demux.GetDateDigits().GetString(), "20070309");
    }
}

// The day byte is split: 0x84 gives day 4, and the 0x80 bit is handed over in wMilliseconds. That
// member is therefore a flag here and must not be used as a time.
TEST_F(CYRBDemuxTest, StreamTimeCarriesTheHeadersFlagBit)
{
    StreamHeaderFields stream;
    stream.dayOfWeek = 0x84;
    ASSERT_EQ(Feed(StreamHeader(stream)), 3);
    SYSTEMTIME time = {};
    m_demux.GetStreamTime(time);
    EXPECT_EQ(time.wYear, 2024);
    EXPECT_EQ(time.wMonth, 5);
    EXPECT_EQ(time.wDayOfWeek, 4);
    EXPECT_EQ(time.wDay, 17);
    EXPECT_EQ(time.wHour, 13);
    EXPECT_EQ(time.wMinute, 45);
    EXPECT_EQ(time.wSecond, 30);
    EXPECT_EQ(time.wMilliseconds, 0x80);
}

TEST_F(CYRBDemuxTest, RecordingHooksAreCalledWhereRecordingHappens)
{
    FakeRecorder recorder;
    CYRBDemux demux;
    // Set before Open, because Open already calls the recorder: its first log entry is Begin.
    demux.SetRecorder(&recorder);
    SessionRecord session = m_session;
    demux.Open(&m_frames, nullptr, session, 1, "C:\\Rec", 5, nullptr, nullptr);
    const Bytes header = Concat({HeaderBlock(), Info6()});
    // The index position counts from the start of the stream bytes: 8 bytes of file header and
    // then the three descriptions. The 12-byte message header is not included.
    const size_t nIndexAt = 8 + StreamHeader().size() + VideoInfo().size() + AudioInfo().size();
    Packet packet = MakePacket(header, 12);
    EXPECT_EQ(demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, nullptr), 1);
    // The fake recorder reports its end at time 80, so the unit with that time finishes the
    // recording and gives result 4.
    recorder.m_dwEnd = 80;
    Bytes unit = Unit(true, 40, UnitPayload(0xB3, 20));
    EXPECT_EQ(demux.ProcessPacket(unit.data(), UINT(unit.size()), nullptr, nullptr), 2);
    Bytes last = Unit(false, 80, UnitPayload(0x00, 20));
    EXPECT_EQ(demux.ProcessPacket(last.data(), UINT(last.size()), nullptr, nullptr), 4);
    EXPECT_STREQ(demux.GetStatusText().GetString(), "Saving Complete. ");
    EXPECT_EQ(demux.GetRecording(), 0u);
    EXPECT_EQ(m_frames.Count(), 2u) << "the unit that ends the recording is still shown";
    // Recording is off now: the packet is no longer written.
    Bytes after = Unit(false, 120, UnitPayload(0x00, 20));
    EXPECT_EQ(demux.ProcessPacket(after.data(), UINT(after.size()), nullptr, nullptr), 2);
    demux.Close();
    // The order matters: a packet is written before its records are walked, so Write comes ahead
    // of FileHeader, Index, Marker and Time. The packet fed after the end leaves no entry.
    const std::vector<std::string> expected = {
        "Begin C:\\Rec 5 Gate",
        "Write " + std::to_string(header.size()),
        "FileHeader",
        "Index " + std::to_string(header.size()) + " at " + std::to_string(nIndexAt) + " source 3",
        "Marker",
        "Write " + std::to_string(unit.size()),
        "Time 40",
        "Write " + std::to_string(last.size()),
        "Time 80",
        "Close",
    };
    EXPECT_EQ(recorder.m_log, expected);

    // A write that fails ends the packet with the recorder's text.
    recorder.m_bFailWrite = TRUE;
    demux.Open(&m_frames, nullptr, session, 1, "C:\\Rec", 5, nullptr, nullptr);
    // Opened after Open, so that only the packet's block is counted.
    BlockTracker::Scope tracking;
    packet = MakePacket(HeaderBlock(), 13);
    // The write comes first, so its failure ends the packet before a record is read, and the block
    // still has to be freed.
    EXPECT_EQ(demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, nullptr), 0);
    EXPECT_STREQ(demux.GetStatusText().GetString(), "The disk is full.");
    EXPECT_EQ(tracking.Live(), 0u);
}

// With recording off the recorder still hears of the session and of the file header, but nothing
// is written. The header block holds an index record and the unit has a time, yet neither is
// reported. The double space in the log is the empty folder.
TEST_F(CYRBDemuxTest, RecordingHooksStayQuietWhileRecordingIsOff)
{
    FakeRecorder recorder;
    CYRBDemux demux;
    demux.SetRecorder(&recorder);
    demux.Open(&m_frames, nullptr, m_session, 0, "", 0, nullptr, nullptr);
    Bytes header = HeaderBlock();
    EXPECT_EQ(demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr), 1);
    Bytes unit = Unit(true, 40, UnitPayload(0xB3, 20));
    EXPECT_EQ(demux.ProcessPacket(unit.data(), UINT(unit.size()), nullptr, nullptr), 2);
    const std::vector<std::string> expected = {"Begin  0 Gate", "FileHeader"};
    EXPECT_EQ(recorder.m_log, expected);
}

TEST_F(CYRBDemuxTest, CloseDropsTheUnitBeingReassembledAndEndsTheSession)
{
    StartStream();
    BlockTracker::Scope tracking;
    DataFields unit;
    unit.payload = UnitPayload(0x00, 2000);
    EXPECT_EQ(Feed(Fragments(unit, 1000)[0]), 2);
    // The fragment's own packet block is already freed, so the one live array is the buffer
    // waiting for the second half.
    EXPECT_EQ(tracking.Live(), 1u); // the reassembly buffer
    // Close has to free that buffer itself, since the unfinished unit never reached the queue.
    m_demux.Close();
    EXPECT_EQ(tracking.Live(), 0u);
    EXPECT_FALSE(m_demux.IsOpen());
    EXPECT_FALSE(m_demux.IsPasswordNeeded());
    EXPECT_EQ(m_demux.GetVideoStream(), YRB_NO_STREAM);
    // Without a session a packet is refused and its block freed.
    const Packet packet = MakePacket(Unit(true, 0, Bytes(8, 1)), 13);
    // Ownership of the block passes to ProcessPacket even when no session is open, so the refusal
    // must free it too.
    EXPECT_EQ(m_demux.ProcessPacket(packet.pData, packet.nLength, packet.pBlock, &m_nDelivered), 0);
    EXPECT_EQ(tracking.Live(), 0u);
}
} // namespace
