// CYRBProtocol::ParseResponse: every reply and notification into its state, stream
// messages passed through, and broken messages parsed safely.

#include "CYRBProtocol.h"
#include "ProtocolFixtures.h"
#include "ProtocolStateDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using ProtocolFixtures::Bytes;
using ProtocolFixtures::Fixture;

// nLength may be smaller than the buffer, which lets a test cut a packet short without copying it.
// The returned message can point into bytes or into the protocol, so both must outlive any use of
// pData.
ParsedMessage Parse(CYRBProtocol& protocol, const Bytes& bytes, size_t nLength)
{
    ParsedMessage message;
    message.pPacket = bytes.data();
    message.nPacketLength = int(nLength);
    EXPECT_TRUE(protocol.ParseResponse(message));
    return message;
}

ParsedMessage Parse(CYRBProtocol& protocol, const Bytes& bytes)
{
    return Parse(protocol, bytes, bytes.size());
}

// A protocol that parses, primed with every good message of variant 1, so that each field
// holds a value a later message must either replace or keep.
void Prime(CYRBProtocol& protocol)
{
    // Built once and shared by all tests. Good() takes variant 0, so a value left over from
    // priming can be told apart from one the tested message wrote.
    static const std::vector<Fixture> primers = ProtocolFixtures::GoodFixtures(1);
    // A new protocol is idle and would ignore the primers, so this call has to come before the
    // loop.
    protocol.ResetResponseState();
    // The order of the primers shows in the state: the last response code and the titles depend on
    // which message came later.
    for (const Fixture& fixture : primers)
        Parse(protocol, fixture.bytes);
}

Fixture Good(const std::string& name)
{
    Fixture fixture = ProtocolFixtures::Find(ProtocolFixtures::GoodFixtures(0), name);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // The caller therefore goes on with the empty fixture after the failure is reported.
    EXPECT_FALSE(fixture.bytes.empty()) << name;
    return fixture;
}

Fixture Malformed(const std::string& name)
{
    Fixture fixture = ProtocolFixtures::Find(ProtocolFixtures::MalformedFixtures(), name);
    EXPECT_FALSE(fixture.bytes.empty()) << name;
    return fixture;
}

std::vector<std::string> Strings(const CStringArray& list)
{
    // Copies the texts so that a whole list can be compared with one expected vector, order and
    // length included.
    std::vector<std::string> texts;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        texts.push_back(list[i].GetString());
    return texts;
}

// Widens the bytes to int, so that a failed comparison prints numbers instead of characters.
// pFlags must have at least nCount readable bytes.
std::vector<int> Flags(const BYTE* pFlags, int nCount)
{
    return std::vector<int>(pFlags, pFlags + nCount);
}

// Flags with ones at the given channels.
std::vector<int> Ones(int nCount, std::initializer_list<int> channels)
{
    // Each channel is used as an index without a check, so it must be below nCount. Ones(4, {0,
    // 2}) gives 1, 0, 1, 0.
    std::vector<int> flags(size_t(nCount), 0);
    for (int channel : channels)
        flags[size_t(channel)] = 1;
    return flags;
}

struct StateCase
{
    const char* pszFixture;
    // Receives the message as well as the protocol, since some replies hand back data that does
    // not lie in the packet.
    std::function<void(const CYRBProtocol&, const ParsedMessage&)> check;
    // The expectations hold only for a fresh protocol (lists that grow, fields the message
    // leaves as they were).
    bool bFreshOnly = false;
};

