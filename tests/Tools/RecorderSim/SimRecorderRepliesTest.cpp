// The simulated recorder's control replies and notifications, checked against bytes
// written out by hand from the wire layout (not through the client's parser).

#include "RecorderSimulator.h"
#include "SimControlReplies.h"
#include "SimNotifications.h"
#include "SimRecorderScenarios.h"
#include "SimTestClient.h"
#include "SimWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace RecorderSim;
using Bytes = std::vector<std::uint8_t>;

using SimTest::Client;
using SimTest::kBoundMs;
using SimTest::WinSockScope;

// Taking ints lets byte literals and characters stand in the list without a cast. Each value is
// cut to its low eight bits.
Bytes Hex(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int value : values)
        bytes.push_back(std::uint8_t(value));
    return bytes;
}

// Joins the parts in order with nothing between them, so an expected message reads as its fields
// from left to right.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A string as the wire carries it: a 16-bit length, high byte first, that counts the closing zero,
// then the characters and that zero. "R2" becomes 0, 3, 'R', '2', 0, five bytes in all.
Bytes Text(const std::string& text)
{
    Bytes bytes;
    bytes.reserve(text.size() + 3);
    bytes.push_back(std::uint8_t((text.size() + 1) >> 8));
    bytes.push_back(std::uint8_t(text.size() + 1));
    for (char ch : text)
        bytes.push_back(std::uint8_t(ch));
    bytes.push_back(0);
    return bytes;
}

// The 12-byte header, written out.
Bytes Head(std::uint32_t code, std::uint32_t status, std::size_t length)
{
    // Three words, high byte first: code, status and the length of the payload without these 12
    // bytes. Code 0xA0000003 with status 1 and length 15 gives A0 00 00 03, 00 00 00 01, 00 00 00
    // 0F.
    return Hex({int(code >> 24), int((code >> 16) & 0xFF), int((code >> 8) & 0xFF), int(code & 0xFF),
                int(status >> 24), int((status >> 16) & 0xFF), int((status >> 8) & 0xFF), int(status & 0xFF),
                int(length >> 24), int((length >> 16) & 0xFF), int((length >> 8) & 0xFF), int(length & 0xFF)});
}

// A small recorder: two channels, everything else empty.
SimRecorderProfile TwoChannels()
{
    // The tests below spell this profile out byte for byte, so a changed value here needs new
    // bytes, and often new lengths, in their expectations.
    SimRecorderProfile profile;
    profile.enabled = true;
    profile.recorderWord = 0x01020304;
    profile.recorderText = "R2";
    profile.recorderValue = 0x0A0B;
    SimChannel first;
    first.title = "Gate";
    first.names = {"G", "H"};
    first.firstWord = 0x11111111;
    first.secondWord = 0x22222222;
    first.recordBytes[0] = 1;
    first.recordBytes[3] = 4;
    first.presets = {"P1"};
    first.setupByte = 0x1B;
    // The fields left unset here must come out as zeros in the expected replies: a blank 12-byte
    // record, no presets and a set-up byte of 0.
    SimChannel second;
    second.title = "Yard";
    second.names = {"Y"};
    profile.channels = {first, second};
    profile.tableMasks[0] = 0x3;       // channels 0 and 1
    profile.tableMasks[4] = 0x80000000; // channel 31
    profile.deviceStates[1] = 9;
    profile.files = {{20240102, 123456, 1, 2, 0x01020304}};
    return profile;
}

TEST(SimRecorderRepliesTest, ChannelBitsAreMostSignificantBitFirst)
{
    // Channel 0 is the top bit of the first byte, and four bytes come back even for 16 channels.
    // In 0x8001 channel 15 lands in the lowest bit of the second byte; in 0x300 channels 8 and 9
    // make that byte 0xC0.
    EXPECT_EQ(ChannelBits(0x1, 16), Hex({0x80, 0, 0, 0}));
    EXPECT_EQ(ChannelBits(0x8001, 16), Hex({0x80, 0x01, 0, 0}));
    EXPECT_EQ(ChannelBits(0x80000000, 32), Hex({0, 0, 0, 0x01}));
    EXPECT_EQ(ChannelBits(0xFFFFFFFF, 16), Hex({0xFF, 0xFF, 0, 0})); // bits past 16 are not sent
    EXPECT_EQ(ChannelBits(0x00000300, 32), Hex({0, 0xC0, 0, 0}));
}

