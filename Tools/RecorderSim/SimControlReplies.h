#pragma once
// The recorder's replies to control requests, as a recorder with a profile gives them. The
// control link answers each request with exactly one message:
//   2        (control open)     0xA0000002 recorder information
//   3        (recorder ready)   0xA0000003 channel titles
//   0x30208  (camera set-up)    0xA0030208 per-channel set-up lists and flags
//   0x30401  (device states)    0xA0030401 the four device-state bytes
//   0x60001  (file list)        0xA0060001 the files
//   0x20007, 0x60005, 0x60007   their reply with the requested position
// and a request code the profile refuses gets a header-only reply with the refusal status.

#include "SimRecorderProfile.h"

#include <cstdint>
#include <vector>

namespace RecorderSim
{
// The recorder-information payload of the profile.
std::vector<std::uint8_t> RecorderInfoPayload(const SimRecorderProfile& profile);

// The whole reply to request code with its payload; false (reply untouched) when the
// profile is not enabled or does not answer that code itself.
bool BuildControlReply(const SimRecorderProfile& profile, std::uint32_t code, const std::vector<std::uint8_t>& payload,
                       std::vector<std::uint8_t>& reply);

// A 4-byte bit field of nBits bits (16 or 32): channel i of mask is bit i, most significant
// bit first; the bytes past the bits are 0.
std::vector<std::uint8_t> ChannelBits(std::uint32_t mask, int nBits);
} // namespace RecorderSim