const StateCase kStateCases[] = {
    {"seek-reply",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         // This case also runs on a primed protocol, so the expected position must replace the one
         // that variant 1 left.
         EXPECT_EQ(p.GetSeekPosition(), 0x12345u);
         EXPECT_EQ(p.GetLastResponseCode(), ControlReplySeek);
     }},
    {"vod-scan-reply",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetVodPosition(), 5000u);
         EXPECT_EQ(p.GetLastResponseCode(), ControlReplyVodScan);
     }},
    {"vod-play-reply",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetVodPosition(), 7000u);
         EXPECT_EQ(p.GetLastResponseCode(), ControlReplyVodPlay);
     }},
    {"recorder-info",
     [](const CYRBProtocol& p, const ParsedMessage& m) {
         const RecorderDescription& d = p.GetDescription();
         // The data is the protocol's own description, not a part of the packet, so it is only
         // valid while the protocol lives and changes with the next message that writes there.
         EXPECT_EQ(m.pData, reinterpret_cast<const BYTE*>(&d));
         EXPECT_EQ(m.nDataLength, int(sizeof(RecorderDescription)));
         EXPECT_EQ(d.dwRecorderWord, 0x11223344u);
         EXPECT_EQ(d.nChannelCount, 20);
         // Bits of the 20 reported channels only.
         std::vector<int> table1(32, 0);
         // Channels 0 to 19 are set and the 12 entries above them stay 0.
         std::fill(table1.begin(), table1.begin() + 20, 1);
         EXPECT_EQ(Flags(d.byChannelTables[0], 32), table1);
         // The pattern 0, 2, 5, 7 repeats every eight channels. 21 and 23 would continue it, but
         // they lie beyond the 20 reported channels and must stay 0.
         EXPECT_EQ(Flags(d.byChannelTables[1], 32), Ones(32, {0, 2, 5, 7, 8, 10, 13, 15, 16, 18}));
         EXPECT_EQ(Flags(d.byChannelTables[3], 32), Ones(32, {0}));
         EXPECT_EQ(Flags(d.byChannelTables[4], 32), Ones(32, {3, 6, 10, 11, 13, 17, 19}));
         // Words, bytes and name lists exist for 16 channels, although the reply reports 20.
         for (int i = 0; i < 16; ++i)
         {
             EXPECT_EQ(d.dwChannelFirstWord[i], 0x1000u + i);
             EXPECT_EQ(d.dwChannelSecondWord[i], 0x2000u + i);
             // Every byte has its own value, so swapped channels or columns show up: channel 2,
             // column 3 holds 0x10 + 8 + 3 = 0x1B, and the highest is 0x4F.
             for (int k = 0; k < 4; ++k)
                 EXPECT_EQ(d.byChannelBytes[k][i], 0x10 + 4 * i + k);
             EXPECT_EQ(Strings(d.nameLists[i].names), ProtocolFixtures::InfoNames(0, i));
             // The lists hold 0, 1 or 2 names in turn, so empty lists stand between filled ones
             // and a reader that loses its place on an empty list fails here.
             EXPECT_EQ(d.nameLists[i].byCount, i % 3);
         }
         // Channels 16 to 19 are reported and have flags in the tables, yet their words, bytes and
         // names stay empty like those of the unreported channels.
         for (int i = 16; i < 32; ++i)
         {
             EXPECT_EQ(d.dwChannelFirstWord[i], 0u);
             EXPECT_EQ(d.byChannelBytes[0][i], 0);
             EXPECT_EQ(d.nameLists[i].names.GetSize(), 0);
         }
         EXPECT_STREQ(d.szRecorderText, "DVR-7 Ostrevane");
         EXPECT_EQ(d.wRecorderValue, 0x0102);
     },
     true},
    {"recorder-info-no-channels",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         const RecorderDescription& d = p.GetDescription();
         EXPECT_EQ(d.nChannelCount, 0);
         EXPECT_EQ(Flags(d.byChannelTables[0], 32), std::vector<int>(32, 0));
         EXPECT_EQ(d.dwChannelFirstWord[0], 0u);
         // Channel 1 is checked because it has one name in the full reply (1 % 3). Channel 0 has
         // none there, so it would prove nothing.
         EXPECT_EQ(d.nameLists[1].names.GetSize(), 0);
         // The text still follows the 32 bytes that stand for the lists.
         EXPECT_STREQ(d.szRecorderText, "DVR-7 Ostrevane");
         EXPECT_EQ(d.wRecorderValue, 0x0102);
     },
     true},
    {"recorder-ready",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         // The count includes the empty middle title, which must keep its place so that "Yard"
         // stays the title of the third channel.
         EXPECT_EQ(p.GetChannelTitles().byCount, 3);
         EXPECT_EQ(Strings(p.GetChannelTitles().titles), (std::vector<std::string>{"Front door", "", "Yard"}));
     },
     true},
    {"camera-setup",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         const CameraSetupState& s = p.GetCameraSetup();
         EXPECT_EQ(s.byChannelCount, 3);
         EXPECT_EQ(s.channels[0].byCount, 2);
         EXPECT_EQ(Strings(s.channels[0].names), (std::vector<std::string>{"Preset A", "Preset B"}));
         EXPECT_EQ(s.channels[1].byCount, 0);
         EXPECT_EQ(Strings(s.channels[2].names), (std::vector<std::string>{"Gate"}));
         // The four flags come from bits 0, 1, 3 and 4 of one byte, with bit 2 skipped. 0x1B sets
         // all four, 0x11 sets the first and last, 0x02 only the second.
         EXPECT_EQ(Flags(s.byFlags[0], 4), (std::vector<int>{1, 1, 1, 1})); // 0x1B: bits 0, 1, 3, 4
         EXPECT_EQ(Flags(s.byFlags[1], 4), (std::vector<int>{1, 0, 0, 1})); // 0x11
         EXPECT_EQ(Flags(s.byFlags[2], 4), (std::vector<int>{0, 1, 0, 0})); // 0x02
         // The message covers three channels, so the fourth keeps its zeros. That holds on a fresh
         // protocol only.
         EXPECT_EQ(Flags(s.byFlags[3], 4), (std::vector<int>{0, 0, 0, 0}));
     },
     true},
    {"device1-reply",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(Flags(p.GetDeviceBytes(), 4), (std::vector<int>{1, 2, 3, 4}));
     }},
    {"camera-connection2",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         // Writes into the same bytes as the device1 reply. Bytes 0 and 1 are left out of the
         // check because a primed protocol may hold other values there.
         EXPECT_EQ(p.GetDeviceBytes()[2], 0x31);
         EXPECT_EQ(p.GetDeviceBytes()[3], 0x32);
     }},
    {"channel-list-a",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetChannelListA().dwWord, 7u);
         EXPECT_EQ(p.GetChannelListA().byValue, 0x21);
         EXPECT_EQ(p.GetChannelListA().byCount, 2);
         // Unlike the channel titles, this list is replaced and not extended: the same two names
         // are expected on a primed protocol.
         EXPECT_EQ(Strings(p.GetChannelListA().names), (std::vector<std::string>{"Lobby", "Stairs"}));
     }},
    {"record-status",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         // Fills the same titles as the recorder-ready reply. What it does with them depends on
         // how many are already held, so this case needs an empty list.
         EXPECT_EQ(p.GetChannelTitles().byCount, 2);
         EXPECT_EQ(Strings(p.GetChannelTitles().titles), (std::vector<std::string>{"North", "South"}));
     },
     true},
    {"channel-list-b",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetChannelListB().byValue, 5);
         EXPECT_EQ(p.GetChannelListB().byCount, 3);
         EXPECT_EQ(Strings(p.GetChannelListB().names), (std::vector<std::string>{"Tour 1", "Tour 2", "Tour 3"}));
     }},
    {"channel-update",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(Flags(p.GetUpdateBytes(), 4), (std::vector<int>{'#', 2, 3, 4}));
     }},
    {"alarm-a",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetAlarmA().dwFirstWord, 0xA1A10000u);
         EXPECT_EQ(p.GetAlarmA().byValue, 9);
         // This alarm carries flags for 16 channels, while alarm B carries 32. The first and last
         // channel are set in both, to catch a range that is off by one.
         EXPECT_EQ(Flags(p.GetAlarmA().byChannelFlags, 16), Ones(16, {0, 3, 15}));
         EXPECT_EQ(p.GetAlarmA().dwSecondWord, 30u);
     }},
    {"alarm-b",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetAlarmB().dwFirstWord, 0xB2B20000u);
         EXPECT_EQ(p.GetAlarmB().byValue, 4);
         EXPECT_EQ(Flags(p.GetAlarmB().byChannelFlags, 32), Ones(32, {0, 16, 31}));
         EXPECT_EQ(p.GetAlarmB().dwSecondWord, 60u);
         EXPECT_STREQ(p.GetAlarmB().szText, "Door open"); // up to its NUL
     }},
    {"reconnect",
     [](const CYRBProtocol& p, const ParsedMessage& m) {
         // The first word is kept as it came. The second is the notice code, which also selects
         // the text and is appended to it.
         EXPECT_EQ(p.GetReconnectWord(), 0xAB00u);
         EXPECT_EQ(p.GetReconnectNotice(), 9u);
         EXPECT_STREQ(p.GetNoticeText().GetString(), "Reboot (Server)9");
         // ASSERT, because both words are read through the pointer below. They are in host order,
         // ready to be read as DWORDs.
         ASSERT_EQ(m.nDataLength, 8);
         const DWORD* pWords = reinterpret_cast<const DWORD*>(m.pData);
         EXPECT_EQ(pWords[0], 0xAB00u);
         EXPECT_EQ(pWords[1], 9u);
     }},
    {"recording-started", [](const CYRBProtocol& p, const ParsedMessage&) { EXPECT_EQ(p.GetRecordingNotice(), 0x301u); }},
    {"recording-stopped", [](const CYRBProtocol& p, const ParsedMessage&) { EXPECT_EQ(p.GetRecordingNotice(), 0x302u); }},
    {"file-list",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         // ASSERT, because the list pointer is null when there are no files and the loop would
         // read through it.
         ASSERT_EQ(p.GetFileCount(), 3);
         const FileListEntry* pFiles = p.GetFileList();
         for (int i = 0; i < 3; ++i)
         {
             EXPECT_EQ(pFiles[i].dwDate, 20240101u);
             // The start times are 80000, 90000 and 100000, so an entry read at the wrong offset
             // or in the wrong order does not match.
             EXPECT_EQ(pFiles[i].dwStartTime, 80000u + 10000u * i);
             EXPECT_EQ(pFiles[i].byFirst, i);
             EXPECT_EQ(pFiles[i].bySecond, i == 1 ? 1 : 0);
             EXPECT_EQ(pFiles[i].dwSize, 1000000u * (i + 1));
         }
     }},
    {"video-loss",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetVideoLoss().dwWord, 0x1050u);
         EXPECT_EQ(p.GetVideoLoss().byValue, 1);
     }},
    {"camera-connection",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetCameraConnection(), 0x101u);
         // Table 5 of the description, channels 0..15; 16..31 keep what they held.
         EXPECT_EQ(Flags(p.GetDescription().byChannelTables[4], 16), Ones(16, {0, 1, 14}));
         // This is checked after priming too, so the variant 1 messages must leave channels 16 to
         // 31 of this table at zero.
         EXPECT_EQ(Flags(p.GetDescription().byChannelTables[4] + 16, 16), std::vector<int>(16, 0));
     }},
    {"watch-mode",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetWatchMode().dwWord, 0x102u);
         // With mode 0 the message also rewrites tables 2 to 4 of the description. The next case
         // carries mode 1 and leaves them alone.
         EXPECT_EQ(p.GetWatchMode().byMode, 0);
         EXPECT_EQ(Flags(p.GetDescription().byChannelTables[1], 16), Ones(16, {0, 2}));
         EXPECT_EQ(Flags(p.GetDescription().byChannelTables[2], 16), Ones(16, {1, 3}));
         EXPECT_EQ(Flags(p.GetDescription().byChannelTables[3], 16), Ones(16, {15}));
     }},
    {"watch-mode-tables-kept",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetWatchMode().dwWord, 0x202u);
         EXPECT_EQ(p.GetWatchMode().byMode, 1);
         // The tables are zero here only because the protocol is fresh, which is why this case
         // does not run primed.
         for (int t = 1; t <= 3; ++t)
             EXPECT_EQ(Flags(p.GetDescription().byChannelTables[t], 32), std::vector<int>(32, 0));
     },
     true},
    {"channel-state",
     [](const CYRBProtocol& p, const ParsedMessage&) {
         EXPECT_EQ(p.GetChannelState().dwWord, 0x103u);
         EXPECT_EQ(Flags(p.GetChannelState().byChannelFlags, 16), Ones(16, {0, 8, 15}));
     }},
};

