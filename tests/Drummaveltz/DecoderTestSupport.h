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

// The reference decode of a clip (made by mpeg2-reference with Debian's libmpeg2, CPU
// acceleration off): per picture its size and checksum, and the packed planes.
struct ReferencePicture
{
    int nWidth;
    int nHeight;
    char chType;
    std::uint64_t checksum;
    std::size_t planeOffset; // into ReferenceDecode::planes
};
struct ReferenceDecode
{
    std::vector<ReferencePicture> pictures;
    Bytes planes;
};
ReferenceDecode LoadReference(const std::string& clipName, bool withPlanes);

// Packed 4:2:0 picture size in bytes.
inline std::size_t PictureBytes(int nWidth, int nHeight)
{
    return std::size_t(nWidth) * std::size_t(nHeight) + 2 * std::size_t(nWidth / 2) * std::size_t(nHeight / 2);
}

// PSNR in dB of two pictures of size bytes (infinity when equal).
double Psnr(const unsigned char* a, const unsigned char* b, std::size_t size);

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

// The frame callback's side: records every picture, its number, its checksum and, when
// asked, its planes.
class PictureRecorder
{
public:
    PictureRecorder(int nWidth, int nHeight, bool bKeepPlanes = false)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_bKeepPlanes(bKeepPlanes) {}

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
    Bytes planes;

private:
    int m_nWidth;
    int m_nHeight;
    bool m_bKeepPlanes;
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

    Apartment m_apartment;
    IVideoDecoder* m_pDecoder = nullptr;
};

} // namespace DecoderTest
