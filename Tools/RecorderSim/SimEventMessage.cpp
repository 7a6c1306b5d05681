/*
 * Builds a message in two steps: the body is laid out first, so its size is known when the header
 * in front of it is written. EncodeEventMessage with one argument chooses the length to announce
 * and hands over to the overload with three, which writes the length it is given unchecked. Header
 * and body can therefore disagree when a caller asks for it.
 */
#include "SimEventMessage.h"

namespace RecorderSim {
namespace {
void Put8(SimEventBytes& out, std::uint8_t value)
{
    out.push_back(value);
}
void Put16(SimEventBytes& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}
void Put32(SimEventBytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}
} // namespace

std::uint16_t SimChannelBits(const std::vector<int>& channels)
{
    std::uint16_t bits = 0;
    for (int channel : channels)
    {
        // Numbers outside 1 to 16 are skipped and repeats change nothing. Channel 4 shifts 0x8000
        // right by 3 and sets 0x1000.
        if (channel >= 1 && channel <= 16)
            bits = std::uint16_t(bits | (0x8000u >> (channel - 1)));
    }
    return bits;
}

SimEventBytes EncodeEventBody(const SimEventFields& fields)
{
    SimEventBytes body;
    Put32(body, fields.time);
    switch (fields.code)
    {
        case 0x50001:
        case 0x50003:
            Put8(body, fields.index);
            Put16(body, fields.channelBits);
            Put16(body, 0);
            Put32(body, fields.value);
            // The count includes the NUL written last: "abc" announces 4, an empty text 1.
            Put16(body, std::uint16_t(fields.text.size() + 1));
            body.insert(body.end(), fields.text.begin(), fields.text.end());
            Put8(body, 0);
            break;
        case 0x50101:
            Put16(body, fields.channelBits);
            break;
        case 0x50104:
            Put8(body, fields.index);
            break;
        case 0x50201:
            Put32(body, fields.reason);
            break;
        // An unlisted code still gets a body: the time word alone, 4 bytes.
        default:
            break;
    }
    return body;
}

SimEventBytes EncodeEventMessage(const SimEventFields& fields, const SimEventBytes& body, std::uint32_t nBodyLength)
{
    SimEventBytes message;
    Put32(message, fields.code);
    Put32(message, fields.version);
    Put32(message, nBodyLength);
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

SimEventBytes EncodeEventMessage(const SimEventFields& fields)
{
    const SimEventBytes body = EncodeEventBody(fields);
    // Zero counts as a set length and is announced as such; a negative one selects the real size.
    const std::uint32_t nLength =
        fields.bodyLength >= 0 ? std::uint32_t(fields.bodyLength) : std::uint32_t(body.size());
    return EncodeEventMessage(fields, body, nLength);
}
} // namespace RecorderSim
