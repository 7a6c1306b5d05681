// Fuzz target: CYRBProtocol::ParseResponse on any bytes a recorder could send. Each input
// is parsed twice, on a fresh protocol and again over what the first parse left, and the
// results are checked against the limits the parsed state promises.

#include "CYRBProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

void CheckMessage(const ParsedMessage& message, const CYRBProtocol& protocol)
{
    if (message.pData == nullptr)
    {
        Require(message.nDataLength == 0);
        return;
    }
    const BYTE* pDescription = reinterpret_cast<const BYTE*>(&protocol.GetDescription());
    const bool bInPacket = message.pData >= message.pPacket &&
                           message.pData + message.nDataLength <= message.pPacket + message.nPacketLength;
    const bool bDescription = message.pData == pDescription && message.nDataLength == int(sizeof(RecorderDescription));
    const bool bNoticeWords = message.dwCode == NotifyReconnect && message.nDataLength == 8;
    Require(message.nDataLength >= 0 && (bInPacket || bDescription || bNoticeWords));
}

void CheckState(const CYRBProtocol& protocol, std::size_t nPacket)
{
    const RecorderDescription& description = protocol.GetDescription();
    Require(description.nChannelCount >= 0 && description.nChannelCount <= RECORDER_MAX_CHANNELS);
    Require(std::memchr(description.szRecorderText, 0, sizeof description.szRecorderText) != nullptr);
    Require(std::memchr(protocol.GetAlarmB().szText, 0, sizeof protocol.GetAlarmB().szText) != nullptr);
    Require(protocol.GetCameraSetup().byChannelCount <= RECORDER_LISTED_CHANNELS);
    // Never more files than the packet holds entries of 14 bytes.
    Require(protocol.GetFileCount() >= 0 && std::size_t(protocol.GetFileCount()) * 14 <= nPacket);
    for (int t = 0; t < RECORDER_CHANNEL_TABLES; ++t)
    {
        for (BYTE byFlag : description.byChannelTables[t])
            Require(byFlag <= 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize > 0x20000)
        return 0;
    CYRBProtocol protocol;
    protocol.ResetResponseState();
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        ParsedMessage message;
        message.pPacket = pData;
        message.nPacketLength = int(nSize);
        Require(protocol.ParseResponse(message) == TRUE);
        CheckMessage(message, protocol);
        CheckState(protocol, nSize);
    }
    protocol.Reset();
    CheckState(protocol, 0);
    return 0;
}
