/*
 * Turns scripted notifications into the bytes of the data link. EncodeNotification chooses the
 * payload by code and lets SimMessage finish the message; NotificationStream joins the results in
 * the order of the script. Each payload begins with firstWord, and the code decides which other
 * fields of the note are used; the rest are ignored.
 */
#include "SimNotifications.h"

#include "SimControlReplies.h"
#include "SimWire.h"

namespace RecorderSim
{
namespace
{
// The count is a single byte, so a list must not exceed 255 texts.
void PutTexts(SimMessage& message, const std::vector<std::string>& texts)
{
    message.Put8(std::uint8_t(texts.size()));
    for (const std::string& text : texts)
        message.PutText(text);
}
} // namespace

std::vector<std::uint8_t> EncodeNotification(const SimNotification& note)
{
    SimMessage message;
    message.Put32(note.firstWord);
    switch (note.code)
    {
    case 0x50001:
        message.Put8(note.value).PutBytes(ChannelBits(note.masks[0], 16)).Put32(note.secondWord);
        break;
    case 0x50003:
        message.Put8(note.value).PutBytes(ChannelBits(note.masks[0], 32)).Put32(note.secondWord).PutText(note.text);
        break;
    case 0x50101:
    case 0x50103:
        message.PutBytes(ChannelBits(note.masks[0], 16));
        break;
    case 0x50102:
        message.Put8(note.value);
        // One bit field for each entry of masks, so the size of that array sets the payload's
        // length.
        for (std::uint32_t mask : note.masks)
            message.PutBytes(ChannelBits(mask, 16));
        break;
    case 0x50104:
        message.Put8(note.value);
        break;
    case 0x50201:
        message.Put32(note.secondWord);
        break;
    // Listed so that firstWord goes out alone; the default would send nothing.
    case 0x50301:
    case 0x50302:
        break;
    case 0x50401:
        PutTexts(message, note.texts);
        break;
    case 0x50601:
        message.Put8(note.bytes[0]).Put8(note.bytes[1]);
        break;
    case 0x50F02:
    case 0x50F03:
        message.Put8(note.value);
        PutTexts(message, note.texts);
        break;
    case 0x50F04:
        message.PutBytes(std::vector<std::uint8_t>(note.bytes, note.bytes + 4));
        break;
    // Drops the word already put. NotificationStream appends the empty result, so an unknown code
    // is skipped without notice.
    default:
        return {};
    }
    return message.Finish(note.code, kStatusOk);
}

std::vector<std::uint8_t> NotificationStream(const SimRecorderProfile& profile)
{
    std::vector<std::uint8_t> stream;
    if (!profile.enabled)
        return stream;
    for (const SimNotification& note : profile.notifications)
    {
        const std::vector<std::uint8_t> message = EncodeNotification(note);
        stream.insert(stream.end(), message.begin(), message.end());
    }
    return stream;
}
} // namespace RecorderSim
