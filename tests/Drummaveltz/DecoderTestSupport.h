#pragma once
// What the decoder tests share: the test clips and their reference decodes, a scripted read
// callback, a frame callback that records what it is given, the decoder's registration and
// creation through COM.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamUnits.h"
#include "VideoDecoder.h"

namespace DecoderTest {

using Bytes = StreamUnits::Bytes;

inline constexpr char kServerFile[] = "Drummaveltz.dll";

// A test clip from tests/data/Drummaveltz.
Bytes LoadClip(const std::string& name);
// The clip without its closing sequence end code (a failure is recorded when it has none),
// as a stream cut off anywhere ends.
Bytes WithoutSequenceEnd(const Bytes& clip);

// Whether this process runs the decoder with libmpeg2's portable C only
// (DRUMMAVELTZ_TEST_NO_ACCEL=1, read by the decoder when it opens its first stream).
bool DecoderAccelerationOff();

// The reference decode of a clip (made by mpeg2-reference with Debian's libmpeg2): per
// picture its size and checksum, and the acceleration libmpeg2 used.
struct ReferencePicture
{
    int nWidth;
    int nHeight;
    char chType;
    std::uint64_t checksum;
};
struct ReferenceDecode
{
    std::vector<ReferencePicture> pictures;
    unsigned long acceleration = 0; // libmpeg2's MPEG2_ACCEL_* bits
    std::vector<std::uint64_t> Checksums() const;
};
// bAccelerated: the decode with the processor's SIMD, or with portable C only; bCut: of the
// clip without its closing sequence end code.
ReferenceDecode LoadReference(const std::string& clipName, bool bAccelerated, bool bCut);
// The reference that matches how this process runs the decoder.
inline ReferenceDecode LoadMatchingReference(const std::string& clipName, bool bCut)
{
    return LoadReference(clipName, !DecoderAccelerationOff(), bCut);
}

// User words go through the decoder with every bit set that a pointer-sized word has: a
// truncated word does not lead back to its object.
inline constexpr DWORD_PTR kUserWordTag = sizeof(DWORD_PTR) == 8 ? DWORD_PTR(0xC3A5000000000000ull) : 0;
template <class Object>
DWORD_PTR UserWordOf(Object* pObject)
{
    return reinterpret_cast<DWORD_PTR>(pObject) ^ kUserWordTag;
}
template <class Object>
Object* ObjectOfUserWord(DWORD_PTR dwUser)
{
    return reinterpret_cast<Object*>(dwUser ^ kUserWordTag);
}

// The read callback's side: hands out its chunks one per call, then 0.
class StreamFeed
{
public:
    explicit StreamFeed(std::vector<Bytes> chunks) : m_chunks(std::move(chunks)) {}

    // The first unit of stream, then the rest in pieces of nPieceSize bytes.
    static std::vector<Bytes> FirstUnitThenPieces(const Bytes& stream, std::size_t nPieceSize);

    static int __cdecl Read(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwReadUserData);
    ULONG_PTR Callback() const { return reinterpret_cast<ULONG_PTR>(&StreamFeed::Read); }
    DWORD_PTR UserWord() { return UserWordOf(this); }

    // Returns 0 instead of a chunk from this call on (0: the first call).
    int nEndAtCall = -1;
    // Runs inside the read callback before it answers, with the number of the call.
    std::function<void(int)> onRead;

    int nCalls = 0;
    int nCallsAfterEnd = 0;            // calls after it has answered 0
    std::vector<int> capacities;       // capacity of each call
    bool bExtraZeroAtFirstCall = false;
    bool bChunkTooBig = false;         // a chunk did not fit the capacity

private:
    std::vector<Bytes> m_chunks;
    std::size_t m_nNext = 0;
    bool m_bEnded = false;
};

// The frame callback's side: records every picture, its number and its checksum.
class PictureRecorder
{
public:
    PictureRecorder(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

    static void __cdecl OnPicture(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwFrameUserData);
    ULONG_PTR Callback() const { return reinterpret_cast<ULONG_PTR>(&PictureRecorder::OnPicture); }
    DWORD_PTR UserWord() { return UserWordOf(this); }

    // Runs inside the frame callback after the picture is recorded, with its number.
    std::function<void(int)> onPicture;
    // Read calls made when each picture arrived (a feed to ask, or null).
    const StreamFeed* pFeed = nullptr;

    std::vector<int> numbers;
    std::vector<std::uint64_t> checksums;
    std::vector<int> readCallsAtPicture;

private:
    int m_nWidth;
    int m_nHeight;
};

// The numbers 0, 1, ..., n - 1.
std::vector<int> FirstNumbers(std::size_t n);

// Runs a program (regsvr32, reg) and waits for it, bounded; its exit code, or 0xFFFFFFFF.
// What it writes to its output goes to *pOutput when given.
DWORD RunProgram(const std::string& commandLine, std::string* pOutput = nullptr);
// regsvr32 /s [/u] on the decoder library beside the test program.
DWORD Regsvr32(bool bUnregister);

// One single-threaded apartment for the life of a test.
class Apartment
{
public:
    Apartment() : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment()
    {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// Tests that create the decoder through COM: the suite registers the library first and
// unregisters it at the end; each test gets a fresh decoder.
class RegisteredDecoderTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new decoder object (CoCreateInstance), or null with a failure recorded.
    IVideoDecoder* CreateDecoder();
    // The decoder's last error text.
    static std::wstring LastError(IVideoDecoder* pDecoder);
    // Initialize with the clip's first bytes and the two recorders' callbacks.
    static HRESULT Open(IVideoDecoder* pDecoder, const Bytes& stream, StreamFeed& feed, PictureRecorder& recorder,
                        PICTUREINFO* pInfo = nullptr);
    // A fresh decoder decodes stream, fed in chunks that each fit a read, into recorder and is
    // released; BeginDecode's result (E_UNEXPECTED with a failure recorded when it did not run).
    HRESULT DecodeWithFreshDecoder(const Bytes& stream, std::vector<Bytes> chunks, PictureRecorder& recorder);

    Apartment m_apartment;
    IVideoDecoder* m_pDecoder = nullptr;
};

} // namespace DecoderTest
