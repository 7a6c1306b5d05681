/*
 * Builds the replies to control requests from a recorder profile. BuildControlReply decides: a
 * disabled profile answers nothing, a refused code gets a bare status, and a known code gets a
 * body put together field by field, which Finish closes with the reply code and status. The
 * control-open reply reuses RecorderInfoPayload, which writes its bit fields with ChannelBits and
 * its name lists with PutTexts. Nothing here keeps state, so the same profile and request give the
 * same bytes.
 */
#include "SimControlReplies.h"

#include "SimWire.h"

#include <algorithm>

namespace RecorderSim
{
namespace
{
const std::uint32_t kRecorderReadyCode = 3;
const std::uint32_t kSeekCode = 0x20007;
const std::uint32_t kCameraSetupCode = 0x30208;
const std::uint32_t kDeviceStateCode = 0x30401;
const std::uint32_t kFileListCode = 0x60001;
const std::uint32_t kVodScanCode = 0x60005;
const std::uint32_t kVodPlayCode = 0x60007;

// The information carries a channel record for each of 32 channels, name lists for 16.
const std::size_t kRecordSlots = 32;
const std::size_t kListSlots = 16;

// Puts a one-byte count and then the texts, so a list may hold 255 texts at most; an empty list is
// a single 0 byte.
void PutTexts(SimMessage& message, const std::vector<std::string>& texts)
{
    message.Put8(std::uint8_t(texts.size()));
    for (const std::string& text : texts)
        message.PutText(text);
}

// The position a seek or play request asks for (its first word), 0 when it has none.
std::uint32_t RequestedPosition(const std::vector<std::uint8_t>& payload)
{
    return payload.size() >= 4 ? ReadBig32(payload.data()) : 0;
}
} // namespace

std::vector<std::uint8_t> ChannelBits(std::uint32_t mask, int nBits)
{
    // Channel i goes to byte i / 8 under the bit 0x80 >> (i % 8): mask 0x5, channels 0 and 2,
    // gives A0 00 00 00, and channel 9 would set 0x40 in byte 1.
    std::vector<std::uint8_t> field(4, 0);
    for (int i = 0; i < nBits; ++i)
    {
        if (mask & (1u << i))
            field[std::size_t(i / 8)] |= std::uint8_t(0x80 >> (i % 8));
    }
    return field;
}

std::vector<std::uint8_t> RecorderInfoPayload(const SimRecorderProfile& profile)
{
    SimMessage message;
    message.Put32(profile.recorderWord).Put16(std::uint16_t(profile.channels.size()));
    for (std::uint32_t mask : profile.tableMasks)
        message.PutBytes(ChannelBits(mask, 32));
    for (std::size_t i = 0; i < kRecordSlots; ++i)
    {
        if (i < profile.channels.size())
        {
            const SimChannel& channel = profile.channels[i];
            message.Put32(channel.firstWord).Put32(channel.secondWord);
            message.PutBytes(std::vector<std::uint8_t>(channel.recordBytes, channel.recordBytes + 4));
        }
        else
        {
            // An unused slot is as long as a filled record (two 4-byte words and 4 record bytes),
            // so the name lists begin at the same offset however many slots are in use.
            message.PutBytes(std::vector<std::uint8_t>(12, 0));
        }
    }
    if (profile.channels.empty())
    {
        message.PutBytes(std::vector<std::uint8_t>(2 * kListSlots, 0));
    }
    else
    {
        for (std::size_t i = 0; i < kListSlots; ++i)
            PutTexts(message, i < profile.channels.size() ? profile.channels[i].names : std::vector<std::string>());
        message.PutBytes(std::vector<std::uint8_t>(kListSlots, 0));
    }
    message.PutText(profile.recorderText).Put16(profile.recorderValue);
    return message.Finish(0, 0);
}

bool BuildControlReply(const SimRecorderProfile& profile, std::uint32_t code, const std::vector<std::uint8_t>& payload,
                       std::vector<std::uint8_t>& reply)
{
    if (!profile.enabled)
        return false;
    const std::uint32_t replyCode = kReplyFlag | code;
    // Looked up before the switch, so a refusal wins over the normal reply and also covers codes
    // the switch does not know.
    const auto refusal = profile.refusals.find(code);
    if (refusal != profile.refusals.end())
    {
        reply = SimMessage().Finish(replyCode, refusal->second);
        return true;
    }
    SimMessage message;
    switch (code)
    {
    case kControlOpenCode:
    {
        const std::vector<std::uint8_t> info = RecorderInfoPayload(profile);
        // RecorderInfoPayload returns its bytes behind the 12-byte header of its own Finish(0, 0);
        // that is cut off here because the Finish below puts the reply's header in front.
        message.PutBytes(std::vector<std::uint8_t>(info.begin() + 12, info.end()));
        break;
    }
    case kRecorderReadyCode:
    {
        std::vector<std::string> titles;
        for (const SimChannel& channel : profile.channels)
            titles.push_back(channel.title);
        PutTexts(message, titles);
        break;
    }
    case kCameraSetupCode:
    {
        const std::size_t count = std::min(profile.channels.size(), kListSlots);
        message.Put8(std::uint8_t(count));
        for (std::size_t i = 0; i < count; ++i)
        {
            PutTexts(message, profile.channels[i].presets);
            message.Put8(profile.channels[i].setupByte);
        }
        break;
    }
    case kDeviceStateCode:
        message.PutBytes(std::vector<std::uint8_t>(profile.deviceStates, profile.deviceStates + 4));
        break;
    case kFileListCode:
        // An entry takes 4 + 4 + 1 + 1 + 4 = 14 bytes, so three files make a body of 2 + 42 = 44
        // bytes.
        message.Put16(std::uint16_t(profile.files.size()));
        for (const SimFile& file : profile.files)
            message.Put32(file.date).Put32(file.startTime).Put8(file.firstByte).Put8(file.secondByte).Put32(file.size);
        break;
    case kSeekCode:
    case kVodScanCode:
    case kVodPlayCode:
        message.Put32(RequestedPosition(payload));
        break;
    default:
        return false;
    }
    reply = message.Finish(replyCode, kStatusOk);
    return true;
}
} // namespace RecorderSim
