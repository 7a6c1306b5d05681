// The event message decoder against messages the recorder simulator's own encoder makes:
// every code's texts, the time word's two forms, the sensor's callback arguments, the
// dial-up peer's address text, bodies one byte too short, texts without their NUL and
// announced lengths that disagree with what arrived.

#include "EventMessageDecoder.h"

#include "EventMessage.h"
#include "SimEventMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RecorderSim::EncodeEventBody;
using RecorderSim::EncodeEventMessage;
using RecorderSim::SimChannelBits;
using RecorderSim::SimEventBytes;
using RecorderSim::SimEventFields;

namespace {
// Each test encodes an event with the simulator, decodes it and compares the record, the
// callback's arguments and the dispatch with fixed values. Fields, Sensor and With build the
// input, while the longer form of EncodeEventMessage takes a body and an announced length
// separately, so that a test can cut the one or misstate the other. The current day is passed to
// the decoder as kToday, so a time word that holds only a time of day gives the same text whatever
// the day of the run. The tests share no changing state.
const EventDate kToday = {2024, 3, 1};

// Leaves everything but the code at the encoder's defaults. The default time word matters: the
// expected "09:30:05 (2024/03/01)" of the tests below comes from it.
SimEventFields Fields(std::uint32_t code)
{
    SimEventFields fields;
    fields.code = code;
    return fields;
}

// The index counts from 0 but the event text counts from 1, so index 1 reads "S2". Channels are
// given as numbers from 1; channel 1 is the top bit of the 16-bit word and channel 16 the lowest,
// so {1, 4} becomes 0x8000 + 0x1000 = 0x9000.
SimEventFields Sensor(std::uint8_t index, std::vector<int> channels, std::uint32_t value, const char* text = "")
{
    SimEventFields fields = Fields(0x50001);
    fields.index = index;
    fields.channelBits = SimChannelBits(channels);
    fields.value = value;
    fields.text = text;
    return fields;
}

// Passes exactly the bytes of the vector as the received length, which is how a test makes a
// message arrive short. The default options silence no class, so only a test about the filter
// needs to give its own.
bool Decode(const SimEventBytes& message, const char* pszPeer, DecodedEvent& event,
            const EventOptions& options = EventOptions())
{
    return EventMessageDecoder::Decode(message.data(), message.size(), pszPeer, options, kToday, event);
}

// Turns the flag array into channel numbers: element 0 stands for channel 1, so flags at 0 and 3
// give {1, 4}.
std::vector<int> Flagged(const DecodedEvent& event)
{
    std::vector<int> channels;
    for (int c = 0; c < DecodedEvent::CHANNELS; ++c)
        if (event.channelFlags[c] != 0)
            channels.push_back(c + 1);
    return channels;
}

// The channels are expected in two forms, because the event text lists them between spaces, "( 1 4
// )", and the channel field between commas, "1,4".
struct TextCase
{
    const char* name;
    SimEventFields fields;
    DWORD kind;
    const char* eventText;
    const char* channels;
};

// Works on its own copy, so one table row can change a field in place without touching another
// row. The plain function pointer accepts only lambdas that capture nothing.
SimEventFields With(SimEventFields fields, void (*change)(SimEventFields&))
{
    change(fields);
    return fields;
}
} // namespace