TEST(CYRBProtocolParseTest, EveryReplyAndNotificationFillsItsState)
{
    size_t nCovered = 0;
    for (const StateCase& entry : kStateCases)
    {
        SCOPED_TRACE(entry.pszFixture);
        const Fixture fixture = Good(entry.pszFixture);
        // On a fresh protocol, and over the values of every other message's variant.
        for (bool bPrimed : {false, true})
        {
            // Lists that grow would hold the primer's entries in front of the expected ones.
            if (bPrimed && entry.bFreshOnly)
                continue;
            SCOPED_TRACE(bPrimed ? "primed" : "fresh");
            CYRBProtocol protocol;
            if (bPrimed)
                Prime(protocol);
            else
                protocol.ResetResponseState();
            const ParsedMessage message = Parse(protocol, fixture.bytes);
            EXPECT_EQ(message.dwCode, fixture.code);
            EXPECT_FALSE(message.bPassThrough);
            // These two hand back data held outside the packet, the description and the pair of
            // words, and their own checks cover it.
            if (fixture.code != ControlReplyRecorderInfo && fixture.code != NotifyReconnect)
            {
                // The header takes 12 bytes, so the data part starts right after it and runs to
                // the end of the packet.
                EXPECT_EQ(message.pData, fixture.bytes.data() + 12);
                EXPECT_EQ(message.nDataLength, int(fixture.bytes.size() - 12));
            }
            entry.check(protocol, message);
        }
        ++nCovered;
    }
    // One case per good fixture: a new fixture needs its expectations here.
    EXPECT_EQ(nCovered, ProtocolFixtures::GoodFixtures(0).size());
}