TEST(SimRecorderRepliesTest, RecorderInformationFollowsTheWireLayout)
{
    const SimRecorderProfile profile = TwoChannels();
    Bytes records;
    // The reply holds 32 records of 12 bytes however few channels there are: two words and four
    // record bytes. The first is filled, the second channel's is zero, and 30 blank ones follow.
    records = Cat({Hex({0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 1, 0, 0, 4}), Bytes(12, 0), Bytes(30 * 12, 0)});
    // There is one name list for each of the 32 places, a count byte followed by that many texts.
    // The 14 + 16 zeros are the empty lists of the 30 places without a channel.
    Bytes lists = Cat({Hex({2}), Text("G"), Text("H"), Hex({1}), Text("Y"), Bytes(14, 0), Bytes(16, 0)});
    // The recorder word and a 16-bit channel count come first, then five channel masks of four
    // bytes. Mask 0x3 gives C0 00 00 00 in the first, and channel 31 sets the very last bit of the
    // fifth.
    const Bytes payload = Cat({Hex({1, 2, 3, 4, 0, 2}), Hex({0xC0, 0, 0, 0}), Bytes(12, 0), Hex({0, 0, 0, 1}), records,
                               lists, Text("R2"), Hex({0x0A, 0x0B})});
    // 26 is 4 + 2 + 5 * 4 and 384 is 32 * 12; the text "R2" takes 5 bytes and the closing value 2.
    // Checking this first tells a slip in the handwritten bytes from a wrong reply.
    ASSERT_EQ(payload.size(), 26u + 384 + lists.size() + 5 + 2);
    Bytes reply;
    ASSERT_TRUE(BuildControlReply(profile, 2, {}, reply));
    EXPECT_EQ(reply, Cat({Head(0xA0000002, 1, payload.size()), payload}));

    // Without channels the lists are 32 bytes of zero.
    SimRecorderProfile empty = profile;
    empty.channels.clear();
    ASSERT_TRUE(BuildControlReply(empty, 2, {}, reply));
    ASSERT_EQ(reply.size(), 12u + 26 + 384 + 32 + 5 + 2);
    // Offsets step over the 12-byte header. In the payload the channel count stands at 4, and the
    // lists run from 26 + 384 = 410 to 442, where the recorder text begins.
    EXPECT_EQ(Bytes(reply.begin() + 12 + 4, reply.begin() + 12 + 6), Hex({0, 0}));
    EXPECT_EQ(Bytes(reply.begin() + 12 + 410, reply.begin() + 12 + 442), Bytes(32, 0));
    EXPECT_EQ(Bytes(reply.begin() + 12 + 442, reply.end()), Cat({Text("R2"), Hex({0x0A, 0x0B})}));
}

TEST(SimRecorderRepliesTest, EachRequestGetsItsReply)
{
    const SimRecorderProfile profile = TwoChannels();
    // The titles payload is 1 + 7 + 7 = 15 bytes. In the file entry 20240102 is 0x0134D6E6 and
    // 123456 is 0x0001E240. The last three replies hand back the first four bytes of the request,
    // so play and scan drop their fifth.
    const struct
    {
        const char* pszName;
        std::uint32_t code;
        Bytes request;
        Bytes expected;
    } cases[] = {
        {"titles", 3, {}, Cat({Head(0xA0000003, 1, 15), Hex({2}), Text("Gate"), Text("Yard")})},
        {"camera set-up", 0x30208, {}, Cat({Head(0xA0030208, 1, 10), Hex({2, 1}), Text("P1"), Hex({0x1B, 0, 0})})},
        {"device states", 0x30401, {}, Cat({Head(0xA0030401, 1, 4), Hex({0, 9, 0, 0})})},
        {"file list", 0x60001, {},
         Cat({Head(0xA0060001, 1, 16), Hex({0, 1, 0x01, 0x34, 0xD6, 0xE6, 0, 0x01, 0xE2, 0x40, 1, 2, 1, 2, 3, 4})})},
        {"seek", 0x20007, Hex({0, 0, 0x12, 0x34}), Cat({Head(0xA0020007, 1, 4), Hex({0, 0, 0x12, 0x34})})},
        {"vod play", 0x60007, Hex({0, 1, 0, 0, 1}), Cat({Head(0xA0060007, 1, 4), Hex({0, 1, 0, 0})})},
        {"vod scan", 0x60005, Hex({0, 0, 0, 5, 0}), Cat({Head(0xA0060005, 1, 4), Hex({0, 0, 0, 5})})},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        Bytes reply;
        ASSERT_TRUE(BuildControlReply(profile, entry.code, entry.request, reply));
        EXPECT_EQ(reply, entry.expected);
    }
}

