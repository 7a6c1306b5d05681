// CYRBProtocol::BuildRequest: the bytes of every request.

#include "CYRBProtocol.h"
#include "ProtocolFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using ProtocolFixtures::Bytes;
using ProtocolFixtures::MessageBuilder;

// A parameter block of plain bytes, numbers in host order as the caller lays them out.
struct Block
{
    Bytes bytes;
    // Returns the block itself so that fields can be chained in the order they lie in memory, as
    // in Block().Host32(77).U8(0).
    Block& U8(BYTE value)
    {
        bytes.push_back(value);
        return *this;
    }
    // Appends the four bytes in the machine's own order. On a little-endian machine 0x01020304
    // lies in the block as 4, 3, 2, 1, while the request is expected to carry 1, 2, 3, 4, so the
    // seek case shows that the builder converts.
    Block& Host32(DWORD value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        // Copied bytewise because the position in the block need not be aligned for a DWORD.
        std::memcpy(bytes.data() + at, &value, 4);
        return *this;
    }
};

// A refused request has length -1, which would make a range that ends before it starts; an empty
// result is returned instead, and the comparison then fails cleanly.
Bytes Built(CYRBProtocol& protocol, int nLength)
{
    if (nLength < 0)
        return {};
    return Bytes(protocol.GetRequestBuffer(), protocol.GetRequestBuffer() + nLength);
}

OpenPlaybackParams PlaybackBlock(const std::string& name)
{
    OpenPlaybackParams block;
    std::memset(&block, 0, sizeof block);
    // The count includes the terminating NUL, but the request carries the name without it: "Site
    // A" gives 7 here and a length of 6 in the payload.
    block.wNameCount = WORD(name.size() + 1);
    // The copy is held to the size of szName, while wNameCount above is not: a 66-character name
    // fills the field, leaves no NUL and has a count of 67.
    std::memcpy(block.szName, name.data(), std::min(name.size(), sizeof block.szName));
    block.dwStartDate = 20240315;
    block.dwStartTime = 134502;
    block.byOption = 7;
    block.byChannel = 2;
    block.byPlaybackFlag = 1;
    return block;
}