TEST(CYRBProtocolParseTest, MessagesCutShortAtAnyFieldKeepWhatCameBefore)
{
    // A message that ends one byte into a field, by its packet length or by its Length
    // word, leaves the same state as the message that ends right before that field.
    std::vector<Fixture> fixtures = ProtocolFixtures::GoodFixtures(0);
    for (const Fixture& fixture : ProtocolFixtures::MalformedFixtures())
        fixtures.push_back(fixture);
    for (const Fixture& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.name);
        // Zero stands for the bare header, so the first field is compared with a message that has
        // no data at all.
        size_t nPrevious = 0;
        // The boundaries are offsets in the data part at which fields end. They must rise and be
        // at least 1, since 1 is subtracted from each below.
        for (size_t nBoundary : fixture.boundaries)
        {
            SCOPED_TRACE(nBoundary);
            CYRBProtocol expected, cut, shortLength;
            // All three start from the same primed state, so a field that is wrongly cleared or
            // half written differs from the kept value.
            Prime(expected);
            Prime(cut);
            Prime(shortLength);
            Parse(expected, fixture.bytes, 12 + nPrevious);
            // Stops one byte short of the field's end. For a field from 4 to 8, the expected
            // message has 16 bytes and this one 19, so three bytes of the field are present and
            // must be ignored.
            Parse(cut, fixture.bytes, 12 + nBoundary - 1);
            // Here the packet keeps all its bytes and only the Length word shrinks, so the parser
            // has to respect Length even though more bytes could be read.
            Bytes relabelled = fixture.bytes;
            // The Length word sits at offset 8 with its highest byte first: a length of 0x107 is
            // written as 00 00 01 07.
            relabelled[8] = BYTE((nBoundary - 1) >> 24);
            relabelled[9] = BYTE((nBoundary - 1) >> 16);
            relabelled[10] = BYTE((nBoundary - 1) >> 8);
            relabelled[11] = BYTE(nBoundary - 1);
            Parse(shortLength, relabelled);
            // The comparison covers the dumped state as a whole, so a write to an unrelated field
            // is caught as well.
            const std::string strExpected = ProtocolStateDump::Dump(expected);
            EXPECT_EQ(ProtocolStateDump::Dump(cut), strExpected);
            EXPECT_EQ(ProtocolStateDump::Dump(shortLength), strExpected);
            nPrevious = nBoundary;
        }
    }
}

