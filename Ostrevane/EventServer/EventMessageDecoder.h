#pragma once
// EventMessageDecoder: one received event message into the event list's row, the log's
// record and the view callback's arguments, or "dropped". Portable: the bytes, the peer's
// dotted address, the options and today's date go in; nothing is read outside the message.
//
// The code's own fields (offsets from the start of the message):
//     0x50104 video loss          16 u8  channel index, 0-based
//     0x50001, 0x50003 sensor on  16 u8  sensor index, 0-based
//                                 17 u16 channel bits: 0x80 of byte 17 is channel 1 ...
//                                        0x01 of byte 18 is channel 16
//                                 21 u32 the value handed to the view
//                                 27 ... the recorder's own address text, to its NUL or
//                                        to the end of the message
//     0x50101 camera connection   16 u16 channel bits, as above
//     0x50201 system shutdown     16 u32 reason
// A body too short for its code's fields is dropped; so is a message without the time.

#include "EventFilter.h"
#include "EventRecord.h"

#include <cstddef>

// A local calendar date, as the server's clock gives "today".
struct EventDate
{
    int nYear = 1970;
    int nMonth = 1;
    int nDay = 1;
};

struct DecodedEvent
{
    enum
    {
        CHANNELS = 16
    };

    DWORD dwCode = 0;
    // Kind, address text, event text, time text, channels; the site names are the server's
    // to look up (with channelFlags when bLookUpWithFlags, else for any channel).
    EventRecord record;
    bool bLookUpWithFlags = false;
    // The callback's arguments: the sensor flag, the dotted peer, the flags and the value.
    int nSensor = 0;
    CString strPeer;
    BYTE channelFlags[CHANNELS] = {};
    DWORD dwValue = 0;
    // What the options let through.
    EventDispatch dispatch;
};

namespace EventMessageDecoder {
// The shortest body a code is decoded from: 4 (the time) for every code, 5 for video loss,
// 6 for camera connection, 8 for the shutdown, 13 for the sensor codes (through the value).
std::size_t ShortestBody(DWORD dwCode);

// "%2.2d:%2.2d:%2.2d (%04d/%02d/%02d)": a word up to 235959 is HHMMSS of today; a larger
// one packs the date: d = t / 100000 and s = t % 100000 seconds of the day, year 2000 +
// d / 1000, month (d % 1000) / 31, day (d % 1000) % 31.
CString FormatEventTime(DWORD dwTime, const EventDate& today);

// The event of the nLength bytes at pMessage (header included; only the announced body is
// read when it is shorter). FALSE when the message is dropped: shorter than its header,
// another version, or a body too short for its code.
bool Decode(const BYTE* pMessage, std::size_t nLength, const char* pszPeer, const EventOptions& options,
            const EventDate& today, DecodedEvent& event);
} // namespace EventMessageDecoder
