#pragma once
// The two-way audio stream on the wire, both connections alike (integers big-endian):
//   hello  12 bytes the connecting side sends once, right after the connection is up;
//          nobody interprets them (we send zeros). The accepting side then reads and
//          discards 12-byte blocks until the connection ends.
//   frame  u32 length N, then N bytes of encoder output, from the accepting side.
// Standard C++ only: the byte-level rules build natively for sanitizer runs too.

#include <cstddef>
#include <cstdint>

const int AUDIO_DEFAULT_PORT = 7021;
const int AUDIO_RETURN_PORT = 1;
const std::size_t AUDIO_HELLO_SIZE = 12;
const std::size_t AUDIO_FRAME_HEADER_SIZE = 4;
// The receive buffer: the longest frame a receiver takes.
const std::uint32_t AUDIO_FRAME_MAX = 65536;
// The encoder's output area (8000 x 0.625 + 7200): the longest frame the capture sends.
const std::uint32_t AUDIO_ENCODED_MAX = 12200;

// Which port each side uses. Normal mode: listen on the return port, connect to the
// peer's /p port. Host mode is the mirror image.
struct AudioPorts
{
    int nListenPort;
    int nConnectPort;
};
AudioPorts AudioPortsFor(bool bHostMode, int nPort);

std::uint32_t ReadFrameLength(const std::uint8_t* pHeader);
void WriteFrameLength(std::uint32_t nLength, std::uint8_t* pHeader);

// A frame the receiver plays: 0 < N <= AUDIO_FRAME_MAX. Anything else ends the connection
// before a byte of it is read (another copy of the program ends its link on N = 0 too).
inline bool IsPlayableFrameLength(std::uint32_t nLength)
{
    return nLength > 0 && nLength <= AUDIO_FRAME_MAX;
}

// Encoder output the capture may send: something, and no more than its output area holds.
inline bool IsSendableEncodedLength(std::uint32_t nLength)
{
    return nLength > 0 && nLength <= AUDIO_ENCODED_MAX;
}