TEST(CYRBProtocolParseTest, HeadersCutShortChangeNothing)
{
    const Fixture fixture = Good("alarm-a");
    // Runs up to and including 12, because a complete header without data must not change the
    // state either.
    for (size_t nLength = 0; nLength <= 12; ++nLength)
    {
        CYRBProtocol untouched, cut;
        Prime(untouched);
        Prime(cut);
        const ParsedMessage message = Parse(cut, fixture.bytes, nLength);
        // The code is in the first four bytes. With 0 to 3 bytes it cannot be read and stays 0,
        // while parsing still reports success.
        EXPECT_EQ(message.dwCode, nLength >= 4 ? fixture.code : 0u) << nLength;
        EXPECT_EQ(ProtocolStateDump::Dump(cut), ProtocolStateDump::Dump(untouched)) << nLength;
    }
}

TEST(CYRBProtocolParseTest, CountsOverTheirLimitsAreClamped)
{
    CYRBProtocol protocol;
    protocol.ResetResponseState();

    Parse(protocol, Malformed("recorder-info-channels-over-limit").bytes);
    const RecorderDescription& d = protocol.GetDescription();
    EXPECT_EQ(d.nChannelCount, RECORDER_MAX_CHANNELS);
    EXPECT_EQ(Flags(d.byChannelTables[0], 32), std::vector<int>(32, 1));
    // The names after the clamped count must still be read from the right place. Channel 4 has one
    // name (4 % 3), so a shifted position would show.
    EXPECT_EQ(Strings(d.nameLists[4].names), ProtocolFixtures::InfoNames(0, 4));
    // Clamping to 32 channels does not add lists: they still end at channel 15.
    EXPECT_EQ(d.nameLists[16].names.GetSize(), 0);
    EXPECT_STREQ(d.szRecorderText, "DVR-7 Ostrevane");

    Parse(protocol, Malformed("camera-setup-channels-over-limit").bytes);
    const CameraSetupState& setup = protocol.GetCameraSetup();
    EXPECT_EQ(setup.byChannelCount, RECORDER_LISTED_CHANNELS);
    // Index 15 is the last listed channel, so this proves that clamping keeps the full range and
    // does not stop early.
    EXPECT_EQ(Strings(setup.channels[15].names), (std::vector<std::string>{"P15"}));
    EXPECT_EQ(Flags(setup.byFlags[15], 4), (std::vector<int>{1, 1, 1, 1}));

    Parse(protocol, Malformed("file-list-count-over").bytes);
    // The count becomes the number of entries the packet really holds. ASSERT protects the access
    // to the second entry below.
    ASSERT_EQ(protocol.GetFileCount(), 2);
    EXPECT_EQ(protocol.GetFileList()[1].dwStartTime, 120001u);
    EXPECT_EQ(protocol.GetFileList()[1].dwSize, 4096u);

    // 250 titles announced, one on the wire.
    Parse(protocol, Malformed("recorder-ready-count-over").bytes);
    // The count reports the titles that were read, not the 250 announced, so it agrees with the
    // list.
    EXPECT_EQ(protocol.GetChannelTitles().byCount, 1);
    EXPECT_EQ(Strings(protocol.GetChannelTitles().titles), (std::vector<std::string>{"only"}));

    // A list that announces 255 texts: the two on the wire are kept, then parsing stops.
    CYRBProtocol lists;
    // A separate protocol, because name lists grow and the earlier description would already have
    // put names in front of these two.
    lists.ResetResponseState();
    Parse(lists, Malformed("recorder-info-list-count-over").bytes);
    EXPECT_EQ(lists.GetDescription().nChannelCount, 4);
    EXPECT_EQ(lists.GetDescription().nameLists[0].byCount, 2);
    EXPECT_EQ(Strings(lists.GetDescription().nameLists[0].names), (std::vector<std::string>{"one", "two"}));
    // The text comes after the lists. Since parsing stopped inside the first list, it keeps the
    // empty value of a fresh protocol.
    EXPECT_STREQ(lists.GetDescription().szRecorderText, "");
}

