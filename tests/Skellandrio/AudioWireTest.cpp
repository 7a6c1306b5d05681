// The two-way audio stream's byte rules: ports per mode, the frame length word, and which
// lengths are played and sent.

#include "AudioWire.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// One mode and port with the two ports expected from them. The modes mirror each other: with port
// 9000, normal mode listens on 1 and connects to 9000, host mode listens on 9000 and connects to
// 1. Port 0 passes through as 0 and is not replaced by the default.
struct PortCase
{
    bool bHost;
    int nPort;
    int nListen;
    int nConnect;
};

class AudioPortsTest : public ::testing::TestWithParam<PortCase>
{
};

TEST_P(AudioPortsTest, ModeAndPortGiveListenAndConnectPorts)
{
    const PortCase& c = GetParam();
    const AudioPorts ports = AudioPortsFor(c.bHost, c.nPort);
    EXPECT_EQ(ports.nListenPort, c.nListen);
    EXPECT_EQ(ports.nConnectPort, c.nConnect);
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioPortsTest,
                         ::testing::Values(PortCase{false, AUDIO_DEFAULT_PORT, 1, 7021},
                                           PortCase{true, AUDIO_DEFAULT_PORT, 7021, 1},
                                           PortCase{false, 9000, 1, 9000}, PortCase{true, 9000, 9000, 1},
                                           PortCase{false, 0, 1, 0}, PortCase{true, 0, 0, 1}));

struct LengthCase
{
    std::uint32_t nLength;
    // The length word as it travels, most significant byte first: 1920 is 0x0780, hence 0, 0,
    // 0x07, 0x80.
    std::array<std::uint8_t, 4> bytes;
    bool bPlayable;
    bool bSendable;
};

class FrameLengthTest : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(FrameLengthTest, LengthWordIsBigEndianAndBoundsHold)
{
    const LengthCase& c = GetParam();
    std::array<std::uint8_t, 4> written = {};
    WriteFrameLength(c.nLength, written.data());
    // Writing and reading are each held against the same literal bytes, so a byte order mistake
    // made alike in both cannot cancel itself out.
    EXPECT_EQ(written, c.bytes);
    EXPECT_EQ(ReadFrameLength(c.bytes.data()), c.nLength);
    // Lengths 1 to 65536 are playable but only 1 to 12200 are sendable, so 12201 is accepted from
    // a peer and never sent to one. The cases from 0x80000000 up would turn negative in a signed
    // 32-bit integer and must still be refused.
    EXPECT_EQ(IsPlayableFrameLength(c.nLength), c.bPlayable);
    EXPECT_EQ(IsSendableEncodedLength(c.nLength), c.bSendable);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, FrameLengthTest,
    ::testing::Values(LengthCase{0, {0, 0, 0, 0}, false, false}, LengthCase{1, {0, 0, 0, 1}, true, true},
                      LengthCase{1920, {0, 0, 0x07, 0x80}, true, true},
                      LengthCase{12200, {0, 0, 0x2F, 0xA8}, true, true},
                      LengthCase{12201, {0, 0, 0x2F, 0xA9}, true, false},
                      LengthCase{65536, {0, 1, 0, 0}, true, false}, LengthCase{65537, {0, 1, 0, 1}, false, false},
                      LengthCase{0x80000000u, {0x80, 0, 0, 0}, false, false},
                      LengthCase{0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}, false, false}));
} // namespace
