/*
 * Turns the raw bytes of one message into a DecodedEvent: kind, time, text, channels, address and
 * the outcomes the options allow. Decode checks the version, limits the length to what was both
 * announced and received, and requires the shortest body for the code before it reads at fixed
 * offsets. The helpers then build the texts for the code's own fields, and EventFilter::Apply sets
 * the dispatch flags last. Nothing is kept between calls; the current date comes in as an
 * argument, and the results go out through event.
 */
#include "EventMessageDecoder.h"

#include "BufferingCheck.h"
#include "EventMessage.h"

#include <algorithm>
#include <cstring>

namespace EventMessageDecoder {
namespace {
const std::size_t kTimeOffset = 12;
const std::size_t kFieldOffset = 16;
const std::size_t kSensorBitsOffset = 17;
const std::size_t kSensorValueOffset = 21;
const std::size_t kSensorTextOffset = 27;
const DWORD kLargestClockWord = 235959;

// The flags of the two channel-bit bytes at p: 0x80 of the first byte is channel 1.
void ReadChannelBits(const BYTE* p, BYTE* pFlags)
{
    // Bits run from the highest down, eight channels to a byte: bytes 0x90 0x01 set channels 1, 4
    // and 16.
    for (int c = 0; c < DecodedEvent::CHANNELS; ++c)
        pFlags[c] = (p[c / 8] & (0x80 >> (c % 8))) != 0 ? 1 : 0;
}

// " ( 1 4 )" and "1,4" of the flags.
void ChannelTexts(const BYTE* pFlags, CString& strList, CString& strChannels)
{
    // With no flag set the results are " ( )" and an empty string; Decode takes the empty
    // strChannels to mean that no channel was named.
    strList = " (";
    strChannels.Empty();
    for (int c = 0; c < DecodedEvent::CHANNELS; ++c)
    {
        if (pFlags[c] == 0)
            continue;
        CString strNumber;
        strNumber.Format(" %d", c + 1);
        strList += strNumber;
        strNumber.Format("%d,", c + 1);
        strChannels += strNumber;
    }
    strList += " )";
    if (!strChannels.IsEmpty())
        strChannels.Truncate(strChannels.GetLength() - 1);
}

const char* ShutdownReason(DWORD dwReason)
{
    switch (dwReason)
    {
        case 3:
            return " (for repair)";
        case 5:
            return " (connection reset)";
        case 6:
            return " (internal error)";
        case 7:
            return " (power Off)";
        case 9:
            return " (reboot)";
        default:
            return "";
    }
}

DWORD KindOf(DWORD dwCode)
{
    if (EventMessage::IsSensorCode(dwCode))
        return EVENT_KIND_SENSOR;
    if (dwCode == EventMessage::CODE_VIDEO_LOSS || dwCode == EventMessage::CODE_REBOOT_HDD_ERROR)
        return EVENT_KIND_WARNING;
    return EVENT_KIND_NORMAL;
}

// The text at nOffset up to its NUL or to nLength.
CString TextAt(const BYTE* pMessage, std::size_t nLength, std::size_t nOffset)
{
    // The text is optional: a sensor body of the minimum 13 bytes ends the message at 25, short of
    // offset 27, and yields an empty string.
    if (nOffset >= nLength)
        return CString();
    const BYTE* pBegin = pMessage + nOffset;
    const void* pNul = std::memchr(pBegin, 0, nLength - nOffset);
    const std::size_t nCount =
        pNul != nullptr ? std::size_t(static_cast<const BYTE*>(pNul) - pBegin) : nLength - nOffset;
    return CString(reinterpret_cast<const char*>(pBegin), int(nCount));
}
} // namespace

// Counts body bytes, the 4 of the time included, up to the last field Decode reads
// unconditionally. A sensor value at offset 21 ends at 25, and less the 12-byte header that makes
// 13.
std::size_t ShortestBody(DWORD dwCode)
{
    switch (dwCode)
    {
        case EventMessage::CODE_VIDEO_LOSS:
            return 5;
        case EventMessage::CODE_CAMERA_CONNECTION:
            return 6;
        case EventMessage::CODE_SYSTEM_SHUTDOWN:
            return 8;
        case EventMessage::CODE_SENSOR_ON:
        case EventMessage::CODE_SENSOR_ON_AGAIN:
            return 13;
        default:
            return 4;
    }
}

CString FormatEventTime(DWORD dwTime, const EventDate& today)
{
    unsigned nHour, nMinute, nSecond, nYear, nMonth, nDay;
    // Up to 235959 the word is a clock time hhmmss without a date, so today's is filled in: 93005
    // gives 09:30:05.
    if (dwTime <= kLargestClockWord)
    {
        nHour = dwTime / 10000;
        nMinute = dwTime / 100 % 100;
        nSecond = dwTime % 100;
        nYear = unsigned(today.nYear);
        nMonth = unsigned(today.nMonth);
        nDay = unsigned(today.nDay);
    }
    else
    {
        // Larger words hold a packed date above the last five digits and the second of the day in
        // them. For 2410834205, d is 24108 and s is 34205: year 2024, 108 / 31 = 3 and 108 % 31 =
        // 15, printed as 09:30:05 (2024/03/15).
        const DWORD d = dwTime / 100000;
        const DWORD s = dwTime % 100000;
        nYear = 2000 + d / 1000;
        nMonth = (d % 1000) / 31;
        nDay = (d % 1000) % 31;
        nHour = s / 3600;
        nMinute = s % 3600 / 60;
        nSecond = s % 60;
    }
    CString strText;
    strText.Format("%2.2d:%2.2d:%2.2d (%04d/%02d/%02d)", int(nHour), int(nMinute), int(nSecond), int(nYear),
                   int(nMonth), int(nDay));
    return strText;
}

bool Decode(const BYTE* pMessage, std::size_t nLength, const char* pszPeer, const EventOptions& options,
            const EventDate& today, DecodedEvent& event)
{
    // Reset first, so a false return leaves nothing of an earlier event behind.
    event = DecodedEvent();
    if (pMessage == nullptr || nLength < EventMessage::kHeaderSize)
        return false;
    const EventMessage::Header header = EventMessage::ReadHeader(pMessage);
    if (header.dwVersion != EventMessage::kVersion)
        return false;
    // The message ends where its body ends, or where the bytes received end.
    const std::size_t nBody = std::min<std::size_t>(nLength - EventMessage::kHeaderSize, header.dwBodyLength);
    nLength = EventMessage::kHeaderSize + nBody;
    const DWORD dwCode = header.dwCode;
    // This check covers the fixed reads below, the time at offset 12 for unknown codes included.
    // For video loss, 5 body bytes make the camera byte at offset 16 the last one.
    if (nBody < ShortestBody(dwCode))
        return false;

    event.dwCode = dwCode;
    event.strPeer = pszPeer != nullptr ? pszPeer : "";
    event.record.dwKind = KindOf(dwCode);
    event.record.strTimeText = FormatEventTime(EventMessage::ReadWord(pMessage + kTimeOffset), today);

    CString strList;
    // Filled by sensor events alone; any other event that arrives over the dial-up address gets an
    // empty strAddress.
    CString strSensorText;
    switch (dwCode)
    {
        case EventMessage::CODE_SENSOR_ON:
        case EventMessage::CODE_SENSOR_ON_AGAIN: {
            ReadChannelBits(pMessage + kSensorBitsOffset, event.channelFlags);
            ChannelTexts(event.channelFlags, strList, event.record.strChannels);
            event.record.strEventText.Format("Sensor On, S%d", int(pMessage[kFieldOffset]) + 1);
            event.record.strEventText += strList;
            event.dwValue = EventMessage::ReadWord(pMessage + kSensorValueOffset);
            event.nSensor = event.record.strChannels.IsEmpty() ? 0 : 1;
            event.bLookUpWithFlags = true;
            strSensorText = TextAt(pMessage, nLength, kSensorTextOffset);
            break;
        }
        case EventMessage::CODE_CAMERA_CONNECTION: {
            // Held locally: these channels go into the text and the record, while
            // event.channelFlags, which the callback gets, is left as reset.
            BYTE flags[DecodedEvent::CHANNELS];
            ReadChannelBits(pMessage + kFieldOffset, flags);
            ChannelTexts(flags, strList, event.record.strChannels);
            event.record.strEventText = "Camera connection status changed" + strList;
            break;
        }
        case EventMessage::CODE_VIDEO_LOSS:
            event.record.strEventText.Format("%s (%d)", "Video loss", int(pMessage[kFieldOffset]) + 1);
            event.record.strChannels.Format("%d", int(pMessage[kFieldOffset]) + 1);
            break;
        case EventMessage::CODE_SYSTEM_SHUTDOWN:
            event.record.strEventText = "System shutdown ";
            event.record.strEventText += ShutdownReason(EventMessage::ReadWord(pMessage + kFieldOffset));
            break;
        case EventMessage::CODE_REBOOT_HDD_ERROR:
            event.record.strEventText = "Reboot (HDD Error)";
            break;
        case EventMessage::CODE_RECORDING_STARTED:
            event.record.strEventText = "Recording Started";
            break;
        case EventMessage::CODE_RECORDING_STOPPED:
            event.record.strEventText = "Recording Stoped";
            break;
        case EventMessage::CODE_OPTION_CHANGING:
            event.record.strEventText = "System option is changing";
            break;
        default:
            event.record.strEventText = "Unknown Event";
            break;
    }

    // Over the dial-up link every recorder is this computer's far side: its own text names
    // it. Only the whole address counts; 192.168.250.20 is a recorder on the LAN.
    if (event.strPeer == PPP_LOCAL_ADDRESS)
        event.record.strAddress = strSensorText;
    else
        event.record.strAddress = event.strPeer;

    event.dispatch = EventFilter::Apply(dwCode, options);
    // True means decoded, not wanted: with the options off, every dispatch flag can still be
    // false.
    return true;
}
} // namespace EventMessageDecoder
