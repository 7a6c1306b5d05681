/*
 * Chooses the listen and connect ports for each mode and converts frame lengths to and from
 * big-endian bytes.
 */
#include "AudioWire.h"

AudioPorts AudioPortsFor(bool bHostMode, int nPort)
{
    if (bHostMode)
        return AudioPorts{nPort, AUDIO_RETURN_PORT};
    return AudioPorts{AUDIO_RETURN_PORT, nPort};
}

std::uint32_t ReadFrameLength(const std::uint8_t* pHeader)
{
    return (std::uint32_t(pHeader[0]) << 24) | (std::uint32_t(pHeader[1]) << 16) | (std::uint32_t(pHeader[2]) << 8) |
           std::uint32_t(pHeader[3]);
}

void WriteFrameLength(std::uint32_t nLength, std::uint8_t* pHeader)
{
    // 12200 is 0x00002FA8, so the bytes are 00 00 2F A8.
    pHeader[0] = std::uint8_t(nLength >> 24);
    pHeader[1] = std::uint8_t(nLength >> 16);
    pHeader[2] = std::uint8_t(nLength >> 8);
    pHeader[3] = std::uint8_t(nLength);
}