TEST(CYRBProtocolParseTest, TextsAreBoundedAndAlwaysTerminated)
{
    const struct
    {
        const char* pszFixture;
        std::string expected;
    } alarmCases[] = {
        {"alarm-b-long-text", std::string(127, 'A')},
        {"alarm-b-text-over-packet", "shorter!!!"},
        {"alarm-b-text-without-nul", std::string(20, 'x')},
    };
    for (const auto& entry : alarmCases)
    {
        SCOPED_TRACE(entry.pszFixture);
        CYRBProtocol protocol;
        // Priming puts an older text in the buffer, so a missing terminator would let its tail
        // show behind the new one.
        Prime(protocol);
        Parse(protocol, Malformed(entry.pszFixture).bytes);
        EXPECT_EQ(std::string(protocol.GetAlarmB().szText), entry.expected);
        // The last byte of the buffer is reserved for the terminator, which limits the longest
        // text to 127 characters.
        EXPECT_EQ(protocol.GetAlarmB().szText[ALARM_TEXT_SIZE - 1], '\0');
    }

    CYRBProtocol protocol;
    protocol.ResetResponseState();
    Parse(protocol, Malformed("recorder-info-long-text").bytes);
    EXPECT_EQ(std::string(protocol.GetDescription().szRecorderText), std::string(63, 'T'));
    // The value follows the text on the wire. Reading it correctly shows that the position moves
    // on by the announced size of the text, not by the 63 characters kept.
    EXPECT_EQ(protocol.GetDescription().wRecorderValue, 0x0102);
    Parse(protocol, Malformed("recorder-info-text-without-nul").bytes);
    // The 63 characters from the message before are still in the buffer, so this text needs its
    // own terminator to end after ten characters.
    EXPECT_STREQ(protocol.GetDescription().szRecorderText, "NONUL-TEXT");
    EXPECT_EQ(protocol.GetDescription().wRecorderValue, 0x0A0B);

    // A text whose count runs past the packet is dropped; the one before it stays.
    Parse(protocol, Malformed("record-status-text-over-packet").bytes);
    // The recorder-info messages above do not touch the titles, so the list was empty before and
    // holds only the one complete text.
    EXPECT_EQ(protocol.GetChannelTitles().byCount, 1);
    EXPECT_EQ(Strings(protocol.GetChannelTitles().titles), (std::vector<std::string>{"first"}));
}

TEST(CYRBProtocolParseTest, LengthWordPastThePacketReadsOnlyThePacket)
{
    CYRBProtocol protocol;
    protocol.ResetResponseState();
    const ParsedMessage message = Parse(protocol, Malformed("length-over-packet").bytes);
    EXPECT_EQ(protocol.GetReconnectNotice(), 2u);
    EXPECT_STREQ(protocol.GetNoticeText().GetString(), "No stream data to transfer (Server)2");
    // Both words are in the packet, so the message is handled in full and its data is the usual
    // pair of words.
    EXPECT_EQ(message.nDataLength, 8);
}

TEST(CYRBProtocolParseTest, UnknownCodesChangeNothing)
{
    CYRBProtocol primed, parsed;
    // Two protocols primed alike: one parses the message and the other serves as the reference.
    Prime(primed);
    Prime(parsed);
    const ParsedMessage message = Parse(parsed, Malformed("unknown-code").bytes);
    // The code is still handed to the caller, who can tell an unknown message from one that was
    // not parsed, whose code is 0.
    EXPECT_EQ(message.dwCode, 0x12345u);
    EXPECT_FALSE(message.bPassThrough);
    EXPECT_EQ(ProtocolStateDump::Dump(parsed), ProtocolStateDump::Dump(primed));
}

