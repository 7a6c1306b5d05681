#pragma once
// The two control replies that tell a site about its recorder's channels, built with the
// protocol tests' own encoder: the recorder information (channel count, the present and
// connected tables; nothing watched or protected) and the recorder-ready titles.

#include "ProtocolFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SessionTest
{
inline ProtocolFixtures::Bytes RecorderInfoReply(int nChannels, const std::vector<int>& present,
                                                 const std::vector<int>& connected)
{
    ProtocolFixtures::MessageBuilder message;
    message.U32(0).U16(static_cast<std::uint16_t>(nChannels));
    message.Bits(present).Bits({}).Bits({}).Bits({}).Bits(connected);   // tables 1 to 5
    for (int i = 0; i < 32; ++i)
        message.U32(0).U32(0).U8(0).U8(0).U8(0).U8(0);
    for (int i = 0; i < 16; ++i)
        message.U8(0);   // no name lists
    message.Raw(ProtocolFixtures::Bytes(16, 0));
    message.Text("DVR").U16(0);
    return message.Finish(0xA0000002);
}

inline ProtocolFixtures::Bytes RecorderReadyReply(const std::vector<std::string>& titles)
{
    ProtocolFixtures::MessageBuilder message;
    message.U8(static_cast<std::uint8_t>(titles.size()));
    for (const std::string& title : titles)
        message.Text(title);
    return message.Finish(0xA0000003);
}
} // namespace SessionTest
