#pragma once
// One fuzz input run through a stream front end (CYRBDemux), as the fuzz target and the
// corpus replay test run it. An input is an options byte and then packets, each a
// little-endian u16 length and that many bytes (a length past the end takes what is left):
//
//   options bit 0  after each packet, a needed password is given (CRC of "open sesame")
//           bit 1  the key-unit skip switch on, N and the drop counter = bits 2-3
//           bit 4  packets come without a block (control-link bytes)
//           bit 5  an audio player takes the audio units
//           bit 6  recording on, with hooks that accept everything and end at 2 s
//           bit 7  the session is closed and opened again halfway through the packets
//
// Every queued unit and every audio unit is read to its last byte and freed, so that a
// unit pointing outside its block shows under AddressSanitizer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DemuxFuzz
{
// The results of ProcessPacket, one per packet.
std::vector<int> Run(const std::uint8_t* pData, std::size_t nSize);
} // namespace DemuxFuzz