TEST(CYRBProtocolParseTest, StreamMessagesPassThroughWithTheirDataPart)
{
    const struct
    {
        const char* pszFixture;
        // Offset of the stream data in the packet: 12 is right after the header, 13 leaves out one
        // more byte, and 16 leaves out the word of the open-playback reply.
        size_t nDataAt;
    } cases[] = {{"stream-restart", 13}, {"stream-unit", 13},  {"open-live-reply", 12},
                 {"open-playback-reply", 16}, {"vod-stream-1", 12}, {"vod-stream-2", 12}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszFixture);
        const Fixture fixture = ProtocolFixtures::Find(ProtocolFixtures::PassThroughFixtures(), entry.pszFixture);
        ASSERT_FALSE(fixture.bytes.empty());
        CYRBProtocol protocol, primed;
        Prime(protocol);
        Prime(primed);
        ParsedMessage message = Parse(protocol, fixture.bytes);
        EXPECT_TRUE(message.bPassThrough);
        EXPECT_EQ(message.dwCode, fixture.code);
        EXPECT_EQ(message.pData, fixture.bytes.data() + entry.nDataAt);
        EXPECT_EQ(message.nDataLength, int(fixture.bytes.size() - entry.nDataAt));
        // This reply is the one stream message here that also stores something, so its state
        // differs from the reference and only the stored word is checked.
        if (fixture.code == ControlReplyOpenPlayback)
            EXPECT_EQ(protocol.GetOpenPlaybackWord(), 0x00C0FFEEu);
        else
            EXPECT_EQ(ProtocolStateDump::Dump(protocol), ProtocolStateDump::Dump(primed));

        // Shorter than its data offset: no data, nothing read past the packet.
        for (size_t nLength = 4; nLength < entry.nDataAt; ++nLength)
        {
            message = Parse(protocol, fixture.bytes, nLength);
            EXPECT_TRUE(message.bPassThrough);
            EXPECT_EQ(message.nDataLength, 0);
            // The pointer stops at the end of the packet instead of becoming null: with 14 bytes
            // of a message whose data starts at 16, it is bytes + 14 with length 0.
            EXPECT_EQ(message.pData, fixture.bytes.data() + nLength);
        }
    }
}

TEST(CYRBProtocolParseTest, IdleProtocolParsesNothingUntilResponseStateIsReset)
{
    CYRBProtocol protocol;
    EXPECT_TRUE(protocol.IsIdle());
    const Fixture alarm = Good("alarm-a");
    ParsedMessage message = Parse(protocol, alarm.bytes);
    // Parsing an idle protocol still returns TRUE but leaves the message as it was, so callers
    // have to look at the code or the data pointer.
    EXPECT_EQ(message.dwCode, 0u);
    EXPECT_EQ(message.pData, nullptr);
    EXPECT_EQ(protocol.GetAlarmA().dwFirstWord, 0u);

    protocol.ResetResponseState();
    EXPECT_FALSE(protocol.IsIdle());
    message = Parse(protocol, alarm.bytes);
    EXPECT_EQ(message.dwCode, NotifyAlarmA);
    EXPECT_EQ(protocol.GetAlarmA().dwFirstWord, 0xA1A10000u);

    ParsedMessage none;
    // A message without a packet is the case that returns FALSE. It is called directly because the
    // helper expects TRUE.
    EXPECT_FALSE(protocol.ParseResponse(none));
}

TEST(CYRBProtocolParseTest, ResetClearsEverythingAndMakesTheProtocolIdle)
{
    CYRBProtocol protocol;
    // Taken before priming, so that the state after Reset can be compared with that of a protocol
    // that has parsed nothing.
    const std::string fresh = ProtocolStateDump::Dump(protocol);
    Prime(protocol);
    // Without this the test could pass on messages that changed nothing.
    ASSERT_NE(ProtocolStateDump::Dump(protocol), fresh);
    protocol.Reset();
    EXPECT_TRUE(protocol.IsIdle());
    EXPECT_EQ(ProtocolStateDump::Dump(protocol), fresh);
    EXPECT_EQ(protocol.GetLastResponseCode(), CYRBProtocol::kNoResponse);
}

TEST(CYRBProtocolParseTest, ResponseStateResetDropsTheFileListAndLastResponse)
{
    CYRBProtocol protocol;
    Prime(protocol);
    ASSERT_EQ(protocol.GetFileCount(), 2);
    // Of the primers that set the response code, the VOD play reply comes last. Changing the order
    // of the fixtures changes this value.
    ASSERT_EQ(protocol.GetLastResponseCode(), ControlReplyVodPlay);
    protocol.ResetResponseState();
    EXPECT_EQ(protocol.GetFileCount(), 0);
    EXPECT_EQ(protocol.GetFileList(), nullptr);
    EXPECT_EQ(protocol.GetLastResponseCode(), CYRBProtocol::kNoResponse);
    // The rest of the state stays.
    EXPECT_EQ(protocol.GetAlarmA().dwFirstWord, 0xA1A10001u);
}

