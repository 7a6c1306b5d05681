#pragma once
// How the simulated recorder makes its live stream (see SimStreamer.h).

#include <cstddef>
#include <cstdint>
#include <string>

namespace RecorderSim
{
enum class SimEncryption
{
    None,      // payloads in clear
    Key,       // encrypted with the key field itself
    Password,  // encrypted with a key derived from the password; its check value is sent
    KeyChecked, // encrypted with the key field itself; the password's check value is sent
};

// How the live stream is made.
struct SimStreamPlan
{
    std::string file;                    // MPEG-1/MPEG-2 video elementary stream
    bool stripSequenceHeaders = false;   // key units begin with the group-of-pictures header
    SimEncryption encryption = SimEncryption::None;
    std::uint8_t keyField[4] = {0x5A, 0x17, 0xC3, 0x09};
    std::string password = "open sesame";
    std::size_t maxPayload = 4000;       // payload bytes per record; bigger units are fragmented
    bool audio = true;
    unsigned loops = 1;                  // passes over the file; 0 = without end
    double pace = 1.0;                   // 1 = real time, 2 = twice as fast; 0 = no pacing
    // A recording played back: the open-playback request (0x20003) is answered with a
    // reply word and the header block, a seek (0x20007) moves the stream to the key unit at or before its
    // position, and a seek, play (0x60007) or scan (0x60005) request ends a pause.
    bool playback = false;
};
} // namespace RecorderSim