// The rows also fix the limits of the numbering: video loss at index 255 must read 256, so the
// addition of 1 may not wrap in a byte, and a shutdown reason without a text of its own, such as
// 4, leaves the bare "System shutdown " with its trailing space.
TEST(EventMessageDecoder, EveryCodeGivesItsKindEventTextAndChannels)
{
    const TextCase cases[] = {
        {"sensor index 1, bits 0x90 0x00", Sensor(1, {1, 4}, 77), EVENT_KIND_SENSOR, "Sensor On, S2 ( 1 4 )", "1,4"},
        {"second sensor code", With(Sensor(0, {16}, 1), [](SimEventFields& f) { f.code = 0x50003; }), EVENT_KIND_SENSOR,
         "Sensor On, S1 ( 16 )", "16"},
        {"sensor with no bit", Sensor(4, {}, 9), EVENT_KIND_SENSOR, "Sensor On, S5 ( )", ""},
        {"camera connection, bits 0x00 0x01", With(Fields(0x50101), [](SimEventFields& f) { f.channelBits = 0x0001; }),
         EVENT_KIND_NORMAL, "Camera connection status changed ( 16 )", "16"},
        {"camera connection, every channel", With(Fields(0x50101), [](SimEventFields& f) { f.channelBits = 0xFFFF; }),
         EVENT_KIND_NORMAL, "Camera connection status changed ( 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 )",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {"video loss channel 0", Fields(0x50104), EVENT_KIND_WARNING, "Video loss (1)", "1"},
        {"video loss channel 255", With(Fields(0x50104), [](SimEventFields& f) { f.index = 255; }), EVENT_KIND_WARNING,
         "Video loss (256)", "256"},
        {"shutdown reason 7", With(Fields(0x50201), [](SimEventFields& f) { f.reason = 7; }), EVENT_KIND_NORMAL,
         "System shutdown  (power Off)", ""},
        {"shutdown reason 3", With(Fields(0x50201), [](SimEventFields& f) { f.reason = 3; }), EVENT_KIND_NORMAL,
         "System shutdown  (for repair)", ""},
        {"shutdown reason 5", With(Fields(0x50201), [](SimEventFields& f) { f.reason = 5; }), EVENT_KIND_NORMAL,
         "System shutdown  (connection reset)", ""},
        {"shutdown reason 6", With(Fields(0x50201), [](SimEventFields& f) { f.reason = 6; }), EVENT_KIND_NORMAL,
         "System shutdown  (internal error)", ""},
        {"shutdown reason 9", With(Fields(0x50201), [](SimEventFields& f) { f.reason = 9; }), EVENT_KIND_NORMAL,
         "System shutdown  (reboot)", ""},
        {"shutdown reason 4", With(Fields(0x50201), [](SimEventFields& f) { f.reason = 4; }), EVENT_KIND_NORMAL,
         "System shutdown ", ""},
        {"reboot after a disk error", Fields(0x50202), EVENT_KIND_WARNING, "Reboot (HDD Error)", ""},
        {"recording started", Fields(0x50301), EVENT_KIND_NORMAL, "Recording Started", ""},
        {"recording stopped", Fields(0x50302), EVENT_KIND_NORMAL, "Recording Stoped", ""},
        {"options changing", Fields(0x50E01), EVENT_KIND_NORMAL, "System option is changing", ""},
        {"unknown code", Fields(0x12345), EVENT_KIND_NORMAL, "Unknown Event", ""},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DecodedEvent event;
        ASSERT_TRUE(Decode(EncodeEventMessage(c.fields), "10.0.0.7", event));
        EXPECT_EQ(c.fields.code, event.dwCode);
        EXPECT_EQ(c.kind, event.record.dwKind);
        EXPECT_STREQ(c.eventText, event.record.strEventText);
        EXPECT_STREQ(c.channels, event.record.strChannels);
        EXPECT_STREQ("09:30:05 (2024/03/01)", event.record.strTimeText);
        // The peer is an ordinary LAN address here, so the record's address and the callback's
        // peer agree; the dial-up test below covers the case where they differ.
        EXPECT_STREQ("10.0.0.7", event.record.strAddress);
        EXPECT_STREQ("10.0.0.7", event.strPeer);
        // The decoder leaves the site names empty, since nothing in the message or the peer
        // address gives them.
        EXPECT_STREQ("", event.record.strSiteNames);
    }
}

// nSensor is a flag and not the sensor's index: index 0 with channel 16 gives 1, while index 2
// without a channel gives 0. Only sensor codes fill the flags and the value, so a camera
// connection event with bits 0x9000 still leaves both empty.
TEST(EventMessageDecoder, SensorEventsCarryTheCallbacksArguments)
{
    struct Case
    {
        const char* name;
        SimEventFields fields;
        int sensor;
        std::vector<int> flagged;
        DWORD value;
        // Depends on the event's class and not on its channels: it stays true for a sensor event
        // that flags none.
        bool lookUpWithFlags;
    } cases[] = {
        {"channels 1 and 4", Sensor(1, {1, 4}, 0xCAFEF00D), 1, {1, 4}, 0xCAFEF00D, true},
        {"channel 16 alone", Sensor(0, {16}, 5), 1, {16}, 5, true},
        {"no channel: no connect", Sensor(2, {}, 6), 0, {}, 6, true},
        {"camera connection names channels but is no sensor event",
         With(Fields(0x50101), [](SimEventFields& f) { f.channelBits = 0x9000; }),
         0,
         {},
         0,
         false},
        {"video loss", Fields(0x50104), 0, {}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DecodedEvent event;
        ASSERT_TRUE(Decode(EncodeEventMessage(c.fields), "10.0.0.7", event));
        EXPECT_EQ(c.sensor, event.nSensor);
        EXPECT_EQ(c.flagged, Flagged(event));
        EXPECT_EQ(c.value, event.dwValue);
        EXPECT_EQ(c.lookUpWithFlags, event.bLookUpWithFlags);
    }
}

// Words up to 235959 are read as the digits HHMMSS on today's date, so 93005 is 09:30:05. From
// 235960 on, the word is days * 100000 + seconds: 1036645296 splits into 10366 and 45296. The
// seconds give 12:34:56, and 10366 = 10 * 1000 + 11 * 31 + 25 gives 2010/11/25. Parts outside the
// calendar are printed as they come, hence month 0 and month 30 in the expected texts.
TEST(EventMessageDecoder, TimeWordsGiveTodayOrTheirPackedDate)
{
    struct Case
    {
        std::uint32_t time;
        const char* text;
    } cases[] = {
        {93005, "09:30:05 (2024/03/01)"},      {0, "00:00:00 (2024/03/01)"},          {235959, "23:59:59 (2024/03/01)"},
        {235960, "09:59:20 (2000/00/02)"}, // the first packed word: d = 2, s = 35960
        {1036645296, "12:34:56 (2010/11/25)"}, {0xFFFFFFFF, "18:41:35 (2042/30/19)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        EXPECT_STREQ(c.text, EventMessageDecoder::FormatEventTime(c.time, kToday));
        SimEventFields fields = Fields(0x50301);
        fields.time = c.time;
        DecodedEvent event;
        ASSERT_TRUE(Decode(EncodeEventMessage(fields), "10.0.0.7", event));
        EXPECT_STREQ(c.text, event.record.strTimeText);
    }
}

TEST(EventMessageDecoder, OnlyTheWholeDialUpAddressTakesTheRecordersOwnText)
{
    struct Case
    {
        const char* peer;
        SimEventFields fields;
        const char* address;
    } cases[] = {
        {"192.168.250.2", Sensor(0, {4}, 1, "192.168.0.40"), "192.168.0.40"},
        {"192.168.250.2", Fields(0x50301), ""},
        {"192.168.250.2", With(Fields(0x50101), [](SimEventFields& f) { f.channelBits = 1; }), ""},
        {"192.168.250.20", Sensor(0, {4}, 1, "192.168.0.40"), "192.168.250.20"},
        {"192.168.250.1", Sensor(0, {4}, 1, "192.168.0.40"), "192.168.250.1"},
        {"127.0.0.2", Sensor(0, {4}, 1, "192.168.0.40"), "127.0.0.2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.peer);
        DecodedEvent event;
        ASSERT_TRUE(Decode(EncodeEventMessage(c.fields), c.peer, event));
        EXPECT_STREQ(c.address, event.record.strAddress);
        // The callback always gets the address the connection came from.
        EXPECT_STREQ(c.peer, event.strPeer);
    }
}

TEST(EventMessageDecoder, DialUpTextEndsAtItsNulOrAtTheMessagesEnd)
{
    // The text without its NUL, as the last bytes of the message.
    SimEventBytes body = EncodeEventBody(Sensor(0, {1}, 1, "10.1.2.3"));
    // Removes the NUL, so only the announced length can end the text.
    body.pop_back();
    SimEventBytes message = EncodeEventMessage(Fields(0x50001), body, std::uint32_t(body.size()));
    DecodedEvent event;
    ASSERT_TRUE(Decode(message, "192.168.250.2", event));
    EXPECT_STREQ("10.1.2.3", event.record.strAddress);

    // Bytes that arrived behind the announced body are not part of the message.
    SimEventBytes longer = message;
    longer.insert(longer.end(), {'9', '9', 0});
    ASSERT_TRUE(Decode(longer, "192.168.250.2", event));
    EXPECT_STREQ("10.1.2.3", event.record.strAddress);

    // A sensor body that ends right after the value (13 bytes) or the text length: no text.
    for (std::size_t nBody : {13u, 14u, 15u})
    {
        // 14 bytes cut the text length in half, and 15 leave a length with no text behind it. Both
        // must still decode, because the text is optional and the sensor's other fields end at
        // byte 13.
        SCOPED_TRACE(nBody);
        const SimEventBytes whole = EncodeEventBody(Sensor(0, {1}, 1, "10.1.2.3"));
        const SimEventBytes cut(whole.begin(), whole.begin() + nBody);
        ASSERT_TRUE(Decode(EncodeEventMessage(Fields(0x50001), cut, std::uint32_t(nBody)), "192.168.250.2", event));
        EXPECT_STREQ("", event.record.strAddress);
        EXPECT_STREQ("Sensor On, S1 ( 1 )", event.record.strEventText);
    }
}

// Checks each limit from both sides: the shortest body decodes, and one byte less fails. The limit
// covers the fields the code reads; a code with 4 needs only the time word, and an unknown code
// such as 0x77777 is treated likewise.
TEST(EventMessageDecoder, BodiesShorterThanTheirCodesFieldsAreDropped)
{
    struct Case
    {
        std::uint32_t code;
        std::size_t shortest;
    } cases[] = {
        {0x50001, 13}, {0x50003, 13}, {0x50101, 6}, {0x50104, 5}, {0x50201, 8},
        {0x50202, 4},  {0x50301, 4},  {0x50302, 4}, {0x50E01, 4}, {0x77777, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.shortest, EventMessageDecoder::ShortestBody(c.code));
        // One sensor body serves for all the codes, since only its length matters here and its 13
        // required bytes are the largest limit in the table.
        SimEventBytes body = EncodeEventBody(Sensor(0, {1}, 1, "10.1.2.3"));
        body.resize(c.shortest);
        SimEventFields fields = Fields(c.code);
        DecodedEvent event;
        EXPECT_TRUE(Decode(EncodeEventMessage(fields, body, std::uint32_t(c.shortest)), "10.0.0.7", event));

        // One byte less, announced as such ...
        const SimEventBytes shorter(body.begin(), body.end() - 1);
        EXPECT_FALSE(Decode(EncodeEventMessage(fields, shorter, std::uint32_t(shorter.size())), "10.0.0.7", event));
        // ... or announced whole but cut short on arrival.
        SimEventBytes cut = EncodeEventMessage(fields, body, std::uint32_t(body.size()));
        // The announced length still meets the limit here, so this fails only if the decoder also
        // compares it with the bytes that arrived.
        cut.pop_back();
        EXPECT_FALSE(Decode(cut, "10.0.0.7", event));
    }
}

// Calls the decoder directly where the length or pointer must differ from what a vector would
// give.
TEST(EventMessageDecoder, MessagesWithoutAWholeHeaderOrOfAnotherVersionAreDropped)
{
    const SimEventBytes good = EncodeEventMessage(Sensor(1, {1, 4}, 3));
    DecodedEvent event;
    for (std::size_t n = 0; n < EventMessage::kHeaderSize; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_FALSE(EventMessageDecoder::Decode(good.data(), n, "10.0.0.7", EventOptions(), kToday, event));
    }
    // The length is not zero, so the null pointer has to be caught by itself.
    EXPECT_FALSE(EventMessageDecoder::Decode(nullptr, 40, "10.0.0.7", EventOptions(), kToday, event));
    // 0x01000000 is 1 with its four bytes reversed, which a check in the wrong byte order would
    // confuse with 1.
    for (std::uint32_t version : {0u, 2u, 0x01000000u})
    {
        SimEventFields fields = Sensor(1, {1, 4}, 3);
        fields.version = version;
        EXPECT_FALSE(Decode(EncodeEventMessage(fields), "10.0.0.7", event)) << version;
    }
    // The zero body: no time, nothing.
    SimEventFields empty = Fields(0x50301);
    empty.bodyLength = 0;
    EXPECT_FALSE(Decode(EncodeEventMessage(empty), "10.0.0.7", event));
}

// A switched-off class does not make Decode fail: it returns true and fills the texts, and only
// the dispatch says that nothing is to be done. Callers must therefore look at the dispatch as
// well as at the result.
TEST(EventMessageDecoder, TheFilterDecidesWhatHappensToTheDecodedEvent)
{
    EventOptions options;
    options.nSensorEvent = 0;
    DecodedEvent event;
    ASSERT_TRUE(Decode(EncodeEventMessage(Sensor(1, {1, 4}, 3)), "10.0.0.7", event, options));
    EXPECT_FALSE(event.dispatch.Any());
    EXPECT_STREQ("Sensor On, S2 ( 1 4 )", event.record.strEventText);
    // Decodes into the same object on purpose; the silent dispatch of the sensor event must be
    // replaced, not kept.
    ASSERT_TRUE(Decode(EncodeEventMessage(Fields(0x50301)), "10.0.0.7", event, options));
    EXPECT_TRUE(event.dispatch.bRow && event.dispatch.bRecord && event.dispatch.bCallback);
}