TEST(SimRecorderRepliesTest, RefusalsAndUnansweredCodes)
{
    SimRecorderProfile profile = TwoChannels();
    profile.refusals[0x30403] = 0xF0020003;
    // The byte put in beforehand shows what the call does to the buffer: a refusal replaces it
    // with a bare header carrying the refusal's status, while an unanswered code must leave the 7
    // in place.
    Bytes reply = Hex({7});
    ASSERT_TRUE(BuildControlReply(profile, 0x30403, Hex({2, 0}), reply));
    EXPECT_EQ(reply, Head(0xA0030403, 0xF0020003, 0));
    // Codes the profile does not answer itself are left to the scenario.
    reply = Hex({7});
    EXPECT_FALSE(BuildControlReply(profile, 0x20001, Hex({0}), reply));
    EXPECT_EQ(reply, Hex({7}));
    // Switching the profile off overrides everything else in it: code 2, which has a reply
    // otherwise, is now left unanswered too.
    profile.enabled = false;
    EXPECT_FALSE(BuildControlReply(profile, 2, {}, reply));
    EXPECT_TRUE(NotificationStream(profile).empty());
}

TEST(SimRecorderRepliesTest, CameraSetUpNamesSixteenChannelsAtMost)
{
    const SimRecorderProfile wide = DefaultRecorderProfile(32);
    Bytes reply;
    ASSERT_TRUE(BuildControlReply(wide, 0x30208, {}, reply));
    ASSERT_GT(reply.size(), 12u);
    // The first payload byte is the channel count. The limit of 16 belongs to this reply alone:
    // recorder information for the same profile still counts 32 channels and sets all 32 bits of
    // its first mask.
    EXPECT_EQ(reply[12], 16);
    ASSERT_TRUE(BuildControlReply(wide, 2, {}, reply));
    EXPECT_EQ(Bytes(reply.begin() + 16, reply.begin() + 18), Hex({0, 32}));
    EXPECT_EQ(Bytes(reply.begin() + 18, reply.begin() + 22), Hex({0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(SimRecorderRepliesTest, EveryNotificationCodeIsEncoded)
{
    // The rows must stand in the order of EveryNotification, since the two are compared index by
    // index and the joined stream depends on that order.
    const struct
    {
        std::uint32_t code;
        Bytes payload;
    } cases[] = {
        {0x50001, Hex({0, 0x0A, 0, 1, 1, 0x80, 0x01, 0, 0, 0, 0, 0, 30})},
        {0x50003, Cat({Hex({0, 0x0B, 0, 1, 2, 0x40, 0, 0x80, 0x01, 0, 0, 0, 45}), Text("Door sensor 3")})},
        {0x50101, Hex({0, 0, 1, 1, 0xBF, 0xFF, 0, 0})},
        {0x50102, Hex({0, 0, 1, 2, 0, 0x80, 0, 0, 0, 0x40, 0, 0, 0, 0x20, 0, 0, 0})},
        {0x50103, Hex({0, 0, 1, 3, 0x0C, 0, 0, 0})},
        {0x50104, Hex({0, 0, 1, 4, 6})},
        {0x50201, Hex({0, 0, 2, 1, 0, 0, 0, 9})},
        {0x50301, Hex({0, 0, 3, 1})},
        {0x50302, Hex({0, 0, 3, 2})},
        {0x50401, Cat({Hex({0, 0, 4, 1, 2}), Text("Entrance"), Text("Car park")})},
        {0x50601, Hex({0, 0, 6, 1, 0x0C, 0x0D})},
        {0x50F02, Cat({Hex({0, 0, 0, 2, 1, 3}), Text("Lobby"), Text("Stairs"), Text("Roof")})},
        {0x50F03, Cat({Hex({0, 0, 0, 0, 3, 2}), Text("Tour A"), Text("Tour B")})},
        {0x50F04, Hex({0, 0, 0, 0, '#', 1, 2, 3})},
    };
    const std::vector<SimNotification> every = EveryNotification();
    // Must be an ASSERT: with more notifications than rows the loop would read past the end of the
    // table.
    ASSERT_EQ(every.size(), sizeof cases / sizeof cases[0]);
    Bytes stream;
    for (std::size_t i = 0; i < every.size(); ++i)
    {
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(every[i].code, cases[i].code);
        const Bytes expected = Cat({Head(cases[i].code, 1, cases[i].payload.size()), cases[i].payload});
        EXPECT_EQ(EncodeNotification(every[i]), expected);
        stream.insert(stream.end(), expected.begin(), expected.end());
    }
    EXPECT_EQ(NotificationStream(DefaultRecorderProfile(8)), stream);
    // A code the encoder does not know yields no bytes at all, not even a header.
    SimNotification unknown;
    unknown.code = 0x59999;
    EXPECT_TRUE(EncodeNotification(unknown).empty());
}



TEST(SimRecorderLinksTest, RecorderScenarioAnswersOnTheControlLinkAndNotifiesOnTheDataLink)
{
    // Declared first so that it is destroyed last, after the sockets of the clients below have
    // been closed.
    WinSockScope winsock;
    const SimScenario* pScenario = FindScenario("recorder");
    ASSERT_NE(pScenario, nullptr);
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.8.100", *pScenario)) << recorder.ErrorText();

    Client control("127.0.8.100", 8000);
    ASSERT_TRUE(control.Connected());
    ASSERT_TRUE(control.Send(Head(2, 0, 0)));
    Bytes expected;
    // The builder's own output can serve as the expectation here, because the tests above hold it
    // against handwritten bytes. This test is about what travels over the link.
    ASSERT_TRUE(BuildControlReply(pScenario->recorder, 2, {}, expected));
    EXPECT_EQ(control.ReceiveMessage(), expected);
    ASSERT_TRUE(control.Send(Head(0x30401, 0, 0)));
    EXPECT_EQ(control.ReceiveMessage(), Cat({Head(0xA0030401, 1, 4), Hex({1, 0, 1, 0x10})}));
    // Codes the recorder has no reply of its own for still get exactly one message.
    ASSERT_TRUE(control.Send(Head(0x7F0001, 0, 0)));
    EXPECT_EQ(control.ReceiveMessage(), Cat({Head(0xA07F0001, 1, 4), Hex({0, 0x7F, 0, 1})}));

    Client data("127.0.8.100", 8001);
    // Opening the data link brings a fixed sequence that the reads below follow: a bare reply
    // header, the notifications in order, then stream data. A missing or extra message would put
    // each later read out of step.
    ASSERT_TRUE(data.Send(Cat({Head(0x7F0002, 0, 4), Hex({0, 0xC0, 0xFF, 0xEE})})));
    EXPECT_EQ(data.ReceiveMessage(), Head(0xA07F0002, 1, 0));
    for (const SimNotification& note : EveryNotification())
        EXPECT_EQ(data.ReceiveMessage(), EncodeNotification(note)) << std::hex << note.code;
    // Then the scenario's stream data.
    const Bytes packet = data.ReceiveMessage();
    // 12 bytes of header and 100 of payload. The packet carries the same code as the reply that
    // opened the link.
    ASSERT_EQ(packet.size(), 112u);
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 12), Head(0xA07F0002, 1, 100));
}

TEST(SimRecorderLinksTest, RefusalScenarioRefusesEveryToleratedRequest)
{
    WinSockScope winsock;
    const SimScenario* pScenario = FindScenario("recorder-refusals");
    ASSERT_NE(pScenario, nullptr);
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.8.101", *pScenario)) << recorder.ErrorText();
    Client control("127.0.8.101", 8000);
    ASSERT_TRUE(control.Send(Head(2, 0, 0)));
    ASSERT_GT(control.ReceiveMessage().size(), 12u);
    // The refusal keeps the request's code with 0xA0000000 added and has no payload. Codes 2 and
    // 3, sent before and after the loop, are still answered in full.
    for (std::uint32_t code : kToleratedRequests)
    {
        ASSERT_TRUE(control.Send(Cat({Head(code, 0, 2), Hex({0, 1})})));
        EXPECT_EQ(control.ReceiveMessage(), Head(0xA0000000 | code, 0xF0020003, 0)) << std::hex << code;
    }
    ASSERT_TRUE(control.Send(Head(3, 0, 0)));
    const Bytes titles = control.ReceiveMessage();
    ASSERT_GT(titles.size(), 13u);
    EXPECT_EQ(Bytes(titles.begin(), titles.begin() + 8), Hex({0xA0, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(titles[12], 8);
}

TEST(SimRecorderLinksTest, RecorderRowsAreInTheTable)
{
    for (const char* pszName : {"recorder", "recorder-wide", "recorder-refusals"})
    {
        const SimScenario* pScenario = FindScenario(pszName);
        ASSERT_NE(pScenario, nullptr) << pszName;
        EXPECT_TRUE(pScenario->recorder.enabled);
        EXPECT_EQ(pScenario->recorder.notifications.size(), 14u);
    }
    // The lookup needs no null check, as the loop above has already ended the test if this row is
    // missing.
    EXPECT_EQ(FindScenario("recorder-wide")->recorder.channels.size(), 32u);
    EXPECT_FALSE(FindScenario("accept")->recorder.enabled);
}
} // namespace