TEST(CYRBProtocolBuildTest, EveryRequestHasItsBytes)
{
    OpenPlaybackParams playback = PlaybackBlock("Site A");
    FileListParams files;
    std::memset(&files, 0, sizeof files);
    std::strcpy(files.szFolder, "abc");
    files.byChannel = 3;
    files.dwDate = 20240316;
    // The last field is a 16-bit number in host order; it is expected on the wire as 6, 7, high
    // byte first.
    CameraValueParams camera5 = {4, 5, 0x0607};
    // The data bytes lie directly behind the four-byte head, and the head's last field says how
    // many there are: 3 here, sent as 0, 3 before the data.
    struct
    {
        CameraValueParams head;
        BYTE data[3];
    } camera6 = {{8, 9, 3}, {0xA, 0xB, 0xC}};

    // Some codes, such as start and keep-alive, expect an empty payload although a block is given:
    // the code, not the block, decides how many bytes are read.
    const struct
    {
        const char* pszName;
        DWORD dwCode;
        Bytes params;
        const void* pParams; // when not a plain byte block
        Bytes payload;
    } cases[] = {
        {"open live", ControlRequestOpenLive, {5}, nullptr, {5}},
        {"open playback", ControlRequestOpenPlayback, {}, &playback,
         MessageBuilder().U16(6).Raw({'S', 'i', 't', 'e', ' ', 'A'}).U32(20240315).U32(134502).U8(7).U8(2).U8(1).Payload()},
        {"channel byte", ControlRequestChannelByte, {9}, nullptr, {9}},
        {"start", ControlRequestStart, {1, 2, 3}, nullptr, {}},
        {"seek", ControlRequestSeek, Block().Host32(0x01020304).bytes, nullptr, {1, 2, 3, 4}},
        {"pause", ControlRequestPause, {0}, nullptr, {0}},
        {"resume", ControlRequestPause, {1}, nullptr, {1}},
        {"file list", ControlRequestFileList, {}, &files,
         MessageBuilder().U16(4).Raw({'a', 'b', 'c', 0}).U8(3).U32(20240316).Payload()},
        {"vod scan", ControlRequestVodScan, Block().Host32(0xA0B0C0D0).U8(1).bytes, nullptr, {0xA0, 0xB0, 0xC0, 0xD0, 1}},
        {"vod play", ControlRequestVodPlay, Block().Host32(77).U8(0).bytes, nullptr, {0, 0, 0, 77, 0}},
        {"camera 1", ControlRequestCamera1, {1, 2}, nullptr, {1, 2}},
        {"camera 2", ControlRequestCamera2, {1, 2, 3, 4}, nullptr, {1, 2, 3, 4}},
        {"camera 5", ControlRequestCamera5, {}, &camera5, {4, 5, 6, 7}},
        {"camera 6", ControlRequestCamera6, {}, &camera6, {8, 9, 0, 3, 0xA, 0xB, 0xC}},
        {"camera 7", ControlRequestCamera7, {7, 8, 9}, nullptr, {7, 8, 9}},
        {"camera setup", ControlRequestCameraSetup, {1}, nullptr, {}},
        {"device 1", ControlRequestDevice1, {1}, nullptr, {}},
        {"device 3", ControlRequestDevice3, {2, 0}, nullptr, {2, 0}},
        {"aux output", ControlRequestAuxOutput, {1, 0x40}, nullptr, {1, 0x40}},
        {"aux output 2", ControlRequestAuxOutput2, {0x11, 0x22}, nullptr, {0x11, 0x22}},
        {"recorder ready", ControlRequestRecorderReady, {1}, nullptr, {}},
        {"keep-alive", ControlRequestKeepAlive, {1}, nullptr, {}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        CYRBProtocol protocol;
        // Each case passes a non-null pointer, as an entry without pParams has at least one byte
        // in params. A null pointer would take the bare-header path and test something else.
        const void* pParams = entry.pParams ? entry.pParams : entry.params.data();
        const int nLength = protocol.BuildRequest(entry.dwCode, pParams);
        // The header is three 32-bit numbers, high byte first: the code, zero and the payload's
        // length. A pause request is thus 12 + 1 = 13 bytes long, with 1 in its third number.
        Bytes expected = MessageBuilder().U32(entry.dwCode).U32(0).U32(DWORD(entry.payload.size())).Payload();
        expected.insert(expected.end(), entry.payload.begin(), entry.payload.end());
        EXPECT_EQ(nLength, int(expected.size()));
        EXPECT_EQ(Built(protocol, nLength), expected);
    }
}

// Without a block the code is not checked, so even an unknown one gives 12 bytes; the next test
// shows that the same kind of code is refused once parameters come with it.
TEST(CYRBProtocolBuildTest, NoParameterBlockGivesABareHeaderForAnyCode)
{
    for (DWORD dwCode : {ControlRequestStart, ControlRequestPause, ControlRequestOpenPlayback, DWORD(0x12345678)})
    {
        CYRBProtocol protocol;
        ASSERT_EQ(protocol.BuildRequest(dwCode, nullptr), 12);
        EXPECT_EQ(Built(protocol, 12), MessageBuilder().U32(dwCode).U32(0).U32(0).Payload()) << dwCode;
    }
}

TEST(CYRBProtocolBuildTest, UnknownCodeWithParametersIsRefused)
{
    CYRBProtocol protocol;
    const BYTE block[4] = {1, 2, 3, 4};
    EXPECT_EQ(protocol.BuildRequest(0x30204, block), -1);
    // A notification code is known to the protocol but is not a request, so it is refused like an
    // unknown one.
    EXPECT_EQ(protocol.BuildRequest(NotifyAlarmA, block), -1);
    // Both outputs start with values other than the expected ones, so the checks show that a
    // refused MakeRequest sets them to null and 0.
    const BYTE* pRequest = block;
    int nLength = 99;
    EXPECT_FALSE(protocol.MakeRequest(0x30204, block, &pRequest, &nLength));
    EXPECT_EQ(pRequest, nullptr);
    EXPECT_EQ(nLength, 0);
}

TEST(CYRBProtocolBuildTest, TextsAreBoundedByTheirBlocks)
{
    CYRBProtocol protocol;
    // An empty name: Length 13, u16 0.
    OpenPlaybackParams playback = PlaybackBlock("");
    // 25 is the 12-byte header and 13 fixed bytes: 2 for the name's length, 4 each for date and
    // time, and 3 single bytes.
    ASSERT_EQ(protocol.BuildRequest(ControlRequestOpenPlayback, &playback), 25);
    // Byte 11 is the lowest byte of the header's length; bytes 12 and 13 are the name's length,
    // highest byte first.
    EXPECT_EQ(Built(protocol, 25)[11], 13);
    EXPECT_EQ(Built(protocol, 25)[12], 0);
    EXPECT_EQ(Built(protocol, 25)[13], 0);

    // A name that fills all 66 bytes without a NUL is sent whole, and nothing past it.
    playback = PlaybackBlock(std::string(66, 'n'));
    // The block's count says 67, but 66 is the most that szName can hold, so the name adds 66
    // bytes to the 25 of an empty one.
    ASSERT_EQ(protocol.BuildRequest(ControlRequestOpenPlayback, &playback), 12 + 13 + 66);
    const Bytes bytes = Built(protocol, 12 + 13 + 66);
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(bytes[13], 66);
    EXPECT_EQ(std::string(bytes.begin() + 14, bytes.begin() + 80), std::string(66, 'n'));
    EXPECT_EQ(bytes[80], 0x01); // the start date's first byte (20240315 = 0x0134D6FB)

    // A folder that fills its 64 bytes gets a NUL of the builder's.
    FileListParams files;
    // No NUL is left in the folder, so the builder has to stop at the field's end by itself.
    std::memset(files.szFolder, 'f', sizeof files.szFolder);
    files.byChannel = 1;
    files.dwDate = 2;
    // 84 bytes: the header, 2 for the folder's length, 64 letters with an added NUL, then 1 for
    // the channel and 4 for the date.
    ASSERT_EQ(protocol.BuildRequest(ControlRequestFileList, &files), 12 + 2 + 65 + 5);
    // The folder's length counts its NUL, unlike the length of the playback name.
    EXPECT_EQ(Built(protocol, 84)[13], 65);
    EXPECT_EQ(Built(protocol, 84)[14 + 64], 0);
}

TEST(CYRBProtocolBuildTest, RequestsThatDoNotFitAreRefused)
{
    CYRBProtocol protocol;
    // Camera 6 carries up to 65535 bytes; the buffer holds 16384 with the header.
    const size_t nRoom = CYRBProtocol::kRequestBufferSize - 12 - 4;
    // Large enough for the biggest count, so that the reads a count asks for stay inside the
    // vector in each case.
    std::vector<BYTE> block(sizeof(CameraValueParams) + 65535, 0x5A);
    // 16384 - 12 - 4 leaves room for 16368 data bytes: that count fills the buffer exactly, and
    // one more is refused.
    for (size_t nCount : {nRoom, nRoom + 1, size_t(65535)})
    {
        const WORD wCount = WORD(nCount);
        // The count sits at offset 2, behind the head's two single bytes, and is written in host
        // order as the caller would leave it.
        std::memcpy(block.data() + 2, &wCount, 2);
        const int nExpected = nCount <= nRoom ? int(12 + 4 + nCount) : -1;
        EXPECT_EQ(protocol.BuildRequest(ControlRequestCamera6, block.data()), nExpected) << nCount;
    }
}

TEST(CYRBProtocolBuildTest, MakeRequestHandsBackTheBuffer)
{
    CYRBProtocol protocol;
    const BYTE channel = 4;
    const BYTE* pRequest = nullptr;
    int nLength = 0;
    ASSERT_TRUE(protocol.MakeRequest(ControlRequestOpenLive, &channel, &pRequest, &nLength));
    // The caller gets a pointer into the protocol's own buffer and not a copy, so the bytes have
    // to be used before the next build overwrites them.
    EXPECT_EQ(pRequest, protocol.GetRequestBuffer());
    EXPECT_EQ(nLength, 13);
    EXPECT_EQ(pRequest[12], 4);
    // Each build starts from a zeroed buffer: nothing of a longer request stays behind.
    ASSERT_TRUE(protocol.MakeRequest(ControlRequestStart, nullptr, &pRequest, &nLength));
    EXPECT_EQ(nLength, 12);
    // This byte lies just past the 12-byte request and held the channel 4 of the request before
    // it.
    EXPECT_EQ(pRequest[12], 0);
}
} // namespace
