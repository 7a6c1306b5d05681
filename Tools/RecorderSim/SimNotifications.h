#pragma once
// The recorder's notifications, as it sends them on the data link (status 1). Payloads by
// code (big-endian; "bits16/bits32" a 4-byte channel bit field, most significant bit first):
//   0x50001 alarm A            u32, u8, bits16, u32
//   0x50003 alarm B            u32, u8, bits32, u32, u16 count, the text and its NUL
//   0x50101 camera connection  u32, bits16
//   0x50102 watch mode         u32, u8, bits16, bits16, bits16
//   0x50103 channel state      u32, bits16
//   0x50104 video loss         u32, u8
//   0x50201 reconnect          u32, u32 notice code
//   0x50301, 0x50302 recording u32
//   0x50401 record status      u32, u8 count, counted texts
//   0x50601 camera connection 2 u32, two bytes
//   0x50F02 channel list A     u32, u8, u8 count, counted texts
//   0x50F03 channel list B     u32, u8, u8 count, counted texts
//   0x50F04 channel update     u32, four bytes

#include "SimRecorderProfile.h"

#include <cstdint>
#include <vector>

namespace RecorderSim
{
// The whole message of one notification; empty for a code the recorder does not send.
std::vector<std::uint8_t> EncodeNotification(const SimNotification& note);
// Every scripted notification of the profile, one message after the other (nothing when
// the profile is not enabled).
std::vector<std::uint8_t> NotificationStream(const SimRecorderProfile& profile);
} // namespace RecorderSim
