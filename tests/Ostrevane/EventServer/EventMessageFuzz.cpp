// Fuzz target of the event message decoder: any bytes as one received message (the reader
// hands at most the header and 4340 bytes of body), from a LAN peer and from the dial-up
// peer. A decoded event must keep to what the bytes can say: its texts hold no NUL, the
// sensor flag goes with at least one flagged channel, and the channel text lists exactly
// the flagged channels of a sensor event; the sanitizers catch reads outside the message.
//
// Built with -fsanitize=fuzzer by the OSTR_FUZZ option.

#include "EventMessage.h"
#include "EventMessageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckEvent(const DecodedEvent& event)
{
    int nFlagged = 0;
    CString strExpected;
    for (int c = 0; c < DecodedEvent::CHANNELS; ++c)
    {
        Check(event.channelFlags[c] == 0 || event.channelFlags[c] == 1);
        if (event.channelFlags[c] == 0)
            continue;
        ++nFlagged;
        CString strNumber;
        strNumber.Format(strExpected.IsEmpty() ? "%d" : ",%d", c + 1);
        strExpected += strNumber;
    }
    Check(event.nSensor == (nFlagged > 0 ? 1 : 0));
    if (event.bLookUpWithFlags)
        Check(event.record.strChannels == strExpected);
    else
        Check(nFlagged == 0 && event.dwValue == 0);
    Check(event.record.dwKind <= EVENT_KIND_WARNING);
    Check(event.record.strTimeText.GetLength() == 21);
    Check(int(std::strlen(event.record.strAddress)) == event.record.strAddress.GetLength());
    Check(!event.record.strEventText.IsEmpty());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The reader never hands more than its buffer; a copy of exactly nSize bytes lets the
    // sanitizers see any read beyond.
    const std::size_t nLength = nSize < EventMessage::kBufferSize ? nSize : EventMessage::kBufferSize;
    std::vector<BYTE> message(pData, pData + nLength);
    const EventDate today = {2024, 3, 1};
    for (const char* pszPeer : {"10.0.0.7", "192.168.250.2"})
    {
        DecodedEvent event;
        if (EventMessageDecoder::Decode(message.data(), message.size(), pszPeer, EventOptions(), today, event))
            CheckEvent(event);
    }
    return 0;
}
