/*
 * Builds whole control-protocol messages in memory and groups them into named lists of fixtures.
 * MessageBuilder collects a payload through chained calls; each of them but Tail ends in Field,
 * which appends the bytes and notes the offset reached. Finish then puts a 12-byte header in
 * front, since the payload size is known only at that point. Make ties the finished message to its
 * name, code and boundaries, and the list functions are mostly rows of Make calls. The variant
 * number shifts or switches values, so a result of one variant can be told from the other's.
 */
#include "ProtocolFixtures.h"

namespace ProtocolFixtures
{
// The offset is taken after the insert, so a boundary is the payload size with this field
// complete: a U32 followed by a U8 notes 4 and 5. Offsets count from the start of the payload; in
// the whole message the same place lies 12 bytes further on.
MessageBuilder& MessageBuilder::Field(const Bytes& bytes)
{
    m_payload.insert(m_payload.end(), bytes.begin(), bytes.end());
    m_boundaries.push_back(m_payload.size());
    return *this;
}

MessageBuilder& MessageBuilder::U8(std::uint8_t value)
{
    // The braces make a vector of one byte with this value; parentheses would make a vector of
    // that many zero bytes.
    return Field({value});
}

MessageBuilder& MessageBuilder::U16(std::uint16_t value)
{
    // High byte first: 0x0102 goes out as 01 02. The casts drop the bits above the low eight.
    return Field({std::uint8_t(value >> 8), std::uint8_t(value)});
}

MessageBuilder& MessageBuilder::U32(std::uint32_t value)
{
    return Field({std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)});
}

MessageBuilder& MessageBuilder::Raw(const Bytes& bytes)
{
    // However many bytes are given, they count as one field with a single boundary at their end.
    return Field(bytes);
}

MessageBuilder& MessageBuilder::Text(const std::string& text)
{
    // The NUL is made part of the string before counting, so "Yard" goes out as 00 05 and five
    // bytes. An empty text still has count 1; only CountedBytes("") gives count 0.
    return CountedBytes(text + std::string(1, '\0'));
}

MessageBuilder& MessageBuilder::CountedBytes(const std::string& bytes)
{
    // Count and bytes are gathered first and added in one go, so no boundary falls between them.
    // The count is 16 bits wide, so at most 65535 bytes can be counted truthfully.
    Bytes field;
    field.reserve(bytes.size() + 2);
    field.push_back(std::uint8_t(bytes.size() >> 8));
    field.push_back(std::uint8_t(bytes.size()));
    for (char ch : bytes)
        field.push_back(std::uint8_t(ch));
    return Field(field);
}

MessageBuilder& MessageBuilder::Bits(std::initializer_list<int> channels)
{
    // The explicit vector selects the other overload; passing the list on as it is would call this
    // one again without end.
    return Bits(std::vector<int>(channels));
}

MessageBuilder& MessageBuilder::Bits(const std::vector<int>& channels)
{
    // Channels must lie in 0..31, or the shift is undefined. {0, 3, 15} gives 0x80000000,
    // 0x10000000 and 0x00010000, together 0x90010000. A channel named twice sets its bit once, and
    // an empty list gives 0.
    std::uint32_t value = 0;
    for (int channel : channels)
        value |= 1u << (31 - channel);
    return U32(value);
}

