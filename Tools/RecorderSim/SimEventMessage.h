#pragma once
// SimEventMessage: a recorder's event message, encoded here on its own (never with the
// client's code): a 12-byte header of three big-endian words (code, version, body length)
// and the body, which begins with the big-endian time word and goes on with the code's
// fields:
//     sensor on (0x50001, 0x50003)  index u8, channel bits u16, two unused bytes, value u32,
//                                   text length u16, text and NUL
//     camera connection (0x50101)   channel bits u16
//     video loss (0x50104)          channel index u8
//     system shutdown (0x50201)     reason u32
// Channel bits: 0x8000 is channel 1, 0x0001 channel 16. Portable (the fuzz seeds use it).

#include <cstdint>
#include <string>
#include <vector>

namespace RecorderSim {
using SimEventBytes = std::vector<std::uint8_t>;

struct SimEventFields
{
    std::uint32_t code = 0x50001;
    std::uint32_t version = 1;
    // The announced body length; -1: the body's own length.
    long long bodyLength = -1;
    std::uint32_t time = 93005;
    std::uint8_t index = 0;        // sensor index, or the video-loss channel index
    std::uint16_t channelBits = 0; // sensor and camera connection
    std::uint32_t value = 0;       // sensor
    std::string text;              // sensor: the recorder's own address text
    std::uint32_t reason = 0;      // shutdown
};

// The channel bits naming these 1-based channels.
std::uint16_t SimChannelBits(const std::vector<int>& channels);
// The body of the message (time and the code's fields).
SimEventBytes EncodeEventBody(const SimEventFields& fields);
// Header and body; the header announces fields.bodyLength when it is set.
SimEventBytes EncodeEventMessage(const SimEventFields& fields);
// Header and the given body bytes, the header announcing nBodyLength.
SimEventBytes EncodeEventMessage(const SimEventFields& fields, const SimEventBytes& body, std::uint32_t nBodyLength);
} // namespace RecorderSim