TEST(CYRBProtocolParseTest, EmptyFileListReplacesTheOldOne)
{
    CYRBProtocol protocol;
    Prime(protocol);
    ASSERT_EQ(protocol.GetFileCount(), 2);
    ProtocolFixtures::MessageBuilder empty;
    // The data part is only a 16-bit count of zero, with no entries behind it.
    empty.U16(0);
    Parse(protocol, empty.Finish(ControlReplyFileList));
    EXPECT_EQ(protocol.GetFileCount(), 0);
    EXPECT_EQ(protocol.GetFileList(), nullptr);
}

TEST(CYRBProtocolParseTest, TitleListsGrowOrAreOverwritten)
{
    CYRBProtocol protocol;
    protocol.ResetResponseState();
    // Reads the list anew at each call, so the same expression can follow it from message to
    // message.
    auto titles = [&] { return Strings(protocol.GetChannelTitles().titles); };
    // The recorder-ready reply appends.
    Parse(protocol, Good("recorder-ready").bytes);
    Parse(protocol, ProtocolFixtures::MessageBuilder().U8(1).Text("Dock").Finish(ControlReplyRecorderReady));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Front door", "", "Yard", "Dock"}));
    // The count is that of the last message, not the length of the list, which holds four titles
    // by now.
    EXPECT_EQ(protocol.GetChannelTitles().byCount, 1);
    // The record status overwrites the first entries when the list is long enough...
    Parse(protocol, Good("record-status").bytes);
    // Only the first two entries are replaced. "Yard" and "Dock" stay in the list although the
    // count drops to 2.
    EXPECT_EQ(titles(), (std::vector<std::string>{"North", "South", "Yard", "Dock"}));
    EXPECT_EQ(protocol.GetChannelTitles().byCount, 2);
    // ...and appends otherwise.
    CYRBProtocol shortList;
    shortList.ResetResponseState();
    Parse(shortList, ProtocolFixtures::MessageBuilder().U8(1).Text("Only").Finish(ControlReplyRecorderReady));
    Parse(shortList, Good("record-status").bytes);
    // One title is fewer than the two in the notification, so nothing is overwritten and the list
    // grows to three.
    EXPECT_EQ(Strings(shortList.GetChannelTitles().titles), (std::vector<std::string>{"Only", "North", "South"}));
    // A list exactly as long as the notification's is overwritten.
    CYRBProtocol sameLength;
    sameLength.ResetResponseState();
    Parse(sameLength, ProtocolFixtures::MessageBuilder().U8(2).Text("A").Text("B").Finish(ControlReplyRecorderReady));
    Parse(sameLength, Good("record-status").bytes);
    // Marks the limit between the two behaviours: two held titles against two new ones still
    // counts as long enough.
    EXPECT_EQ(Strings(sameLength.GetChannelTitles().titles), (std::vector<std::string>{"North", "South"}));
}

TEST(CYRBProtocolParseTest, RecorderInfoAppendsToTheDescriptionsLists)
{
    CYRBProtocol protocol;
    protocol.ResetResponseState();
    Parse(protocol, Good("recorder-info").bytes);
    Parse(protocol, Good("recorder-info").bytes);
    // Channel 2 is used because it has two names (2 % 3), enough to show that the second pass adds
    // them in order behind the first.
    const std::vector<std::string> once = ProtocolFixtures::InfoNames(0, 2);
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Strings(protocol.GetDescription().nameLists[2].names), twice);
    // The list holds four names after two replies, but the count is still that of the latest
    // reply, so it must not be taken for the list's size.
    EXPECT_EQ(protocol.GetDescription().nameLists[2].byCount, 2);
}

TEST(CYRBProtocolParseTest, ReconnectNoticeTextNamesTheCode)
{
    const struct
    {
        DWORD dwNotice;
        const char* pszText;
    } cases[] = {{9, "Reboot (Server)9"},
                 {12, "Unknown Error (Server)12"},
                 {1, "Connection time excess (Server)1"},
                 {0, "Unknown Error (Server)0"},
                 {0xFFFFFFFF, "Unknown Error (Server)-1"}};
    // The number at the end is printed as a signed value, so 0xFFFFFFFF appears as -1. Codes
    // without a text of their own, 0 included, share the unknown-error wording.
    for (const auto& entry : cases)
    {
        CYRBProtocol protocol;
        protocol.ResetResponseState();
        // The first word is stored separately and has no part in the text, so any value would do
        // here.
        Parse(protocol, ProtocolFixtures::MessageBuilder().U32(1).U32(entry.dwNotice).Finish(NotifyReconnect));
        EXPECT_STREQ(protocol.GetNoticeText().GetString(), entry.pszText);
    }
}
} // namespace