MessageBuilder& MessageBuilder::Tail(const Bytes& bytes)
{
    // Goes past Field on purpose, leaving the last boundary before these bytes. Tail has to be the
    // last call: a field added after it would note a boundary again.
    m_payload.insert(m_payload.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes MessageBuilder::Finish(std::uint32_t code, std::uint32_t status) const
{
    // A second builder encodes the header the same way, and its boundaries are dropped with it.
    // The payload's own boundaries stay free of the header, and this builder is unchanged and can
    // be finished again.
    MessageBuilder header;
    header.U32(code).U32(status).U32(std::uint32_t(m_payload.size()));
    Bytes bytes = header.m_payload;
    bytes.insert(bytes.end(), m_payload.begin(), m_payload.end());
    return bytes;
}

Bytes MessageBuilder::FinishWithLength(std::uint32_t code, std::uint32_t length) const
{
    // The message is built with its true length, then bytes 8 to 11 are overwritten: code and
    // status take four bytes each before them. The payload keeps its real size, and the status is
    // the default 1.
    Bytes bytes = Finish(code);
    bytes[8] = std::uint8_t(length >> 24);
    bytes[9] = std::uint8_t(length >> 16);
    bytes[10] = std::uint8_t(length >> 8);
    bytes[11] = std::uint8_t(length);
    return bytes;
}

namespace
{
Fixture Make(const std::string& name, std::uint32_t code, const MessageBuilder& message)
{
    // Both the bytes and the boundaries are copied out, so the fixture outlives a temporary
    // builder passed in.
    return Fixture{name, code, message.Finish(code), message.Boundaries()};
}

// The inverse of Bits: 0x80000001 gives {0, 31}, which Bits turns back into the same word. This
// lets the tables be kept as plain words in RecorderInfoValues.
std::vector<int> BitsOf(std::uint32_t value)
{
    std::vector<int> channels;
    for (int i = 0; i < 32; ++i)
    {
        if (value & (1u << (31 - i)))
            channels.push_back(i);
    }
    return channels;
}

// The recorder-information reply with the given values; lists of channels 0..15 as
// InfoNames gives them (none at all when the count is 0).
MessageBuilder RecorderInfo(const RecorderInfoValues& values, int variant)
{
    MessageBuilder message;
    // The part up to the name lists has a fixed size whatever the channel count says: 4 + 2 + 5 *
    // 4 + 32 * 12 = 410 bytes.
    message.U32(values.recorderWord).U16(values.channelCount);
    for (std::uint32_t table : values.tableBits)
        message.Bits(BitsOf(table));
    for (int i = 0; i < 32; ++i)
    {
        // Records past channel 15 are on the wire but not part of the description.
        const bool listed = i < 16;
        // Each listed channel gets values of its own, so a swapped index shows. In variant 0
        // channel 3 has the words 0x1003 and 0x2003 and the bytes 0x1C to 0x1F. The filler 0xEE
        // stands out if it turns up in a result.
        message.U32(listed ? values.firstWordBase + i : 0xEEEEEEEE)
            .U32(listed ? values.secondWordBase + i : 0xEEEEEEEE);
        for (int k = 0; k < 4; ++k)
            message.U8(listed ? std::uint8_t(values.byteBase + 4 * i + k) : 0xEE);
    }
    // Only a count of exactly 0 changes the layout: one block of 32 zero bytes takes the place of
    // the name lists and the filler after them.
    if (values.channelCount == 0)
    {
        message.Raw(Bytes(32, 0));
    }
    else
    {
        // Sixteen lists are written for any other count, for 8 as well as for 20 or 0xFFFF.
        for (int i = 0; i < 16; ++i)
        {
            const std::vector<std::string> names = InfoNames(variant, i);
            message.U8(std::uint8_t(names.size()));
            for (const std::string& name : names)
                message.Text(name);
        }
        message.Raw(Bytes(16, 0xCC));
    }
    // Either way the count matches the bytes that follow; only the NUL at the end differs.
    if (values.textWithoutNul)
        message.CountedBytes(values.text);
    else
        message.Text(values.text);
    message.U16(values.value);
    return message;
}

// Bytes that rise by one from first and wrap after 0xFF, so a block that is shifted or cut short
// can be seen from its content: Pattern(40, 1) is 1 to 40.
std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(first + i);
    return bytes;
}
} // namespace

RecorderInfoValues InfoValues(int variant)
{
    // The channel counts lie on both sides of the 16 name lists, 20 and 8. The last four table
    // words are bitwise complements between the variants, so every flag in them changes.
    // textWithoutNul keeps its default, false.
    if (variant == 0)
        return {0x11223344, 20, {0xFFFFFFFF, 0xA5A5A5A5, 0x0F0F0F0F, 0x80000001, 0x12345678},
                0x1000, 0x2000, 0x10, "DVR-7 Ostrevane", 0x0102};
    return {0x55667788, 8, {0x5A5A5A5A, 0x5A5A5A5A, 0xF0F0F0F0, 0x7FFFFFFE, 0xEDCBA987},
            0x3000, 0x4000, 0x40, "Recorder Two", 0x0304};
}

std::vector<std::string> InfoNames(int variant, int channel)
{
    std::vector<std::string> names;
    // The list lengths cycle through 0, 1 and 2, so empty lists occur among filled ones. Channel 4
    // has one name in variant 0, "Cam4-0", and two in variant 1, "Cam4-0b" and "Cam4-1b".
    for (int k = 0; k < (channel + variant) % 3; ++k)
        names.push_back("Cam" + std::to_string(channel) + "-" + std::to_string(k) + (variant ? "b" : ""));
    return names;
}

std::vector<Fixture> GoodFixtures(int variant)
{
    // Unsigned, so that adding it to the 32-bit values involves no sign conversion.
    const std::uint32_t v = std::uint32_t(variant);
    const std::string suffix = variant ? "-two" : "";
    std::vector<Fixture> list;

    list.push_back(Make("seek-reply", 0xA0020007, MessageBuilder().U32(0x00012345 + v)));
    list.push_back(Make("vod-scan-reply", 0xA0060005, MessageBuilder().U32(5000 + v)));
    list.push_back(Make("vod-play-reply", 0xA0060007, MessageBuilder().U32(7000 + v)));
    list.push_back(Make("recorder-info", 0xA0000002, RecorderInfo(InfoValues(variant), variant)));

    // Only the count changes; the tables and records stay filled in, so the two
    // recorder-information messages differ in the count and in the part after the records.
    RecorderInfoValues noChannels = InfoValues(variant);
    noChannels.channelCount = 0;
    list.push_back(Make("recorder-info-no-channels", 0xA0000002, RecorderInfo(noChannels, variant)));

    // The middle title has count 0 and not even a NUL, which Text cannot produce.
    list.push_back(Make("recorder-ready", 0xA0000003,
                        MessageBuilder().U8(3).Text("Front door" + suffix).CountedBytes("").Text("Yard" + suffix)));

    // Per channel: a name count, the names, then one flag byte. The middle channel has no names,
    // so its flag byte follows its zero count directly.
    MessageBuilder setup;
    setup.U8(3);
    setup.U8(2).Text("Preset A" + suffix).Text("Preset B" + suffix).U8(variant ? 0x04 : 0x1B);
    setup.U8(0).U8(variant ? 0x1B : 0x11);
    setup.U8(1).Text("Gate" + suffix).U8(variant ? 0x08 : 0x02);
    list.push_back(Make("camera-setup", 0xA0030208, setup));

    list.push_back(Make("device1-reply", 0xA0030401,
                        MessageBuilder().U8(std::uint8_t(1 + v)).U8(std::uint8_t(2 + v)).U8(std::uint8_t(3 + v)).U8(std::uint8_t(4 + v))));
    list.push_back(Make("camera-connection2", 0x50601,
                        MessageBuilder().U32(0xCAFE0000 + v).U8(std::uint8_t(0x31 + v)).U8(std::uint8_t(0x32 + v))));
    list.push_back(Make("channel-list-a", 0x50F02,
                        MessageBuilder().U32(7 + v).U8(std::uint8_t(0x21 + v)).U8(2).Text("Lobby" + suffix).Text("Stairs" + suffix)));
    list.push_back(Make("record-status", 0x50401,
                        MessageBuilder().U32(0xDEAD0000 + v).U8(2).Text("North" + suffix).Text("South" + suffix)));
    list.push_back(Make("channel-list-b", 0x50F03,
                        MessageBuilder().U32(0xBEEF0000 + v).U8(std::uint8_t(5 + v)).U8(variant ? 1 : 3)
                            .Text("Tour 1" + suffix).Text("Tour 2" + suffix).Text("Tour 3" + suffix)));
    list.push_back(Make("channel-update", 0x50F04,
                        MessageBuilder().U32(0x0000F00D + v).U8(variant ? '%' : '#').U8(std::uint8_t(2 + v)).U8(std::uint8_t(3 + v)).U8(std::uint8_t(4 + v))));
    list.push_back(Make("alarm-a", 0x50001,
                        MessageBuilder().U32(0xA1A10000 + v).U8(std::uint8_t(9 + v))
                            .Bits(variant ? std::vector<int>{1, 15} : std::vector<int>{0, 3, 15}).U32(30 + v)));
    // The bits reach past channel 15, unlike those of alarm-a. The text count covers the whole
    // tail; in variant 0 that is 11 bytes, with the NUL at the tenth and an 'X' behind it. The
    // last boundary is 15, just after the count.
    list.push_back(Make("alarm-b", 0x50003,
                        MessageBuilder().U32(0xB2B20000 + v).U8(std::uint8_t(4 + v))
                            .Bits(variant ? std::vector<int>{5, 30} : std::vector<int>{0, 16, 31}).U32(60 + v)
                            .U16(std::uint16_t(variant ? 13 : 11))
                            .Tail(variant ? Bytes{'M', 'o', 't', 'i', 'o', 'n', ' ', 'y', 'a', 'r', 'd', '!', 0}
                                          : Bytes{'D', 'o', 'o', 'r', ' ', 'o', 'p', 'e', 'n', 0, 'X'})));
    list.push_back(Make("reconnect", 0x50201, MessageBuilder().U32(0x0000AB00 + v).U32(variant ? 3 : 9)));
    list.push_back(Make("recording-started", 0x50301, MessageBuilder().U32(0x301 + v)));
    list.push_back(Make("recording-stopped", 0x50302, MessageBuilder().U32(0x302 + v)));

    MessageBuilder files;
    const int fileCount = variant ? 2 : 3;
    files.U16(std::uint16_t(fileCount));
    // An entry takes 4 + 4 + 1 + 1 + 4 = 14 bytes. Only entry 1 has its second byte set, so the
    // two single bytes do not always agree.
    for (int i = 0; i < fileCount; ++i)
        files.U32(20240101 + v).U32(std::uint32_t(80000 + 10000 * i + v)).U8(std::uint8_t(i)).U8(std::uint8_t(i == 1)).U32(std::uint32_t(1000000 * (i + 1) + v));
    list.push_back(Make("file-list", 0xA0060001, files));

    list.push_back(Make("video-loss", 0x50104, MessageBuilder().U32(0x1050 + v).U8(std::uint8_t(1 + v))));
    list.push_back(Make("camera-connection", 0x50101,
                        MessageBuilder().U32(0x0101 + v).Bits(variant ? std::vector<int>{2, 9} : std::vector<int>{0, 1, 14})));
    list.push_back(Make("watch-mode", 0x50102,
                        MessageBuilder().U32(0x0102 + v).U8(std::uint8_t(variant ? 2 : 0))
                            .Bits(variant ? std::vector<int>{4} : std::vector<int>{0, 2})
                            .Bits(variant ? std::vector<int>{5} : std::vector<int>{1, 3})
                            .Bits(variant ? std::vector<int>{6} : std::vector<int>{15})));
    list.push_back(Make("watch-mode-tables-kept", 0x50102,
                        MessageBuilder().U32(0x0202 + v).U8(1).Bits({0, 1, 2, 3}).Bits({4, 5}).Bits({6})));
    list.push_back(Make("channel-state", 0x50103,
                        MessageBuilder().U32(0x0103 + v).Bits(variant ? std::vector<int>{7} : std::vector<int>{0, 8, 15})));
    return list;
}

std::vector<Fixture> PassThroughFixtures()
{
    std::vector<Fixture> list;
    list.push_back(Make("stream-restart", 0x20101, MessageBuilder().U8(0x7E).Raw(Pattern(40, 1))));
    list.push_back(Make("stream-unit", 0x20102, MessageBuilder().U8(0x7F).Raw(Pattern(100, 0x40))));
    list.push_back(Make("open-live-reply", 0xA0020001, MessageBuilder().Raw(Pattern(64, 0x80))));
    list.push_back(Make("open-playback-reply", 0xA0020003, MessageBuilder().U32(0x00C0FFEE).Raw(Pattern(32, 0x10))));
    list.push_back(Make("vod-stream-1", 0xA0060003, MessageBuilder().Raw(Pattern(20, 0x30))));
    list.push_back(Make("vod-stream-2", 0xA0060004, MessageBuilder().Raw(Pattern(20, 0x50))));
    return list;
}

std::vector<Fixture> MalformedFixtures()
{
    std::vector<Fixture> list;

    // A channel count far over the tables' 32 entries.
    RecorderInfoValues values = InfoValues(0);
    // Only the count lies: the sixteen name lists and the rest of the message are complete.
    values.channelCount = 0xFFFF;
    list.push_back(Make("recorder-info-channels-over-limit", 0xA0000002, RecorderInfo(values, 0)));

    // A recorder text of 200 bytes: only 63 and the NUL fit.
    values = InfoValues(0);
    values.text = std::string(200, 'T');
    list.push_back(Make("recorder-info-long-text", 0xA0000002, RecorderInfo(values, 0)));

    // A recorder text whose count holds no NUL.
    values = InfoValues(0);
    values.text = "NONUL-TEXT";
    values.textWithoutNul = true;
    // Both bytes are non-zero, so no NUL follows the text by chance: the message ends with them.
    values.value = 0x0A0B;
    list.push_back(Make("recorder-info-text-without-nul", 0xA0000002, RecorderInfo(values, 0)));

    // A name list that claims 255 texts and ends after two.
    MessageBuilder shortList;
    // Written by hand because RecorderInfo always takes its list counts from the names it writes.
    shortList.U32(1).U16(4);
    for (int t = 0; t < 5; ++t)
        shortList.Bits({0, 1, 2, 3});
    for (int i = 0; i < 32; ++i)
        shortList.U32(1).U32(2).U8(3).U8(4).U8(5).U8(6);
    shortList.U8(255).Text("one").Text("two");
    list.push_back(Make("recorder-info-list-count-over", 0xA0000002, shortList));

    // Camera set-up for 200 channels, of which 20 are on the wire: 16 are kept.
    MessageBuilder setup;
    setup.U8(200);
    for (int i = 0; i < 20; ++i)
        setup.U8(1).Text("P" + std::to_string(i)).U8(0x1F);
    list.push_back(Make("camera-setup-channels-over-limit", 0xA0030208, setup));

    // A file list that claims 65535 entries and holds two and a half.
    MessageBuilder files;
    files.U16(0xFFFF);
    for (int i = 0; i < 2; ++i)
        files.U32(20240102).U32(std::uint32_t(120000 + i)).U8(1).U8(0).U32(4096);
    // Half of a 14-byte entry. Raw notes a boundary behind it, although the entry is not whole.
    files.Raw(Bytes{1, 2, 3, 4, 5, 6, 7});
    list.push_back(Make("file-list-count-over", 0xA0060001, files));

    // Alarm texts: 200 bytes (127 kept), a count past the packet, no NUL at all.
    MessageBuilder alarm;
    alarm.U32(1).U8(2).Bits({0}).U32(3).U16(200).Tail(Bytes(200, 'A'));
    list.push_back(Make("alarm-b-long-text", 0x50003, alarm));
    MessageBuilder alarmOver;
    alarmOver.U32(1).U8(2).Bits({1}).U32(3).U16(100).Tail(Bytes{'s', 'h', 'o', 'r', 't', 'e', 'r', '!', '!', '!'});
    list.push_back(Make("alarm-b-text-over-packet", 0x50003, alarmOver));
    MessageBuilder alarmNoNul;
    alarmNoNul.U32(1).U8(2).Bits({2}).U32(3).U16(20).Tail(Bytes(20, 'x'));
    list.push_back(Make("alarm-b-text-without-nul", 0x50003, alarmNoNul));

    // A title count far over what follows, and a text count past the packet.
    list.push_back(Make("recorder-ready-count-over", 0xA0000003, MessageBuilder().U8(250).Text("only")));
    MessageBuilder status;
    status.U32(0).U8(2).Text("first").Raw(Bytes{0xFF, 0xFF, 'x', 'y'});
    list.push_back(Make("record-status-text-over-packet", 0x50401, status));

    // A Length word far past the packet, and one code the parser does not know.
    Fixture over = Make("length-over-packet", 0x50201, MessageBuilder().U32(5).U32(2));
    // Make would write the true length of 8, so only the bytes are replaced; name, code and
    // boundaries stay valid.
    over.bytes = MessageBuilder().U32(5).U32(2).FinishWithLength(0x50201, 0x7FFFFFF0);
    list.push_back(over);
    list.push_back(Make("unknown-code", 0x00012345, MessageBuilder().U32(1).U32(2)));
    // The first three bytes of the code word 0x00050201, so not even the code can be read in full.
    // There is no payload and hence no boundary.
    list.push_back(Fixture{"short-header", 0x50201, Bytes{0x00, 0x05, 0x02}, {}});
    return list;
}

std::vector<Fixture> AllFixtures()
{
    std::vector<Fixture> all = GoodFixtures(0);
    // The two good lists use the same names. The suffix keeps them apart, since the seed writer
    // names its files after the fixtures and a second one of the same name would overwrite the
    // first.
    for (Fixture& fixture : GoodFixtures(1))
    {
        fixture.name += "-variant";
        all.push_back(fixture);
    }
    for (const std::vector<Fixture>& more : {PassThroughFixtures(), MalformedFixtures()})
        all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Returns a copy, so the list may be a temporary. The first match wins, and a caller can tell a
// miss by the empty name.
Fixture Find(const std::vector<Fixture>& list, const std::string& name)
{
    for (const Fixture& fixture : list)
    {
        if (fixture.name == name)
            return fixture;
    }
    return Fixture{"", 0, {}, {}};
}
} // namespace ProtocolFixtures
