#pragma once
// EventMessage: the bytes a recorder pushes to the event server, one message per TCP
// connection, every integer big-endian:
//
//     0  u32  event code (EventCode)
//     4  u32  version, 1
//     8  u32  body length N: the bytes after this 12-byte header
//    12  u32  event time (EventMessageDecoder::FormatEventTime)
//    16  ...  the code's own fields (EventMessageDecoder)
//
// A message is received into one buffer of kBufferSize bytes: the header and at most
// kMaxBodyLength bytes of body. A longer announced body is cut to its first kMaxBodyLength
// bytes; the rest is never read. Portable: no window or socket header.

#include "FrameworkBase.h"

#include <cstddef>

namespace EventMessage {
const std::size_t kHeaderSize = 12;
const std::size_t kMaxBodyLength = 4340;
const std::size_t kBufferSize = kHeaderSize + kMaxBodyLength; // 4352
const DWORD kVersion = 1;

enum EventCode : DWORD
{
    CODE_SENSOR_ON = 0x50001,
    CODE_SENSOR_ON_AGAIN = 0x50003,
    CODE_CAMERA_CONNECTION = 0x50101,
    CODE_VIDEO_LOSS = 0x50104,
    CODE_SYSTEM_SHUTDOWN = 0x50201,
    CODE_REBOOT_HDD_ERROR = 0x50202,
    CODE_RECORDING_STARTED = 0x50301,
    CODE_RECORDING_STOPPED = 0x50302,
    CODE_OPTION_CHANGING = 0x50E01,
};

struct Header
{
    DWORD dwCode = 0;
    DWORD dwVersion = 0;
    DWORD dwBodyLength = 0; // as announced
};

// The big-endian word at p.
DWORD ReadWord(const BYTE* p);
// The header of the kHeaderSize bytes at p.
Header ReadHeader(const BYTE* p);
// How many body bytes the reader takes for an announced length: all of it up to
// kMaxBodyLength, that many of a longer body.
std::size_t BodyBytesToRead(DWORD dwAnnounced);
// A header the reader goes on with: version 1 and a body of at least one byte.
bool IsServed(const Header& header);
// TRUE for the two sensor codes.
bool IsSensorCode(DWORD dwCode);
} // namespace EventMessage
