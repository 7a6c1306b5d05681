/*
 * Reads the big-endian header of a pushed message and checks its version, body length and sensor
 * codes.
 */
#include "EventMessage.h"

namespace EventMessage {
DWORD ReadWord(const BYTE* p)
{
    // Widened before shifting, so a high first byte cannot reach int's sign bit. Bytes 00 05 01 04
    // give 0x50104.
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

Header ReadHeader(const BYTE* p)
{
    Header header;
    header.dwCode = ReadWord(p);
    header.dwVersion = ReadWord(p + 4);
    header.dwBodyLength = ReadWord(p + 8);
    return header;
}

std::size_t BodyBytesToRead(DWORD dwAnnounced)
{
    return dwAnnounced > kMaxBodyLength ? kMaxBodyLength : std::size_t(dwAnnounced);
}

bool IsServed(const Header& header)
{
    return header.dwVersion == kVersion && header.dwBodyLength != 0;
}

bool IsSensorCode(DWORD dwCode)
{
    return dwCode == CODE_SENSOR_ON || dwCode == CODE_SENSOR_ON_AGAIN;
}
} // namespace EventMessage
